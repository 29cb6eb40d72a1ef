#include "KMNUnitRegistration.h"

#include "KMNUnitAction.h"
#include "KMNUnitActionFrame.h"
#include "KMNUnitActionOptionsFrame.h"
#include "KMNUnitOptions.h"
#include "KMNUnitOptionsFrame.h"

TKMFamilyRows NUnitFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMNUnitAction>("NUNIT", PagesOf<TNUnitActionFrame, TNUnitActionOptionFrame>()),
  };
  Rows.Options = {
      OptionsRowOf<TKMNUnitOptions, TNUnitOptionsFrame>(),
  };
  return Rows;
}
