#pragma once
// A shell folder tree and a shell item list over the real file system.
// Hidden items are names that start with "."; a ".zip" archive is reported
// as a folder, as the platform's shell shows compressed folders.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "VclComCtrls.h"
#include "VclClasses.h"

class TShellList;

class TShellTree : public TWinControl {
public:
  explicit TShellTree(TWinControl* AParent = nullptr, const std::string& AName = {});
  ~TShellTree() override;

  // The folder the tree starts at ("/" when empty).
  const std::string& Root() const { return FRoot; }
  void SetRoot(const std::string& Value) { FRoot = Value; }
  bool ShowHidden() const { return FShowHidden; }
  void SetShowHidden(bool Value) { FShowHidden = Value; }
  // The list that shows the selected folder's content.
  TShellList* ShellList() const { return FShellList; }
  void SetShellList(TShellList* Value);

  // The selected folder ("" before any).
  const std::string& SelectedPath() const { return FSelectedPath; }
  // Selects a folder and shows it in the linked list; raises EVclError when
  // it is no existing folder. Fires OnChange.
  void SetSelectedPath(const std::string& Path);
  // The subfolders of a folder, as the tree shows them.
  std::vector<std::string> SubFolders(const std::string& Path) const;
  // Reads the file system again.
  void Refresh();

  // A user clicks a folder: it is selected, then OnClick.
  bool UserSelectPath(const std::string& Path);

  TNotifyEvent OnChange;

private:
  friend class TShellList;
  std::string FRoot;
  std::string FSelectedPath;
  bool FShowHidden = false;
  TShellList* FShellList = nullptr;
};

struct TShellListItem {
  std::string PathName;     // the full path
  std::string DisplayName;  // the name the list shows
  bool IsFolder = false;    // a folder or a compressed folder (".zip")
  bool IsDirectory = false; // a real folder
  std::int64_t Size = 0;
  bool Selected = false;
  // "" for folders; else the size in kilobytes, rounded up, and " KB".
  std::string SizeText() const;
};

using TShellListChangeEvent = std::function<void(TObject& Sender, const TShellListItem& Item)>;

class TShellList : public TWinControl {
public:
  explicit TShellList(TWinControl* AParent = nullptr, const std::string& AName = {});
  ~TShellList() override;

  const std::string& Folder() const { return FFolder; }
  // Lists a folder (folders first, then files, each by name ignoring case);
  // raises EVclError when it is no existing folder.
  void SetFolder(const std::string& Path);
  bool ShowHidden() const { return FShowHidden; }
  void SetShowHidden(bool Value) { FShowHidden = Value; }
  // Whether folders are listed too.
  bool ShowFolders() const { return FShowFolders; }
  void SetShowFolders(bool Value) { FShowFolders = Value; }
  // Masks (separated by ";") the listed files must match; folders always show.
  const std::string& FileFilter() const { return FFileFilter; }
  void SetFileFilter(const std::string& Value) { FFileFilter = Value; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value) { FViewStyle = Value; }

  int Count() const { return static_cast<int>(FItems.size()); }
  const TShellListItem& Items(int Index) const;
  int IndexOf(const std::string& DisplayName) const;
  int SelCount() const;
  // The first selected item, or nullptr.
  const TShellListItem* Selected() const;
  // The item a user clicked last (the current one), or nullptr; listing a
  // folder again forgets it.
  const TShellListItem* ItemFocused() const;
  // Selects or deselects an item (a single-selection list selects only it);
  // fires OnChange for each item whose state changes.
  void SetSelected(int Index, bool Value);
  void ClearSelection();
  // Lists the folder again, keeping the selection of items still there.
  void Refresh();

  // A user clicks an item: it becomes the only selected one (with Ctrl held
  // in a multiple-selection list, its selection toggles); OnClick follows.
  bool UserClick(int Index);
  bool UserClick(const std::string& DisplayName);
  // A user double-clicks an item: as a click, then OnDblClick.
  bool UserDblClick(int Index);

  TShellListChangeEvent OnChange;

private:
  friend class TShellTree;
  void Fill();
  std::string FFolder;
  bool FShowHidden = false;
  bool FShowFolders = true;
  std::string FFileFilter;
  bool FMultiSelect = false;
  TViewStyle FViewStyle = vsList;
  std::vector<TShellListItem> FItems;
  std::string FFocusedPath;
  TShellTree* FTree = nullptr;
};
