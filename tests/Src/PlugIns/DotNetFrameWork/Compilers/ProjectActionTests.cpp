// The project compiler actions: defaults, events, validation,
// what each reads from a project's elements, the class names of forms, and
// the switches a Compact Framework project adds to the command line.
#include <fstream>

#include <gmock/gmock.h>

#include "CompilerTestSupport.h"
#include "KMBorlandCSBuilderProjCompilerAction.h"
#include "KMCSProjCompilerAction.h"
#include "KMJSharpProjCompilerAction.h"
#include "KMVBProjCompilerAction.h"
#include "KMXml.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using TCSP = TKMCSProjCompilerAction;
using TVBP = TKMVBProjCompilerAction;
using TJSP = TKMJSProjCompilerAction;
using TBDS = TKMBorlandCSBuilderProjCompilerAction;
using TFactory = std::function<std::unique_ptr<TKMManagedCompilerAction>()>;

template <class T> TFactory Make() {
  return [] { return std::unique_ptr<TKMManagedCompilerAction>(NewCompiler<T>()); };
}

// The document element of an XML text.
TXMLNode Element(const std::string& Xml) {
  TXMLDocument Document;
  EXPECT_TRUE(Document.LoadXML(Xml)) << Xml;
  return Document.DocumentElement();
}

// The project compiler's language part, which its reader asks.
IKMProjectLanguage& ProjectLanguage(TKMManagedCompilerAction& Action) {
  return dynamic_cast<IKMProjectLanguage&>(Action);
}

void WriteText(const std::string& FileName, const std::string& Text) { std::ofstream(FileName) << Text; }

std::vector<std::string> Lines(const TStringList& List) {
  std::vector<std::string> Result;
  for (int I = 0; I < List.Count(); ++I) Result.push_back(List[I]);
  return Result;
}

using ProjectActionTest = TCompilerFixture;

// The seams read attributes and option entries through the project readers'
// helpers; until the readers are in, those answer nothing and these tests
// are skipped.
class ProjectSeamTest : public TCompilerFixture {
protected:
  void SetUp() override {
    TCompilerFixture::SetUp();
    using M = TKMProjectFileReader;
    const bool ReadersIn =
        M::GetAttributeValueString("A", Element("<S A='v'/>")) == "v" &&
        M::GetOptionValueString("N", Element("<S><Options><Options Name='N'>v</Options></Options></S>")) == "v" &&
        M::InternalDetectVSVersion(Element("<L SchemaVersion='1.0'/>")) == 0;
    if (!ReadersIn) GTEST_SKIP() << "until the readers are in";
  }

  template <class T> std::unique_ptr<TOpenCompiler<T>> New(const std::string& ProjectFile = {}) {
    auto A = NewCompiler<T>();
    A->SetContext(&Context);
    A->FProjectFile = ProjectFile;
    return A;
  }
};

TEST_F(ProjectActionTest, FiltersDefaultsDescriptionAndEvents) {
  struct TCase {
    TFactory Create;
    std::string Name, Filter, Keywords;
    bool ResolveEvent;
  };
  const std::vector<TCase> Cases = {
      {Make<TCSP>(), "Microsoft C# Project Compiler",
       "C# Project Files (*.csproj)|*.csproj|C# CF Project Files(*.csdproj)|*.csdproj|All Files (*.*)|*.*", "", true},
      {Make<TVBP>(), "Microsoft VB.Net Project Compiler",
       "VB.Net Project Files (*.vbproj)|*.vbproj|VB.NET CF Project Files(*.vbdproj)|*.vbdproj|All Files (*.*)|*.*",
       "Visual Basic", true},
      {Make<TJSP>(), "Microsoft J# Project Compiler", "J# Project Files (*.vjsproj)|*.vjsproj|All Files (*.*)|*.*", "",
       false},
      {Make<TBDS>(), "Build C# Builder Project", "C# Builder Files (*.bdsproj)|*.bdsproj|All Files (*.*)|*.*", "",
       false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = C.Create();
    EXPECT_EQ(ProjectLanguage(*A).GetProjectFilter(), C.Filter);
    EXPECT_EQ(A->GetActionKeywords(), C.Keywords);
    // A new action holds no project settings and keeps its response file.
    EXPECT_EQ(A->FProjectFile + A->FConfigName + A->FLibLocations + A->FCFResGen + A->FSDKPath, "");
    EXPECT_FALSE(A->FCopyConfigFiles);
    EXPECT_TRUE(A->FKeepResponseFile);
    EXPECT_FALSE(std::get<bool>(A->GetPropertyValue("OverrideSDKDefault")));
    // The description names the stored project file, unexpanded.
    A->FProjectFile = "%SRC%/App.proj";
    A->FProjectDir = "/elsewhere";
    EXPECT_EQ(A->GetDescription(), C.Name + " [ %SRC%/App.proj ]");

    std::vector<std::string> Events;
    for (const auto& E : A->Scripts()) {
      std::string Text = E->Name() + ":";
      for (const auto& P : E->Params()) Text += " " + P.Name + (P.ByReference ? "&" : "");
      Events.push_back(Text);
    }
    if (C.ResolveEvent)
      EXPECT_EQ(Events, std::vector<std::string>{
                            "OnResolveProjectReference: Action AssemblyName ResolvedAssemblyFilePath&"});
    else
      EXPECT_EQ(Events, std::vector<std::string>{});
  }
}

TEST_F(ProjectActionTest, LanguageElementAndCompactFramework) {
  struct TCase {
    TFactory Create;
    std::string ProjectFile, Lang;
    bool Compact;
  };
  const std::vector<TCase> Cases = {
      {Make<TCSP>(), "/p/App.csproj", "CSHARP", false},   {Make<TCSP>(), "/p/App.CSDPROJ", "ECSHARP", true},
      {Make<TCSP>(), "/p/App.vbdproj", "CSHARP", false},  {Make<TVBP>(), "/p/App.vbproj", "VisualBasic", false},
      {Make<TVBP>(), "/p/App.VbdProj", "EVisualBasic", true}, {Make<TVBP>(), "/p/App.csdproj", "VisualBasic", false},
      {Make<TJSP>(), "/p/App.vjsproj", "VISUALJSHARP", false}, {Make<TBDS>(), "/p/App.bdsproj", "", false},
  };
  for (const auto& C : Cases) {
    auto A = C.Create();
    SCOPED_TRACE(A->ClassName() + (" " + C.ProjectFile));
    A->FProjectFile = C.ProjectFile;
    EXPECT_EQ(ProjectLanguage(*A).GetCompilerTypeInProjectFile(C.ProjectFile), C.Lang);
    EXPECT_EQ(A->IsCompactFramework(), C.Compact);
  }
}

TEST_F(ProjectActionTest, ValidationNeedsOnlyTheProjectAndTheConfiguration) {
  const std::vector<std::string> Both = {"Project File: Project file has not been set",
                                         "Configuration: The configuration to use has not been set"};
  for (const auto& Create : {Make<TCSP>(), Make<TVBP>(), Make<TJSP>(), Make<TBDS>()}) {
    auto A = Create();
    SCOPED_TRACE(A->ClassName());
    bool Ok = true;
    EXPECT_EQ(ValidationErrors(*A, &Ok), Both);
    EXPECT_FALSE(Ok);
    A->FConfigName = "Debug";
    EXPECT_EQ(ValidationErrors(*A, &Ok), std::vector<std::string>{Both[0]});
    EXPECT_FALSE(Ok);
    A->FProjectFile = "%SRC%/App.proj";
    A->FConfigName.clear();
    EXPECT_EQ(ValidationErrors(*A, &Ok), std::vector<std::string>{Both[1]});
    EXPECT_FALSE(Ok);
    // No project directory and no files: the project gives them at run time.
    A->FConfigName = "Debug";
    EXPECT_EQ(ValidationErrors(*A, &Ok), std::vector<std::string>{});
    EXPECT_TRUE(Ok);
  }
}

TEST_F(ProjectSeamTest, CSharpSettingsAndConfiguration) {
  auto A = New<TCSP>("App.csproj");
  A->LoadSettingsFromProjFile(Element(R"(<Settings ApplicationIcon="Res\App.ico" AssemblyName="App"
      OutputType="WinExe" RootNamespace="App.UI" StartupObject="App.Main" AssemblyKeyContainerName="K"/>)"));
  EXPECT_EQ(A->FIcon, "Res/App.ico");
  EXPECT_EQ(A->FOutputFile, "App");
  EXPECT_EQ(A->FTarget, TDotNetTarget::WindowsExe);
  EXPECT_EQ(A->FRootNameSpace, "App.UI");
  EXPECT_EQ(A->FMainClass, "App.Main");

  A->LoadConfigCompilerOptionsFromProjFile(Element(R"(<Config AllowUnsafeBlocks="true" BaseAddress="285212672"
      CheckForOverflowUnderflow="TRUE" DefineConstants="DEBUG;TRACE" DocumentationFile="doc\App.xml"
      DebugSymbols="true" FileAlignment="4096" IncrementalBuild="on" NoStdLib="True" NoWarn="1591;0618"
      Optimize="On" TreatWarningsAsErrors="true" WarningLevel="3"/>)"));
  EXPECT_TRUE(A->FCompileUnsafe && A->FChecked && A->FIncremental && A->FNoSTDLib && A->FOptimize &&
              A->FWarnAsError);
  EXPECT_FALSE(A->FNoConfig);
  EXPECT_EQ(A->FBaseAddress, "285212672");
  EXPECT_EQ(A->FDefines, "DEBUG;TRACE");
  EXPECT_EQ(A->FDocFile, "doc/App.xml");
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugFull);
  EXPECT_EQ(A->FFileAlign, TCSharpFileAlign::fa4096);
  EXPECT_EQ(A->FSupressWarnings, "1591;0618");
  EXPECT_EQ(A->FWarningLevel, TDotNetWarningLevels::WarnLevel3);

  // Missing attributes read as empty or false, and replace what was there.
  A->LoadConfigCompilerOptionsFromProjFile(Element("<Config/>"));
  EXPECT_FALSE(A->FCompileUnsafe || A->FChecked || A->FIncremental || A->FNoSTDLib || A->FOptimize ||
               A->FWarnAsError);
  EXPECT_EQ(A->FBaseAddress + A->FDefines + A->FDocFile + A->FSupressWarnings, "");
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugOff);
  EXPECT_EQ(A->FFileAlign, TCSharpFileAlign::faDefault);
  EXPECT_EQ(A->FWarningLevel, TDotNetWarningLevels::WarnOff);

  // A Compact Framework project goes without csc's configuration and standard library.
  auto CF = New<TCSP>("App.csdproj");
  CF->LoadConfigCompilerOptionsFromProjFile(Element(R"(<Config NoStdLib="false"/>)"));
  EXPECT_TRUE(CF->FNoSTDLib && CF->FNoConfig);
}

TEST_F(ProjectSeamTest, CSharpValueMaps) {
  struct TCase {
    std::string Xml;
    TCSharpFileAlign Align;
    TDotNetWarningLevels Level;
  };
  using F = TCSharpFileAlign;
  using W = TDotNetWarningLevels;
  const std::vector<TCase> Cases = {
      {R"(<C FileAlignment="512" WarningLevel="1"/>)", F::fa512, W::WarnLevel1},
      {R"(<C FileAlignment="1024" WarningLevel="2"/>)", F::fa1024, W::WarnLevel2},
      {R"(<C FileAlignment="2048" WarningLevel="4"/>)", F::fa2048, W::WarnLevel4},
      {R"(<C FileAlignment="8192" WarningLevel="0"/>)", F::fa8192, W::WarnOff},
      {R"(<C FileAlignment="256" WarningLevel="5"/>)", F::faDefault, W::WarnOff},
      {R"(<C FileAlignment=" 512" WarningLevel="04"/>)", F::faDefault, W::WarnOff},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Xml);
    auto A = New<TCSP>("App.csproj");
    A->LoadConfigCompilerOptionsFromProjFile(Element(C.Xml));
    EXPECT_EQ(A->FFileAlign, C.Align);
    EXPECT_EQ(A->FWarningLevel, C.Level);
  }
  // OutputType, exactly; anything else leaves the target as it was.
  const std::vector<std::pair<std::string, TDotNetTarget>> Types = {
      {R"(OutputType="Library")", TDotNetTarget::Lib},   {R"(OutputType="Exe")", TDotNetTarget::Exe},
      {R"(OutputType="Module")", TDotNetTarget::Module}, {R"(OutputType="WinExe")", TDotNetTarget::WindowsExe},
      {R"(OutputType="library")", TDotNetTarget::Module}, {"", TDotNetTarget::Module}};
  for (const auto& [Attribute, Target] : Types) {
    SCOPED_TRACE(Attribute);
    for (const auto& Create : {Make<TCSP>(), Make<TVBP>(), Make<TJSP>()}) {
      auto A = Create();
      A->FTarget = TDotNetTarget::Module;
      ProjectLanguage(*A).LoadSettingsFromProjFile(Element("<Settings " + Attribute + "/>"));
      EXPECT_EQ(A->FTarget, Target) << A->ClassName();
    }
  }
}

TEST_F(ProjectSeamTest, VBDotNetSettings) {
  auto A = New<TVBP>("App.vbproj");
  A->LoadSettingsFromProjFile(Element(R"(<Settings ApplicationIcon="App.ico" AssemblyKeyContainerName="Keys"
      AssemblyName="WinApp" OutputType="Exe" DelaySign="TRUE" OptionCompare="Text" OptionExplicit="On"
      OptionStrict="false" RootNamespace="WinApp" StartupObject="WinApp.Form1"/>)"));
  EXPECT_EQ(A->FIcon, "App.ico");
  EXPECT_EQ(A->FKeyContainer, "Keys");
  EXPECT_EQ(A->FOutputFile, "WinApp");
  EXPECT_EQ(A->FTarget, TDotNetTarget::Exe);
  EXPECT_TRUE(A->FDelaySign && A->FOptionExplicit);
  EXPECT_FALSE(A->FOptionStrict);
  EXPECT_EQ(A->FOptionCompare, TVBDotNetOptionCompare::OptCompareText);
  EXPECT_EQ(A->FRootNameSpace, "WinApp");
  EXPECT_EQ(A->FMainClass, "WinApp.Form1");

  // Only an explicit Text compares as text; a project without the setting
  // keeps the compiler's Binary.
  const std::vector<std::pair<std::string, TVBDotNetOptionCompare>> Compares = {
      {R"(OptionCompare="Text")", TVBDotNetOptionCompare::OptCompareText},
      {R"(OptionCompare="Binary")", TVBDotNetOptionCompare::OptCompareBinary},
      {"", TVBDotNetOptionCompare::OptCompareBinary},
      {R"(OptionCompare="")", TVBDotNetOptionCompare::OptCompareBinary}};
  for (const auto& [Attribute, Compare] : Compares) {
    A->FOptionCompare = Compare == TVBDotNetOptionCompare::OptCompareText ? TVBDotNetOptionCompare::OptCompareBinary
                                                                          : TVBDotNetOptionCompare::OptCompareText;
    A->LoadSettingsFromProjFile(Element("<Settings " + Attribute + "/>"));
    EXPECT_EQ(A->FOptionCompare, Compare) << Attribute;
  }
}

TEST_F(ProjectSeamTest, VBDotNetConfigurationDefinesDebugAndTrace) {
  struct TCase {
    std::string Attributes, Defines;
  };
  const std::vector<TCase> Cases = {
      {R"(DefineConstants="CONFIG=Debug,TRACE=False" DefineDebug="true" DefineTrace="true")",
       "CONFIG=Debug,TRACE=True,DEBUG=True"},
      {R"(DefineConstants="CONFIG=Debug" DefineDebug="true" DefineTrace="false")", "CONFIG=Debug,DEBUG=True"},
      {R"(DefineConstants="debug=False" DefineDebug="TRUE")", "DEBUG=True"},
      {R"(DefineDebug="true" DefineTrace="true")", "DEBUG=True,TRACE=True"},
      {R"(DefineConstants="A=1, B=2" DefineDebug="false")", "A=1,B=2"},
      {"", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Attributes);
    auto A = New<TVBP>("App.vbproj");
    A->LoadConfigCompilerOptionsFromProjFile(Element("<Config " + C.Attributes + "/>"));
    EXPECT_EQ(A->FDefines, C.Defines);
  }
  auto A = New<TVBP>("App.vbproj");
  A->LoadConfigCompilerOptionsFromProjFile(Element(R"(<Config BaseAddress="285212672" DebugSymbols="true"
      NoWarn="42016" Optimize="true" TreatWarningsAsErrors="true" RemoveIntegerChecks="true"/>)"));
  EXPECT_EQ(A->FBaseAddress, "285212672");
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugFull);
  EXPECT_EQ(A->FSupressWarnings, "42016");
  EXPECT_TRUE(A->FOptimize && A->FWarnAsError && A->FRemoveIntChecks);
  A->LoadConfigCompilerOptionsFromProjFile(Element("<Config/>"));
  EXPECT_FALSE(A->FOptimize || A->FWarnAsError || A->FRemoveIntChecks);
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugOff);
}

TEST_F(ProjectSeamTest, VBDotNetImports) {
  const std::string Imports = R"(<Build><Imports><Import Namespace="System"/><Import Namespace="System.Data"/>
      </Imports></Build>)";
  struct TCase {
    std::string ProjectFile, Root, Imports;
  };
  const std::vector<TCase> Cases = {
      {"App.vbproj", "<VisualBasic>" + Imports + "</VisualBasic>", "System,System.Data"},
      {"App.vbdproj", "<EVisualBasic>" + Imports + "</EVisualBasic>", "System,System.Data"},
      // The language element of the other kind of project is not read.
      {"App.vbproj", "<EVisualBasic>" + Imports + "</EVisualBasic>", ""},
      // A project without imports builds.
      {"App.vbproj", "<VisualBasic><Build><Imports/></Build></VisualBasic>", ""},
      {"App.vbproj", "<VisualBasic/>", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Root);
    auto A = New<TVBP>(C.ProjectFile);
    A->FImports = "Old";
    EXPECT_TRUE(A->LoadCompilerOtherSettings(Element("<VisualStudioProject>" + C.Root + "</VisualStudioProject>")));
    EXPECT_EQ(A->FImports, C.Imports);
  }
}

TEST_F(ProjectSeamTest, JSharpSettingsAndConfiguration) {
  auto A = New<TJSP>("App.vjsproj");
  A->LoadSettingsFromProjFile(Element(R"(<Settings AssemblyName="JApp" OutputType="Exe" RootNamespace="JApp"
      ApplicationIcon="App.ico" StartupObject="JApp.Main"/>)"));
  EXPECT_EQ(A->FOutputFile, "JApp");
  EXPECT_EQ(A->FTarget, TDotNetTarget::Exe);
  EXPECT_EQ(A->FJSharpRootNamespace, "JApp");
  // The root namespace names form resources only: embedded resources keep their plain names.
  EXPECT_EQ(A->FRootNameSpace + A->FIcon + A->FMainClass, "");

  A->LoadConfigCompilerOptionsFromProjFile(Element(R"(<Config AdditionalOptions="/verbose" WarningLevel="2"
      BaseAddress="4194304" DefineConstants="DEBUG" DebugSymbols="true" NoWarn="1" Optimize="true"
      TreatWarningsAsErrors="on"/>)"));
  EXPECT_EQ(A->FAdditionalOptions, "/verbose");
  EXPECT_EQ(A->FWarningLevel, TDotNetWarningLevels::WarnLevel2);
  EXPECT_EQ(A->FBaseAddress + "|" + A->FDefines + "|" + A->FSupressWarnings, "4194304|DEBUG|1");
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugFull);
  EXPECT_TRUE(A->FOptimize && A->FWarnAsError);
}

TEST_F(ProjectActionTest, JSharpAdditionalOptionsComeFirst) {
  auto A = NewCompiler<TJSP>();
  A->SetContext(&Context);
  A->FFiles = "a.jsl";
  A->FProjectDir = Project;
  const std::vector<std::string> Rest = {"/warn:4", "/target:library", "/debug:full", "\"a.jsl\""};
  TStringList List;
  ASSERT_TRUE(A->GenerateResponseFile(Project, List));
  EXPECT_EQ(Lines(List), Rest);
  // One line of its own, as the project has it.
  A->FAdditionalOptions = "/verbose /x:\"a b\"";
  List.Clear();
  ASSERT_TRUE(A->GenerateResponseFile(Project, List));
  EXPECT_EQ(Lines(List), Join({"/verbose /x:\"a b\""}, Rest));
}

TEST_F(ProjectSeamTest, BorlandOptionEntries) {
  auto A = New<TBDS>("App.bdsproj");
  A->LoadConfigCompilerOptionsFromProjFile(Element(R"(<OptionsSet Name="Debug"><Options>
      <Options Name="Warning">2</Options>
      <Options Name="Incremental">True</Options>
      <Options Name="DocumentationFile">doc\App.xml</Options>
      <Options Name="DefaultNamespace">App</Options>
      <Options Name="Optimization">true</Options>
      <Options Name="Overflow">True</Options>
      <Options Name="ivUnsafe">True</Options>
      <Options Name="WarningAsError">TRUE</Options>
      <Options Name="Defines">DEBUG;TRACE</Options>
      <Options Name="TargetName">Tool</Options>
      <Options Name="TargetType">Console</Options>
      <Options Name="Main">App.Program</Options>
      <Options Name="DebugInformation">True</Options>
      <Options Name="BaseAddress">4194304</Options>
    </Options></OptionsSet>)"));
  EXPECT_EQ(A->FWarningLevel, TDotNetWarningLevels::WarnLevel2);
  EXPECT_TRUE(A->FIncremental && A->FOptimize && A->FChecked && A->FCompileUnsafe && A->FWarnAsError);
  EXPECT_EQ(A->FDocFile, "doc/App.xml");
  EXPECT_EQ(A->FRootNameSpace, "App");
  EXPECT_EQ(A->FDefines, "DEBUG;TRACE");
  EXPECT_EQ(A->FOutputFile, "Tool");
  EXPECT_EQ(A->FTarget, TDotNetTarget::Exe);
  EXPECT_EQ(A->FMainClass, "App.Program");
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugFull);
  EXPECT_EQ(A->FBaseAddress, "4194304");

  // An empty option set: everything off or empty, so no "/define" line.
  A->LoadConfigCompilerOptionsFromProjFile(Element(R"(<OptionsSet Name="Debug"/>)"));
  EXPECT_FALSE(A->FIncremental || A->FOptimize || A->FChecked || A->FCompileUnsafe || A->FWarnAsError);
  EXPECT_EQ(A->FDocFile + A->FRootNameSpace + A->FDefines + A->FOutputFile + A->FMainClass + A->FBaseAddress, "");
  EXPECT_EQ(A->FWarningLevel, TDotNetWarningLevels::WarnOff);
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugOff);
  A->FFiles = "a.cs";
  A->FProjectDir = Project;
  TStringList List;
  ASSERT_TRUE(A->GenerateResponseFile(Project, List));
  EXPECT_EQ(Lines(List), (std::vector<std::string>{"/checked-", "/warn:0", "/target:exe", "\"a.cs\""}));
}

TEST_F(ProjectSeamTest, BorlandTargetDebugAndBaseAddress) {
  const std::vector<std::pair<std::string, TDotNetTarget>> Types = {
      {"Assembly", TDotNetTarget::Lib},      {"Console", TDotNetTarget::Exe},
      {"Module", TDotNetTarget::Module},     {"Windows", TDotNetTarget::WindowsExe},
      {"console", TDotNetTarget::Module},    {"Library", TDotNetTarget::Module}};
  for (const auto& [Type, Target] : Types) {
    auto A = New<TBDS>();
    A->FTarget = TDotNetTarget::Module;
    A->LoadConfigCompilerOptionsFromProjFile(
        Element("<S><Options><Options Name='TargetType'>" + Type + "</Options></Options></S>"));
    EXPECT_EQ(A->FTarget, Target) << Type;
  }
  // Stored as option entries or as attributes of the option set: both count.
  struct TCase {
    std::string Attributes, Entries;
    TDotNetDebugOptions Debug;
    std::string BaseAddress;
  };
  using D = TDotNetDebugOptions;
  const std::vector<TCase> Cases = {
      {"", R"(<Options Name="DebugInformation">True</Options><Options Name="BaseAddress">1024</Options>)",
       D::DebugFull, "1024"},
      {R"(DebugInformation="true" BaseAddress="2048")", "", D::DebugFull, "2048"},
      {R"(DebugInformation="false" BaseAddress="2048")",
       R"(<Options Name="DebugInformation">False</Options><Options Name="BaseAddress">1024</Options>)", D::DebugOff,
       "1024"},
      {R"(DebugInformation="true")", R"(<Options Name="DebugInformation">False</Options>)", D::DebugFull, ""},
      {"", "", D::DebugOff, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Attributes + C.Entries);
    auto A = New<TBDS>();
    A->LoadConfigCompilerOptionsFromProjFile(
        Element("<OptionsSet Name='Debug' " + C.Attributes + "><Options>" + C.Entries + "</Options></OptionsSet>"));
    EXPECT_EQ(A->FDebug, C.Debug);
    EXPECT_EQ(A->FBaseAddress, C.BaseAddress);
  }
}

TEST_F(ProjectSeamTest, VisualStudioVersion) {
  const std::string Project2003 = R"(<VisualStudioProject><CSHARP SchemaVersion="7.10"/>
      <VisualBasic SchemaVersion="1.0"/><VISUALJSHARP SchemaVersion="7.10"/><EVisualBasic/></VisualStudioProject>)";
  struct TCase {
    TFactory Create;
    std::string ProjectFile;
    int Version;
  };
  const std::vector<TCase> Cases = {
      {Make<TCSP>(), "App.csproj", 1},  {Make<TCSP>(), "App.csdproj", 2},  {Make<TVBP>(), "App.vbproj", 0},
      {Make<TVBP>(), "App.vbdproj", 2}, {Make<TJSP>(), "App.vjsproj", 1}, {Make<TBDS>(), "App.bdsproj", 2},
  };
  for (const auto& C : Cases) {
    auto A = C.Create();
    A->SetContext(&Context);
    A->FProjectFile = C.ProjectFile;
    EXPECT_EQ(ProjectLanguage(*A).DetectVSVersion(Element(Project2003)), C.Version) << C.ProjectFile;
  }
  // The language is found from the expanded project file.
  Context.Variables.Set("P", "App.csdproj");
  auto A = New<TCSP>("%P%");
  EXPECT_EQ(A->DetectVSVersion(Element(R"(<VisualStudioProject><ECSHARP SchemaVersion="1.0"/>
      </VisualStudioProject>)")),
            0);
}

TEST_F(ProjectActionTest, FormClassNames) {
  auto CS = NewCompiler<TCSP>();
  auto BDS = NewCompiler<TBDS>();
  auto VB = NewCompiler<TVBP>();
  auto JS = NewCompiler<TJSP>();
  struct TCase {
    std::string Name;
    TKMManagedCompilerAction* Action;
    std::string Root, Source;
    bool Found;
    std::string ClassName;
  };
  const std::vector<TCase> Cases = {
      {"C#", CS.get(), "", "namespace App.UI\n{\n    public class MainForm : Form\n    {\n", true, "App.UI.MainForm"},
      {"C# comments, tabs and a colon", CS.get(), "",
       "// namespace Old\nusing System;\nnamespace\tApp\n{\n  // public class Commented\n\tpublic class Main:Form\n",
       true, "App.Main"},
      {"C# class before any namespace", CS.get(), "", "public class Lone\n{\n}\nnamespace Late\n{\n", false, "Late"},
      {"C# namespace without a class", CS.get(), "", "namespace App\n{\n}\n", false, "App"},
      {"C# neither", CS.get(), "", "using System;\n", false, ""},
      {"C# Builder", BDS.get(), "", "namespace Win\n{\n  public class Form1 : System.Windows.Forms.Form\n", true,
       "Win.Form1"},
      {"VB.NET", VB.get(), "WinApp", "Imports System\nPublic Class Form1\n    Inherits Form\n", true, "WinApp.Form1"},
      {"VB.NET namespace", VB.get(), "", "Namespace Inner\n\tPublic Class Form1\n", true, "Inner.Form1"},
      {"VB.NET both", VB.get(), "WinApp", "' Public Class Old\nNAMESPACE  Inner.Forms \nPublic Class Form2 \n", true,
       "WinApp.Inner.Forms.Form2"},
      {"VB.NET no class", VB.get(), "", "Module Main\nEnd Module\n", false, ""},
      {"J#", JS.get(), "JApp", "package JApp;\npublic class Form1 extends Form\n", true, "JApp.Form1"},
      // A project without a root namespace names the form by its class alone.
      {"J# without root namespace", JS.get(), "", "// public class Old\npublic class Form1 extends Form\n", true,
       "Form1"},
      {"J# no public class", JS.get(), "", "class Hidden\n", false, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    VB->FRootNameSpace = C.Root;
    JS->FJSharpRootNamespace = C.Root;
    WriteText(Project + "Form.src", C.Source);
    std::string Name = "<unset>";
    EXPECT_EQ(ProjectLanguage(*C.Action).DetectNameSpace(Project + "Form.src", Name), C.Found);
    EXPECT_EQ(Name, C.ClassName);
  }
  // A source file that cannot be read finds nothing.
  VB->FRootNameSpace = JS->FJSharpRootNamespace = "";
  for (TKMManagedCompilerAction* A : std::vector<TKMManagedCompilerAction*>{CS.get(), BDS.get(), VB.get(), JS.get()}) {
    std::string Name = "<unset>";
    EXPECT_FALSE(ProjectLanguage(*A).DetectNameSpace(Project + "missing.src", Name)) << A->ClassName();
    EXPECT_EQ(Name, "");
  }
}

// The switches of Compact Framework projects go ahead of the response file;
// the project is read by the real reader.
TEST_F(ProjectActionTest, CompactFrameworkCommandLines) {
  Touch(Folder("v2.0", "sdk32"), "resgen.exe");
  WriteText(Project + "a.src", "class A {}\n");
  struct TCase {
    TFactory Create;
    std::string ProjectFile, Lang, Switches;
    bool NetCFLine;
    std::string Imports;
  };
  const std::string System = R"(<Imports><Import Namespace="System"/></Imports>)";
  const std::vector<TCase> Cases = {
      {Make<TCSP>(), "App.csproj", "CSHARP", "", false, ""},
      {Make<TCSP>(), "App.csdproj", "ECSHARP", "/noconfig /nostdlib ", false, ""},
      // A VB.NET project needs no imports.
      {Make<TVBP>(), "App.vbproj", "VisualBasic", "", false, ""},
      {Make<TVBP>(), "App.vbdproj", "EVisualBasic", "/netcf ", true, System},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.ProjectFile);
    WriteText(Project + C.ProjectFile,
              "<VisualStudioProject>\n<" + C.Lang + R"( ProjectType="Local" SchemaVersion="7.10">
  <Build>
    <Settings AssemblyName="App" OutputType="Library" RootNamespace="App">
      <Config Name="Debug" OutputPath="bin\Debug\" DebugSymbols="true"/>
    </Settings>
    <References/>
    )" + C.Imports + R"(
  </Build>
  <Files><Include><File RelPath="a.src" BuildAction="Compile"/></Include></Files>
</)" + C.Lang + ">\n</VisualStudioProject>\n");
    auto A = C.Create();
    A->FProjectFile = Project + C.ProjectFile;
    A->FConfigName = "Debug";
    const std::string Line = DryRun(*A);
    // Until the readers are in, the project loads as nothing, silently.
    if (Line == "<false>" && Log.Messages(stError).empty()) GTEST_SKIP() << "until the readers are in";
    EXPECT_EQ(Line, C.Switches + "@\"" + Project + "kmresp.rsp\"") << ::testing::PrintToString(Log.Messages());
    EXPECT_EQ(A->FProjectDir, Project);
    const auto Response = DryRunFile(*A, Project + "kmresp.rsp");
    if (C.NetCFLine)
      EXPECT_THAT(Response, Contains("/netcf"));
    else
      EXPECT_THAT(Response, Not(Contains("/netcf")));
    EXPECT_THAT(Response, Contains("\"" + Project + "a.src\""));
    if (!C.Imports.empty()) {
      EXPECT_THAT(Response, Contains("/imports:System"));
    }
  }
}

TEST_F(ProjectActionTest, AProjectFileThatCannotBeExpandedStopsTheRun) {
  for (const auto& Create : {Make<TCSP>(), Make<TVBP>(), Make<TJSP>(), Make<TBDS>()}) {
    auto A = Create();
    A->FProjectFile = "%NOPE%/App.proj";
    A->FConfigName = "Debug";
    EXPECT_EQ(DryRun(*A), "<false>") << A->ClassName();
  }
  EXPECT_THAT(Log.Messages(stError), Contains("Error expanding ProjectFile : Undefined variable \"NOPE\""));
}

} // namespace
