#pragma once
// The path-list editor: an ordered list of texts that the caller keeps as
// one separator-joined string (search paths, file lists, symbols), edited
// as a list box and one edit box.

#include <string>

#include "Vcl.h"

class IKMAction;
class IStringExpand;

// What the browse button picks.
enum TKMPathEditOptions { poSelectDir, poSelectFile };

class TKMPathEdit : public TForm {
public:
  // CreateEx: the items of APath, split at aSeparator; Options poSelectDir.
  TKMPathEdit(TComponent* AOwner, const std::string& APath, char aSeparator);

  char TheSeparator() const { return FTheSeparator; }
  void SetTheSeparator(char Value) { FTheSeparator = Value; }
  const std::string& FileSpec() const { return FFileSpec; }
  void SetFileSpec(const std::string& Value) { FFileSpec = Value; }
  TKMPathEditOptions Options() const { return FOptions; }
  void SetOptions(TKMPathEditOptions Value) { FOptions = Value; }
  IStringExpand* Expander() const { return FExpander; }
  void SetExpander(IStringExpand* Value) { FExpander = Value; }
  // The items joined by TheSeparator.
  std::string GetSearchPath() const;
  std::string SearchPath() const { return GetSearchPath(); }
  // The caption of the group box around the list.
  void SetTitle(const std::string& ATitle) { RzGroupBox1.SetCaption(ATitle); }
  // The Help button's help context.
  void SetHelpContext(int AContext) { cmdHelp.SetHelpContext(AContext); }

  TActionList ActionList1{this, "ActionList1"};
  TAction actReplace{&ActionList1, "actReplace", "Replace"};
  TAction actAdd{&ActionList1, "actAdd", "Add"};
  TAction actDelete{&ActionList1, "actDelete", "Delete"};
  TAction actMoveUp{&ActionList1, "actMoveUp"};
  TAction actMovedown{&ActionList1, "actMovedown"};
  TGroupBox RzGroupBox1{this, "RzGroupBox1"};
  TListBox lstSPath{&RzGroupBox1, "lstSPath"};
  TButtonEdit txtEditPath{this, "txtEditPath"};
  TButton btnReplace{this, "btnReplace"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnDelete{this, "btnDelete"};
  TImageButton btnMoveUp{this, "btnMoveUp"};
  TImageButton btnMoveDown{this, "btnMoveDown"};
  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};
  TButton cmdHelp{this, "cmdHelp"};
  TBrowseFolderDialog dfsBrowseDirectoryDlg1{this, "dfsBrowseDirectoryDlg1"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
  TApplicationEvents ApplicationEvents1{this, "ApplicationEvents1"};

private:
  void Browse();
  char FTheSeparator;
  std::string FFileSpec;
  TKMPathEditOptions FOptions = poSelectDir;
  IStringExpand* FExpander = nullptr;
};

// Edits the Separator-joined list Path in a modal TKMPathEdit; on OK Path
// takes the edited list and the answer is true. Action (may be null)
// expands the values the hints show; NoBrowse hides the browse button.
bool EditPath(IKMAction* Action, std::string& Path, const std::string& Caption, const std::string& Title,
              const std::string& FileSpec, int HelpContext, char Separator, TKMPathEditOptions Options,
              bool NoBrowse);
