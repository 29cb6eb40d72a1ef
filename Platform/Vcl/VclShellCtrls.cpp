/*
 * Lists folders and files from disk for a tree and a list that can be linked to each other.
 * Selecting a path in the tree passes it to the list, which rebuilds its items through Fill. Each
 * side holds a plain pointer to the other, and each destructor clears the pointer held by its
 * partner. The User methods first ask whether the control can be reached, then take the focus,
 * change the state and call Click.
 */
#include "VclShellCtrls.h"

#include <algorithm>
#include <set>

#include "RtlFiles.h"
#include "RtlMasks.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

std::string JoinPath(const std::string& Folder, const std::string& Name) {
  return IncludeTrailingPathDelimiter(Folder) + Name;
}

int ListAttr(bool ShowHidden) { return faDirectory | faReadOnly | faArchive | (ShowHidden ? faHidden : 0); }

}  // namespace

// ---------------------------------------------------------------- TShellTree

TShellTree::TShellTree(TWinControl* AParent, const std::string& AName) : TWinControl(AParent, AName) {}

TShellTree::~TShellTree() {
  if (FShellList) FShellList->FTree = nullptr;
}

void TShellTree::SetShellList(TShellList* Value) {
  // The former list must forget this tree, or its destructor would later write through a pointer
  // to a tree that may be gone.
  if (FShellList) FShellList->FTree = nullptr;
  FShellList = Value;
  if (FShellList) {
    FShellList->FTree = this;
    if (!FSelectedPath.empty()) FShellList->SetFolder(FSelectedPath);
  }
}

// The path is checked before anything is stored, so a bad one raises and keeps the earlier
// selection. The list is filled before OnChange runs, so a handler already sees the new content.
void TShellTree::SetSelectedPath(const std::string& Path) {
  std::string Folder = Path.empty() ? std::string() : ExcludeTrailingPathDelimiter(ExpandFileName(Path));
  if (Folder.empty() || !DirectoryExists(Folder)) throw EVclError("Invalid path: " + Path);
  FSelectedPath = Folder;
  if (FShellList) FShellList->SetFolder(Folder);
  if (OnChange) OnChange(*this);
}

std::vector<std::string> TShellTree::SubFolders(const std::string& Path) const {
  std::vector<std::string> Names;
  for (const TSearchRec& Rec : ListDirectory(Path, "*", ListAttr(FShowHidden)))
    if (Rec.Attr & faDirectory) Names.push_back(Rec.Name);
  return Names;
}

void TShellTree::Refresh() {
  if (!FSelectedPath.empty() && !DirectoryExists(FSelectedPath)) FSelectedPath.clear();
}

bool TShellTree::UserSelectPath(const std::string& Path) {
  if (!CanUserReach()) return false;
  UserFocus();
  SetSelectedPath(Path);
  Click();
  return true;
}

// ---------------------------------------------------------------- TShellList

std::string TShellListItem::SizeText() const {
  if (IsDirectory) return {};
  // Adding 1023 rounds up: 1 byte gives 1 KB, 1024 bytes give 1 KB, 1025 give 2 KB, and an empty
  // file gives 0 KB.
  return IntToStr((Size + 1023) / 1024) + " KB";
}

TShellList::TShellList(TWinControl* AParent, const std::string& AName) : TWinControl(AParent, AName) {}

TShellList::~TShellList() {
  if (FTree) FTree->FShellList = nullptr;
}

void TShellList::SetFolder(const std::string& Path) {
  std::string Folder = Path.empty() ? std::string() : ExcludeTrailingPathDelimiter(ExpandFileName(Path));
  if (Folder.empty() || !DirectoryExists(Folder)) throw EVclError("Invalid path: " + Path);
  // From here on the old items are dropped along with their selection, and OnChange does not fire
  // for them.
  FFolder = Folder;
  FItems.clear();
  FFocusedPath.clear();
  Fill();
}

void TShellList::Fill() {
  std::vector<TShellListItem> Folders, Files;
  for (const TSearchRec& Rec : ListDirectory(FFolder, "*", ListAttr(FShowHidden))) {
    TShellListItem Item;
    Item.PathName = JoinPath(FFolder, Rec.Name);
    Item.DisplayName = Rec.Name;
    Item.IsDirectory = (Rec.Attr & faDirectory) != 0;
    // A .zip counts as a folder here but not as a directory, so it is still filtered, sorted in
    // among the files and given a size.
    Item.IsFolder = Item.IsDirectory || SameText(ExtractFileExt(Rec.Name), ".zip");
    Item.Size = Rec.Size;
    if (Item.IsDirectory) {
      if (FShowFolders) Folders.push_back(Item);
    } else if (FFileFilter.empty() || MatchesMaskList(Rec.Name, FFileFilter)) {
      Files.push_back(Item);
    }
  }
  FItems = std::move(Folders);
  FItems.insert(FItems.end(), Files.begin(), Files.end());
}

const TShellListItem& TShellList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EVclError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[static_cast<size_t>(Index)];
}

int TShellList::IndexOf(const std::string& DisplayName) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].DisplayName == DisplayName) return static_cast<int>(I);
  return -1;
}

int TShellList::SelCount() const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto& I) { return I.Selected; }));
}

const TShellListItem* TShellList::Selected() const {
  for (const auto& Item : FItems)
    if (Item.Selected) return &Item;
  return nullptr;
}

const TShellListItem* TShellList::ItemFocused() const {
  // The focus is remembered as a path, not an index, so it survives a Refresh that moves the item
  // and gives nullptr once the item is gone.
  for (const auto& Item : FItems)
    if (!FFocusedPath.empty() && Item.PathName == FFocusedPath) return &Item;
  return nullptr;
}

void TShellList::SetSelected(int Index, bool Value) {
  // Called for its bounds check alone, which raises before any other item is deselected.
  Items(Index);
  if (Value && !FMultiSelect)
    for (int I = 0; I < Count(); ++I)
      if (I != Index) SetSelected(I, false);
  TShellListItem& Item = FItems[static_cast<size_t>(Index)];
  if (Item.Selected == Value) return;
  Item.Selected = Value;
  if (OnChange) OnChange(*this, Item);
}

void TShellList::ClearSelection() {
  for (int I = 0; I < Count(); ++I) SetSelected(I, false);
}

void TShellList::Refresh() {
  if (FFolder.empty()) return;
  std::set<std::string> Chosen;
  for (const auto& Item : FItems)
    if (Item.Selected) Chosen.insert(Item.PathName);
  if (!DirectoryExists(FFolder)) {
    // FFolder is kept, so a later Refresh lists the folder again if it has come back.
    FItems.clear();
    return;
  }
  FItems.clear();
  Fill();
  // The flags are written directly, so restoring a selection fires no OnChange.
  for (auto& Item : FItems) Item.Selected = Chosen.count(Item.PathName) != 0;
}

bool TShellList::UserClick(int Index) {
  Items(Index);
  if (!CanUserReach()) return false;
  UserFocus();
  FFocusedPath = FItems[static_cast<size_t>(Index)].PathName;
  if (FMultiSelect && IsKeyDown(VK_CONTROL)) {
    SetSelected(Index, !FItems[static_cast<size_t>(Index)].Selected);
  } else {
    // The others are cleared here because SetSelected does not do it in a multiple-selection list.
    for (int I = 0; I < Count(); ++I)
      if (I != Index) SetSelected(I, false);
    SetSelected(Index, true);
  }
  Click();
  return true;
}

bool TShellList::UserClick(const std::string& DisplayName) {
  int Index = IndexOf(DisplayName);
  if (Index < 0) throw EVclError("No item \"" + DisplayName + "\" in " + FFolder);
  return UserClick(Index);
}

bool TShellList::UserDblClick(int Index) {
  if (!UserClick(Index)) return false;
  if (OnDblClick) OnDblClick(*this);
  return true;
}
