// The package's entry point and the table of the classes it exports.
#include "KMASPNetCompilerAction.h"
#include "KMASPNetCompilerFrames.h"
#include "KMAssemblyInfoToPropertySetAction.h"
#include "KMAssemblyInfoToPropertySetFrame.h"
#include "KMAssemblyInfoUpdaterAction.h"
#include "KMAssemblyInfoUpdaterEntriesFrame.h"
#include "KMAssemblyInfoUpdaterFrame.h"
#include "KMBorlandCSBuilderProjCompilerAction.h"
#include "KMCSProjCompilerAction.h"
#include "KMCSharpCompilerAction.h"
#include "KMCSharpCompilerFrames.h"
#include "KMDemeanorAction.h"
#include "KMDemeanorFrames.h"
#include "KMDemeanorOptions.h"
#include "KMDotNetALAction.h"
#include "KMDotNetALGenericFrame.h"
#include "KMDotNetASPdotNETIISRegAction.h"
#include "KMDotNetASPdotNETIISRegFrame.h"
#include "KMDotNetComRefAction.h"
#include "KMDotNetComRefFrame.h"
#include "KMDotNetGACAction.h"
#include "KMDotNetGACFrames.h"
#include "KMDotNetMageAction.h"
#include "KMDotNetMageFrames.h"
#include "KMDotNetRegSvcsAction.h"
#include "KMDotNetRegasmAction.h"
#include "KMDotNetRegasmFrame.h"
#include "KMDotNetRegsvcsFrame.h"
#include "KMDotNetResGenFrames.h"
#include "KMDotNetSNAction.h"
#include "KMDotNetSNFrames.h"
#include "KMDotNetTLBExpAction.h"
#include "KMDotNetTLBFrames.h"
#include "KMDotNetTLBImpAction.h"
#include "KMDotfuscatorAction.h"
#include "KMDotfuscatorFrames.h"
#include "KMDotfuscatorOptions.h"
#include "KMFxCopAction.h"
#include "KMFxCopFrames.h"
#include "KMFxCopOptions.h"
#include "KMFxCopOptionsFrame.h"
#include "KMJSharpCompilerFrames.h"
#include "KMJSharpDotNetCompilerAction.h"
#include "KMJSharpProjCompilerAction.h"
#include "KMMSBuildAction.h"
#include "KMMSBuildProjectFrame.h"
#include "KMMSBuildPropertiesFrame.h"
#include "KMMSILAssembler.h"
#include "KMMSILAssemblerFrame.h"
#include "KMNAnt.h"
#include "KMNAntFrame.h"
#include "KMNAntOptions.h"
#include "KMNAntOptionsFrame.h"
#include "KMNDOCFrame.h"
#include "KMNDocAction.h"
#include "KMNDocDocumenterFrame.h"
#include "KMNDocOptions.h"
#include "KMNDocOptionsFrame.h"
#include "KMNGen20Frames.h"
#include "KMNGen20InstallAction.h"
#include "KMNGen20UninstallAction.h"
#include "KMNGen20UpdateAction.h"
#include "KMNUnitAction.h"
#include "KMNUnitActionFrame.h"
#include "KMNUnitActionOptionsFrame.h"
#include "KMNUnitOptions.h"
#include "KMNUnitOptionsFrame.h"
#include "KMProjectCompilerFrame.h"
#include "KMResgenAction.h"
#include "KMSandCastleBuildAssemblerAction.h"
#include "KMSandCastleFrames.h"
#include "KMSandCastleMRefBuilderAction.h"
#include "KMSandCastleOptions.h"
#include "KMSandCastleOptionsFrame.h"
#include "KMSandCastleXslTransformAction.h"
#include "KMVBDotNetCompilerAction.h"
#include "KMVBDotNetCompilerFrames.h"
#include "KMVBProjCompilerAction.h"
#include "KMXenoCodeAction.h"
#include "KMXenoCodeFrames.h"
#include "KMXenoCodeOptions.h"
#include "KMPackageTable.h"

namespace {

const char* const Category = ".Net Tools";

// Registered rows first, in their registration order; then the classes the
// package only exports.
std::vector<TKMActionRow> ActionTable() {
  return {
      RegisteredRow<TASPIISRegGeneric>(Category, "RUNASPNETREGIIS", PagesOf<TASPdotNetIISInstallFrame>()),
      RegisteredRow<TASPNetCompilerAction>(Category, "ASPNETCOMPILER",
                                           PagesOf<TASPNetCompilerFrame, TASPNetTargetFrame, TASPNetStrongNameFrame>()),
      RegisteredRow<TGACInstallAction>(Category, "GACINSTALL", PagesOf<TGACInstallFrame>()),
      RegisteredRow<TGACUninstallAction>(Category, "GACUNINSTALL", PagesOf<TGACUninstallFrame>()),
      RegisteredRow<TGACListAction>(Category, "GACLIST", PagesOf<TGACListFrame>()),
      RegisteredRow<TKMRegasmAction>(Category, "RUNREGASM", PagesOf<TKMRegasmActionFrame>()),
      RegisteredRow<TRegsvcsAction>(Category, "REGSVCS", PagesOf<TRegSvcsFrame, TDotNetToolGenericVersionFrame>()),
      ExportedRow<TKMMageAction>("MAGEICON", PagesOf<TKMMageActionFrame, TKMMageModeFrame>()),
      ExportedRow<TSNGenerateKeyPair>("GENKEYPAIR", PagesOf<TSNGenerateKeyPairFrame>()),
      ExportedRow<TSNVerifyAssembly>("VERIFYSN", PagesOf<TSNVerifySNFrame>()),
      ExportedRow<TSNInstallKeyPair>("INSTALLKEY", PagesOf<TSNInstallKeyPairFrame>()),
      ExportedRow<TSNGenericSN>("RUNSN", PagesOf<TSNGenericFrame>()),
      ExportedRow<TSNExtractPublicKey>("EXTRACTKEY", PagesOf<TSNExtractKeyFrame>()),
      ExportedRow<TSNResignAssembly>("RESIGNASS", PagesOf<TSNResignFrame>()),
      ExportedRow<TALGenericAL>("RUNAL", PagesOf<TALGenericFrame>()),
      ExportedRow<TTLBExportAction>("RUNTLBEXPORT", PagesOf<TTLBExportFrame>()),
      ExportedRow<TTLBImportAction>("RUNTLBIMPORT", PagesOf<TTLBImportFrame, TTLBImportSNFrame,
                                                            TTLBImportReferencesFrame, TTLBImpLoggingFrame>()),
      ExportedRow<TKMCSharpCompilerAction>(
          "CSHARP", PagesOf<TCSharpCompilerMainFrame, TCSharpCompilerDebuggingFrame, TCSharpCompilerAssembliesFrame,
                            TCSharpCompilerOptionsFrame, TCSharpCompilerResourcesFrame>()),
      ExportedRow<TKMVBDotNetCompilerAction>(
          "VBDOTNET", PagesOf<TVBDOTNETCompilerMainFrame, TVBDotNetCompilerAssembliesFrame, TVBDotNetDebuggingFrame,
                              TVBDotNetCompilerOptionsFrame, TVBDotNetCompilerResourcesFrame>()),
      ExportedRow<TKMJSharpCompilerAction>(
          "JSHARP", PagesOf<TJSharpCompilerMainFrame, TJSharpCompilerDebuggingFrame, TJSharpCompilerAssembliesFrame,
                            TJSharpCompilerOptionsFrame, TJSharpCompilerResourcesFrame>()),
      ExportedRow<TKMCSProjCompilerAction>("CSPROJ", PagesOf<TProjectCompilerFrame>()),
      ExportedRow<TKMVBProjCompilerAction>("VBPROJ", PagesOf<TVBProjPropertyPage>()),
      ExportedRow<TKMJSProjCompilerAction>("JSPROJ", PagesOf<TJSharpPropertyPage>()),
      ExportedRow<TKMBorlandCSBuilderProjCompilerAction>("BDSPROJ", PagesOf<TCSharpBuilderPropertyPage>()),
      ExportedRow<TMSBuildAction>("MSBUILDICON", PagesOf<TMSBuildProjectFrame, TMSBuildPropertyFrame>()),
      ExportedRow<TKMAssemblyInfoUpdaterAction>("ASSEMBLYUPATER",
                                                PagesOf<TAssemblyInfoUpdaterFrame, TAssemblyInfoUpdaterEntriesFrame>()),
      ExportedRow<TAssemblyInfoToPropSetAction>("ASSEMBLYINFOPROPSET", PagesOf<TAssemblyInfoToPropSetFrame>()),
      ExportedRow<TKMNUnitAction>("NUNIT", PagesOf<TNUnitActionFrame, TNUnitActionOptionFrame>()),
      ExportedRow<TNAntAction>("NANTICON", PagesOf<TNAntFrame>()),
      ExportedRow<TKMNDocAction>("NDOCICON", PagesOf<TNDOCFrame, TNDocDocumenterFrame>()),
      ExportedRow<TKMResGenAction>("RESGEN", PagesOf<TResGenFrame, TResGenInputFrame>()),
      ExportedRow<TKMFxCopAction>("FXCOPICON", PagesOf<TFrameFxCopAdditional, TFrameFxCopRules, TFrameFxCopTargets,
                                                        TFrameFxCopTypesAndMembers, TFrameFxCopOptions>()),
      ExportedRow<TKMDotfuscatorAction>("DOTFUSCATORICON", PagesOf<TDotfuscatorFrame>()),
      ExportedRow<TKMDemeanorAction>("DEMEANORICON", PagesOf<TDemeanorPEFrame, TDemeanorExcludeFrame>()),
      ExportedRow<TKMXenoCodeAction>("XENOCODEICON", PagesOf<TXenoCodeFrame, TXenoCodeOptFrame>()),
      ExportedRow<TKMDotNetComReferenceFixAction>({}, PagesOf<TDotNetComRefFrame>()),
      ExportedRow<TKMNGen20InstallAction>("NGENINSTALL", PagesOf<TNGen20AssemblyFrame, TNGen20OptionsFrame>()),
      ExportedRow<TKMNGen20UninstallAction>("NGENUNINSTALL", PagesOf<TNGen20AssemblyFrame, TNGen20OptionsFrame>()),
      ExportedRow<TKMNGen20UpdateAction>("NGENUPDATE", PagesOf<TNGen20UpdateFrame>()),
      ExportedRow<TKMMSILAssemblerAction>("MSILASSEMBLER", PagesOf<TMSILAssemblerFrame>()),
      ExportedRow<TKMSandCastleMRefBuilderAction>(
          "SANDCASTLEMREF", PagesOf<TSandCastleMRefBuilderFrame, TSandCastleMRefBuilderOptionsFrame>()),
      ExportedRow<TKMSandCastleBuildAssemblerAction>("SANDCASTLEBUILD", PagesOf<TSandCastleBuildAssemblerFrame>()),
      ExportedRow<TKMSandCastleXslTransformAction>(
          "SANDCASTLEXSL", PagesOf<TSandCastleXslTransformFrame, TSandCastleXslTransformArgumentsFrame>()),
  };
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) { RegisterRowsWithPages(C, ActionTable()); });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table = [] {
    TKMClassTable T = ClassTableOf(
        ActionTable(), {OptionsClassOf<TKMNUnitOptions>(), OptionsClassOf<TKMNAntOptions>(),
                        OptionsClassOf<TKMNDocOptions>(), OptionsClassOf<TKMFxCopOptions>(),
                        OptionsClassOf<TKMSandCastleOptions>(), OptionsClassOf<TKMDotfuscatorOptions>(),
                        OptionsClassOf<TKMDemeanorOptions>(), OptionsClassOf<TKMXenoCodeOptions>()});
    T.OptionPages = {
        {OptionsClassOf<TKMNUnitOptions>(), {OptionPageClassOf<TNUnitOptionsFrame>()}},
        {OptionsClassOf<TKMNAntOptions>(), {OptionPageClassOf<TNAntOptionsFrame>()}},
        {OptionsClassOf<TKMNDocOptions>(), {OptionPageClassOf<TNDocOptionsFrame>()}},
        {OptionsClassOf<TKMFxCopOptions>(), {OptionPageClassOf<TFxCopOptionsFrame>()}},
        {OptionsClassOf<TKMSandCastleOptions>(), {OptionPageClassOf<TSandCastleOptionsFrame>()}},
        {OptionsClassOf<TKMDotfuscatorOptions>(), {OptionPageClassOf<TDotfuscatorOptionsFrame>()}},
        {OptionsClassOf<TKMDemeanorOptions>(), {OptionPageClassOf<TDemeanorOptionsFrame>()}},
        {OptionsClassOf<TKMXenoCodeOptions>(), {OptionPageClassOf<TXenoCodeOptionsFrame>()}},
    };
    return T;
  }();
  return &Table;
}
