#pragma once
// The "Project Properties" page: the properties to set, in a name/value
// grid, and the property names of the loaded project to add by a double-click.

#include <string>

#include "KMActionPage.h"
#include "KMMSBuildAction.h"

class TMSBuildPropertyFrame : public TKMActionPage<TMSBuildAction>, public IKMMSBuildPropertyPage {
public:
  TMSBuildPropertyFrame();
  std::string PageName() const override { return "Project Properties"; }

  void SetPropertyList(const std::string& PropsFromProject, const std::string& AllProperties) override;
  // Offers the names of the chosen list that the grid does not hold yet.
  void RefreshPropertiesList();

  TLabel lblProperties{this, "lblProperties"};
  TFixedValueListEditor veProperties{this, "veProperties"};
  TKMValueListCommands Commands{*this, veProperties};
  TLabel lblProjectProperties{this, "lblProjectProperties"};
  TLabel lblDblClickNote{this, "lblDblClickNote"};
  TListBox lbProjectProperties{this, "lbProjectProperties"};
  TCheckBox chkShowImported{this, "chkShowImported"};

private:
  TStringList FPropsFromProject;
  TStringList FAllProperties;
};
