#include "KMFxCopRegistration.h"

#include "KMFxCopAction.h"
#include "KMFxCopFrames.h"
#include "KMFxCopOptions.h"
#include "KMFxCopOptionsFrame.h"

TKMFamilyRows FxCopFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMFxCopAction>("FXCOPICON", PagesOf<TFrameFxCopAdditional, TFrameFxCopRules, TFrameFxCopTargets,
                                                        TFrameFxCopTypesAndMembers, TFrameFxCopOptions>()),
  };
  Rows.Options = {
      OptionsRowOf<TKMFxCopOptions, TFxCopOptionsFrame>(),
  };
  return Rows;
}
