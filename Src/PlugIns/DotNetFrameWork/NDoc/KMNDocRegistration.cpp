#include "KMNDocRegistration.h"

#include "KMNDOCFrame.h"
#include "KMNDocAction.h"
#include "KMNDocDocumenterFrame.h"
#include "KMNDocOptions.h"
#include "KMNDocOptionsFrame.h"

TKMFamilyRows NDocFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMNDocAction>("NDOCICON", PagesOf<TNDOCFrame, TNDocDocumenterFrame>()),
  };
  Rows.Options = {
      OptionsRowOf<TKMNDocOptions, TNDocOptionsFrame>(),
  };
  return Rows;
}
