// The package's entry point and the table of the classes it exports.
#include "KMCDBurnerAction.h"
#include "KMCDBurnerBurnISOAction.h"
#include "KMCDBurnerCheckDiscAction.h"
#include "KMCDBurnerCreateISOAction.h"
#include "KMCDBurnerEraseCDRWAction.h"
#include "KMCDBurnerOptions.h"
#include "KMCDBurnerBurnISOActionFrame.h"
#include "KMCDBurnerCreateISOActionFrame.h"
#include "KMCDBurnerEjectDiscActionFrame.h"
#include "KMCDBurnerEraseCDRWActionFrame.h"
#include "KMCDBurnerMainActionFrame.h"
#include "KMCDBurnerOptionsFrame.h"
#include "KMCDFilesFrame.h"
#include "KMPackageTable.h"

namespace {

const char* const Category = "CD/DVD Burning";

std::vector<TKMActionRow> ActionTable() {
  return {
      RegisteredRow<TKMCDBurnCDAction>(Category, "BURNCD", PagesOf<TBurnCDFrame, TCDFileSelectionFrame>()),
      RegisteredRow<TKMCDCreateISOAction>(Category, "CREATEISO", PagesOf<TCreateISOFrame, TCDFileSelectionFrame>()),
      RegisteredRow<TKMCDBurnISOAction>(Category, "BURNISO", PagesOf<TBurnISOFrame>()),
      RegisteredRow<TKMCDCheckReadyAction>(Category, "CDREADY", PagesOf<TCheckDiscFrame>()),
      RegisteredRow<TKMCDEraseCDRWAction>(Category, "ERASECDRW", PagesOf<TEraseCDRWFrame>()),
  };
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) {
    const std::vector<TKMActionRow> Table = ActionTable();
    RegisterRowActions(Table);
    RegisterOptions();
    if (!C.HasUserInterface()) return;
    OptionsService().RegisterOptionPages(OptionsClassOf<TKMCDOptions>(), {OptionPageClassOf<TCDOptionsFrame>()});
    RegisterRowPages(Table);
  });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table = ClassTableOf(ActionTable(), {OptionsClassOf<TKMCDOptions>()});
  return &Table;
}
