#include "KMAssemblyInfoToPropertySetFrame.h"

#include "KMAssemblyInfoUpdaterFrame.h"
#include "KMProject.h"

TAssemblyInfoToPropSetFrame::TAssemblyInfoToPropSetFrame() {
  lblAssemblyInfoFile.SetCaption("AssemblyInfo file");
  lblPropertySet.SetCaption("Property set");
  lblOptions.SetCaption("Options");
  cbPropertySet.SetStyle(csDropDownList);
  chkFailIncompleteVersion.SetCaption("Fail if a complete AssemblyVersion attribute is not present");
  chkFailNoProperties.SetCaption("Fail if no properties are assigned");

  using A = TAssemblyInfoToPropSetAction;
  Bindings({
      {[this](A& Action) { DoInitPage(Action); }, nullptr},
      BindText(cbPropertySet, &A::FPropertySetName),
      Bind(txtAssemblyInfoFile, &A::FAssemblyInfoPath),
      Bind(chkFailIncompleteVersion, &A::FFailIncompleteVersion),
      Bind(chkFailNoProperties, &A::FFailNoProperties),
  });
  BrowseButton(txtAssemblyInfoFile, TKMFileBrowse(AssemblyInfoFilter).AsTyped());
}

void TAssemblyInfoToPropSetFrame::DoInitPage(TAssemblyInfoToPropSetAction& Action) {
  cbPropertySet.Items().Clear();
  if (TKMProject* Project = Action.GetProject())
    cbPropertySet.Items().AddStrings(Project->Objects().PropertySetNames({".Net Assembly Numbers", ".Net Assembly Info"}));
}
