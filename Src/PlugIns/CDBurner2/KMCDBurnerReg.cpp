// The package's entry point and the table of the classes it exports.
#include "KMCDBurnerAction.h"
#include "KMCDBurnerBurnISOAction.h"
#include "KMCDBurnerCheckDiscAction.h"
#include "KMCDBurnerCreateISOAction.h"
#include "KMCDBurnerEraseCDRWAction.h"
#include "KMCDBurnerOptions.h"
#include "KMPackageTable.h"

namespace {

const char* const Category = "CD/DVD Burning";

std::vector<TKMActionRow> ActionTable() {
  return {
      RegisteredRow<TKMCDBurnCDAction>(Category, "BURNCD"),
      RegisteredRow<TKMCDCreateISOAction>(Category, "CREATEISO"),
      RegisteredRow<TKMCDBurnISOAction>(Category, "BURNISO"),
      RegisteredRow<TKMCDCheckReadyAction>(Category, "CDREADY"),
      RegisteredRow<TKMCDEraseCDRWAction>(Category, "ERASECDRW"),
  };
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) {
    const std::vector<TKMActionRow> Table = ActionTable();
    RegisterRowActions(Table);
    RegisterOptions();
    if (!C.HasUserInterface()) return;
    OptionsService().RegisterOptionPages(OptionsClassOf<TKMCDOptions>(), {});
    RegisterRowPages(Table);
  });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table = ClassTableOf(ActionTable(), {OptionsClassOf<TKMCDOptions>()});
  return &Table;
}
