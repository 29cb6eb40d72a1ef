// Loads the built package as the host does.
#include <dlfcn.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "KMPackageLoader.h"
#include "KMServices.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string PackageFile = std::string(KM_PACKAGE_DIR) + "/libKMDotNetFrameWork.so";

// The package's action classes in table order: the toolbox category of a
// class KMRegister registers (empty for a class only exported), its
// identifier, its icon resource and its pages in tab order.
struct TActionRow {
  std::string Category, ClassName, Identifier, Icon;
  std::vector<std::string> Pages;
};
const std::vector<TActionRow>& ActionRows() {
  static const std::vector<TActionRow> Rows = {
      {".Net Tools", "TASPIISRegGeneric", "action.dotnet.aspnet.iis", "RUNASPNETREGIIS", {"TASPdotNetIISInstallFrame"}},
      {".Net Tools", "TASPNetCompilerAction", "action.dotnet.asp.net.compiler", "ASPNETCOMPILER",
       {"TASPNetCompilerFrame", "TASPNetTargetFrame", "TASPNetStrongNameFrame"}},
      {".Net Tools", "TGACInstallAction", "action.dotnet.gac.install", "GACINSTALL", {"TGACInstallFrame"}},
      {".Net Tools", "TGACUninstallAction", "action.dotnet.gac.uninstall", "GACUNINSTALL", {"TGACUninstallFrame"}},
      {".Net Tools", "TGACListAction", "action.dotnet.gac.list", "GACLIST", {"TGACListFrame"}},
      {".Net Tools", "TKMRegasmAction", "action.dotnet.regasm", "RUNREGASM", {"TKMRegasmActionFrame"}},
      {".Net Tools", "TRegsvcsAction", "action.dotnet.regsvcs.execute", "REGSVCS",
       {"TRegSvcsFrame", "TDotNetToolGenericVersionFrame"}},
      {"", "TKMMageAction", "action.dotnet.mage", "MAGEICON", {"TKMMageActionFrame", "TKMMageModeFrame"}},
      {"", "TSNGenerateKeyPair", "action.dotnet.sn.keypair.generate", "GENKEYPAIR", {"TSNGenerateKeyPairFrame"}},
      {"", "TSNVerifyAssembly", "action.dotnet.sn.verify", "VERIFYSN", {"TSNVerifySNFrame"}},
      {"", "TSNInstallKeyPair", "action.dotnet.sn.keypair.install", "INSTALLKEY", {"TSNInstallKeyPairFrame"}},
      {"", "TSNGenericSN", "action.dotnet.sn.execute", "RUNSN", {"TSNGenericFrame"}},
      {"", "TSNExtractPublicKey", "action.dotnet.sn.publickey.extract", "EXTRACTKEY", {"TSNExtractKeyFrame"}},
      {"", "TSNResignAssembly", "action.dotnet.sn.resign", "RESIGNASS", {"TSNResignFrame"}},
      {"", "TALGenericAL", "action.dotnet.al", "RUNAL", {"TALGenericFrame"}},
      {"", "TTLBExportAction", "action.dotnet.tlb.export", "RUNTLBEXPORT", {"TTLBExportFrame"}},
      {"", "TTLBImportAction", "action.dotnet.tlb.import", "RUNTLBIMPORT",
       {"TTLBImportFrame", "TTLBImportSNFrame", "TTLBImportReferencesFrame", "TTLBImpLoggingFrame"}},
      {"", "TKMCSharpCompilerAction", "action.donet.csharp", "CSHARP",
       {"TCSharpCompilerMainFrame", "TCSharpCompilerDebuggingFrame", "TCSharpCompilerAssembliesFrame",
        "TCSharpCompilerOptionsFrame", "TCSharpCompilerResourcesFrame"}},
      {"", "TKMVBDotNetCompilerAction", "action.vb.net", "VBDOTNET",
       {"TVBDOTNETCompilerMainFrame", "TVBDotNetCompilerAssembliesFrame", "TVBDotNetDebuggingFrame",
        "TVBDotNetCompilerOptionsFrame", "TVBDotNetCompilerResourcesFrame"}},
      {"", "TKMJSharpCompilerAction", "action.dotnet.jsharp", "JSHARP",
       {"TJSharpCompilerMainFrame", "TJSharpCompilerDebuggingFrame", "TJSharpCompilerAssembliesFrame",
        "TJSharpCompilerOptionsFrame", "TJSharpCompilerResourcesFrame"}},
      {"", "TKMCSProjCompilerAction", "action.dotnet.csproj", "CSPROJ", {"TProjectCompilerFrame"}},
      {"", "TKMVBProjCompilerAction", "action.vb.net.project", "VBPROJ", {"TVBProjPropertyPage"}},
      {"", "TKMJSProjCompilerAction", "action.dotnet.jsharp.proj", "JSPROJ", {"TJSharpPropertyPage"}},
      {"", "TKMBorlandCSBuilderProjCompilerAction", "action.borland.csharp.project", "BDSPROJ",
       {"TCSharpBuilderPropertyPage"}},
      {"", "TMSBuildAction", "action.msbuild.execute", "MSBUILDICON",
       {"TMSBuildProjectFrame", "TMSBuildPropertyFrame"}},
      {"", "TKMAssemblyInfoUpdaterAction", "action.assemblyinfo.update", "ASSEMBLYUPATER",
       {"TAssemblyInfoUpdaterFrame", "TAssemblyInfoUpdaterEntriesFrame"}},
      {"", "TAssemblyInfoToPropSetAction", "action.propertyset.loadfrom.assemblyinfo", "ASSEMBLYINFOPROPSET",
       {"TAssemblyInfoToPropSetFrame"}},
      {"", "TKMNUnitAction", "action.nunit.execute", "NUNIT", {"TNUnitActionFrame", "TNUnitActionOptionFrame"}},
      {"", "TNAntAction", "action.nant.execute", "NANTICON", {"TNAntFrame"}},
      {"", "TKMNDocAction", "action.ndoc.execute", "NDOCICON", {"TNDOCFrame", "TNDocDocumenterFrame"}},
      {"", "TKMResGenAction", "action.dotnet.resgen", "RESGEN", {"TResGenFrame", "TResGenInputFrame"}},
      {"", "TKMFxCopAction", "action.fxcop", "FXCOPICON",
       {"TFrameFxCopAdditional", "TFrameFxCopRules", "TFrameFxCopTargets", "TFrameFxCopTypesAndMembers",
        "TFrameFxCopOptions"}},
      {"", "TKMDotfuscatorAction", "action.dotfuscator.execute", "DOTFUSCATORICON", {"TDotfuscatorFrame"}},
      {"", "TKMDemeanorAction", "action.demeanor.execute", "DEMEANORICON",
       {"TDemeanorPEFrame", "TDemeanorExcludeFrame"}},
      {"", "TKMXenoCodeAction", "action.xenocode.execute", "XENOCODEICON", {"TXenoCodeFrame", "TXenoCodeOptFrame"}},
      {"", "TKMDotNetComReferenceFixAction", "action.dotnet.comreference.fix", "", {"TDotNetComRefFrame"}},
      {"", "TKMNGen20InstallAction", "action.dotnet.ngen.install", "NGENINSTALL",
       {"TNGen20AssemblyFrame", "TNGen20OptionsFrame"}},
      {"", "TKMNGen20UninstallAction", "action.dotnet.ngen.uninstall", "NGENUNINSTALL",
       {"TNGen20AssemblyFrame", "TNGen20OptionsFrame"}},
      {"", "TKMNGen20UpdateAction", "action.dotnet.ngen.update", "NGENUPDATE", {"TNGen20UpdateFrame"}},
      {"", "TKMMSILAssemblerAction", "action.dotnet.msil.assember", "MSILASSEMBLER", {"TMSILAssemblerFrame"}},
      {"", "TKMSandCastleMRefBuilderAction", "action.sandcastle.mrefbuilder", "SANDCASTLEMREF",
       {"TSandCastleMRefBuilderFrame", "TSandCastleMRefBuilderOptionsFrame"}},
      {"", "TKMSandCastleBuildAssemblerAction", "action.sandcastle.buildassembler", "SANDCASTLEBUILD",
       {"TSandCastleBuildAssemblerFrame"}},
      {"", "TKMSandCastleXslTransformAction", "action.sandcastle.xsltransform", "SANDCASTLEXSL",
       {"TSandCastleXslTransformFrame", "TSandCastleXslTransformArgumentsFrame"}},
  };
  return Rows;
}

// The option classes the package exports, in order, with their option pages.
const std::vector<std::pair<std::string, std::vector<std::string>>>& OptionRows() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> Rows = {
      {"TKMNUnitOptions", {"TNUnitOptionsFrame"}},         {"TKMNAntOptions", {"TNAntOptionsFrame"}},
      {"TKMNDocOptions", {"TNDocOptionsFrame"}},           {"TKMFxCopOptions", {"TFxCopOptionsFrame"}},
      {"TKMSandCastleOptions", {"TSandCastleOptionsFrame"}}, {"TKMDotfuscatorOptions", {"TDotfuscatorOptionsFrame"}},
      {"TKMDemeanorOptions", {"TDemeanorOptionsFrame"}},   {"TKMXenoCodeOptions", {"TXenoCodeOptionsFrame"}},
  };
  return Rows;
}

std::string Joined(const std::vector<std::string>& Names) {
  std::string Text;
  for (const auto& Name : Names) Text += (Text.empty() ? "" : ",") + Name;
  return Text;
}

// Lines one per line, so that a failure shows the lines that differ.
std::string Text(const std::vector<std::string>& Lines) {
  std::string Result;
  for (const auto& Line : Lines) Result += Line + "\n";
  return Result;
}

template <class TClasses> std::string JoinedClasses(const TClasses& Classes) {
  std::vector<std::string> Names;
  for (const auto& C : Classes) Names.push_back(C.ClassName);
  return Joined(Names);
}

// "category|identifier|class|icon" of each row (all rows, or the registered ones).
std::vector<std::string> Expected(bool RegisteredOnly, bool WithCategory) {
  std::vector<std::string> Lines;
  for (const auto& R : ActionRows())
    if (!RegisteredOnly || !R.Category.empty())
      Lines.push_back((WithCategory ? R.Category : "") + "|" + R.Identifier + "|" + R.ClassName + "|" + R.Icon);
  return Lines;
}

std::vector<std::string> Rows(const std::vector<TKMActionService::TRegistration>& List) {
  std::vector<std::string> Result;
  for (const auto& R : List)
    Result.push_back(R.Category + "|" + R.Class.SerialisationIdentifier + "|" + R.Class.ClassName + "|" +
                     R.IconResource);
  return Result;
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

// KMRegister registers the rows with a category, in order; the loader adds
// every class of the class table with its icon (found among the package's
// resources, or the package would not load), and with a user interface
// every class gets its pages.
TEST_P(DotNetRegistrationTest, RegistersAndExportsTheTableWithPagesOnlyWithAUserInterface) {
  const bool HasUserInterface = GetParam();
  TKMPackageLoader Loader(HasUserInterface);
  const auto& Package = Loader.Load(PackageFile);
  ASSERT_TRUE(Package.Ok()) << Package.Error;
  EXPECT_EQ(Text(Rows(ActionService().Registrations())), Text(Expected(true, true)));
  EXPECT_EQ(Text(Rows(ActionService().ExportedClasses())), Text(Expected(false, false)));
  for (const auto& R : ActionRows()) {
    if (HasUserInterface)
      EXPECT_EQ(JoinedClasses(ActionService().PagesOf(R.ClassName)), Joined(R.Pages)) << R.ClassName;
    else
      EXPECT_FALSE(ActionService().HasPages(R.ClassName)) << R.ClassName;
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutUserInterface, DotNetRegistrationTest, ::testing::Bool());

// The exported class table itself: every class in table order, the icon of
// each class that has one, the pages of the classes only exported (KMRegister
// gives the others theirs), the option classes with their pages, and no
// entry for a class outside the table.
TEST(DotNetClassTableTest, ExportsEveryClassWithItsIconAndPagesInTableOrder) {
  void* Handle = dlopen(PackageFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(Handle, nullptr) << dlerror();
  auto Proc = reinterpret_cast<TKMClassTableProc>(dlsym(Handle, "KMClassTable"));
  ASSERT_NE(Proc, nullptr);
  const TKMClassTable& Table = *Proc();

  std::vector<std::string> Actions, ExpectedActions, Icons, ExpectedIcons, Pages, ExpectedPages;
  for (const auto& C : Table.Actions) Actions.push_back(C.ClassName + "|" + C.SerialisationIdentifier);
  for (const auto& [Name, Icon] : Table.ActionIcons) Icons.push_back(Name + "|" + Icon);
  for (const auto& [Name, List] : Table.Pages) Pages.push_back(Name + "|" + JoinedClasses(List));
  for (const auto& R : ActionRows()) {
    ExpectedActions.push_back(R.ClassName + "|" + R.Identifier);
    if (!R.Icon.empty()) ExpectedIcons.push_back(R.ClassName + "|" + R.Icon);
    // The table lists no pages for a class without any.
    if (R.Category.empty() && !R.Pages.empty()) ExpectedPages.push_back(R.ClassName + "|" + Joined(R.Pages));
  }
  EXPECT_EQ(Text(Actions), Text(ExpectedActions));
  EXPECT_EQ(Text(Icons), Text(ExpectedIcons));
  EXPECT_EQ(Text(Pages), Text(ExpectedPages));

  std::vector<std::string> Options, OptionPages, ExpectedOptions, ExpectedOptionPages;
  for (const auto& C : Table.Options) Options.push_back(C.ClassName);
  for (const auto& [Class, List] : Table.OptionPages)
    OptionPages.push_back(Class.ClassName + "|" + JoinedClasses(List));
  for (const auto& [Class, List] : OptionRows()) {
    ExpectedOptions.push_back(Class);
    ExpectedOptionPages.push_back(Class + "|" + Joined(List));
  }
  EXPECT_EQ(Text(Options), Text(ExpectedOptions));
  EXPECT_EQ(Text(OptionPages), Text(ExpectedOptionPages));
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
