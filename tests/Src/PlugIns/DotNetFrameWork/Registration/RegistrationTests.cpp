// Loads the built package as the host does.
#include <dlfcn.h>
#include <gmock/gmock.h>

#include <map>
#include <sstream>

#include "KMPackageLoader.h"
#include "KMServices.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string PackageFile = std::string(KM_PACKAGE_DIR) + "/libKMDotNetFrameWork.so";

std::vector<std::string> Rows(const std::vector<TKMActionService::TRegistration>& List) {
  std::vector<std::string> Result;
  for (const auto& R : List)
    Result.push_back(R.Category + "|" + R.Class.SerialisationIdentifier + "|" + R.Class.ClassName + "|" +
                     R.IconResource);
  return Result;
}

std::vector<std::string> PageNames(const std::string& ClassName) {
  std::vector<std::string> Names;
  for (const auto& Page : ActionService().PagesOf(ClassName)) Names.push_back(Page.ClassName);
  return Names;
}

std::vector<std::string> ClassNames(const std::vector<const TKMActionService::TRegistration*>& List) {
  std::vector<std::string> Names;
  for (const auto* R : List) Names.push_back(R->Class.ClassName);
  return Names;
}

class DotNetRegistrationTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { ActionService().Clear(); }
  void TearDown() override { ActionService().Clear(); }
};

TEST_P(DotNetRegistrationTest, SevenActionsInOrderAndTheirPagesOnlyWithAUserInterface) {
  const bool HasUserInterface = GetParam();
  TKMPackageLoader Loader(HasUserInterface);
  const auto& Package = Loader.Load(PackageFile);
  ASSERT_TRUE(Package.Ok()) << Package.Error;
  EXPECT_THAT(Rows(ActionService().Registrations()),
              ElementsAre(".Net Tools|action.dotnet.aspnet.iis|TASPIISRegGeneric|RUNASPNETREGIIS",
                          ".Net Tools|action.dotnet.asp.net.compiler|TASPNetCompilerAction|ASPNETCOMPILER",
                          ".Net Tools|action.dotnet.gac.install|TGACInstallAction|GACINSTALL",
                          ".Net Tools|action.dotnet.gac.uninstall|TGACUninstallAction|GACUNINSTALL",
                          ".Net Tools|action.dotnet.gac.list|TGACListAction|GACLIST",
                          ".Net Tools|action.dotnet.regasm|TKMRegasmAction|RUNREGASM",
                          ".Net Tools|action.dotnet.regsvcs.execute|TRegsvcsAction|REGSVCS"));
  // Every registered class is exported too, then the classes only exported.
  const auto Exported = Rows(ActionService().ExportedClasses());
  ASSERT_EQ(Exported.size(), 43u);
  EXPECT_EQ(Exported[0], "|action.dotnet.aspnet.iis|TASPIISRegGeneric|RUNASPNETREGIIS");
  EXPECT_EQ(Exported[7], "|action.dotnet.mage|TKMMageAction|MAGEICON");
  EXPECT_THAT(Exported[19], HasSubstr("|TKMJSharpCompilerAction|"));
  EXPECT_EQ(Exported[20], "|action.dotnet.csproj|TKMCSProjCompilerAction|CSPROJ");
  EXPECT_EQ(Exported[21], "|action.vb.net.project|TKMVBProjCompilerAction|VBPROJ");
  EXPECT_EQ(Exported[22], "|action.dotnet.jsharp.proj|TKMJSProjCompilerAction|JSPROJ");
  EXPECT_EQ(Exported[23], "|action.borland.csharp.project|TKMBorlandCSBuilderProjCompilerAction|BDSPROJ");
  EXPECT_THAT(Exported[24], HasSubstr("|TMSBuildAction|"));
  EXPECT_THAT(Exported[28], HasSubstr("|TNAntAction|"));
  EXPECT_THAT(Exported[29], HasSubstr("|TKMNDocAction|"));
  EXPECT_THAT(Exported[35], HasSubstr("|TKMDotNetComReferenceFixAction|"));
  EXPECT_THAT(Exported[42], HasSubstr("|TKMSandCastleXslTransformAction|"));
  if (!HasUserInterface) {
    for (const auto& R : ActionService().Registrations())
      EXPECT_FALSE(ActionService().HasPages(R.Class.ClassName)) << R.Class.ClassName;
    return;
  }
  EXPECT_THAT(PageNames("TASPIISRegGeneric"), ElementsAre("TASPdotNetIISInstallFrame"));
  EXPECT_THAT(PageNames("TASPNetCompilerAction"),
              ElementsAre("TASPNetCompilerFrame", "TASPNetTargetFrame", "TASPNetStrongNameFrame"));
  EXPECT_THAT(PageNames("TGACInstallAction"), ElementsAre("TGACInstallFrame"));
  EXPECT_THAT(PageNames("TGACUninstallAction"), ElementsAre("TGACUninstallFrame"));
  EXPECT_THAT(PageNames("TGACListAction"), ElementsAre("TGACListFrame"));
  EXPECT_THAT(PageNames("TKMRegasmAction"), ElementsAre("TKMRegasmActionFrame"));
  EXPECT_THAT(PageNames("TRegsvcsAction"), ElementsAre("TRegSvcsFrame", "TDotNetToolGenericVersionFrame"));
  // Pages of classes only exported are bound by the host from the class table.
  EXPECT_THAT(PageNames("TKMMageAction"), ElementsAre("TKMMageActionFrame", "TKMMageModeFrame"));
  EXPECT_THAT(PageNames("TKMXenoCodeAction"), ElementsAre("TXenoCodeFrame", "TXenoCodeOptFrame"));
  EXPECT_THAT(PageNames("TKMCSProjCompilerAction"), ElementsAre("TProjectCompilerFrame"));
  EXPECT_THAT(PageNames("TKMVBProjCompilerAction"), ElementsAre("TVBProjPropertyPage"));
  EXPECT_THAT(PageNames("TKMJSProjCompilerAction"), ElementsAre("TJSharpPropertyPage"));
  EXPECT_THAT(PageNames("TKMBorlandCSBuilderProjCompilerAction"), ElementsAre("TCSharpBuilderPropertyPage"));
}

// The whole exported class table, one line per entry: actions in table order
// with their identifier, icon and (for classes only exported) their pages,
// then the option classes with their option pages.
std::vector<std::string> ClassTableLines(const TKMClassTable& Table) {
  auto Join = [](const auto& Classes) {
    std::string Text;
    for (const auto& C : Classes) Text += (Text.empty() ? "" : ",") + C.ClassName;
    return Text;
  };
  std::vector<std::string> Lines;
  for (const auto& Action : Table.Actions) {
    std::string Line = Action.ClassName + "|" + Action.SerialisationIdentifier + "|";
    for (const auto& [Name, Icon] : Table.ActionIcons)
      if (Name == Action.ClassName) Line += Icon;
    Line += "|";
    for (const auto& [Name, Pages] : Table.Pages)
      if (Name == Action.ClassName) Line += Join(Pages);
    Lines.push_back(Line);
  }
  for (const auto& Options : Table.Options) {
    std::string Line = "options " + Options.ClassName + "|";
    for (const auto& [Class, Pages] : Table.OptionPages)
      if (Class.ClassName == Options.ClassName) Line += Join(Pages);
    Lines.push_back(Line);
  }
  Lines.push_back(std::to_string(Table.ActionIcons.size()) + " icons, " + std::to_string(Table.Pages.size()) +
                  " page lists, " + std::to_string(Table.OptionPages.size()) + " option page lists");
  return Lines;
}

TEST(DotNetClassTableTest, ExportsEveryClassWithItsIconAndPagesInTableOrder) {
  void* Handle = dlopen(PackageFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(Handle, nullptr) << dlerror();
  auto Proc = reinterpret_cast<TKMClassTableProc>(dlsym(Handle, "KMClassTable"));
  ASSERT_NE(Proc, nullptr);
  const auto Lines = ClassTableLines(*Proc());
  std::ostringstream Dump;
  for (const auto& L : Lines) Dump << L << "\n";
  EXPECT_EQ(Dump.str(), R"(TASPIISRegGeneric|action.dotnet.aspnet.iis|RUNASPNETREGIIS|
TASPNetCompilerAction|action.dotnet.asp.net.compiler|ASPNETCOMPILER|
TGACInstallAction|action.dotnet.gac.install|GACINSTALL|
TGACUninstallAction|action.dotnet.gac.uninstall|GACUNINSTALL|
TGACListAction|action.dotnet.gac.list|GACLIST|
TKMRegasmAction|action.dotnet.regasm|RUNREGASM|
TRegsvcsAction|action.dotnet.regsvcs.execute|REGSVCS|
TKMMageAction|action.dotnet.mage|MAGEICON|TKMMageActionFrame,TKMMageModeFrame
TSNGenerateKeyPair|action.dotnet.sn.keypair.generate|GENKEYPAIR|TSNGenerateKeyPairFrame
TSNVerifyAssembly|action.dotnet.sn.verify|VERIFYSN|TSNVerifySNFrame
TSNInstallKeyPair|action.dotnet.sn.keypair.install|INSTALLKEY|TSNInstallKeyPairFrame
TSNGenericSN|action.dotnet.sn.execute|RUNSN|TSNGenericFrame
TSNExtractPublicKey|action.dotnet.sn.publickey.extract|EXTRACTKEY|TSNExtractKeyFrame
TSNResignAssembly|action.dotnet.sn.resign|RESIGNASS|TSNResignFrame
TALGenericAL|action.dotnet.al|RUNAL|TALGenericFrame
TTLBExportAction|action.dotnet.tlb.export|RUNTLBEXPORT|TTLBExportFrame
TTLBImportAction|action.dotnet.tlb.import|RUNTLBIMPORT|TTLBImportFrame,TTLBImportSNFrame,TTLBImportReferencesFrame,TTLBImpLoggingFrame
TKMCSharpCompilerAction|action.donet.csharp|CSHARP|TCSharpCompilerMainFrame,TCSharpCompilerDebuggingFrame,TCSharpCompilerAssembliesFrame,TCSharpCompilerOptionsFrame,TCSharpCompilerResourcesFrame
TKMVBDotNetCompilerAction|action.vb.net|VBDOTNET|TVBDOTNETCompilerMainFrame,TVBDotNetCompilerAssembliesFrame,TVBDotNetDebuggingFrame,TVBDotNetCompilerOptionsFrame,TVBDotNetCompilerResourcesFrame
TKMJSharpCompilerAction|action.dotnet.jsharp|JSHARP|TJSharpCompilerMainFrame,TJSharpCompilerDebuggingFrame,TJSharpCompilerAssembliesFrame,TJSharpCompilerOptionsFrame,TJSharpCompilerResourcesFrame
TKMCSProjCompilerAction|action.dotnet.csproj|CSPROJ|TProjectCompilerFrame
TKMVBProjCompilerAction|action.vb.net.project|VBPROJ|TVBProjPropertyPage
TKMJSProjCompilerAction|action.dotnet.jsharp.proj|JSPROJ|TJSharpPropertyPage
TKMBorlandCSBuilderProjCompilerAction|action.borland.csharp.project|BDSPROJ|TCSharpBuilderPropertyPage
TMSBuildAction|action.msbuild.execute|MSBUILDICON|TMSBuildProjectFrame,TMSBuildPropertyFrame
TKMAssemblyInfoUpdaterAction|action.assemblyinfo.update|ASSEMBLYUPATER|TAssemblyInfoUpdaterFrame,TAssemblyInfoUpdaterEntriesFrame
TAssemblyInfoToPropSetAction|action.propertyset.loadfrom.assemblyinfo|ASSEMBLYINFOPROPSET|TAssemblyInfoToPropSetFrame
TKMNUnitAction|action.nunit.execute|NUNIT|TNUnitActionFrame,TNUnitActionOptionFrame
TNAntAction|action.nant.execute|NANTICON|TNAntFrame
TKMNDocAction|action.ndoc.execute|NDOCICON|TNDOCFrame,TNDocDocumenterFrame
TKMResGenAction|action.dotnet.resgen|RESGEN|TResGenFrame,TResGenInputFrame
TKMFxCopAction|action.fxcop|FXCOPICON|TFrameFxCopAdditional,TFrameFxCopRules,TFrameFxCopTargets,TFrameFxCopTypesAndMembers,TFrameFxCopOptions
TKMDotfuscatorAction|action.dotfuscator.execute|DOTFUSCATORICON|TDotfuscatorFrame
TKMDemeanorAction|action.demeanor.execute|DEMEANORICON|TDemeanorPEFrame,TDemeanorExcludeFrame
TKMXenoCodeAction|action.xenocode.execute|XENOCODEICON|TXenoCodeFrame,TXenoCodeOptFrame
TKMDotNetComReferenceFixAction|action.dotnet.comreference.fix||TDotNetComRefFrame
TKMNGen20InstallAction|action.dotnet.ngen.install|NGENINSTALL|TNGen20AssemblyFrame,TNGen20OptionsFrame
TKMNGen20UninstallAction|action.dotnet.ngen.uninstall|NGENUNINSTALL|TNGen20AssemblyFrame,TNGen20OptionsFrame
TKMNGen20UpdateAction|action.dotnet.ngen.update|NGENUPDATE|TNGen20UpdateFrame
TKMMSILAssemblerAction|action.dotnet.msil.assember|MSILASSEMBLER|TMSILAssemblerFrame
TKMSandCastleMRefBuilderAction|action.sandcastle.mrefbuilder|SANDCASTLEMREF|TSandCastleMRefBuilderFrame,TSandCastleMRefBuilderOptionsFrame
TKMSandCastleBuildAssemblerAction|action.sandcastle.buildassembler|SANDCASTLEBUILD|TSandCastleBuildAssemblerFrame
TKMSandCastleXslTransformAction|action.sandcastle.xsltransform|SANDCASTLEXSL|TSandCastleXslTransformFrame,TSandCastleXslTransformArgumentsFrame
options TKMNUnitOptions|TNUnitOptionsFrame
options TKMNAntOptions|TNAntOptionsFrame
options TKMNDocOptions|TNDocOptionsFrame
options TKMFxCopOptions|TFxCopOptionsFrame
options TKMSandCastleOptions|TSandCastleOptionsFrame
options TKMDotfuscatorOptions|TDotfuscatorOptionsFrame
options TKMDemeanorOptions|TDemeanorOptionsFrame
options TKMXenoCodeOptions|TXenoCodeOptionsFrame
42 icons, 36 page lists, 8 option page lists
)");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutUserInterface, DotNetRegistrationTest, ::testing::Bool());

// Every exported class carries the icon its Part names (the COM-reference
// action has none), and the loader found each among the package's resources.
TEST(DotNetExportedIconsTest, EveryExportedClassCarriesItsIcon) {
  ActionService().Clear();
  TKMPackageLoader Loader(false);
  const auto& Package = Loader.Load(PackageFile);
  ASSERT_TRUE(Package.Ok()) << Package.Error;
  const std::map<std::string, std::string> Icons = {
      {"TASPIISRegGeneric", "RUNASPNETREGIIS"},
      {"TASPNetCompilerAction", "ASPNETCOMPILER"},
      {"TGACInstallAction", "GACINSTALL"},
      {"TGACUninstallAction", "GACUNINSTALL"},
      {"TGACListAction", "GACLIST"},
      {"TKMRegasmAction", "RUNREGASM"},
      {"TRegsvcsAction", "REGSVCS"},
      {"TKMMageAction", "MAGEICON"},
      {"TSNGenerateKeyPair", "GENKEYPAIR"},
      {"TSNVerifyAssembly", "VERIFYSN"},
      {"TSNInstallKeyPair", "INSTALLKEY"},
      {"TSNGenericSN", "RUNSN"},
      {"TSNExtractPublicKey", "EXTRACTKEY"},
      {"TSNResignAssembly", "RESIGNASS"},
      {"TALGenericAL", "RUNAL"},
      {"TTLBExportAction", "RUNTLBEXPORT"},
      {"TTLBImportAction", "RUNTLBIMPORT"},
      {"TKMCSharpCompilerAction", "CSHARP"},
      {"TKMVBDotNetCompilerAction", "VBDOTNET"},
      {"TKMJSharpCompilerAction", "JSHARP"},
      {"TKMCSProjCompilerAction", "CSPROJ"},
      {"TKMVBProjCompilerAction", "VBPROJ"},
      {"TKMJSProjCompilerAction", "JSPROJ"},
      {"TKMBorlandCSBuilderProjCompilerAction", "BDSPROJ"},
      {"TMSBuildAction", "MSBUILDICON"},
      {"TKMAssemblyInfoUpdaterAction", "ASSEMBLYUPATER"},
      {"TAssemblyInfoToPropSetAction", "ASSEMBLYINFOPROPSET"},
      {"TKMNUnitAction", "NUNIT"},
      {"TNAntAction", "NANTICON"},
      {"TKMNDocAction", "NDOCICON"},
      {"TKMResGenAction", "RESGEN"},
      {"TKMFxCopAction", "FXCOPICON"},
      {"TKMDotfuscatorAction", "DOTFUSCATORICON"},
      {"TKMDemeanorAction", "DEMEANORICON"},
      {"TKMXenoCodeAction", "XENOCODEICON"},
      {"TKMDotNetComReferenceFixAction", ""},
      {"TKMNGen20InstallAction", "NGENINSTALL"},
      {"TKMNGen20UninstallAction", "NGENUNINSTALL"},
      {"TKMNGen20UpdateAction", "NGENUPDATE"},
      {"TKMMSILAssemblerAction", "MSILASSEMBLER"},
      {"TKMSandCastleMRefBuilderAction", "SANDCASTLEMREF"},
      {"TKMSandCastleBuildAssemblerAction", "SANDCASTLEBUILD"},
      {"TKMSandCastleXslTransformAction", "SANDCASTLEXSL"},
  };
  ASSERT_EQ(ActionService().ExportedClasses().size(), Icons.size());
  for (const auto& R : ActionService().ExportedClasses()) {
    auto It = Icons.find(R.Class.ClassName);
    ASSERT_NE(It, Icons.end()) << R.Class.ClassName;
    EXPECT_EQ(R.IconResource, It->second) << R.Class.ClassName;
  }
  ActionService().Clear();
}

// The VB.NET compilers' search keywords reach the toolbox search; they are
// exported, not registered.
TEST(DotNetToolboxSearchTest, FindsTheVBCompilerByItsKeywords) {
  ActionService().Clear();
  TKMPackageLoader Loader(false);
  ASSERT_TRUE(Loader.Load(PackageFile).Ok());
  EXPECT_THAT(ClassNames(ActionService().Search("visual BASIC", true)), ElementsAre("TKMVBDotNetCompilerAction", "TKMVBProjCompilerAction"));
  EXPECT_THAT(ClassNames(ActionService().Search("visual basic", false)), IsEmpty());
  EXPECT_THAT(ClassNames(ActionService().Search("GAC", false)),
              ElementsAre("TGACInstallAction", "TGACUninstallAction", "TGACListAction"));
  ActionService().Clear();
}

} // namespace
