#include "KMGACRegistration.h"

#include "KMDotNetGACAction.h"
#include "KMDotNetGACFrames.h"

TKMFamilyRows GACFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      RegisteredRow<TGACInstallAction>(DotNetToolsCategory, "GACINSTALL", PagesOf<TGACInstallFrame>()),
      RegisteredRow<TGACUninstallAction>(DotNetToolsCategory, "GACUNINSTALL", PagesOf<TGACUninstallFrame>()),
      RegisteredRow<TGACListAction>(DotNetToolsCategory, "GACLIST", PagesOf<TGACListFrame>()),
  };
  return Rows;
}
