#pragma once
// The list view: items with a caption, sub-items, an image and data.
// Selecting or deselecting an item, from code or by a user, fires OnChange
// for that item.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtlStringList.h"
#include "VclClasses.h"

class TListView;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };

class TListItem {
public:
  explicit TListItem(TListView& Owner) : FOwner(Owner) {}
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  TStrings& SubItems() { return FSubItems; }
  const TStrings& SubItems() const { return FSubItems; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  std::intptr_t Data() const { return FData; }
  void SetData(std::intptr_t Value) { FData = Value; }
  bool Selected() const { return FSelected; }
  // Fires the list view's OnChange when the state changes.
  void SetSelected(bool Value);
  int Index() const;
  TListView& ListView() const { return FOwner; }

private:
  friend class TListView;
  TListView& FOwner;
  std::string FCaption;
  TStringList FSubItems;
  int FImageIndex = -1;
  std::intptr_t FData = 0;
  bool FSelected = false;
};

class TListItems {
public:
  explicit TListItems(TListView& Owner) : FOwner(Owner) {}
  int Count() const { return static_cast<int>(FItems.size()); }
  TListItem& operator[](int Index) const { return Item(Index); }
  TListItem& Item(int Index) const;
  TListItem& Add();
  TListItem& Insert(int Index);
  void Delete(int Index);
  void Clear();
  int IndexOf(const TListItem& Item) const;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  int UpdateCount() const { return FUpdateCount; }

private:
  TListView& FOwner;
  std::vector<std::unique_ptr<TListItem>> FItems;
  int FUpdateCount = 0;
};

using TLVChangeEvent = std::function<void(TObject& Sender, TListItem& Item, TItemChange Change)>;

class TListView : public TWinControl {
public:
  explicit TListView(TWinControl* AParent = nullptr, const std::string& AName = {});
  ~TListView() override;

  TListItems& Items() { return FItems; }
  const TListItems& Items() const { return FItems; }
  // Column captions.
  std::vector<std::string>& Columns() { return FColumns; }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value) { FViewStyle = Value; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value) { FRowSelect = Value; }
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value) { FShowColumnHeaders = Value; }

  // The first selected item, or nullptr.
  TListItem* Selected() const;
  // Makes Item the only selected one (nullptr: none).
  void SetSelected(TListItem* Item);
  int SelCount() const;
  // The index of the first selected item, or -1.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  void ClearSelection();

  // A user clicks an item: it becomes the only selected one (with Ctrl held
  // in a multiple-selection view, its selection toggles); OnClick follows.
  bool UserClick(int Index);
  // A user double-clicks an item: as a click, then OnDblClick.
  bool UserDblClick(int Index);

  TLVChangeEvent OnChange;

private:
  friend class TListItem;
  void ItemStateChanged(TListItem& Item);
  TListItems FItems;
  std::vector<std::string> FColumns;
  TViewStyle FViewStyle = vsIcon;
  bool FMultiSelect = false;
  bool FReadOnly = false;
  bool FRowSelect = false;
  bool FShowColumnHeaders = true;
};
