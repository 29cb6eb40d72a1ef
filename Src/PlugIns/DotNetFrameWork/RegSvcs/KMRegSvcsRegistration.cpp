#include "KMRegSvcsRegistration.h"

#include "KMDotNetBaseFrame.h"
#include "KMDotNetRegSvcsAction.h"
#include "KMDotNetRegsvcsFrame.h"

TKMFamilyRows RegSvcsFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      RegisteredRow<TRegsvcsAction>(DotNetToolsCategory, "REGSVCS",
                                    PagesOf<TRegSvcsFrame, TDotNetToolGenericVersionFrame>()),
  };
  return Rows;
}
