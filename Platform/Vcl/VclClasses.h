#pragma once
// The headless control model: components with an owner and a name, controls
// with a parent, frames and forms. Controls keep their state and fire their
// events as the VCL does; nothing is drawn.
//
// Two kinds of calls change a control: the programmatic setters (SetText,
// SetChecked, SetItemIndex, ...) that page code uses, and the User* calls
// that stand for what a person does with mouse and keyboard. They fire
// different events, as the VCL does. A User* call on a control that a user
// cannot reach (disabled, or hidden, itself or through a parent) does
// nothing and answers false.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "RtlException.h"
#include "RtlObject.h"

class TBasicAction;
class TControl;

// What a control takes over from its action: a set of these bits.
inline constexpr unsigned apCaption = 1, apHint = 2, apEnabled = 4, apVisible = 8;
inline constexpr unsigned apAll = apCaption | apHint | apEnabled | apVisible;
class TWinControl;
class TCustomForm;

// Misuse of a control: an index out of range, a form shown modally twice.
class EVclError : public Exception {
public:
  using Exception::Exception;
};

// ------------------------------------------------------------- basic types

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

// Colours in the platform's blue-green-red order; system colours have the
// high byte set.
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
inline constexpr TColor clGrayText = static_cast<TColor>(0xFF000011u);
inline constexpr TColor clInfoBk = static_cast<TColor>(0xFF000018u);

// Shift state: a set of these bits.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

// Virtual key codes.
inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_SHIFT = 16;
inline constexpr int VK_CONTROL = 17;
inline constexpr int VK_MENU = 18;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_F1 = 112;
inline constexpr int VK_F4 = 115;
inline constexpr int VK_F12 = 123;

using TNotifyEvent = std::function<void(TObject& Sender)>;
// Key is a character; a handler sets it to 0 to swallow it.
using TKeyPressEvent = std::function<void(TObject& Sender, char& Key)>;
// Key is a virtual key code; a handler sets it to 0 to swallow it.
using TKeyEvent = std::function<void(TObject& Sender, int& Key, TShiftState Shift)>;
using TDragOverEvent = std::function<void(TObject& Sender, TObject& Source, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject& Sender, TObject& Source)>;

// The class name of an object's dynamic type ("TEdit"), and of a type.
std::string ClassNameOf(const TObject& Object);
std::string ClassNameOfType(const std::type_info& Type);

// ---------------------------------------------------------------- TComponent

// Owner and name. The owner only names and finds its components; whoever
// created a component owns its memory (a member, or a std::unique_ptr).
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner = nullptr, const std::string& AName = {});
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  ~TComponent() override;

  std::string ClassName() const { return ClassNameOf(*this); }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const;
  // The owned component of that name (ignoring case), or nullptr.
  TComponent* FindComponent(std::string_view AName) const;
  // Makes this the component's owner (it leaves its previous owner).
  void InsertComponent(TComponent& Component);
  void RemoveComponent(TComponent& Component);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }

private:
  std::string FName;
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  int FTag = 0;
  int FHelpContext = 0;
};

// The component of that name owned by Owner, as T; raises EVclError when
// there is none or it is of another class.
template <class T> T& FindComponentAs(const TComponent& Owner, std::string_view Name) {
  auto* Found = dynamic_cast<T*>(Owner.FindComponent(Name));
  if (!Found) throw EVclError("No component " + std::string(Name) + " of the requested class");
  return *Found;
}

// ------------------------------------------------------------------ TControl

class TControl : public TComponent {
public:
  // A control placed on AParent; its owner is the form or frame that holds
  // AParent (or AParent itself when it is one).
  explicit TControl(TWinControl* AParent = nullptr, const std::string& AName = {});
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  void SetParent(TWinControl* AParent);
  // The topmost parent (the control itself when it has no parent).
  TControl& TopParent();

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Enabled and visible, itself and every parent below the topmost one
  // (which only needs to be enabled): what a user can reach.
  bool CanUserReach() const;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { FLeft = Value; }
  void SetTop(int Value) { FTop = Value; }
  void SetWidth(int Value) { FWidth = Value; }
  void SetHeight(int Value) { FHeight = Value; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // The action whose caption, hint, enabled and visible state the control
  // shows, and which a click executes when the control has no OnClick.
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);

  // Focus: the topmost parent remembers its active control.
  virtual bool CanFocus() const { return false; }
  bool Focused() const;
  // The control that has the focus among those of this control's topmost parent.
  TControl* FocusedControl() const;
  // Focuses the control when a user could (else nothing happens).
  void SetFocus();

  // A user drags Source onto this control and drops it: OnDragOver decides,
  // then OnDragDrop runs. False when the drop was refused.
  bool UserDragDrop(TControl& Source);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;

  // Internal: an Escape or Enter that nobody swallowed; a cancel or default
  // button presses itself and answers true.
  virtual bool DialogKey(char Key);
  // Internal: the action tells its clients which of its properties changed
  // (a set of ap* bits); the control takes those over.
  void ActionChanged(unsigned Properties);
  void ActionGone() { FAction = nullptr; }

protected:
  struct TRootTag {};
  // A form or frame: owned by AOwner, topmost of its controls.
  TControl(TComponent* AOwner, TRootTag);
  // OnClick when set, else the action's Execute.
  virtual void Click();
  virtual void DoEnter() {}
  virtual void DoExit() {}
  // Focuses the control for a user action when it can take focus.
  void UserFocus();
  bool IsRoot() const { return FIsRoot; }

private:
  friend class TWinControl;
  TWinControl* FParent = nullptr;
  TBasicAction* FAction = nullptr;
  bool FIsRoot = false;
  bool FEnabled = true;
  bool FVisible = true;
  std::string FCaption;
  std::string FHint;
  TColor FColor = clWindow;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControl* FActiveControl = nullptr;  // roots only
};

// A control without a window of its own: labels, bevels, images, speed buttons.
class TGraphicControl : public TControl {
public:
  using TControl::TControl;
};

// ---------------------------------------------------------------- TWinControl

class TWinControl : public TControl {
public:
  using TControl::TControl;
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const;
  bool CanFocus() const override { return CanUserReach(); }

  // A user presses a character key while this control has the focus: the
  // form sees it first when its KeyPreview is on, then the control; an
  // Escape or Enter nobody swallowed presses the form's cancel or default
  // button.
  bool UserKeyPress(char Key);
  // A user releases a key while this control has the focus (the form first
  // when KeyPreview is on).
  bool UserKeyUp(int Key, TShiftState Shift = 0);

  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

protected:
  void DoEnter() override;
  void DoExit() override;

private:
  friend class TControl;
  std::vector<TControl*> FControls;
};

// -------------------------------------------------------- frames and forms

class TFrame : public TWinControl {
public:
  explicit TFrame(TComponent* AOwner = nullptr);
};

class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(TComponent* AOwner = nullptr);
  ~TCustomForm() override;

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TControl* ActiveControl() const { return FocusedControl(); }

  // Runs OnCreate once. Call it at the end of the most derived constructor
  // (CreateForm does); Show and ShowModal run it when nobody did.
  void AfterConstruction();
  // Shows the form modally: OnShow, then the handler a test installed for
  // the form's class (see VclModal.h), which may change controls and press
  // buttons. Answers the modal result; mrCancel when no handler is
  // installed or the handler left the result at mrNone.
  TModalResult ShowModal();
  bool Modal() const { return FModal; }
  void Show();
  // Closes the form; a modal form answers mrCancel unless it already has a result.
  void Close();

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

private:
  TModalResult FModalResult = mrNone;
  bool FKeyPreview = false;
  bool FCreated = false;
  bool FModal = false;
};

class TForm : public TCustomForm {
public:
  using TCustomForm::TCustomForm;
};

// Creates a form and runs its OnCreate.
template <class T, class... TArgs> std::unique_ptr<T> CreateForm(TArgs&&... Args) {
  auto Form = std::make_unique<T>(std::forward<TArgs>(Args)...);
  Form->AfterConstruction();
  return Form;
}

// The form a control sits on (through its parents), or nullptr.
TCustomForm* GetParentForm(TControl& Control);

// ------------------------------------------------------- application, screen

// What a hint event may change before a hint shows.
struct THintInfo {
  TControl* HintControl = nullptr;
  std::string HintStr;
  TColor HintColor = clInfoBk;
};
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TActionList;
class TApplicationEvents;

class TApplication {
public:
  // The user interface is idle: every action list updates its actions.
  void Idle();
  // The mouse rests over Control: builds its hint (the control's Hint, the
  // part before a "|"), lets the application-events components and
  // OnShowHint change it, and answers what would show. CanShow tells
  // whether it shows at all.
  THintInfo ShowHintFor(TControl& Control, bool* CanShow = nullptr);
  // Opens the application's help at a help context.
  void HelpContext(int Context);
  int LastHelpContext() const { return FLastHelpContext; }

  TShowHintEvent OnShowHint;
  std::function<void(int Context)> OnHelp;

  // Internal registrations.
  void AddActionList(TActionList& List);
  void RemoveActionList(TActionList& List);
  void AddEvents(TApplicationEvents& Events);
  void RemoveEvents(TApplicationEvents& Events);

private:
  std::vector<TActionList*> FActionLists;
  std::vector<TApplicationEvents*> FEvents;
  int FLastHelpContext = 0;
};

TApplication& Application();

// Lets a form answer the application's events while it lives.
class TApplicationEvents : public TComponent {
public:
  explicit TApplicationEvents(TComponent* AOwner = nullptr, const std::string& AName = {});
  ~TApplicationEvents() override;
  TShowHintEvent OnShowHint;
};

inline constexpr int crDefault = 0;
inline constexpr int crHourGlass = -11;

class TScreen {
public:
  int Cursor() const { return FCursor; }
  void SetCursor(int Value) { FCursor = Value; }

private:
  int FCursor = crDefault;
};

TScreen& Screen();

// ----------------------------------------------------------------- keyboard

// The key state a test sets: which keys are held down.
void SetKeyDown(int VirtualKey, bool Down);
bool IsKeyDown(int VirtualKey);
// As the platform's GetKeyState: negative while the key is down.
short GetKeyState(int VirtualKey);
TShiftState GetShiftState();

// Holds keys down for its lifetime.
class TKeysHeld {
public:
  explicit TKeysHeld(std::vector<int> Keys);
  TKeysHeld(const TKeysHeld&) = delete;
  TKeysHeld& operator=(const TKeysHeld&) = delete;
  ~TKeysHeld();

private:
  std::vector<int> FKeys;
};

// A keyboard event injected into the system's input stream.
struct TKeyboardEvent {
  int VirtualKey = 0;
  int ScanCode = 0;
  bool KeyUp = false;
};
// The scan code the keyboard layout gives a virtual key (function keys; 0 else).
int MapVirtualKey(int VirtualKey);
void SendKeyboardEvent(int VirtualKey, int ScanCode, bool KeyUp);
// The events sent so far; a host's front end (or a test) reads them.
std::vector<TKeyboardEvent>& InjectedKeyboardEvents();
