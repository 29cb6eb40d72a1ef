#include "KMMSBuildRegistration.h"

#include "KMMSBuildAction.h"
#include "KMMSBuildProjectFrame.h"
#include "KMMSBuildPropertiesFrame.h"

TKMFamilyRows MSBuildFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TMSBuildAction>("MSBUILDICON", PagesOf<TMSBuildProjectFrame, TMSBuildPropertyFrame>()),
  };
  return Rows;
}
