#pragma once
// The documenter page of the NDoc action: the documenter, and the property
// list of each documenter in a name/value grid. The page works on its own
// copies of the eight lists and writes them all back when accepted; it
// offers the documenters of the NDoc version the main page announces.

#include <string>

#include "KMActionPage.h"
#include "KMNDocAction.h"
#include "KMNDocIntf.h"

class TNDocDocumenterFrame : public TKMActionPage<TKMNDocAction>, public IKMNDocPropertyPage {
public:
  TNDocDocumenterFrame();
  std::string PageName() const override { return "Documenter"; }
  void NDocVersionChanged(TNDocVersion Version) override;

  // The documenter of the combo box's text; docDefault for any other text.
  TDocumenter GetCurrentDocumenter() const;
  // Keeps the grid's lines as the list of the documenter it shows.
  void SaveCurrentValues();
  // Shows the list of the documenter chosen in the combo box.
  void PopulateVLE();

  TLabel lblDocumenter{this, "lblDocumenter"};
  TComboBox cbDocumenter{this, "cbDocumenter"};
  TLabel lblProps{this, "lblProps"};
  TFixedValueListEditor ValueListEditor1{this, "ValueListEditor1"};
  TKMValueListCommands Commands{*this, ValueListEditor1};

private:
  TStringList* WorkingList(TDocumenter Documenter);

  TDocumenter FCurrentDocumenter = TDocumenter::docDefault;
  TStringList FHtmlHelp2Props;
  TStringList FXMLProps;
  TStringList FLaTeXProps;
  TStringList FMSDNPropsProps;
  TStringList FMSDN2003Props;
  TStringList FLinearHtmlProps;
  TStringList FJavaDocProps;
  TStringList FVSDotNet2003Props;
};
