/*
 * Passes changes of an action's properties on to the controls registered as its clients, and runs
 * the handlers of actions and menu items. Lists and their actions, like menus and their items,
 * hold plain pointers to each other, and each destructor unhooks its side, so either may be
 * destroyed first. State is refreshed through the update handlers before an action runs.
 */
#include "VclActions.h"

#include <algorithm>

#include "RtlStrings.h"
#include "VclModal.h"

// -------------------------------------------------------------- TBasicAction

TBasicAction::TBasicAction(TActionList* List, const std::string& AName, const std::string& ACaption)
    : TComponent(List ? List->Owner() : nullptr, AName), FActionList(List), FCaption(ACaption) {
  // The list only refers to the action; the component owner is the list's own owner.
  if (FActionList) FActionList->FActions.push_back(this);
}

TBasicAction::~TBasicAction() {
  // A client must not call RemoveClient from this callback, because that would change the vector
  // being walked.
  for (auto* Client : FClients) Client->ActionGone();
  if (FActionList) {
    auto& List = FActionList->FActions;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
  }
}

void TBasicAction::SetCaption(const std::string& Value) {
  FCaption = Value;
  Changed(apCaption);
}

void TBasicAction::SetHint(const std::string& Value) {
  FHint = Value;
  Changed(apHint);
}

void TBasicAction::SetEnabled(bool Value) {
  // Update handlers may set the same value repeatedly; clients hear only of real changes.
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(apEnabled);
}

void TBasicAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(apVisible);
}

void TBasicAction::SetChecked(bool Value) { FChecked = Value; }

void TBasicAction::Changed(unsigned Properties) {
  for (auto* Client : FClients) Client->ActionChanged(Properties);
}

// The list's handler goes first and can set Handled to keep the action's own handler from running.
void TBasicAction::Update() {
  bool Handled = false;
  if (FActionList && FActionList->OnUpdate) FActionList->OnUpdate(*this, Handled);
  if (!Handled && OnUpdate) OnUpdate(*this);
}

bool TBasicAction::Execute() {
  // Refreshes FEnabled first, so the test below sees the current state and not that of the last
  // update.
  Update();
  if (!FEnabled || !OnExecute) return false;
  OnExecute(*this);
  return true;
}

void TBasicAction::AddClient(TControl& Client) { FClients.push_back(&Client); }

void TBasicAction::RemoveClient(TControl& Client) {
  // Removes every entry of the client, even if it was added more than once.
  FClients.erase(std::remove(FClients.begin(), FClients.end(), &Client), FClients.end());
}

// --------------------------------------------------------------- TActionList

TActionList::TActionList(TComponent* AOwner, const std::string& AName) : TComponent(AOwner, AName) {
  Application().AddActionList(*this);
}

TActionList::~TActionList() {
  Application().RemoveActionList(*this);
  // Actions that outlive the list must not reach back into it from their destructors.
  for (auto* Action : FActions) Action->FActionList = nullptr;
}

TBasicAction& TActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) throw EVclError("Action index out of bounds (" + IntToStr(Index) + ")");
  return *FActions[static_cast<size_t>(Index)];
}

void TActionList::UpdateActions() {
  // Goes by index and rereads the size, since a handler may create or destroy actions and so
  // invalidate iterators.
  for (size_t I = 0; I < FActions.size(); ++I) FActions[I]->Update();
}

// --------------------------------------------------------------------- menus

TMenuItem::TMenuItem(TPopupMenu* Menu, const std::string& AName, const std::string& ACaption)
    : TComponent(Menu ? Menu->Owner() : nullptr, AName), FMenu(Menu), FCaption(ACaption) {
  if (FMenu) FMenu->FItems.push_back(this);
}

TMenuItem::~TMenuItem() {
  if (FMenu) {
    auto& Items = FMenu->FItems;
    Items.erase(std::remove(Items.begin(), Items.end(), this), Items.end());
  }
}

// True means the click was allowed, even when no handler is attached.
bool TMenuItem::Click() {
  if (!FEnabled || !FVisible || IsSeparator()) return false;
  if (OnClick) OnClick(*this);
  return true;
}

TPopupMenu::TPopupMenu(TComponent* AOwner, const std::string& AName) : TComponent(AOwner, AName) {}

TPopupMenu::~TPopupMenu() {
  for (auto* Item : FItems) Item->FMenu = nullptr;
}

TMenuItem& TPopupMenu::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EVclError("Menu index out of bounds (" + IntToStr(Index) + ")");
  return *FItems[static_cast<size_t>(Index)];
}

// Matches the caption exactly and returns the first hit, or null when there is none.
TMenuItem* TPopupMenu::FindItem(const std::string& Caption) const {
  for (auto* Item : FItems)
    if (Item->Caption() == Caption) return Item;
  return nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  FPopupX = X;
  FPopupY = Y;
  // Runs before the menu is handed on, so the handler can still adjust the items and read the
  // position.
  if (OnPopup) OnPopup(*this);
  TModalHandlers::Run(*this);
}
