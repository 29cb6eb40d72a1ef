// The project compiler pages, driven as a user would, over real Visual
// Studio 2003 and C# Builder project files.
#include <gtest/gtest.h>

#include <fstream>

#include "CompilerPagesTestSupport.h"
#include "KMProjectCompilerFrame.h"
#include "KMProjectLanguage.h"
#include "Support/PageFixture.h"

namespace {

const char* const CSharpFilter =
    "C# Project Files (*.csproj)|*.csproj|C# CF Project Files(*.csdproj)|*.csdproj|All Files (*.*)|*.*";

// A compiler of C# projects, as the page sees one.
class TCSharpProjectCompiler : public TKMManagedCompilerAction, public IKMProjectLanguage {
  KM_DECLARE_CLASS(TCSharpProjectCompiler)
  std::string GetDotNetTool() const override { return "csc.exe"; }
  std::string GetProjectFilter() const override { return CSharpFilter; }
  std::string GetCompilerTypeInProjectFile(const std::string&) const override { return "CSHARP"; }
};

// A Visual Studio 2003 C# project with the given configurations.
std::string VSProject(const std::vector<std::string>& Configs) {
  std::string Text = R"(<VisualStudioProject>
    <CSHARP
        ProjectType = "Local"
        ProductVersion = "7.10.3077"
        SchemaVersion = "2.0"
        ProjectGuid = "{6B0D2C1E-3F4A-4B5C-8D9E-0A1B2C3D4E5F}"
    >
        <Build>
            <Settings
                ApplicationIcon = ""
                AssemblyName = "Tools & Things"
                DefaultClientScript = "JScript"
                OutputType = "Exe"
                RootNamespace = "App"
            >
)";
  for (const std::string& Config : Configs)
    Text += R"(                <Config
                    Name = ")" +
            Config + R"("
                    OutputPath = "bin\)" +
            Config + R"(\"
                    DefineConstants = "TRACE"
                    Optimize = "false"
                />
)";
  return Text + R"(            </Settings>
            <References>
                <Reference Name = "System" AssemblyName = "System" />
            </References>
        </Build>
        <Files>
            <Include>
                <File RelPath = "Main.cs" SubType = "Code" BuildAction = "Compile" />
            </Include>
        </Files>
    </CSHARP>
</VisualStudioProject>
)";
}

// A C# Builder project with the option sets Debug and Release.
const char* const BorlandProject = R"(<?xml version="1.0" encoding="utf-8"?>
<BorlandProject>
  <PersonalityInfo>
    <Option>
      <Option Name="Personality">CSharp.Personality</Option>
    </Option>
  </PersonalityInfo>
  <CSharp.Personality>
    <Options>
      <OptionsSet Name="Debug">
        <Options>
          <Options Name="Optimize">False</Options>
        </Options>
      </OptionsSet>
      <OptionsSet Name="Release">
        <Options>
          <Options Name="Optimize">True</Options>
        </Options>
      </OptionsSet>
    </Options>
  </CSharp.Personality>
</BorlandProject>
)";

std::vector<std::string> Items(const TComboBox& Combo) { return Combo.Items().ToStringArray(); }

class ProjectPagesTest : public TDotNetPageFixture {
protected:
  void SetUp() override {
    TDotNetPageFixture::SetUp();
    Src = Root.string() + "/src/";
    std::filesystem::create_directories(Src);
    Context.Variables.Set("SRC", Src);
    Action->SetContext(&Context);
  }

  std::string WriteProject(const std::string& Name, const std::string& Text) {
    std::ofstream(Src + Name, std::ios::binary) << Text;
    return Src + Name;
  }

  std::string Src;
  std::unique_ptr<TCSharpProjectCompiler> Action = NewAction<TCSharpProjectCompiler>();
};

TEST_F(ProjectPagesTest, ReadsAndWritesTheFiveProperties) {
  WriteProject("App.csproj", VSProject({"Debug", "Release"}));
  Action->FProjectFile = "%SRC%App.csproj";
  Action->FConfigName = "Release";
  Action->FLibLocations = "lib,%SRC%ext";
  Action->FCFResGen = "%SRC%CFResGen.exe";
  Action->FSDKPath = "%SRC%cf";
  TKMPageDriver<TProjectCompilerFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "C# Project");
  EXPECT_EQ(Page.lblMain.Caption(), "Project file");
  EXPECT_EQ(Page.lblSDKVer.Caption(), "Framework Version");  // the base page's version panel
  EXPECT_EQ(Page.lblConfigs.Caption(), "Configuration");
  EXPECT_EQ(Page.Button1.Caption(), "Reload");
  EXPECT_EQ(Page.lblAssemblySearchPaths.Caption(), "Assembly search paths");
  EXPECT_EQ(Page.lblCFResCompiler.Caption(), "Compact framework resource compiler");
  EXPECT_EQ(Page.lblCFPath.Caption(), "Compact framework path");
  EXPECT_EQ(Page.lblNote.Caption(), "(Use the MSBuild action for Visual Studio 2005/.NET Framework 2.0 and newer.)");
  // Edits show the stored, unexpanded texts.
  EXPECT_EQ(Page.txtProjectFile.Text(), "%SRC%App.csproj");
  EXPECT_EQ(Page.txtAssemblySearchPaths.Text(), "lib,%SRC%ext");
  EXPECT_EQ(Page.txtCFResCompiler.Text(), "%SRC%CFResGen.exe");
  EXPECT_EQ(Page.txtCFPath.Text(), "%SRC%cf");
  EXPECT_EQ(Items(Page.cbConfigs), (std::vector<std::string>{"Debug", "Release"}));
  EXPECT_EQ(Page.cbConfigs.ItemIndex(), 1);

  Page.txtProjectFile.UserType("%SRC%Other.csproj");
  Page.cbConfigs.UserSelect("Debug");
  Page.txtAssemblySearchPaths.UserType("a,b");
  Page.txtCFResCompiler.UserType("/cf/CFResGen.exe");
  Page.txtCFPath.UserType("/cf");
  Page.rbUseSDK.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FProjectFile, "%SRC%Other.csproj");
  EXPECT_EQ(Action->FConfigName, "Debug");
  EXPECT_EQ(Action->FLibLocations, "a,b");
  EXPECT_EQ(Action->FCFResGen, "/cf/CFResGen.exe");
  EXPECT_EQ(Action->FSDKPath, "/cf");
  EXPECT_TRUE(Action->GetOverrideSDKDefault());

  // A configuration typed into the combo box is stored as typed.
  Page.cbConfigs.UserType("Staging|Any CPU");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FConfigName, "Staging|Any CPU");
}

// The list comes from the project file; the stored name is selected when
// listed (in any letter case), else shown as it stands and written back.
TEST_F(ProjectPagesTest, ConfigurationsComeFromTheProjectFile) {
  WriteProject("App.csproj", VSProject({"Debug", "Release"}));
  WriteProject("Upper.csproj", VSProject({"DEBUG", "RELEASE"}));
  WriteProject("App.bdsproj", BorlandProject);
  WriteProject("Broken.csproj", "<VisualStudioProject><CSHARP>");
  struct TCase {
    std::string ProjectFile, Stored;
    std::vector<std::string> Items;
    int Index;
    std::string Written;
  };
  const std::vector<std::string> DebugRelease{"Debug", "Release"};
  const TCase Cases[] = {
      {"%SRC%App.csproj", "Release", DebugRelease, 1, "Release"},
      {"%SRC%Upper.csproj", "Release", {"DEBUG", "RELEASE"}, 1, "RELEASE"},
      {"%SRC%App.csproj", "Staging", DebugRelease, -1, "Staging"},
      {"%SRC%App.bdsproj", "debug", DebugRelease, 0, "Debug"},
      {"%SRC%Missing.csproj", "Release", {}, -1, "Release"},
      {"%SRC%Broken.csproj", "Release", {}, -1, "Release"},
      {"", "Release", {}, -1, "Release"},
      // A name that does not expand opens the page with an empty list.
      {"%NOSUCHVARIABLE%App.csproj", "Release", {}, -1, "Release"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ProjectFile + " " + C.Stored);
    Action->FProjectFile = C.ProjectFile;
    Action->FConfigName = C.Stored;
    TKMPageDriver<TProjectCompilerFrame> Driver(*Action);
    auto& Page = Driver.Page();
    EXPECT_EQ(Items(Page.cbConfigs), C.Items);
    EXPECT_EQ(Page.cbConfigs.ItemIndex(), C.Index);
    EXPECT_EQ(Page.cbConfigs.Text(), C.Written);
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action->FProjectFile, C.ProjectFile);
    EXPECT_EQ(Action->FConfigName, C.Written);
  }
}

// The list is read again after browsing to a project and on "Reload", not
// while a path is typed; the text shown stays.
TEST_F(ProjectPagesTest, BrowsingAndReloadReadTheListAgain) {
  WriteProject("App.csproj", VSProject({"Debug", "Release"}));
  const std::string Other = WriteProject("Other.csproj", VSProject({"Alpha", "Beta", "Release"}));
  const std::string Builder = WriteProject("App.bdsproj", BorlandProject);
  Action->FProjectFile = "%SRC%App.csproj";
  Action->FConfigName = "Debug";
  TKMPageDriver<TProjectCompilerFrame> Driver(*Action);
  auto& Page = Driver.Page();
  {
    TFileDialogCatcher Dialog("");  // cancelled: nothing changes
    EXPECT_TRUE(Page.txtProjectFile.UserClickButton());
    EXPECT_EQ(Dialog.Start, Src + "App.csproj");
    EXPECT_EQ(Dialog.Filter, CSharpFilter);
    EXPECT_EQ(Dialog.Title, "Select File");
  }
  EXPECT_EQ(Page.txtProjectFile.Text(), "%SRC%App.csproj");
  {
    TFileDialogCatcher Dialog(Other);
    EXPECT_TRUE(Page.txtProjectFile.UserClickButton());
  }
  EXPECT_EQ(Page.txtProjectFile.Text(), Other);
  EXPECT_EQ(Items(Page.cbConfigs), (std::vector<std::string>{"Alpha", "Beta", "Release"}));
  EXPECT_EQ(Page.cbConfigs.ItemIndex(), -1);
  EXPECT_EQ(Page.cbConfigs.Text(), "Debug");

  Page.cbConfigs.UserSelect("Release");
  Page.txtProjectFile.UserType(Builder);
  EXPECT_EQ(Items(Page.cbConfigs), (std::vector<std::string>{"Alpha", "Beta", "Release"}));
  EXPECT_TRUE(Page.Button1.UserClick());
  EXPECT_EQ(Items(Page.cbConfigs), (std::vector<std::string>{"Debug", "Release"}));
  EXPECT_EQ(Page.cbConfigs.ItemIndex(), 1);

  // A project edited outside shows its new configurations on "Reload".
  WriteProject("App.bdsproj", "<BorlandProject/>");
  EXPECT_TRUE(Page.Button1.UserClick());
  EXPECT_EQ(Items(Page.cbConfigs), std::vector<std::string>{});
  EXPECT_EQ(Page.cbConfigs.Text(), "Release");
  Page.txtProjectFile.UserType("%NOSUCHVARIABLE%App.csproj");
  EXPECT_TRUE(Page.Button1.UserClick());
  EXPECT_EQ(Page.cbConfigs.Text(), "Release");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FProjectFile, "%NOSUCHVARIABLE%App.csproj");
  EXPECT_EQ(Action->FConfigName, "Release");
}

TEST_F(ProjectPagesTest, SearchPathsAndCompactFrameworkButtons) {
  Action->FCFResGen = "%SRC%CFResGen.exe";
  Action->FSDKPath = "%SRC%cf";
  TKMPageDriver<TProjectCompilerFrame> Driver(*Action);
  auto& Page = Driver.Page();
  ExpectPathListButton(Page.txtAssemblySearchPaths, *Action,
                       {"Assembly Search Paths", "Add Search Path", "*.*", ',', poSelectDir, true});
  {
    TFileDialogCatcher Dialog("/cf/bin/CFResGen.exe");
    EXPECT_TRUE(Page.txtCFResCompiler.UserClickButton());
    EXPECT_EQ(Dialog.Start, Src + "CFResGen.exe");
    EXPECT_EQ(Dialog.Filter, "CF ResGen Compiler(CFResGen.exe)|CFResGen.exe");
  }
  {
    TFolderDialogCatcher Dialog("/cf/sdk");
    EXPECT_TRUE(Page.txtCFPath.UserClickButton());
    EXPECT_EQ(Dialog.Start, Src + "cf");
    EXPECT_EQ(Dialog.Title, "Select Compact Framework SDK Path");
  }
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FLibLocations, "y");
  EXPECT_EQ(Action->FCFResGen, "/cf/bin/CFResGen.exe");
  EXPECT_EQ(Action->FSDKPath, "/cf/sdk");
}

template <class TPage> void ExpectPage(IKMAction& Action, const std::string& Name, int HelpContext) {
  SCOPED_TRACE(Name);
  TKMPageDriver<TPage> Driver(Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), Name);
  EXPECT_EQ(Page.HelpContext(), HelpContext);
  EXPECT_EQ(Items(Page.cbConfigs), (std::vector<std::string>{"Debug", "Release"}));
  EXPECT_EQ(Page.cbConfigs.ItemIndex(), 1);
}

TEST_F(ProjectPagesTest, FourPagesDifferOnlyInNameAndHelp) {
  WriteProject("App.csproj", VSProject({"Debug", "Release"}));
  Action->FProjectFile = "%SRC%App.csproj";
  Action->FConfigName = "Release";
  ExpectPage<TProjectCompilerFrame>(*Action, "C# Project", 0);
  ExpectPage<TVBProjPropertyPage>(*Action, "VB.NET Project", 2540);
  ExpectPage<TJSharpPropertyPage>(*Action, "J# Project", 2560);
  ExpectPage<TCSharpBuilderPropertyPage>(*Action, "C# Builder Project", 2570);
}

} // namespace
