#include "KMAssemblyCache.h"
#include "KMMSBuildAction.h"
#include "KMMSBuildProjectFrame.h"
#include "KMMSBuildPropertiesFrame.h"
#include "KMPageHost.h"
#include "KMTestSupport.h"
#include "Support/DotNetActionFixture.h"

namespace {

// A project with its own targets and properties and one import.
const char* const AppProject = R"(<Project DefaultTargets="Build" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup><Configuration>Debug</Configuration><OutputPath>bin</OutputPath></PropertyGroup>
  <Import Project="common.targets" />
  <Target Name="Build" /><Target Name="Test" DependsOnTargets="Build" />
</Project>)";
const char* const CommonTargets = R"(<Project>
  <PropertyGroup><Platform>x64</Platform></PropertyGroup>
  <Target Name="Package" />
</Project>)";

class MSBuildPages : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Action = NewAction<TMSBuildAction>();
    Action->SetContext(&Context);
    Files.Write("common.targets", CommonTargets);
    Project = Files.Write("App.proj", AppProject);
  }
  void TearDown() override {
    CoreAssemblyCache().SetLoader(nullptr);
    TDotNetFixture::TearDown();
  }
  // The editor with both pages, in their tab order.
  std::unique_ptr<TKMPageEditor> Editor() {
    auto Result = std::make_unique<TKMPageEditor>(
        *Action, std::vector<TKMPageClass>{PageClassOf<TMSBuildProjectFrame>(), PageClassOf<TMSBuildPropertyFrame>()});
    Result->ReadPages();
    return Result;
  }

  TTempFolder Files;
  std::string Project;
  std::unique_ptr<TMSBuildAction> Action;
};

TEST_F(MSBuildPages, ProjectPageReadsAndWritesEveryField) {
  Action->FBuildFile = "%SRC%/App.sln";
  Action->FMSBuildVersion = TMSBuildVersion::v14;
  Action->SetArchitecture(dav64Bit);
  Action->FTargets = "Build;Test";
  Action->FLogLevel = llDetailed;
  Action->FNoLogo = false;
  Action->FDisableNodeReuse = false;
  Action->FDesignTimeShowAllTargets = true;
  Action->FStructuredLogging = false;
  Action->FMaxCPUCount = 4;
  TKMPageDriver<TMSBuildProjectFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "MS Build");
  EXPECT_EQ(Page.cboMSBuildVersion.Text(), "v14.0");
  EXPECT_TRUE(Page.chkUse64BitMSBuild.Checked());
  EXPECT_EQ(Page.txtBuildFile.Text(), "%SRC%/App.sln");
  EXPECT_EQ(Page.txtTargets.Text(), "Build;Test");
  EXPECT_EQ(Page.cbLogLevel.Text(), "Detailed");
  EXPECT_FALSE(Page.chkNoLogo.Checked());
  EXPECT_FALSE(Page.chkDisableNodeReuse.Checked());
  EXPECT_TRUE(Page.chkAllTargets.Checked());
  EXPECT_FALSE(Page.chkStructuredLog.Checked());
  EXPECT_EQ(Page.cmbMaxCPUs.Text(), "4");

  Page.cboMSBuildVersion.UserSelect("v3.5");
  Page.chkUse64BitMSBuild.UserClick();
  Page.txtBuildFile.UserType("b.proj");
  Page.txtTargets.UserType("Clean");
  Page.cbLogLevel.UserSelect("Quiet");
  Page.chkNoLogo.UserClick();
  Page.chkDisableNodeReuse.UserClick();
  Page.chkAllTargets.UserClick();
  Page.chkStructuredLog.UserClick();
  Page.cmbMaxCPUs.UserSelect("All Available");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FMSBuildVersion, TMSBuildVersion::v35);
  EXPECT_EQ(Action->GetArchitecture(), dav32Bit);
  EXPECT_EQ(Action->FBuildFile, "b.proj");
  EXPECT_EQ(Action->FTargets, "Clean");
  EXPECT_EQ(Action->FLogLevel, llQuiet);
  EXPECT_TRUE(Action->FNoLogo);
  EXPECT_TRUE(Action->FDisableNodeReuse);
  EXPECT_FALSE(Action->FDesignTimeShowAllTargets);
  EXPECT_TRUE(Action->FStructuredLogging);
  EXPECT_EQ(Action->FMaxCPUCount, 0);
}

TEST_F(MSBuildPages, NodeSwitchesFollowTheVersion) {
  Action->FMSBuildVersion = TMSBuildVersion::v2;
  Action->FMaxCPUCount = 3;
  TKMPageDriver<TMSBuildProjectFrame> Driver(*Action);
  auto& Page = Driver.Page();
  for (TControl* Control : std::initializer_list<TControl*>{&Page.lblMaxCPUs, &Page.cmbMaxCPUs, &Page.chkDisableNodeReuse})
    EXPECT_FALSE(Control->Enabled()) << Control->Name();
  EXPECT_EQ(Page.cmbMaxCPUs.Text(), "All Available");  // the stored count is not shown
  Page.cboMSBuildVersion.UserSelect("v3.0");
  EXPECT_FALSE(Page.cmbMaxCPUs.Enabled());
  // Accepting under a version without /m keeps the stored count.
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FMaxCPUCount, 3);
  EXPECT_EQ(Action->FMSBuildVersion, TMSBuildVersion::v3);
  Page.cboMSBuildVersion.UserSelect("v3.5");
  EXPECT_TRUE(Page.cmbMaxCPUs.Enabled());
  EXPECT_TRUE(Page.chkDisableNodeReuse.Enabled());
  EXPECT_TRUE(Page.lblMaxCPUs.Enabled());
}

TEST_F(MSBuildPages, NoVersionAndATypedCountLeaveValidValues) {
  struct TCase {
    const char* Typed;
    int Written;
  };
  for (const TCase& C : {TCase{"12", 12}, TCase{"7", 7}, TCase{"many", 2}, TCase{"-3", 2}, TCase{"", 2}}) {
    Action->FMSBuildVersion = TMSBuildVersion::v4;
    Action->FMaxCPUCount = 2;
    TKMPageDriver<TMSBuildProjectFrame> Driver(*Action);
    Driver.Page().cmbMaxCPUs.UserType(C.Typed);
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action->FMaxCPUCount, C.Written) << C.Typed;
  }
  // A stored version the list lacks selects nothing and stays.
  Action->FMSBuildVersion = TMSBuildVersion::vUnknown;
  Action->FMaxCPUCount = 6;
  TKMPageDriver<TMSBuildProjectFrame> Driver(*Action);
  EXPECT_EQ(Driver.Page().cboMSBuildVersion.ItemIndex(), -1);
  EXPECT_FALSE(Driver.Page().cmbMaxCPUs.Enabled());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FMSBuildVersion, TMSBuildVersion::vUnknown);
  EXPECT_EQ(Action->FMaxCPUCount, 6);
}

TEST_F(MSBuildPages, AStoredCountBeyondTheListShowsAsTyped) {
  Action->FMSBuildVersion = TMSBuildVersion::v4;
  Action->FMaxCPUCount = 32;
  TKMPageDriver<TMSBuildProjectFrame> Driver(*Action);
  EXPECT_EQ(Driver.Page().cmbMaxCPUs.Text(), "32");
  EXPECT_EQ(Driver.Page().cmbMaxCPUs.ItemIndex(), -1);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FMaxCPUCount, 32);
}

TEST_F(MSBuildPages, TypingTheProjectPathLoadsTargetsAndPropertiesOnceTheFileExists) {
  Action->FMSBuildVersion = TMSBuildVersion::v4;
  auto Pages = Editor();
  auto& ProjectPage = Pages->PageOf<TMSBuildProjectFrame>();
  auto& Props = Pages->PageOf<TMSBuildPropertyFrame>();
  EXPECT_FALSE(Props.lbProjectProperties.Enabled());
  std::string Typed;
  for (char C : Project) {
    Typed += C;
    ProjectPage.txtBuildFile.UserType(Typed);
    if (Typed.size() < Project.size()) {
      ASSERT_EQ(ProjectPage.txtTargets.Items().Count(), 0) << Typed;
    }
  }
  EXPECT_EQ(ProjectPage.txtTargets.Items().ToStringArray(), (std::vector<std::string>{"Build", "Test"}));
  EXPECT_EQ(ProjectPage.txtTargets.Text(), "");  // the typed targets stay
  EXPECT_EQ(Props.lbProjectProperties.Items().ToStringArray(),
            (std::vector<std::string>{"Configuration", "OutputPath"}));  // sorted
  EXPECT_TRUE(Props.lbProjectProperties.Enabled());

  ProjectPage.chkAllTargets.UserClick();
  EXPECT_EQ(ProjectPage.txtTargets.Items().ToStringArray(), (std::vector<std::string>{"Package", "Build", "Test"}));
  Pages->SetActivePage(1);
  Props.chkShowImported.UserClick();
  EXPECT_EQ(Props.lbProjectProperties.Items().ToStringArray(),
            (std::vector<std::string>{"Configuration", "OutputPath", "Platform"}));
}

TEST_F(MSBuildPages, ImportedTargetsOfACSharpProjectThroughMonosMSBuildFolder) {
  auto Mono = TKMDotNetFrameWorkInfoService::DetectMono();
  if (Mono.empty() || !Mono.back().ToolMap.count("msbuild.exe")) GTEST_SKIP() << "Mono's xbuild is not installed";
  DotNetFrameWorkInfoService().SetFrameworks(Mono);
  Action->FMSBuildVersion = TMSBuildVersion::v15;  // loaded as v4.0
  Action->FDesignTimeShowAllTargets = true;
  Action->FBuildFile = Files.Write("App.csproj", R"(<Project ToolsVersion="4.0" DefaultTargets="Build" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup><AssemblyName>App</AssemblyName></PropertyGroup>
  <Import Project="$(MSBuildToolsPath)\Microsoft.CSharp.targets" />
</Project>)");
  TKMPageDriver<TMSBuildProjectFrame> Driver(*Action);
  const TStrings& Targets = Driver.Page().txtTargets.Items();
  for (const char* Target : {"Build", "Clean", "Rebuild"}) EXPECT_GE(Targets.IndexOf(Target), 0) << Target;
}

TEST_F(MSBuildPages, ProjectsThatDoNotLoadLeaveTheListsAsTheyWere) {
  Context.Variables.Set("SRC", Files.Path().string());
  Action->FBuildFile = "%SRC%/App.proj";
  Action->FMSBuildVersion = TMSBuildVersion::v17;
  auto Pages = Editor();
  auto& Page = Pages->PageOf<TMSBuildProjectFrame>();
  EXPECT_EQ(Page.GetSelectedMSBuildVer(), "v4.0");
  ASSERT_EQ(Page.txtTargets.Items().Count(), 2);  // loaded through the expanded path
  const std::string Solution = Files.Write("App.sln", "Microsoft Visual Studio Solution File");
  const std::string Broken = Files.Write("Broken.proj", "<Project><Target Name=\"A\"></Project>");
  for (const std::string& Path : {Solution, Broken, Files / "missing.proj"}) {
    Page.txtBuildFile.UserType(Path);
    EXPECT_EQ(Page.txtTargets.Items().Count(), 2) << Path;
  }
  ASSERT_TRUE(Pages->Accept());
  EXPECT_EQ(Action->FBuildFile, Files / "missing.proj");
  Page.cboMSBuildVersion.UserSelect("v3.5");
  EXPECT_EQ(Page.GetSelectedMSBuildVer(), "v3.5");
}

TEST_F(MSBuildPages, BrowseOffersProjectFilesFromTheExpandedPath) {
  Context.Variables.Set("SRC", "/src");
  Action->FBuildFile = "%SRC%/a.proj";
  TKMPageDriver<TMSBuildProjectFrame> Driver(*Action);
  std::string Start, Filter;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Start = D.FileName();
    Filter = D.Filter();
    D.SetFileName(Project);
    return true;
  });
  ASSERT_TRUE(Driver.Page().txtBuildFile.UserClickButton());
  EXPECT_EQ(Start, "/src/a.proj");
  EXPECT_EQ(Filter,
            "MSBuild Files (*.*proj, *.sln)|*.*proj;*.sln|Project Files (*.proj; *.csproj; *.vbproj; *.vjsproj; "
            "*.wdproj, *.vcxproj)|*.proj;*.csproj;*.vbproj;*.vjsproj;*.wdproj;*.vcxproj|Solution Files "
            "(*.sln)|*.sln|Text Files (*.txt)|*.txt|All files|*.*");
  EXPECT_EQ(Driver.Page().txtTargets.Items().Count(), 2);  // the chosen project is loaded
}

TEST_F(MSBuildPages, PropertiesPageEditsTheGridAndOffersTheProjectsNames) {
  Action->FBuildFile = Project;
  Action->FProperties.AddStrings(std::vector<std::string>{"Configuration=Release", "Flag="});
  auto Pages = Editor();
  auto& Props = Pages->PageOf<TMSBuildPropertyFrame>();
  EXPECT_EQ(Props.PageName(), "Project Properties");
  EXPECT_EQ(Props.veProperties.TitleCaption(0), "Property");
  // A name the grid holds is not offered.
  EXPECT_EQ(Props.lbProjectProperties.Items().ToStringArray(), std::vector<std::string>{"OutputPath"});
  Pages->SetActivePage(1);
  ASSERT_TRUE(Props.lbProjectProperties.UserDblClick(0));
  EXPECT_EQ(Props.veProperties.Cells(0, 3), "OutputPath");
  EXPECT_EQ(Props.lbProjectProperties.Count(), 0);
  ASSERT_TRUE(Props.veProperties.UserEditCell(1, 3, "out"));
  // Deleting a row does not offer its name again before the next refresh.
  ASSERT_TRUE(Props.veProperties.UserSelectCell(0, 1));
  Application().Idle();
  ASSERT_TRUE(Props.Commands.btnDelete.UserClick());
  EXPECT_EQ(Props.lbProjectProperties.Count(), 0);
  // Rows without a name are not stored.
  Props.veProperties.InsertRow("", "orphan", true);
  Application().Idle();
  EXPECT_FALSE(Props.Commands.actAddVariable.Enabled());
  Props.chkShowImported.UserClick();
  ASSERT_TRUE(Pages->Accept());
  EXPECT_EQ(Action->FProperties.ToStringArray(), (std::vector<std::string>{"Flag=", "OutputPath=out"}));
  EXPECT_TRUE(Action->FDesignTimeShowAllProperties);
  EXPECT_EQ(Props.lbProjectProperties.Items().ToStringArray(),
            (std::vector<std::string>{"Configuration", "Platform"}));
}

} // namespace
