// Loads the built package as the host does.
#include <gmock/gmock.h>

#include <map>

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
