#pragma once
// The "PropertySet from AssemblyInfo" page: the file to read, the property
// set to fill and when to fail.

#include <string>

#include "KMActionPage.h"
#include "KMAssemblyInfoToPropertySetAction.h"

class TAssemblyInfoToPropSetFrame : public TKMActionPage<TAssemblyInfoToPropSetAction> {
public:
  TAssemblyInfoToPropSetFrame();
  std::string PageName() const override { return "PropertySet from AssemblyInfo"; }
  // Lists the project's property sets of the assembly kinds.
  void DoInitPage(TAssemblyInfoToPropSetAction& Action);

  TLabel lblAssemblyInfoFile{this, "lblAssemblyInfoFile"};
  TButtonEdit txtAssemblyInfoFile{this, "txtAssemblyInfoFile"};
  TLabel lblPropertySet{this, "lblPropertySet"};
  TComboBox cbPropertySet{this, "cbPropertySet"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox chkFailIncompleteVersion{this, "chkFailIncompleteVersion"};
  TCheckBox chkFailNoProperties{this, "chkFailNoProperties"};
};
