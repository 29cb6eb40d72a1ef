#pragma once
// The Demeanor option page (where the program lies) and the action's two
// pages: "Settings" and "Excluded Types and Members".

#include "KMActionPage.h"
#include "KMDemeanorAction.h"
#include "KMDemeanorOptions.h"

class TDemeanorOptionsFrame : public TKMOptionPage<TKMDemeanorOptions> {
public:
  TDemeanorOptionsFrame();
  std::string GetPageName() const override { return "Demeanor"; }

  TLabel lblLocation{this, "lblLocation"};
  TButtonEdit txtLocation{this, "txtLocation"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};

class TDemeanorPEFrame : public TKMActionPage<TKMDemeanorAction> {
public:
  TDemeanorPEFrame();
  std::string PageName() const override { return "Settings"; }

  TLabel lblFiles{this, "lblFiles"};
  TLabel lblAssembly{this, "lblAssembly"};
  TButtonEdit edAssembly{this, "edAssembly"};
  TLabel lblOutFolder{this, "lblOutFolder"};
  TButtonEdit edOutFolder{this, "edOutFolder"};
  TLabel lblReportFile{this, "lblReportFile"};
  TButtonEdit edReportFile{this, "edReportFile"};
  TLabel lblNaming{this, "lblNaming"};
  TRadioButton rbNames{this, "rbNames"};
  TRadioButton rbNumbers{this, "rbNumbers"};
  TRadioButton rbUnicode{this, "rbUnicode"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox cbObfuscateAll{this, "cbObfuscateAll"};
  TCheckBox cbCompilerControlled{this, "cbCompilerControlled"};
  TCheckBox cbMetadata{this, "cbMetadata"};
  TCheckBox cbForce{this, "cbForce"};
  TCheckBox cbVerbose{this, "cbVerbose"};
  TLabel lblElements{this, "lblElements"};
  TCheckListBox lbCategories{this, "lbCategories"};

private:
  // Fills an empty output folder and report file from the assembly path.
  void SuggestPaths();
};

class TDemeanorExcludeFrame : public TKMActionPage<TKMDemeanorAction> {
public:
  // The item data of a list item.
  enum : int { ekName = 0, ekRegularExpression = 1 };

  TDemeanorExcludeFrame();
  std::string PageName() const override { return "Excluded Types and Members"; }

  TLabel lblExcludes{this, "lblExcludes"};
  TListView lvExcludes{this, "lvExcludes"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnEdit{this, "btnEdit"};
  TButton btnDelete{this, "btnDelete"};
  TPopupMenu popAdd{this, "popAdd"};
  TMenuItem miStandard{&popAdd, "miStandard", "Standard..."};
  TMenuItem miRegularExpression{&popAdd, "miRegularExpression", "Regular Expression..."};

private:
  void AddItem(const std::string& Initial, int Kind);
  void EditItem();
  void DeleteItems();
  // Whether another item than Except has the caption Text (any letter
  // case); a duplicate is reported.
  bool IsDuplicate(const std::string& Text, const TListItem* Except);
};
