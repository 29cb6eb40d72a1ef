#include "KMResGenRegistration.h"

#include "KMDotNetResGenFrames.h"
#include "KMResgenAction.h"

TKMFamilyRows ResGenFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMResGenAction>("RESGEN", PagesOf<TResGenFrame, TResGenInputFrame>()),
  };
  return Rows;
}
