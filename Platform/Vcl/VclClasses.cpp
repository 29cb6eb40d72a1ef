/*
 * Runs a tree of controls without drawing anything: ownership, parentage, focus, user input, modal
 * forms, hints and key state. Two raw-pointer links run side by side, owner to component and
 * parent to control, and each destructor unhooks both ends because neither link frees memory. User
 * calls first check that the control can be reached, then move the focus, then fire events. Focus
 * lives in the topmost parent of a tree. Application, screen, held keys and injected events are
 * process-wide objects built on first use.
 */
#include "VclClasses.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <typeinfo>

#include "RtlStrings.h"
#include "VclActions.h"
#include "VclModal.h"

std::string ClassNameOfType(const std::type_info& Type) {
  int Status = 0;
  // The demangler allocates its result with malloc, hence the free deleter. On failure the mangled
  // name is used instead.
  std::unique_ptr<char, void (*)(void*)> Name(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &Status), std::free);
  std::string Full = Status == 0 && Name ? std::string(Name.get()) : std::string(Type.name());
  // As the platform names classes: without namespaces.
  size_t Template = Full.find('<');
  // Searching back from the first "<" leaves scopes inside template arguments alone:
  // "A::TBox<B::TItem>" gives "TBox<B::TItem>".
  size_t Scope = Full.rfind("::", Template);
  return Scope == std::string::npos ? Full : Full.substr(Scope + 2);
}

std::string ClassNameOf(const TObject& Object) { return ClassNameOfType(typeid(Object)); }

// ---------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent* AOwner, const std::string& AName) : FName(AName) {
  if (AOwner) AOwner->InsertComponent(*this);
}

TComponent::~TComponent() {
  if (FOwner) FOwner->RemoveComponent(*this);
  // Owned components live on without an owner. Clearing the pointer keeps their destructors from
  // calling into this dead object.
  for (auto* Component : FComponents) Component->FOwner = nullptr;
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EVclError("Component index out of bounds (" + IntToStr(Index) + ")");
  return FComponents[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  // Components are unnamed by default, so an empty name would otherwise match the first unnamed
  // one.
  if (AName.empty()) return nullptr;
  for (auto* Component : FComponents)
    if (SameText(Component->FName, AName)) return Component;
  return nullptr;
}

void TComponent::InsertComponent(TComponent& Component) {
  if (Component.FOwner == this) return;
  // Must come before the new owner is set, since RemoveComponent resets FOwner to null.
  if (Component.FOwner) Component.FOwner->RemoveComponent(Component);
  Component.FOwner = this;
  FComponents.push_back(&Component);
}

void TComponent::RemoveComponent(TComponent& Component) {
  auto It = std::find(FComponents.begin(), FComponents.end(), &Component);
  // A component that is not in this list keeps its owner.
  if (It == FComponents.end()) return;
  FComponents.erase(It);
  Component.FOwner = nullptr;
}

// ------------------------------------------------------------------ TControl

TControl::TControl(TWinControl* AParent, const std::string& AName) : TComponent(nullptr, AName) {
  // Roots (forms, frames) own what is placed on them; containers pass on their owner.
  if (AParent) {
    // A button on a panel on a form gets the form as owner, because the panel hands on its own. If
    // the container has no owner, the control gets none either, but is still parented below.
    TComponent* Owner = AParent->FIsRoot ? AParent : AParent->Owner();
    if (Owner) Owner->InsertComponent(*this);
  }
  SetParent(AParent);
}

// The root flag decides ownership only. A frame placed on a form owns its controls, while the
// form, being topmost, keeps their focus.
TControl::TControl(TComponent* AOwner, TRootTag) : TComponent(AOwner), FIsRoot(true) {}

TControl::~TControl() {
  if (FAction) FAction->RemoveClient(*this);
  // The top has to be looked up while the parent link still exists; SetParent(nullptr) cuts it.
  TControl& Top = TopParent();
  if (Top.FActiveControl == this) Top.FActiveControl = nullptr;
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (FParent) {
    TControl& OldTop = TopParent();
    // The old tree forgets the focus silently: no OnExit fires when a focused control is moved.
    if (OldTop.FActiveControl == this) OldTop.FActiveControl = nullptr;
    auto& Siblings = FParent->FControls;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
  }
  FParent = AParent;
  if (FParent) FParent->FControls.push_back(this);
}

TControl& TControl::TopParent() {
  TControl* Top = this;
  while (Top->FParent) Top = Top->FParent;
  return *Top;
}

void TControl::SetEnabled(bool Value) { FEnabled = Value; }

void TControl::SetVisible(bool Value) { FVisible = Value; }

bool TControl::CanUserReach() const {
  for (const TControl* C = this; C; C = C->FParent) {
    if (!C->FEnabled) return false;
    // The topmost control's own visibility is not tested, so controls on a form that has not been
    // shown yet can still be reached, while those on a hidden panel cannot.
    if (C->FParent && !C->FVisible) return false;
  }
  return true;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

// Clearing the action leaves the caption, hint and states last taken from it in place.
void TControl::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction) FAction->RemoveClient(*this);
  FAction = Value;
  if (FAction) {
    FAction->AddClient(*this);
    ActionChanged(apAll);
  }
}

void TControl::ActionChanged(unsigned Properties) {
  if (!FAction) return;
  if (Properties & apCaption) FCaption = FAction->Caption();
  if (Properties & apHint) FHint = FAction->Hint();
  if (Properties & apEnabled) FEnabled = FAction->Enabled();
  if (Properties & apVisible) FVisible = FAction->Visible();
}

bool TControl::DialogKey(char) { return false; }

TControl* TControl::FocusedControl() const {
  const TControl* Top = this;
  while (Top->FParent) Top = Top->FParent;
  return Top->FActiveControl;
}

bool TControl::Focused() const { return FocusedControl() == this; }

void TControl::SetFocus() {
  if (!CanFocus()) return;
  TControl& Top = TopParent();
  TControl* Old = Top.FActiveControl;
  if (Old == this) return;
  // Set before the events, so an OnExit handler already sees the new control as focused.
  Top.FActiveControl = this;
  if (Old) Old->DoExit();
  DoEnter();
}

void TControl::UserFocus() {
  if (CanFocus()) SetFocus();
}

void TControl::Click() {
  if (OnClick)
    OnClick(*this);
  else if (FAction)
    FAction->Execute();
}

bool TControl::UserDragDrop(TControl& Source) {
  if (!CanUserReach() || !OnDragOver) return false;
  // A handler refuses by clearing Accept; one that leaves it alone accepts. Without OnDragOver the
  // drop is refused above.
  bool Accept = true;
  OnDragOver(*this, Source, Accept);
  if (!Accept) return false;
  if (OnDragDrop) OnDragDrop(*this, Source);
  return true;
}

// --------------------------------------------------------------- TWinControl

TWinControl::~TWinControl() {
  // Children are not destroyed with their parent; each becomes the top of its own tree.
  for (auto* Child : FControls) Child->FParent = nullptr;
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EVclError("Control index out of bounds (" + IntToStr(Index) + ")");
  return FControls[static_cast<size_t>(Index)];
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(*this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(*this);
}

namespace {

// Searches depth first in placing order, asking a control before its children, and stops at the
// first one that takes the key.
bool SendDialogKey(TControl& Control, char Key) {
  if (Control.DialogKey(Key)) return true;
  if (auto* Win = dynamic_cast<TWinControl*>(&Control))
    for (int I = 0; I < Win->ControlCount(); ++I)
      if (SendDialogKey(*Win->Controls(I), Key)) return true;
  return false;
}

}  // namespace

bool TWinControl::UserKeyPress(char Key) {
  if (!CanUserReach()) return false;
  UserFocus();
  TCustomForm* Form = GetParentForm(*this);
  // The handlers share Key by reference, so a form that zeroes it silences both the control's
  // handler and the dialog key step. The test against this keeps a focused form from handling the
  // key twice.
  if (Form && Form != this && Form->KeyPreview() && Form->OnKeyPress) Form->OnKeyPress(*Form, Key);
  if (Key != 0 && OnKeyPress) OnKeyPress(*this, Key);
  if ((Key == '\x1b' || Key == '\r') && Form) SendDialogKey(*Form, Key);
  return true;
}

bool TWinControl::UserKeyUp(int Key, TShiftState Shift) {
  if (!CanUserReach()) return false;
  UserFocus();
  TCustomForm* Form = GetParentForm(*this);
  if (Form && Form != this && Form->KeyPreview() && Form->OnKeyUp) Form->OnKeyUp(*Form, Key, Shift);
  if (Key != 0 && OnKeyUp) OnKeyUp(*this, Key, Shift);
  return true;
}

// ------------------------------------------------------------ frames, forms

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner, TRootTag{}) {}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner, TRootTag{}) { SetVisible(false); }

TCustomForm::~TCustomForm() = default;

void TCustomForm::AfterConstruction() {
  if (FCreated) return;
  // Set before the event, so an OnCreate handler that calls Show does not run OnCreate again.
  FCreated = true;
  if (OnCreate) OnCreate(*this);
}

TModalResult TCustomForm::ShowModal() {
  if (FModal) throw EVclError("Cannot make a visible window modal");
  AfterConstruction();
  FModalResult = mrNone;
  FModal = true;
  SetVisible(true);
  // Ends the modal state on every way out, including an exception from a handler. It runs after
  // OnClose, which therefore still sees the form modal and visible.
  struct TEnd {
    TCustomForm& Form;
    ~TEnd() {
      Form.FModal = false;
      Form.SetVisible(false);
    }
  } End{*this};
  if (OnShow) OnShow(*this);
  std::optional<int> Answer = TModalHandlers::Run(*this);
  TModalResult Result = mrCancel;
  // A handler's own answer wins over the form's result: answer mrYes with form result mrCancel
  // gives mrYes, while answer mrNone with form result mrOk gives mrOk.
  if (Answer) Result = *Answer != mrNone ? *Answer : FModalResult;
  if (Result == mrNone) Result = mrCancel;
  // Stored first so that OnClose can read the final result; changing it there no longer affects
  // the returned value.
  FModalResult = Result;
  if (OnClose) OnClose(*this);
  return Result;
}

void TCustomForm::Show() {
  AfterConstruction();
  SetVisible(true);
  if (OnShow) OnShow(*this);
}

void TCustomForm::Close() {
  // Only records the result here. ShowModal hides the form and fires OnClose itself, so the event
  // is not fired twice.
  if (FModal) {
    if (FModalResult == mrNone) FModalResult = mrCancel;
    return;
  }
  SetVisible(false);
  if (OnClose) OnClose(*this);
}

TCustomForm* GetParentForm(TControl& Control) {
  for (TControl* C = &Control; C; C = C->Parent())
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) return Form;
  return nullptr;
}

// ----------------------------------------------------------- application

TApplication& Application() {
  static TApplication Instance;
  return Instance;
}

void TApplication::Idle() {
  // Indexing with a fresh size check stays valid if an update handler registers another list and
  // the vector reallocates.
  for (size_t I = 0; I < FActionLists.size(); ++I) FActionLists[I]->UpdateActions();
}

THintInfo TApplication::ShowHintFor(TControl& Control, bool* CanShow) {
  THintInfo Info;
  Info.HintControl = &Control;
  const std::string& Hint = Control.Hint();
  // "Save|Saves the file" gives "Save"; without a bar the whole hint is kept.
  Info.HintStr = Hint.substr(0, Hint.find('|'));
  bool Show = true;
  for (size_t I = 0; I < FEvents.size(); ++I)
    if (FEvents[I]->OnShowHint) FEvents[I]->OnShowHint(Info.HintStr, Show, Info);
  // Runs last, so it can overrule the text and the Show flag left by the components above.
  if (OnShowHint) OnShowHint(Info.HintStr, Show, Info);
  if (CanShow) *CanShow = Show;
  return Info;
}

void TApplication::HelpContext(int Context) {
  FLastHelpContext = Context;
  if (OnHelp) OnHelp(Context);
}

void TApplication::AddActionList(TActionList& List) { FActionLists.push_back(&List); }

void TApplication::RemoveActionList(TActionList& List) {
  FActionLists.erase(std::remove(FActionLists.begin(), FActionLists.end(), &List), FActionLists.end());
}

void TApplication::AddEvents(TApplicationEvents& Events) { FEvents.push_back(&Events); }

void TApplication::RemoveEvents(TApplicationEvents& Events) {
  FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), &Events), FEvents.end());
}

TApplicationEvents::TApplicationEvents(TComponent* AOwner, const std::string& AName) : TComponent(AOwner, AName) {
  Application().AddEvents(*this);
}

TApplicationEvents::~TApplicationEvents() { Application().RemoveEvents(*this); }

TScreen& Screen() {
  static TScreen Instance;
  return Instance;
}

// ----------------------------------------------------------------- keyboard

namespace {

// A set holds no press count: one release frees a key however often it was pressed, so an inner
// TKeysHeld ending also releases that key for an outer one.
std::set<int>& HeldKeys() {
  static std::set<int> Keys;
  return Keys;
}

}  // namespace

void SetKeyDown(int VirtualKey, bool Down) {
  if (Down)
    HeldKeys().insert(VirtualKey);
  else
    HeldKeys().erase(VirtualKey);
}

bool IsKeyDown(int VirtualKey) { return HeldKeys().count(VirtualKey) != 0; }

// -128 has the high bit set, which makes the value negative; the low toggle bit stays 0.
short GetKeyState(int VirtualKey) { return IsKeyDown(VirtualKey) ? static_cast<short>(-128) : 0; }

TShiftState GetShiftState() {
  TShiftState State = 0;
  if (IsKeyDown(VK_SHIFT)) State |= ssShift;
  if (IsKeyDown(VK_CONTROL)) State |= ssCtrl;
  if (IsKeyDown(VK_MENU)) State |= ssAlt;
  return State;
}

TKeysHeld::TKeysHeld(std::vector<int> Keys) : FKeys(std::move(Keys)) {
  for (int Key : FKeys) SetKeyDown(Key, true);
}

TKeysHeld::~TKeysHeld() {
  for (int Key : FKeys) SetKeyDown(Key, false);
}

int MapVirtualKey(int VirtualKey) {
  // F1 to F10 have consecutive scan codes, so F5 gives 0x3B + 4 = 0x3F. F11 and F12 lie outside
  // that run and are listed below.
  if (VirtualKey >= VK_F1 && VirtualKey <= VK_F1 + 9) return 0x3B + (VirtualKey - VK_F1);
  switch (VirtualKey) {
    case VK_F1 + 10: return 0x57;
    case VK_F12: return 0x58;
    case VK_ESCAPE: return 0x01;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    default: return 0;
  }
}

std::vector<TKeyboardEvent>& InjectedKeyboardEvents() {
  static std::vector<TKeyboardEvent> Events;
  return Events;
}

void SendKeyboardEvent(int VirtualKey, int ScanCode, bool KeyUp) {
  // Only appends to the log; the held keys that IsKeyDown reads are not changed.
  InjectedKeyboardEvents().push_back({VirtualKey, ScanCode, KeyUp});
}
