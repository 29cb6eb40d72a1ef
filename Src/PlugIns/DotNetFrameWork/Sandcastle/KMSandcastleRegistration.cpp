#include "KMSandcastleRegistration.h"

#include "KMSandCastleBuildAssemblerAction.h"
#include "KMSandCastleFrames.h"
#include "KMSandCastleMRefBuilderAction.h"
#include "KMSandCastleOptions.h"
#include "KMSandCastleOptionsFrame.h"
#include "KMSandCastleXslTransformAction.h"

TKMFamilyRows SandcastleFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMSandCastleMRefBuilderAction>(
          "SANDCASTLEMREF", PagesOf<TSandCastleMRefBuilderFrame, TSandCastleMRefBuilderOptionsFrame>()),
      ExportedRow<TKMSandCastleBuildAssemblerAction>("SANDCASTLEBUILD", PagesOf<TSandCastleBuildAssemblerFrame>()),
      ExportedRow<TKMSandCastleXslTransformAction>(
          "SANDCASTLEXSL", PagesOf<TSandCastleXslTransformFrame, TSandCastleXslTransformArgumentsFrame>()),
  };
  Rows.Options = {
      OptionsRowOf<TKMSandCastleOptions, TSandCastleOptionsFrame>(),
  };
  return Rows;
}
