#include "KMNGenRegistration.h"

#include "KMNGen20Frames.h"
#include "KMNGen20InstallAction.h"
#include "KMNGen20UninstallAction.h"
#include "KMNGen20UpdateAction.h"

TKMFamilyRows NGenFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMNGen20InstallAction>("NGENINSTALL", PagesOf<TNGen20AssemblyFrame, TNGen20OptionsFrame>()),
      ExportedRow<TKMNGen20UninstallAction>("NGENUNINSTALL", PagesOf<TNGen20AssemblyFrame, TNGen20OptionsFrame>()),
      ExportedRow<TKMNGen20UpdateAction>("NGENUPDATE", PagesOf<TNGen20UpdateFrame>()),
  };
  return Rows;
}
