#include "KMNAntRegistration.h"

#include "KMNAnt.h"
#include "KMNAntFrame.h"
#include "KMNAntOptions.h"
#include "KMNAntOptionsFrame.h"

TKMFamilyRows NAntFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TNAntAction>("NANTICON", PagesOf<TNAntFrame>()),
  };
  Rows.Options = {
      OptionsRowOf<TKMNAntOptions, TNAntOptionsFrame>(),
  };
  return Rows;
}
