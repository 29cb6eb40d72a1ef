#pragma once
// Actions, action lists and pop-up menus.

#include <functional>
#include <string>
#include <vector>

#include "VclClasses.h"

class TActionList;

using TActionEvent = std::function<void(TBasicAction& Action, bool& Handled)>;

// A command bound to buttons and menu items: they show its caption, hint,
// enabled and visible state, and a click runs it.
class TBasicAction : public TComponent {
public:
  // An action of List (owned by the list's owner), or a free one.
  explicit TBasicAction(TActionList* List = nullptr, const std::string& AName = {}, const std::string& ACaption = {});
  ~TBasicAction() override;

  TActionList* ActionList() const { return FActionList; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }

  // The update the user interface runs when idle: the list's OnUpdate, and
  // the action's own OnUpdate when the list's did not handle it.
  void Update();
  // Updates, then runs OnExecute when the action is enabled; answers whether it ran.
  bool Execute();

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  // Internal: controls that show the action.
  void AddClient(TControl& Client);
  void RemoveClient(TControl& Client);

private:
  void Changed(unsigned Properties);
  friend class TActionList;
  TActionList* FActionList = nullptr;
  std::string FCaption;
  std::string FHint;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  int FImageIndex = -1;
  std::vector<TControl*> FClients;
};

class TAction : public TBasicAction {
public:
  using TBasicAction::TBasicAction;
};

class TActionList : public TComponent {
public:
  explicit TActionList(TComponent* AOwner = nullptr, const std::string& AName = {});
  ~TActionList() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TBasicAction& Actions(int Index) const;
  // Runs the idle update of every action (Application().Idle() does this
  // for every list).
  void UpdateActions();

  // Called for each action; setting Handled keeps the action's own OnUpdate from running.
  TActionEvent OnUpdate;

private:
  friend class TBasicAction;
  std::vector<TBasicAction*> FActions;
};

// ---------------------------------------------------------------- menus

class TPopupMenu;

class TMenuItem : public TComponent {
public:
  // An item of Menu, owned by the menu's owner.
  explicit TMenuItem(TPopupMenu* Menu = nullptr, const std::string& AName = {}, const std::string& ACaption = {});
  ~TMenuItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  bool IsSeparator() const { return FCaption == "-"; }

  // Chooses the item: runs OnClick when it is enabled and visible; answers whether it ran.
  bool Click();

  TNotifyEvent OnClick;

private:
  friend class TPopupMenu;
  TPopupMenu* FMenu = nullptr;
  std::string FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
};

class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* AOwner = nullptr, const std::string& AName = {});
  ~TPopupMenu() override;

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem& Items(int Index) const;
  // The item with that caption, or nullptr.
  TMenuItem* FindItem(const std::string& Caption) const;
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }

  // Shows the menu at a screen point; the handler installed for
  // TPopupMenu chooses an item (with none, nothing is chosen).
  void Popup(int X, int Y);
  int PopupX() const { return FPopupX; }
  int PopupY() const { return FPopupY; }

  TNotifyEvent OnPopup;

private:
  friend class TMenuItem;
  std::vector<TMenuItem*> FItems;
  TComponent* FPopupComponent = nullptr;
  int FPopupX = 0;
  int FPopupY = 0;
};
