/*
 * Keeps a list view's items and their selection. The view holds a TListItems, which owns each item
 * on the heap, and each item refers back to the view. Selection is stored only in the items, so
 * the view's queries scan them in index order. Changes go through TListItem::SetSelected, which
 * calls ItemStateChanged to fire OnChange.
 */
#include "VclComCtrls.h"

#include "RtlStrings.h"

// ----------------------------------------------------------------- TListItem

void TListItem::SetSelected(bool Value) {
  if (FSelected == Value) return;
  // Without multiple selection the others are cleared first, each firing its own OnChange: moving
  // from item 0 to item 2 reports 0, then 2. The nested calls pass false, so they do not enter
  // this loop again.
  if (Value && !FOwner.MultiSelect())
    for (int I = 0; I < FOwner.Items().Count(); ++I) {
      TListItem& Other = FOwner.Items()[I];
      if (&Other != this) Other.SetSelected(false);
    }
  FSelected = Value;
  FOwner.ItemStateChanged(*this);
}

int TListItem::Index() const { return FOwner.Items().IndexOf(*this); }

// ---------------------------------------------------------------- TListItems

TListItem& TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EVclError("List index out of bounds (" + IntToStr(Index) + ")");
  return *FItems[static_cast<size_t>(Index)];
}

TListItem& TListItems::Add() { return Insert(Count()); }

TListItem& TListItems::Insert(int Index) {
  if (Index < 0 || Index > Count()) throw EVclError("List index out of bounds (" + IntToStr(Index) + ")");
  auto It = FItems.insert(FItems.begin() + Index, std::make_unique<TListItem>(FOwner));
  return **It;
}

void TListItems::Delete(int Index) {
  // Called only for its range check, since erasing outside the vector is undefined behaviour.
  Item(Index);
  FItems.erase(FItems.begin() + Index);
}

void TListItems::Clear() { FItems.clear(); }

int TListItems::IndexOf(const TListItem& Item) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == &Item) return static_cast<int>(I);
  return -1;
}

// ----------------------------------------------------------------- TListView

TListView::TListView(TWinControl* AParent, const std::string& AName) : TWinControl(AParent, AName), FItems(*this) {}

TListView::~TListView() = default;

void TListView::ItemStateChanged(TListItem& Item) {
  if (OnChange) OnChange(*this, Item, ctState);
}

TListItem* TListView::Selected() const {
  for (int I = 0; I < FItems.Count(); ++I)
    if (FItems[I].Selected()) return &FItems[I];
  return nullptr;
}

void TListView::SetSelected(TListItem* Item) {
  // Needed even though items clear each other, because with multiple selection an item's own
  // SetSelected leaves the others selected.
  for (int I = 0; I < FItems.Count(); ++I)
    if (&FItems[I] != Item) FItems[I].SetSelected(false);
  if (Item) Item->SetSelected(true);
}

int TListView::SelCount() const {
  int Count = 0;
  for (int I = 0; I < FItems.Count(); ++I)
    if (FItems[I].Selected()) ++Count;
  return Count;
}

int TListView::ItemIndex() const {
  TListItem* Item = Selected();
  return Item ? Item->Index() : -1;
}

void TListView::SetItemIndex(int Value) { SetSelected(Value < 0 ? nullptr : &FItems.Item(Value)); }

void TListView::ClearSelection() { SetSelected(nullptr); }

bool TListView::UserClick(int Index) {
  // Looked up first, so a bad index throws even when the user cannot reach the control.
  TListItem& Item = FItems.Item(Index);
  if (!CanUserReach()) return false;
  UserFocus();
  if (FMultiSelect && IsKeyDown(VK_CONTROL))
    Item.SetSelected(!Item.Selected());
  else
    SetSelected(&Item);
  Click();
  return true;
}

bool TListView::UserDblClick(int Index) {
  if (!UserClick(Index)) return false;
  if (OnDblClick) OnDblClick(*this);
  return true;
}
