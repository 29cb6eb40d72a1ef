#pragma once
// The "NUnit Options" page: NUnit version, fixture, switches, framework
// version and the category or where selection.

#include <string>

#include "KMActionPage.h"
#include "KMNUnitAction.h"

class TNUnitActionOptionFrame : public TKMActionPage<TKMNUnitAction> {
public:
  TNUnitActionOptionFrame();
  std::string PageName() const override { return "NUnit Options"; }

  TLabel lblOptions{this, "lblOptions"};
  TLabel lblVersion{this, "lblVersion"};
  TComboBox cmbNUnitVersion{this, "cmbNUnitVersion"};
  TLabel lblFixture{this, "lblFixture"};
  TEdit txtFixture{this, "txtFixture"};
  TCheckBox chkNoLogo{this, "chkNoLogo"};
  TCheckBox chkXMLOutput{this, "chkXMLOutput"};
  TCheckBox chkFailIfNoTests{this, "chkFailIfNoTests"};
  TLabel lblProjConfig{this, "lblProjConfig"};
  TEdit txtProjConfig{this, "txtProjConfig"};
  TCheckBox chkNoThreads{this, "chkNoThreads"};
  TCheckBox chkFrameworkVer{this, "chkFrameworkVer"};
  TComboBox cboFrameworkVer{this, "cboFrameworkVer"};
  TCheckBox chkNoshadow{this, "chkNoshadow"};
  TLabel lblCategories{this, "lblCategories"};
  TRadioButton rbAllCategories{this, "rbAllCategories"};
  TRadioButton rbCategoryInclude{this, "rbCategoryInclude"};
  TRadioButton rbCategoryExclude{this, "rbCategoryExclude"};
  TEdit edtIncludeExcludeMask{this, "edtIncludeExcludeMask"};
  TLabel lblWhere{this, "lblWhere"};
  TEdit edtWhere{this, "edtWhere"};

private:
  // NUnit 2.6 selects by category, NUnit 3.0 by a where clause.
  void ShowVersionControls();
  void ReadFrameworkVer(TKMNUnitAction& Action);
};
