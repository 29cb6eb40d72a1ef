// The package's entry point and the table of the classes it exports.
#include "KMCDBurnerAction.h"
#include "KMCDBurnerBurnISOAction.h"
#include "KMCDBurnerCheckDiscAction.h"
#include "KMCDBurnerCreateISOAction.h"
#include "KMCDBurnerEraseCDRWAction.h"
#include "KMCDBurnerOptions.h"
#include "KMServices.h"

namespace {

const char* const Category = "CD/DVD Burning";

struct TActionRow {
  TKMActionClass Class;
  const char* Icon;
  std::vector<TKMPageClass> Pages;  // in tab order
};

std::vector<TActionRow> ActionTable() {
  return {
      {ActionClassOf<TKMCDBurnCDAction>(), "BURNCD", {}},
      {ActionClassOf<TKMCDCreateISOAction>(), "CREATEISO", {}},
      {ActionClassOf<TKMCDBurnISOAction>(), "BURNISO", {}},
      {ActionClassOf<TKMCDCheckReadyAction>(), "CDREADY", {}},
      {ActionClassOf<TKMCDEraseCDRWAction>(), "ERASECDRW", {}},
  };
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) {
    const std::vector<TActionRow> Table = ActionTable();
    for (const TActionRow& Row : Table) ActionService().RegisterAction(Category, Row.Class, Row.Icon);
    RegisterOptions();
    if (!C.HasUserInterface()) return;
    OptionsService().RegisterOptionPages(OptionsClassOf<TKMCDOptions>(), {});
    for (const TActionRow& Row : Table) ActionService().RegisterPropertyPages(Row.Class, Row.Pages);
  });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table{{
                                       ActionClassOf<TKMCDBurnCDAction>(),
                                       ActionClassOf<TKMCDCreateISOAction>(),
                                       ActionClassOf<TKMCDBurnISOAction>(),
                                       ActionClassOf<TKMCDCheckReadyAction>(),
                                       ActionClassOf<TKMCDEraseCDRWAction>(),
                                   },
                                   {OptionsClassOf<TKMCDOptions>()}};
  return &Table;
}
