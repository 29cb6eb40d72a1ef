#pragma once
// The FxCop action's five pages: "Directories and Imports", "Rules",
// "Targets", "Types and Members" and "Options". The lists are stored as
// comma text and share one editing behaviour; every page shows
// "$(FxCopDir)" in a hint as the folder of the FxCop program.

#include <string>

#include "KMActionPage.h"
#include "KMFxCopAction.h"

// A page of the FxCop action that rewrites its hints.
class TFxCopPage : public TKMActionPage<TKMFxCopAction>, public IPropertyPageGetHint {
public:
  void OnShowHint(std::string& HintStr) override;

protected:
  // Lines (a list box's items, a memo's lines) and Field as comma text (an item
  // holding a blank, comma or quote is quoted).
  static TKMBinding<TKMFxCopAction> CommaList(TStrings& Lines, std::string TKMFxCopAction::*Field);
  // Edits the selected line of List (its edit button and double-click):
  // an empty answer removes it, another moves it to the end (its sorted place).
  static void EditSelected(TListBox& List);
  // Appends Item unless List holds it (any letter case); answers whether it did.
  static bool AddItem(TListBox& List, const std::string& Item);
  // The edit, delete and double-click handlers of a list.
  static void ListButtons(TListBox& List, TButton& Edit, TButton& Delete);
  // The add button shows Menu below itself.
  static void MenuButton(TButton& Add, TPopupMenu& Menu);
  // Adds each file chosen in Dialog to List.
  static void AddFiles(TListBox& List, TOpenDialog& Dialog);
  // Adds the folder chosen starting at Start to List.
  void AddFolder(TListBox& List, std::string Start, const std::string& Title);
  // Adds a non-empty answer to the query, preset with "*.*".
  static void AddOther(TListBox& List, const std::string& Title, const std::string& Prompt);
};

class TFrameFxCopAdditional : public TFxCopPage {
public:
  TFrameFxCopAdditional();
  std::string PageName() const override { return "Directories and Imports"; }

  TLabel lblDirectories{this, "lblDirectories"};
  TListBox lbDirectories{this, "lbDirectories"};
  TButton btnAddDirs{this, "btnAddDirs"};
  TButton btnEditDirs{this, "btnEditDirs"};
  TButton btnDelDirs{this, "btnDelDirs"};
  TLabel lblImports{this, "lblImports"};
  TListBox lbImports{this, "lbImports"};
  TButton btnAddImports{this, "btnAddImports"};
  TButton btnEditImports{this, "btnEditImports"};
  TButton btnDelImports{this, "btnDelImports"};
  TCheckBox chkSearchGac{this, "chkSearchGac"};
  TPopupMenu pmImports{this, "pmImports"};
  TMenuItem miImportFiles{&pmImports, "miImportFiles", "Files..."};
  TMenuItem miImportFolder{&pmImports, "miImportFolder", "Folder..."};
  TMenuItem miImportOther{&pmImports, "miImportOther", "Other..."};
  TOpenDialog dlgImports{this, "dlgImports"};
};

class TFrameFxCopRules : public TFxCopPage {
public:
  TFrameFxCopRules();
  std::string PageName() const override { return "Rules"; }

  TLabel lblRules{this, "lblRules"};
  TListBox lbRules{this, "lbRules"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnEdit{this, "btnEdit"};
  TButton btnDelete{this, "btnDelete"};
  TLabel lblExclude{this, "lblExclude"};
  TMemo edtExcludeRules{this, "edtExcludeRules"};
  TLabel lblExcludeNote{this, "lblExcludeNote"};
  TPopupMenu pmRules{this, "pmRules"};
  TMenuItem miFiles{&pmRules, "miFiles", "Files..."};
  TMenuItem miFolder{&pmRules, "miFolder", "Folder..."};
  TMenuItem miOther{&pmRules, "miOther", "Other..."};
  TMenuItem miSeparator{&pmRules, "miSeparator", "-"};
  TMenuItem miDefaultRules{&pmRules, "miDefaultRules", "Default Rules Folder"};
  TOpenDialog dlgRules{this, "dlgRules"};
};

class TFrameFxCopTargets : public TFxCopPage {
public:
  TFrameFxCopTargets();
  std::string PageName() const override { return "Targets"; }

  TLabel lblProjectFile{this, "lblProjectFile"};
  TButtonEdit edProjectFile{this, "edProjectFile"};
  TLabel lblTargets{this, "lblTargets"};
  TListBox lbTargets{this, "lbTargets"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnEdit{this, "btnEdit"};
  TButton btnDelete{this, "btnDelete"};
  TPopupMenu pmTargets{this, "pmTargets"};
  TMenuItem miFiles{&pmTargets, "miFiles", "Files..."};
  TMenuItem miFolder{&pmTargets, "miFolder", "Folder..."};
  TMenuItem miOther{&pmTargets, "miOther", "Other..."};
  TOpenDialog dlgTargets{this, "dlgTargets"};
  TOpenDialog dlgProject{this, "dlgProject"};
};

class TFrameFxCopTypesAndMembers : public TFxCopPage {
public:
  TFrameFxCopTypesAndMembers();
  std::string PageName() const override { return "Types and Members"; }

  TLabel lblTypes{this, "lblTypes"};
  TListBox lbTypes{this, "lbTypes"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnEdit{this, "btnEdit"};
  TButton btnDelete{this, "btnDelete"};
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
