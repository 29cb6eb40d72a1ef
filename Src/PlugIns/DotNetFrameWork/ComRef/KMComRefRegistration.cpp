#include "KMComRefRegistration.h"

#include "KMDotNetComRefAction.h"
#include "KMDotNetComRefFrame.h"

TKMFamilyRows ComRefFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMDotNetComReferenceFixAction>({}, PagesOf<TDotNetComRefFrame>()),
  };
  return Rows;
}
