// The project file reader: Visual Studio 2002/2003 and C# Builder project
// files, the configuration list, the ampersand repair, configuration names,
// version codes, output and obj folders and the *.config copies.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include "CompilerTestSupport.h"
#include "KMProjectFileReader.h"
#include "RtlPaths.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using R = TKMProjectFileReader;

// The base with the language part a project compiler gives its reader, as
// simply as the project compilers give it, recording what the reader hands
// over.
class TReaderCompiler : public TKMManagedCompilerAction, public IKMProjectLanguage {
  KM_DECLARE_CLASS(TReaderCompiler)
public:
  std::string GetDotNetTool() const override { return "csc.exe"; }
  std::string GetProjectFilter() const override { return {}; }
  std::string GetCompilerTypeInProjectFile(const std::string&) const override { return Lang; }
  bool IsCompactFramework() const override { return CompactFramework; }
  int DetectVSVersion(const TXMLNode& Root) override {
    return R::InternalDetectVSVersion(Root.SelectSingleNode(Lang));
  }
  void LoadSettingsFromProjFile(const TXMLNode& Settings) override {
    SettingsSeen = Settings.NodeName();
    FOutputFile = R::GetAttributeValueString("AssemblyName", Settings);
    const std::string Type = R::GetAttributeValueString("OutputType", Settings);
    if (Type == "Library") FTarget = TDotNetTarget::Lib;
    if (Type == "Exe") FTarget = TDotNetTarget::Exe;
    if (Type == "WinExe") FTarget = TDotNetTarget::WindowsExe;
    if (Type == "Module") FTarget = TDotNetTarget::Module;
  }
  void LoadConfigCompilerOptionsFromProjFile(const TXMLNode& Config) override {
    ConfigSeen = R::GetAttributeValueString("Name", Config);
    if (Config.NodeName() == "OptionsSet") {
      FOutputFile = R::GetOptionValueString("TargetName", Config);
      if (R::GetOptionValueString("TargetType", Config) == "Console") FTarget = TDotNetTarget::Exe;
      FOptimize = R::GetOptionValueBoolean("Optimization", Config);
    } else {
      FOptimize = R::GetAttributeValueBoolean("Optimize", Config);
    }
  }
  bool LoadCompilerOtherSettings(const TXMLNode& Root) override {
    OtherSettingsSeen = Root.NodeName();
    return OtherSettingsResult;
  }
  void OnStdOutLine(const std::string& Line) override { Lines.push_back(Line); }

  std::string Lang = "CSHARP";
  bool CompactFramework = false;
  bool OtherSettingsResult = true;
  std::string SettingsSeen, ConfigSeen, OtherSettingsSeen;
  std::vector<std::string> Lines;
  TKMProjectFileReader Reader{*this, *this};
};

// A Visual Studio 2003 C# project: Settings attributes, Config elements and
// File elements as given.
std::string VSProject(const std::string& Settings, const std::string& Configs, const std::string& Files,
                      const std::string& References = "") {
  return "<VisualStudioProject>\r\n"
         "  <CSHARP ProjectType=\"Local\" ProductVersion=\"7.10.3077\" SchemaVersion=\"2.0\">\r\n"
         "    <Build>\r\n"
         "      <Settings " + Settings + ">\r\n" + Configs +
         "      </Settings>\r\n"
         "      <References>" + References + "</References>\r\n"
         "    </Build>\r\n"
         "    <Files><Include>\r\n" + Files +
         "    </Include></Files>\r\n"
         "  </CSHARP>\r\n"
         "</VisualStudioProject>\r\n";
}

const std::string DebugAndRelease =
    "        <Config Name=\"Debug\" OutputPath=\"bin\\Debug\\\" Optimize=\"false\"/>\r\n"
    "        <Config Name=\"Release\" OutputPath=\"bin\\Release\\\" Optimize=\"true\"/>\r\n";

// A C# Builder project with the given option sets and files.
std::string BorlandProject(const std::string& OptionSets, const std::string& Files) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
         "<BorlandProject>\r\n"
         "  <CSharp.Personality>\r\n"
         "    <Options>\r\n" + OptionSets +
         "    </Options>\r\n"
         "    <FileList>\r\n" + Files +
         "    </FileList>\r\n"
         "  </CSharp.Personality>\r\n"
         "</BorlandProject>\r\n";
}

std::string OptionsSet(const std::string& Name, const std::string& Options) {
  return "      <OptionsSet Name=\"" + Name + "\"><Options>" + Options + "</Options></OptionsSet>\r\n";
}

std::string Option(const std::string& Name, const std::string& Value) {
  return "<Options Name=\"" + Name + "\">" + Value + "</Options>";
}

class ProjectReaderTest : public TCompilerFixture {
protected:
  void SetUp() override {
    TCompilerFixture::SetUp();
    Action = NewCompiler<TReaderCompiler>();
    Action->SetContext(&Context);
    Action->FConfigName = "Debug";
  }

  std::string Write(const std::string& Name, const std::string& Text) {
    fs::create_directories(fs::path(Project + Name).parent_path());
    std::ofstream(Project + Name, std::ios::binary) << Text;
    return Project + Name;
  }

  bool Load(const std::string& Name, const std::string& Text) {
    return Action->Reader.LoadProjectFile(Write(Name, Text));
  }

  std::vector<std::string> Errors() const { return Log.Messages(stError); }

  // Each project text is refused with its one error message.
  void ExpectRefusals(const std::string& Name, const std::vector<std::pair<std::string, std::string>>& Cases) {
    for (const auto& [Text, Message] : Cases) {
      Log.Clear();
      EXPECT_FALSE(Load(Name, Text)) << Text;
      EXPECT_THAT(Errors(), ElementsAre(Message)) << Text;
    }
  }

  // A text that does not parse, with its error on line 3.
  void ExpectParseError(const std::string& Name, const std::string& Text) {
    Log.Clear();
    EXPECT_FALSE(Load(Name, Text));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], StartsWith("Error Loading Project File : " + Project + Name + "\r\nReason : "));
    EXPECT_THAT(Errors()[0], testing::EndsWith("\r\nLine   : 3"));
  }

  // The resource tools need the SDK's resgen; false when this build has no
  // resource steps yet (the test is then skipped).
  bool HaveResGen() {
    Touch(Folder("v2.0", "sdk32"), "resgen.exe");
    return !Action->Reader.References().GetResgenPath().empty();
  }

  std::unique_ptr<TOpenCompiler<TReaderCompiler>> Action;
};

#define SKIP_WITHOUT_RESGEN()                                                 \
  if (!HaveResGen()) GTEST_SKIP() << "until the resource steps are in"

// ------------------------------------------------------- ampersand repair

TEST(ProjectAmpersandRepair, EscapesOnlyAmpersandsThatStartNoReference) {
  const std::pair<std::string, std::string> Cases[] = {
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"a&b", "a&amp;b"},
      {"end &", "end &amp;"},
      {"&amp;&lt;&gt;&quot;&apos;", "&amp;&lt;&gt;&quot;&apos;"},
      {"&#65;&#x41;", "&#65;&#x41;"},
      {"&#;&#x;&#12 &#x4G;", "&amp;#;&amp;#x;&amp;#12 &amp;#x4G;"},
      {"&nbsp; &LT;", "&amp;nbsp; &amp;LT;"},
      {"&amp", "&amp;amp"},
  };
  for (const auto& [Text, Repaired] : Cases) EXPECT_EQ(RepairProjectAmpersands(Text), Repaired) << Text;
}

TEST_F(ProjectReaderTest, AmpersandsReadBackAsWritten) {
  Write("p.csproj", VSProject("AssemblyName=\"App\"",
                              "<Config Name=\"Tom & Jerry\"/><Config Name=\"&lt;all&gt; &#65;\"/>", ""));
  TStringList List;
  ASSERT_TRUE(Action->Reader.LoadConfigListFromProject(Project + "p.csproj", List));
  EXPECT_THAT(List.ToStringArray(), ElementsAre("Tom & Jerry", "<all> A"));
}

// ------------------------------------------------------- configuration list

TEST_F(ProjectReaderTest, ConfigListOfBothFormatsInDocumentOrder) {
  TStringList List;
  Write("p.csproj", VSProject("AssemblyName=\"App\"", DebugAndRelease, ""));
  ASSERT_TRUE(Action->Reader.LoadConfigListFromProject(Project + "p.csproj", List));
  EXPECT_THAT(List.ToStringArray(), ElementsAre("Debug", "Release"));

  Write("b.BdsProj", BorlandProject(OptionsSet("Release", "") + OptionsSet("Debug", ""), ""));
  ASSERT_TRUE(Action->Reader.LoadConfigListFromProject(Project + "b.BdsProj", List));
  EXPECT_THAT(List.ToStringArray(), ElementsAre("Release", "Debug"));
}

TEST_F(ProjectReaderTest, ConfigListFailuresLeaveTheListEmpty) {
  TStringList List;
  List.Add("stale");
  EXPECT_FALSE(Action->Reader.LoadConfigListFromProject(Project + "missing.csproj", List));
  EXPECT_TRUE(List.ToStringArray().empty());

  List.Add("stale");
  Write("bad.csproj", "<VisualStudioProject><CSHARP>");
  EXPECT_FALSE(Action->Reader.LoadConfigListFromProject(Project + "bad.csproj", List));
  EXPECT_TRUE(List.ToStringArray().empty());

  // A project without settings loads, with no configurations.
  Write("none.csproj", "<VisualStudioProject><CSHARP/></VisualStudioProject>");
  EXPECT_TRUE(Action->Reader.LoadConfigListFromProject(Project + "none.csproj", List));
  EXPECT_TRUE(List.ToStringArray().empty());
}

// ------------------------------------------------------- shared methods

TEST(ProjectReaderMethods, VersionCodes) {
  const std::pair<std::string, int> Cases[] = {
      {"<CSHARP SchemaVersion=\"1.0\"/>", 0},
      {"<CSHARP SchemaVersion=\"2.0\"/>", 1},
      {"<CSHARP SchemaVersion=\"\"/>", 1},
      {"<CSHARP/>", 2},
  };
  for (const auto& [Xml, Code] : Cases) {
    TXMLDocument Document;
    ASSERT_TRUE(Document.LoadXML(Xml));
    EXPECT_EQ(R::InternalDetectVSVersion(Document.DocumentElement()), Code) << Xml;
  }
}

TEST(ProjectReaderMethods, UnMangleConfigName) {
  struct TCase {
    std::string Name;
    bool CompactFramework;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"Debug", false, "Debug"},
      {"Debug|.NET", false, "Debug"},
      {"Release|x86", false, "x86\\Release"},
      {"Debug|Pocket PC", false, "Pocket PC\\Debug"},
      {"Debug|Pocket PC", true, "Debug"},
      {"Debug|.NET", true, ".NET\\Debug"},
  };
  auto A = NewAction<TReaderCompiler>();
  for (const auto& C : Cases) {
    A->CompactFramework = C.CompactFramework;
    EXPECT_EQ(A->Reader.UnMangleConfigName(C.Name), C.Expected) << C.Name << " " << C.CompactFramework;
  }
}

TEST(ProjectReaderMethods, AttributeAndOptionValues) {
  TXMLDocument Document;
  ASSERT_TRUE(Document.LoadXML("<OptionsSet Name=\"Debug\" On=\"on\" Yes=\"True\" No=\"yes\">"
                               "<Options>"
                               "<Options Name=\"Defines\">DEBUG;TRACE</Options>"
                               "<Options Name=\"It's\">quoted</Options>"
                               "<Options Name=\"Flag\">TRUE</Options>"
                               "<Options Name=\"OnFlag\">on</Options>"
                               "</Options></OptionsSet>"));
  const TXMLNode Set = Document.DocumentElement();
  using A = TKMProjectFileReader;
  EXPECT_EQ(A::GetAttributeValueString("Name", Set), "Debug");
  EXPECT_EQ(A::GetAttributeValueString("Missing", Set), "");
  EXPECT_EQ(A::GetAttributeValueString("Name", TXMLNode()), "");
  EXPECT_TRUE(A::GetAttributeValueBoolean("On", Set));
  EXPECT_TRUE(A::GetAttributeValueBoolean("Yes", Set));
  EXPECT_FALSE(A::GetAttributeValueBoolean("No", Set));
  EXPECT_FALSE(A::GetAttributeValueBoolean("Missing", Set));
  EXPECT_EQ(A::GetOptionValueString("Defines", Set), "DEBUG;TRACE");
  EXPECT_EQ(A::GetOptionValueString("It's", Set), "quoted");
  EXPECT_EQ(A::GetOptionValueString("Missing", Set), "");
  EXPECT_TRUE(A::GetOptionValueBoolean("Flag", Set));
  // Options are true only as "TRUE".
  EXPECT_FALSE(A::GetOptionValueBoolean("OnFlag", Set));
  EXPECT_FALSE(A::GetOptionValueBoolean("Missing", Set));
}

// ------------------------------------------------------- Visual Studio: refusals

TEST_F(ProjectReaderTest, VisualStudioRefusals) {
  const std::string Settings = "AssemblyName=\"App\" OutputType=\"Exe\"";
  const std::string Files = "<File RelPath=\"Main.cs\" BuildAction=\"Compile\"/>";
  ExpectRefusals("p.csproj", {
      {"<Project DefaultTargets=\"Build\" xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
       "<PropertyGroup/></Project>",
       "p.csproj is a Visual Studio 2005 project file (MSBuild.) It needs to be compiled with the MSBuild action."},
      {"<Project><CSHARP/></Project>", "Invalid Visual Studio Project Version"},
      {"<VisualStudioProject><CSHARP><Build/></CSHARP></VisualStudioProject>",
       "Invalid Visual Studio Project Version"},
      {"<VisualStudioProject><CSHARP SchemaVersion=\"2.0\"><Build/></CSHARP></VisualStudioProject>",
       "Unable to find Settings node in project document"},
      {VSProject(Settings, "", Files), "Unable to load Config Nodes in project document"},
      {VSProject(Settings, "<Config Name=\"Release\"/>", Files), "Configuration : Debug - not found in project file"},
      {VSProject(Settings, DebugAndRelease, ""), "No Files to compile!"},
  });
}

TEST_F(ProjectReaderTest, VisualStudioFileErrors) {
  EXPECT_FALSE(Action->Reader.LoadProjectFile(Project + "new/missing.csproj"));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], StartsWith("Error Opening Project File : "));
  EXPECT_THAT(Errors()[0], HasSubstr("missing.csproj"));
  EXPECT_FALSE(fs::exists(Project + "new"));

  ExpectParseError("bad.csproj", "<VisualStudioProject>\r\n<CSHARP>\r\n</VisualStudioProject>");
}

TEST_F(ProjectReaderTest, ConfigNameThatCannotBeExpandedStopsTheLoad) {
  Action->FConfigName = "%NoSuchVariable%";
  EXPECT_FALSE(Load("p.csproj", VSProject("AssemblyName=\"App\"", DebugAndRelease, "")));
  EXPECT_TRUE(Action->ConfigSeen.empty());
}

// ------------------------------------------------------- Visual Studio: settings

TEST_F(ProjectReaderTest, SettingsAndTheSelectedConfiguration) {
  Context.Variables.Set("Cfg", "release");
  Action->FConfigName = "%Cfg%";
  Action->FFiles = "stale.cs";
  Action->FReferences = "stale.dll";
  // A bare ampersand in the project does not stop it.
  EXPECT_FALSE(Load("App.csproj", VSProject("AssemblyName=\"Tools\" OutputType=\"WinExe\" Comment=\"R & D\"",
                                            DebugAndRelease, "")));
  EXPECT_THAT(Errors(), ElementsAre("No Files to compile!"));
  EXPECT_TRUE(Log.Contains("Resolving References...."));
  EXPECT_EQ(Action->SettingsSeen, "Settings");
  EXPECT_EQ(Action->ConfigSeen, "Release");
  EXPECT_TRUE(Action->FOptimize);
  EXPECT_EQ(Action->FOutputFile, Project + "bin/Release/Tools.exe");
  EXPECT_TRUE(fs::is_directory(Project + "bin/Release"));
  EXPECT_TRUE(fs::is_directory(Project + "obj"));
  // Stopped before the resource steps: no obj folder of the configuration.
  EXPECT_FALSE(fs::exists(Project + "obj/release"));
  EXPECT_EQ(Action->FFiles, "");
  EXPECT_EQ(Action->FReferences, "");
}

// Visual Studio wrote its projects in the ANSI code page or in UTF-16.
TEST_F(ProjectReaderTest, ProjectTextEncodings) {
  std::string Utf16 = "\xFF\xFE";
  for (const char C : "<?xml version=\"1.0\" encoding=\"utf-16\"?>" +
                          VSProject("AssemblyName=\"App\"", "<Config Name=\"Release\"/>", ""))
    Utf16 += std::string{C, '\0'};
  struct TCase {
    std::string Bytes, ConfigName, Selected;
  };
  const TCase Cases[] = {
      {VSProject("AssemblyName=\"App\"", "<Config Name=\"D\xE9" "bug\"/>", ""), "D\xC3\x89" "BUG", "D\xC3\xA9" "bug"},
      {Utf16, "release", "Release"},
  };
  for (const auto& C : Cases) {
    Log.Clear();
    Action->FConfigName = C.ConfigName;
    EXPECT_FALSE(Load("p.csproj", C.Bytes));
    EXPECT_THAT(Errors(), ElementsAre("No Files to compile!"));
    EXPECT_EQ(Action->ConfigSeen, C.Selected);
  }
}

TEST_F(ProjectReaderTest, OutputFileByTarget) {
  struct TCase {
    std::string Settings;
    std::string OutputPath;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"AssemblyName=\"Lib\" OutputType=\"Library\"", "bin\\", "bin/Lib.dll"},
      {"AssemblyName=\"Tool\" OutputType=\"Exe\"", "bin\\", "bin/Tool.exe"},
      {"AssemblyName=\"Mod\" OutputType=\"Module\"", "..\\out", "../out/Mod.dll"},
      // No assembly name: the project file's name.
      {"OutputType=\"WinExe\"", "", "Proj.exe"},
  };
  for (const auto& C : Cases) {
    Log.Clear();
    EXPECT_FALSE(Load("Proj.csproj",
                      VSProject(C.Settings, "<Config Name=\"Debug\" OutputPath=\"" + C.OutputPath + "\"/>", "")));
    EXPECT_THAT(Errors(), ElementsAre("No Files to compile!"));
    EXPECT_EQ(Action->FOutputFile, ExpandFileName(Project + C.Expected)) << C.Settings;
  }
}

TEST_F(ProjectReaderTest, OutputFolderThatCannotBeCreatedStopsTheLoad) {
  Write("bin", "a file where the folder goes");
  EXPECT_FALSE(Load("p.csproj", VSProject("AssemblyName=\"App\"",
                                          "<Config Name=\"Debug\" OutputPath=\"bin\\Debug\\\"/>", "")));
  EXPECT_THAT(Errors(), ElementsAre("Unable to create output directory : " + Project + "bin/Debug/"));
}

// ------------------------------------------------------- Visual Studio: full loads

TEST_F(ProjectReaderTest, VisualStudioFilesAndObjFolder) {
  SKIP_WITHOUT_RESGEN();
  struct TCase {
    std::string ProjectConfig;
    std::string ConfigName;
    std::string ObjDir;
  };
  const TCase Cases[] = {
      {"Debug", "debug", "obj/debug"},
      {"Debug|.NET", "Debug|.NET", "obj/Debug"},
      {"Release|x86", "Release|x86", "obj/x86/Release"},
  };
  const std::string Files = "<File RelPath=\"Main.cs\" BuildAction=\"Compile\"/>\r\n"
                            "<File RelPath=\"Forms\\Form1.cs\" BuildAction=\"Compile\" SubType=\"Form\"/>\r\n"
                            "<File RelPath=\"Common.cs\" Link=\"..\\shared\\Common.cs\" BuildAction=\"Compile\"/>\r\n"
                            "<File RelPath=\"readme.txt\" BuildAction=\"Content\"/>\r\n"
                            "<File RelPath=\"Old.cs\" BuildAction=\"compile\"/>\r\n";
  for (const auto& C : Cases) {
    Action->FConfigName = C.ConfigName;
    ASSERT_TRUE(Load("p.csproj", VSProject("AssemblyName=\"App\"",
                                           "<Config Name=\"" + C.ProjectConfig + "\" OutputPath=\"bin\\\"/>",
                                           Files)))
        << C.ConfigName;
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(fs::is_directory(Project + C.ObjDir)) << C.ConfigName;
    EXPECT_EQ(Action->FFiles, Project + "Main.cs;" + Project + "Forms/Form1.cs;" + ExpandFileName((Root / "shared/Common.cs").string()));
    EXPECT_EQ(Action->OtherSettingsSeen, "VisualStudioProject");
  }
}

TEST_F(ProjectReaderTest, EmbeddedResourcesGoToTheResourceSteps) {
  SKIP_WITHOUT_RESGEN();
  Write("img/logo.bmp", "BM");
  const std::string Compile = "<File RelPath=\"Main.cs\" BuildAction=\"Compile\"/>\r\n";
  ASSERT_TRUE(Load("p.csproj", VSProject("AssemblyName=\"App\"", DebugAndRelease,
                                         Compile + "<File RelPath=\"img\\logo.bmp\" BuildAction=\"EmbeddedResource\"/>")));
  EXPECT_EQ(Action->FResources, Project + "img/logo.bmp");
  EXPECT_EQ(Action->FFiles, Project + "Main.cs");

  // A resource that fails ends the load.
  EXPECT_FALSE(Load("p.csproj", VSProject("AssemblyName=\"App\"", DebugAndRelease,
                                          "<File RelPath=\"gone.bmp\" BuildAction=\"EmbeddedResource\"/>" + Compile)));
  EXPECT_FALSE(Errors().empty());
  EXPECT_EQ(Action->FFiles, "");
}

// What the reader hands to reference resolution: the settings' platform,
// the output folder, the project folder and the Compact Framework folder.
TEST_F(ProjectReaderTest, ReferencesResolvedWithTheProjectsFolders) {
  SKIP_WITHOUT_RESGEN();
  Write("bin/Lib.dll", "MZ");
  Write("../libs/Util.dll", "MZ");
  const std::string Configs = "<Platform Name=\".NET\"/><Config Name=\"Debug\" OutputPath=\"bin\\\"/>";
  const std::string References =
      "<Reference Name=\"System.Data\" AssemblyName=\"System.Data\"/>"
      "<Reference Name=\"Lib\" AssemblyName=\"Lib\" Private=\"True\"/>"
      "<Reference Name=\"Util\" AssemblyName=\"Util\" HintPath=\"..\\libs\\Util.dll\"/>"
      "<Reference Name=\"Device\" AssemblyName=\"Device\" Platform=\"Pocket PC\"/>";
  EXPECT_FALSE(Load("p.csproj", VSProject("AssemblyName=\"App\"", Configs, "", References)));
  EXPECT_THAT(Errors(), ElementsAre("No Files to compile!"));
  EXPECT_EQ(Action->FReferences,
            "System.Data.dll," + Project + "bin/Lib.dll," + ExpandFileName((Root / "libs/Util.dll").string()));

  Action->CompactFramework = true;
  Action->FSDKPath = "/opt/netcf";
  EXPECT_FALSE(Load("p.csproj", VSProject("AssemblyName=\"App\"", "<Config Name=\"Debug\"/>", "",
                                          "<Reference Name=\"System.Data\" AssemblyName=\"System.Data\"/>")));
  EXPECT_EQ(Action->FReferences, "/opt/netcf/System.Data.dll");
}

TEST_F(ProjectReaderTest, OtherSettingsThatFailStopTheLoad) {
  SKIP_WITHOUT_RESGEN();
  Action->OtherSettingsResult = false;
  EXPECT_FALSE(Load("p.vbproj", VSProject("AssemblyName=\"App\"", DebugAndRelease,
                                          "<File RelPath=\"Main.cs\" BuildAction=\"Compile\"/>")));
  EXPECT_THAT(Errors(), ElementsAre("Error loading compiler setttings!"));
}

TEST_F(ProjectReaderTest, ConfigFilesCopiedToTheOutputFolder) {
  SKIP_WITHOUT_RESGEN();
  Write("app.config", "<configuration/>");
  Write("Other.Config", "<configuration/>");
  fs::create_directories(Project + "dir.config");
  const std::string Files = "<File RelPath=\"Main.cs\" BuildAction=\"Compile\"/>";
  const std::string Configs = "<Config Name=\"Debug\" OutputPath=\"bin\\\"/>";
  const std::string Bin = Project + "bin/";

  // Not asked for: nothing copied.
  ASSERT_TRUE(Load("p.csproj", VSProject("AssemblyName=\"Lib\" OutputType=\"Library\"", Configs, Files)));
  EXPECT_FALSE(fs::exists(Bin + "app.config"));

  // A library keeps the name app.config.
  Action->FCopyConfigFiles = true;
  ASSERT_TRUE(Load("p.csproj", VSProject("AssemblyName=\"Lib\" OutputType=\"Library\"", Configs, Files)));
  EXPECT_TRUE(fs::exists(Bin + "app.config"));
  EXPECT_TRUE(fs::exists(Bin + "Other.Config"));
  EXPECT_FALSE(fs::exists(Bin + "dir.config"));
  EXPECT_TRUE(Log.Contains("Copying : app.config to Output Folder : " + Bin));
  EXPECT_TRUE(Log.Contains("Copying : Other.Config to Output Folder : " + Bin));

  // An application's app.config takes the assembly's name.
  Log.Clear();
  ASSERT_TRUE(Load("p.csproj", VSProject("AssemblyName=\"App\" OutputType=\"Exe\"", Configs, Files)));
  EXPECT_TRUE(fs::exists(Bin + "App.exe.config"));
  EXPECT_TRUE(Log.Contains("Copying : app.config to " + Bin + "App.exe.config"));
}

TEST_F(ProjectReaderTest, ConfigFileCopyThatFailsStopsTheLoad) {
  SKIP_WITHOUT_RESGEN();
  Write("app.config", "<configuration/>");
  Write("bin/App.exe.config", "old");
  chmod((Project + "bin/App.exe.config").c_str(), 0444);
  Action->FCopyConfigFiles = true;
  EXPECT_FALSE(Load("p.csproj", VSProject("AssemblyName=\"App\" OutputType=\"Exe\"",
                                          "<Config Name=\"Debug\" OutputPath=\"bin\\\"/>",
                                          "<File RelPath=\"Main.cs\" BuildAction=\"Compile\"/>")));
  EXPECT_THAT(Errors(), ElementsAre("Unable to copy app.config to " + Project +
                                    "bin/App.exe.config : the target is read-only"));
  EXPECT_EQ(ReadFileBytes(Project + "bin/App.exe.config"), "old");
}

// The resource tools' output goes through the action's output handling.
TEST_F(ProjectReaderTest, ToolProcessOutputReachesTheAction) {
  std::shared_ptr<IProcess> Process = Action->Reader.References().NewProjectToolProcess();
  Process->SetExecutable("/bin/sh");
  Process->SetParameters("-c \"echo out; echo err >&2\"");
  EXPECT_EQ(Action->Reader.References().RunProjectTool(*Process), 0);
  EXPECT_THAT(Action->Lines, testing::UnorderedElementsAre("out", "err"));
}

// ------------------------------------------------------- C# Builder

TEST_F(ProjectReaderTest, BorlandRefusals) {
  const std::string Files = "<File FileName=\"Main.cs\" ContainerId=\"CSharpCompiler\"/>";
  ExpectRefusals("p.bdsproj", {
      {"<BorlandProject><CSharp.Personality/></BorlandProject>", "Unable to find Settings node in project document"},
      {BorlandProject("", Files), "Unable to load Config Nodes in project document"},
      {BorlandProject(OptionsSet("Release", ""), Files), "OptionSet : Debug - not found in project file"},
      {BorlandProject(OptionsSet("Debug", ""), ""), "No Files to compile!"},
  });
  ExpectParseError("bad.bdsproj", "<BorlandProject>\n<CSharp.Personality>\n</BorlandProject>\n");
}

TEST_F(ProjectReaderTest, BorlandOptionSetAndOutputFile) {
  Action->FConfigName = "release";
  Action->FFiles = "stale.cs";
  EXPECT_FALSE(Load("Tool.bdsproj",
                    BorlandProject(OptionsSet("Debug", "") +
                                       OptionsSet("Release", Option("TargetName", "Tool") +
                                                                 Option("TargetType", "Console") +
                                                                 Option("OutputDirectory", "bin\\") +
                                                                 Option("Optimization", "True")),
                                   "")));
  EXPECT_THAT(Errors(), ElementsAre("No Files to compile!"));
  EXPECT_EQ(Action->ConfigSeen, "Release");
  EXPECT_TRUE(Action->FOptimize);
  EXPECT_EQ(Action->FOutputFile, Project + "bin/Tool.exe");
  EXPECT_TRUE(fs::is_directory(Project + "bin"));
  EXPECT_EQ(Action->FFiles, "");
  // The C# Builder reader leaves these seams alone.
  EXPECT_EQ(Action->SettingsSeen, "");
  EXPECT_EQ(Action->OtherSettingsSeen, "");

  // No output directory and no target name: the project's folder and name.
  EXPECT_FALSE(Load("Tool.bdsproj", BorlandProject(OptionsSet("Release", ""), "")));
  EXPECT_EQ(Action->FOutputFile, Project + "Tool.dll");
}

TEST_F(ProjectReaderTest, BorlandFilesByContainer) {
  SKIP_WITHOUT_RESGEN();
  const std::string Files = "<File FileName=\"Main.cs\" ContainerId=\"CSharpCompiler\"/>\r\n"
                            "<File FileName=\"Forms\\Form1.cs\" ContainerId=\"CSharpCompiler\"/>\r\n"
                            "<File FileName=\"System.Windows.Forms\" ContainerId=\"DotNetAssemblyCompiler\"/>\r\n"
                            "<File FileName=\"..\\lib\\Util.DLL\" ContainerId=\"DotNetAssemblyCompiler\"/>\r\n"
                            "<File FileName=\"img\\logo.PNG\" ContainerId=\"PNG\"/>\r\n"
                            "<File FileName=\"app.ico\" ContainerId=\"Icon\"/>\r\n"
                            "<File FileName=\"notes.txt\" ContainerId=\"Text\"/>\r\n"
                            "<File FileName=\"Other.cs\" ContainerId=\"csharpcompiler\"/>\r\n";
  ASSERT_TRUE(Load("p.bdsproj", BorlandProject(OptionsSet("Debug", ""), Files)));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Action->FFiles, Project + "Main.cs;" + Project + "Forms/Form1.cs");
  EXPECT_EQ(Action->FReferences, "System.Windows.Forms.dll,../lib/Util.DLL");
  EXPECT_EQ(Action->FResources, Project + "img/logo.PNG," + Project + "app.ico");
  EXPECT_TRUE(fs::is_directory(Project + "obj/Debug"));
}

} // namespace
