// The package's entry point and the table of the classes it exports, gathered
// from the tool families' rows (each family's KM<Family>Registration unit).
#include <algorithm>
#include <iterator>

#include "KMAspNetRegistration.h"
#include "KMAssemblyInfoRegistration.h"
#include "KMComRefRegistration.h"
#include "KMCompilersRegistration.h"
#include "KMFxCopRegistration.h"
#include "KMGACRegistration.h"
#include "KMILAsmRegistration.h"
#include "KMMSBuildRegistration.h"
#include "KMNAntRegistration.h"
#include "KMNDocRegistration.h"
#include "KMNGenRegistration.h"
#include "KMNUnitRegistration.h"
#include "KMObfuscatorsRegistration.h"
#include "KMPackageTable.h"
#include "KMRegSvcsRegistration.h"
#include "KMResGenRegistration.h"
#include "KMSandcastleRegistration.h"
#include "KMSdkToolsRegistration.h"

namespace {

using TKMFamilyRowsProc = TKMFamilyRows (*)();

// The families in the package's order. The registered rows of all families
// come first, in this order, then the rows the package only exports.
constexpr TKMFamilyRowsProc ActionFamilies[] = {
    AspNetFamilyRows,
    GACFamilyRows,
    SdkToolsFamilyRows,
    RegSvcsFamilyRows,
    CompilersFamilyRows,
    MSBuildFamilyRows,
    AssemblyInfoFamilyRows,
    NUnitFamilyRows,
    NAntFamilyRows,
    NDocFamilyRows,
    ResGenFamilyRows,
    FxCopFamilyRows,
    ObfuscatorsFamilyRows,
    ComRefFamilyRows,
    NGenFamilyRows,
    ILAsmFamilyRows,
    SandcastleFamilyRows,
};

// The families with option objects, in the order the class table exports them.
constexpr TKMFamilyRowsProc OptionFamilies[] = {
    NUnitFamilyRows, NAntFamilyRows, NDocFamilyRows, FxCopFamilyRows, SandcastleFamilyRows, ObfuscatorsFamilyRows,
};

std::vector<TKMActionRow> ActionTable() {
  std::vector<TKMActionRow> Rows;
  for (TKMFamilyRowsProc Family : ActionFamilies) {
    std::vector<TKMActionRow> Actions = Family().Actions;
    std::move(Actions.begin(), Actions.end(), std::back_inserter(Rows));
  }
  std::stable_partition(Rows.begin(), Rows.end(), [](const TKMActionRow& Row) { return Row.Registered; });
  return Rows;
}

std::vector<TKMOptionsRow> OptionsTable() {
  std::vector<TKMOptionsRow> Rows;
  for (TKMFamilyRowsProc Family : OptionFamilies) {
    std::vector<TKMOptionsRow> Options = Family().Options;
    std::move(Options.begin(), Options.end(), std::back_inserter(Rows));
  }
  return Rows;
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) { RegisterRowsWithPages(C, ActionTable()); });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table = [] {
    std::vector<TKMOptionsClass> Options;
    std::vector<std::pair<TKMOptionsClass, std::vector<TKMOptionPageClass>>> OptionPages;
    for (TKMOptionsRow& Row : OptionsTable()) {
      Options.push_back(Row.Options);
      OptionPages.emplace_back(std::move(Row.Options), std::move(Row.Pages));
    }
    TKMClassTable T = ClassTableOf(ActionTable(), std::move(Options));
    T.OptionPages = std::move(OptionPages);
    return T;
  }();
  return &Table;
}
