// The package's entry point and the table of the classes it exports.
#include "KMASPNetCompilerAction.h"
#include "KMAssemblyInfoToPropertySetAction.h"
#include "KMAssemblyInfoUpdaterAction.h"
#include "KMCSharpCompilerAction.h"
#include "KMDotNetALAction.h"
#include "KMDotNetMageAction.h"
#include "KMDotNetRegasmAction.h"
#include "KMDotNetSNAction.h"
#include "KMDotNetTLBExpAction.h"
#include "KMDotNetTLBImpAction.h"
#include "KMJSharpDotNetCompilerAction.h"
#include "KMMSBuildAction.h"
#include "KMNAnt.h"
#include "KMNAntOptions.h"
#include "KMNUnitAction.h"
#include "KMNUnitOptions.h"
#include "KMVBDotNetCompilerAction.h"
#include "KMDotNetASPdotNETIISRegAction.h"
#include "KMDotNetGACAction.h"
#include "KMDotNetGACFrames.h"
#include "KMDotNetRegSvcsAction.h"
#include "KMMSILAssembler.h"
#include "KMNGen20InstallAction.h"
#include "KMNGen20UninstallAction.h"
#include "KMNGen20UpdateAction.h"
#include "KMResgenAction.h"
#include "KMPackageTable.h"

namespace {

const char* const Category = ".Net Tools";

// Registered rows first, in their registration order; then the classes the
// package only exports.
std::vector<TKMActionRow> ActionTable() {
  return {
      RegisteredRow<TASPIISRegGeneric>(Category, "RUNASPNETREGIIS"),
      RegisteredRow<TASPNetCompilerAction>(Category, "ASPNETCOMPILER"),
      RegisteredRow<TGACInstallAction>(Category, "GACINSTALL", PagesOf<TGACInstallFrame>()),
      RegisteredRow<TGACUninstallAction>(Category, "GACUNINSTALL", PagesOf<TGACUninstallFrame>()),
      RegisteredRow<TGACListAction>(Category, "GACLIST", PagesOf<TGACListFrame>()),
      RegisteredRow<TKMRegasmAction>(Category, "RUNREGASM"),
      RegisteredRow<TRegsvcsAction>(Category, "REGSVCS", PagesOf<TDotNetToolGenericVersionFrame>()),
      ExportedRow<TKMMageAction>(),
      ExportedRow<TSNGenerateKeyPair>(),
      ExportedRow<TSNVerifyAssembly>(),
      ExportedRow<TSNInstallKeyPair>(),
      ExportedRow<TSNGenericSN>(),
      ExportedRow<TSNExtractPublicKey>(),
      ExportedRow<TSNResignAssembly>(),
      ExportedRow<TALGenericAL>(),
      ExportedRow<TTLBExportAction>(),
      ExportedRow<TTLBImportAction>(),
      ExportedRow<TKMCSharpCompilerAction>(),
      ExportedRow<TKMVBDotNetCompilerAction>(),
      ExportedRow<TKMJSharpCompilerAction>(),
      ExportedRow<TMSBuildAction>(),
      ExportedRow<TKMAssemblyInfoUpdaterAction>(),
      ExportedRow<TAssemblyInfoToPropSetAction>(),
      ExportedRow<TKMResGenAction>(),
      ExportedRow<TKMNGen20InstallAction>(),
      ExportedRow<TKMNGen20UninstallAction>(),
      ExportedRow<TKMNGen20UpdateAction>(),
      ExportedRow<TKMMSILAssemblerAction>(),
      ExportedRow<TKMNUnitAction>(),
      ExportedRow<TNAntAction>(),
  };
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) { RegisterRowsWithPages(C, ActionTable()); });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table =
      ClassTableOf(ActionTable(), {OptionsClassOf<TKMNUnitOptions>(), OptionsClassOf<TKMNAntOptions>()});
  return &Table;
}
