#pragma once
// A frame for property pages that edits a list of files, folder-plus-mask
// entries and free file masks, with a heading and Add (a menu of
// "Files...", "Folder..." and "Other..."), Edit and Delete buttons. The
// embedding page reads and fills lbFiles's items itself.

#include <string>

#include "KMActionPage.h"
#include "Vcl.h"

class TFilesAndDirListFrame : public TKMPage {
public:
  explicit TFilesAndDirListFrame(TComponent* AOwner = nullptr);

  // Called before a file or other entry is added and before an entry is
  // changed; it may change FileName, and false refuses the entry.
  virtual bool CheckFileName(std::string& FileName);
  std::string PageName() const override { return "Unknown"; }

  void SetupDialog(const std::string& AHeading, const std::string& ADefaultOtherWildCard,
                   const std::string& ADefaultFolderWildCard);

  bool AllowFiles() const { return FAllowFiles; }
  void SetAllowFiles(bool Value) { FAllowFiles = Value; }
  bool AllowFolders() const { return FAllowFolders; }
  void SetAllowFolders(bool Value) { FAllowFolders = Value; }
  bool AllowOther() const { return FAllowOther; }
  void SetAllowOther(bool Value) { FAllowOther = Value; }
  const std::string& DefOtherWld() const { return FDefaultOtherWildCard; }
  void SetDefOtherWld(const std::string& Value) { FDefaultOtherWildCard = Value; }
  const std::string& DefFolderWld() const { return FDefaultFolderWildCard; }
  void SetDefFolderWld(const std::string& Value) { FDefaultFolderWildCard = Value; }
  void SetFileMultiSel(bool Value);
  void SetHeading(const std::string& Value);
  void SetFileSpec(const std::string& Value) { odFiles.SetFilter(Value); }

  TImage Image1{this, "Image1"};
  TLabel lblHeading{this, "lblHeading"};
  TBevel Bevel1{this, "Bevel1"};
  TListBox lbFiles{this, "lbFiles"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnEdit{this, "btnEdit"};
  TButton btnDelete{this, "btnDelete"};
  TPopupMenu PopupMenu1{this, "PopupMenu1"};
  TMenuItem menuFiles{&PopupMenu1, "menuFiles", "Files..."};
  TMenuItem menuFolder{&PopupMenu1, "menuFolder", "Folder..."};
  TMenuItem menuOther{&PopupMenu1, "menuOther", "Other..."};
  TOpenDialog odFiles{this, "odFiles"};

private:
  void AddFiles();
  void AddFolder();
  void AddOther();
  void EditItem();
  // Appends Name unless it is listed or CheckFileName refuses it.
  void AddChecked(std::string Name);

  std::string FDefaultOtherWildCard = "*.*";
  std::string FDefaultFolderWildCard = "*.*";
  bool FAllowFolders = true;
  bool FAllowOther = true;
  bool FAllowFiles = true;
};
