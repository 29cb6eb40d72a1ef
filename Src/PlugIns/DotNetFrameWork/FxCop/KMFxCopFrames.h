#pragma once
// The FxCop action's five pages: "Directories and Imports", "Rules",
// "Targets", "Types and Members" and "Options". The lists are stored as
// comma text and are each one list group of the page base (a list box with
// Add, Edit and Delete, and an Add menu where the page has one); every page
// shows "$(FxCopDir)" in a hint as the folder of the FxCop program.

#include <string>

#include "KMActionPage.h"
#include "KMFxCopAction.h"

// A page of the FxCop action that rewrites its hints, with the list groups
// the pages are built of.
class TFxCopPage : public TKMActionPage<TKMFxCopAction>, public IPropertyPageGetHint {
public:
  void OnShowHint(std::string& HintStr) override;

  // Component names of a list box and its Add, Edit and Delete buttons.
  struct TListNames {
    const char* List;
    const char* Add;
    const char* Edit;
    const char* Delete;
  };
  struct TButtonCaptions {
    const char* Add;
    const char* Edit;
    const char* Delete;
  };

  // A list box of lines that may be selected several at a time, with its
  // Add, Edit and Delete buttons. Edit (and a double-click) asks for a new
  // value of the selected line: an empty answer removes it, another moves
  // it to the end (its sorted place) and selects it. Delete removes the
  // selected lines. The page gives Add its click, or TMenuList its menu.
  class TList {
  public:
    TList(TFxCopPage& Page, const TListNames& Names, const TButtonCaptions& Captions);

    // The current line when it is selected, else -1.
    int SelectedIndex() const;
    // Appends Item unless the list holds it (any letter case); answers whether it did.
    bool AddItem(const std::string& Item);
    // AddItem, then selects Item.
    void AddSelected(const std::string& Item);
    // Adds a non-empty answer to the input query preset with Preset.
    void AddAnswer(const std::string& Title, const std::string& Prompt, std::string Preset);

    TListBox List;
    TButton AddButton;
    TButton EditButton;
    TButton DeleteButton;

  protected:
    TFxCopPage& FPage;

  private:
    void EditSelected();
  };

  // What the items of an Add menu ask: "Files..." runs the open-file
  // dialog, "Folder..." the folder browser (at the current directory or at
  // no folder), "Other..." an input query preset with "*.*".
  struct TAddMenu {
    std::string Filter;
    std::string DefaultExt;
    bool SeveralFiles = false;
    std::string FolderTitle;
    bool FolderAtCurrentDir = false;
    std::string OtherTitle;
    std::string OtherPrompt;
  };
  // Component names of an Add menu, its three items and its open-file dialog.
  struct TMenuNames {
    const char* Menu;
    const char* Files;
    const char* Folder;
    const char* Other;
    const char* Dialog;
  };

  // A list whose Add button shows a menu of "Files...", "Folder..." and
  // "Other..." below itself; each adds what the user chose. A page may
  // append items of its own to Menu.
  class TMenuList : public TList {
  public:
    TMenuList(TFxCopPage& Page, const TListNames& Names, const TButtonCaptions& Captions,
              const TMenuNames& MenuNames);
    void SetupAdd(TAddMenu Setup);

    TPopupMenu Menu;
    TMenuItem FilesItem;
    TMenuItem FolderItem;
    TMenuItem OtherItem;
    TOpenDialog Dialog;

  private:
    void AddFiles();
    void AddFolder();

    TAddMenu FSetup;
  };

protected:
  // Lines (a list box's items, a memo's lines) and Field as comma text (an item
  // holding a blank, comma or quote is quoted).
  static TKMBinding<TKMFxCopAction> CommaList(TStrings& Lines, std::string TKMFxCopAction::*Field);
};

class TFrameFxCopAdditional : public TFxCopPage {
public:
  TFrameFxCopAdditional();
  std::string PageName() const override { return "Directories and Imports"; }

  TLabel lblDirectories{this, "lblDirectories"};
  TList Directories{
      *this, {"lbDirectories", "btnAddDirs", "btnEditDirs", "btnDelDirs"}, {"&Add...", "&Edit...", "&Delete"}};
  TListBox& lbDirectories = Directories.List;
  TButton& btnAddDirs = Directories.AddButton;
  TButton& btnEditDirs = Directories.EditButton;
  TButton& btnDelDirs = Directories.DeleteButton;
  TLabel lblImports{this, "lblImports"};
  TMenuList Imports{*this,
                    {"lbImports", "btnAddImports", "btnEditImports", "btnDelImports"},
                    {"Add", "Edit...", "Delete"},
                    {"pmImports", "miImportFiles", "miImportFolder", "miImportOther", "dlgImports"}};
  TListBox& lbImports = Imports.List;
  TButton& btnAddImports = Imports.AddButton;
  TButton& btnEditImports = Imports.EditButton;
  TButton& btnDelImports = Imports.DeleteButton;
  TCheckBox chkSearchGac{this, "chkSearchGac"};
};

class TFrameFxCopRules : public TFxCopPage {
public:
  TFrameFxCopRules();
  std::string PageName() const override { return "Rules"; }

  TLabel lblRules{this, "lblRules"};
  TMenuList Rules{*this,
                  {"lbRules", "btnAdd", "btnEdit", "btnDelete"},
                  {"&Add", "&Edit...", "&Delete"},
                  {"pmRules", "miFiles", "miFolder", "miOther", "dlgRules"}};
  TListBox& lbRules = Rules.List;
  TButton& btnAdd = Rules.AddButton;
  TButton& btnEdit = Rules.EditButton;
  TButton& btnDelete = Rules.DeleteButton;
  TMenuItem miSeparator{&Rules.Menu, "miSeparator", "-"};
  TMenuItem miDefaultRules{&Rules.Menu, "miDefaultRules", "Default Rules Folder"};
  TLabel lblExclude{this, "lblExclude"};
  TMemo edtExcludeRules{this, "edtExcludeRules"};
  TLabel lblExcludeNote{this, "lblExcludeNote"};
};

class TFrameFxCopTargets : public TFxCopPage {
public:
  TFrameFxCopTargets();
  std::string PageName() const override { return "Targets"; }

  TLabel lblProjectFile{this, "lblProjectFile"};
  TButtonEdit edProjectFile{this, "edProjectFile"};
  TLabel lblTargets{this, "lblTargets"};
  TMenuList Targets{*this,
                    {"lbTargets", "btnAdd", "btnEdit", "btnDelete"},
                    {"&Add", "&Edit...", "&Delete"},
                    {"pmTargets", "miFiles", "miFolder", "miOther", "dlgTargets"}};
  TListBox& lbTargets = Targets.List;
  TButton& btnAdd = Targets.AddButton;
  TButton& btnEdit = Targets.EditButton;
  TButton& btnDelete = Targets.DeleteButton;
  TOpenDialog dlgProject{this, "dlgProject"};
};

class TFrameFxCopTypesAndMembers : public TFxCopPage {
public:
  TFrameFxCopTypesAndMembers();
  std::string PageName() const override { return "Types and Members"; }

  TLabel lblTypes{this, "lblTypes"};
  TList Types{*this, {"lbTypes", "btnAdd", "btnEdit", "btnDelete"}, {"&Add...", "&Edit...", "&Delete"}};
  TListBox& lbTypes = Types.List;
  TButton& btnAdd = Types.AddButton;
  TButton& btnEdit = Types.EditButton;
  TButton& btnDelete = Types.DeleteButton;
};

class TFrameFxCopOptions : public TFxCopPage {
public:
  TFrameFxCopOptions();
  std::string PageName() const override { return "Options"; }

  TLabel lblFiles{this, "lblFiles"};
  TLabel lblOutput{this, "lblOutput"};
  TButtonEdit edOutput{this, "edOutput"};
  TLabel lblPlatform{this, "lblPlatform"};
  TButtonEdit edPlatform{this, "edPlatform"};
  TLabel lblXSLT{this, "lblXSLT"};
  TButtonEdit edXSLT{this, "edXSLT"};
  TLabel lblOutXSL{this, "lblOutXSL"};
  TButtonEdit edtOutXSL{this, "edtOutXSL"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox chkCapture{this, "chkCapture"};
  TCheckBox chkSummary{this, "chkSummary"};
  TCheckBox chkUpdateProject{this, "chkUpdateProject"};
  TCheckBox chkVerbose{this, "chkVerbose"};
  TCheckBox chkAXSL{this, "chkAXSL"};
  TCheckBox CheckBoxIgnoreGenerated{this, "CheckBoxIgnoreGenerated"};
  TLabel lblCulture{this, "lblCulture"};
  TComboBox ComboBoxCulture{this, "ComboBoxCulture"};
};
