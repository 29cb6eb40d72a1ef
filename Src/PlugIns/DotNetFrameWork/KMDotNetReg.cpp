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
#include "KMServices.h"

namespace {

const char* const Category = ".Net Tools";

template <class T>
void RegisterWithPages(IPackageLoadContext& Context, const std::string& Icon, const std::vector<TKMPageClass>& Pages) {
  ActionService().RegisterAction(Category, ActionClassOf<T>(), Icon);
  if (Context.HasUserInterface()) ActionService().RegisterPropertyPages(ActionClassOf<T>(), Pages);
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) {
    RegisterWithPages<TASPIISRegGeneric>(C, "RUNASPNETREGIIS", {});
    RegisterWithPages<TASPNetCompilerAction>(C, "ASPNETCOMPILER", {});
    RegisterWithPages<TGACInstallAction>(C, "GACINSTALL", {PageClassOf<TGACInstallFrame>()});
    RegisterWithPages<TGACUninstallAction>(C, "GACUNINSTALL", {PageClassOf<TGACUninstallFrame>()});
    RegisterWithPages<TGACListAction>(C, "GACLIST", {PageClassOf<TGACListFrame>()});
    RegisterWithPages<TKMRegasmAction>(C, "RUNREGASM", {});
    RegisterWithPages<TRegsvcsAction>(C, "REGSVCS", {PageClassOf<TDotNetToolGenericVersionFrame>()});
  });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table{{
                                       ActionClassOf<TASPIISRegGeneric>(),
                                       ActionClassOf<TASPNetCompilerAction>(),
                                       ActionClassOf<TGACInstallAction>(),
                                       ActionClassOf<TGACUninstallAction>(),
                                       ActionClassOf<TGACListAction>(),
                                       ActionClassOf<TKMRegasmAction>(),
                                       ActionClassOf<TRegsvcsAction>(),
                                       ActionClassOf<TKMMageAction>(),
                                       ActionClassOf<TSNGenerateKeyPair>(),
                                       ActionClassOf<TSNVerifyAssembly>(),
                                       ActionClassOf<TSNInstallKeyPair>(),
                                       ActionClassOf<TSNGenericSN>(),
                                       ActionClassOf<TSNExtractPublicKey>(),
                                       ActionClassOf<TSNResignAssembly>(),
                                       ActionClassOf<TALGenericAL>(),
                                       ActionClassOf<TTLBExportAction>(),
                                       ActionClassOf<TTLBImportAction>(),
                                       ActionClassOf<TKMCSharpCompilerAction>(),
                                       ActionClassOf<TKMVBDotNetCompilerAction>(),
                                       ActionClassOf<TKMJSharpCompilerAction>(),
                                       ActionClassOf<TMSBuildAction>(),
                                       ActionClassOf<TKMAssemblyInfoUpdaterAction>(),
                                       ActionClassOf<TAssemblyInfoToPropSetAction>(),
                                       ActionClassOf<TKMResGenAction>(),
                                       ActionClassOf<TKMNGen20InstallAction>(),
                                       ActionClassOf<TKMNGen20UninstallAction>(),
                                       ActionClassOf<TKMNGen20UpdateAction>(),
                                       ActionClassOf<TKMMSILAssemblerAction>(),
                                       ActionClassOf<TKMNUnitAction>(),
                                       ActionClassOf<TNAntAction>(),
                                   },
                                   {OptionsClassOf<TKMNUnitOptions>(), OptionsClassOf<TKMNAntOptions>()}};
  return &Table;
}
