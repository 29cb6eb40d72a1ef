// References and resources of the project reader: assembly, project and COM
// references (tlbimp and aximp stood in by kmfaketool), primary interop
// assemblies from a .reg registry, .resx through Mono's resgen, .licx
// through Mono's lc, and the refusal of values that cannot be passed safely.
#include <gmock/gmock.h>

#include <chrono>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CompilerTestSupport.h"
#include "KMCommandLineBuilder.h"
#include "KMProjectFileReader.h"
#include "KMXml.h"
#include "Registry.h"
#include "RtlPaths.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string MonoDir = "/usr/lib/mono/4.5/";
const std::string LibGuid = "{5A000000-0000-0000-0000-000000000001}";
const std::string AxGuid = "{EAB22AC0-30C1-11CF-A7EB-0000C05BAE0B}";
const std::string PiaGuid = "{00062FFF-0000-0000-C000-000000000046}";

// A project compiler as the languages make one: the reference event, the
// Compact Framework switch and the form class names are the test's.
class TProjectCompiler : public TKMManagedCompilerAction, public IKMProjectLanguage {
  KM_DECLARE_CLASS(TProjectCompiler)
  std::string GetDotNetTool() const override { return "tool.exe"; }
  std::string GetProjectFilter() const override { return {}; }
  std::string GetCompilerTypeInProjectFile(const std::string&) const override { return {}; }
  void AddScripts() override { RegisterScriptEvent("OnResolveProjectReference"); }
  bool IsCompactFramework() const override { return CompactFramework; }
  void OnStdOutData(IProcess& Process, std::string_view Data) override {
    if (WhileToolRuns) WhileToolRuns(Process);
    TKMManagedCompilerAction::OnStdOutData(Process, Data);
  }
  // Known sources give their class; others leave a partial name and fail.
  bool DetectNameSpace(const std::string& Source, std::string& Name) override {
    const auto It = Classes.find(ExtractFileName(Source));
    Name = It == Classes.end() ? PartialName : It->second;
    return It != Classes.end();
  }

public:
  bool CompactFramework = false;
  std::map<std::string, std::string> Classes;
  std::string PartialName;
  // Called with a tool's process on each piece of its output.
  std::function<void(IProcess&)> WhileToolRuns;
  TKMProjectFileReader Reader{*this, *this};
};

// One element of a project file.
TXMLNode Element(const std::string& Xml) {
  TXMLDocument Doc;
  EXPECT_TRUE(Doc.LoadXML(Xml)) << Xml;
  return Doc.DocumentElement();
}

class ProjectReferenceTest : public TCompilerFixture {
protected:
  void SetUp() override {
    TCompilerFixture::SetUp();
    Sdk = Folder("v2.0", "sdk32");
    Output = Project + "bin/Debug/";
    Obj = Project + "obj/Debug/";
    fs::create_directories(Output);
    Ctx.VSVersion = 1;
    Ctx.OutputPath = Output;
    Ctx.ProjectPath = Project;
    Action = NewAction<TProjectCompiler>();
    Action->SetContext(&Context);
    Process = TProcess::NewProcess();
  }
  void TearDown() override {
    TRegistry::SetDefaultFile("");
    TCompilerFixture::TearDown();
  }

  // A registry file with the given keys ("[key]" lines and values, .reg syntax).
  void Registry(const std::string& Body) {
    const std::string File = (Root / "registry.reg").string();
    std::ofstream(File) << "Windows Registry Editor Version 5.00\n\n" << Body;
    TRegistry::SetDefaultFile(File);
  }

  // A file with the given text, folders created.
  std::string Write(const std::string& Path, const std::string& Text = "x") {
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }

  // kmfaketool as Name in Folder.
  std::string Fake(const std::string& Dir, const std::string& Name) {
    fs::create_directories(Dir);
    fs::remove(Dir + Name);
    fs::create_symlink(KM_FAKETOOL, Dir + Name);
    return Dir + Name;
  }

  std::vector<std::string> ReadLines(const std::string& Path) {
    std::vector<std::string> Lines;
    std::ifstream In(Path);
    for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
    return Lines;
  }

  // The log as "status:text" lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> Result;
    for (const auto& E : Log.Entries())
      if (E.Kind == TKMLogEntry::lkMessage) Result.push_back(std::to_string(int(E.Status)) + ":" + E.Text);
    return Result;
  }

  bool Resolve(const std::string& Xml) { return Action->Reader.References().ResolveReference(Element(Xml), Ctx); }

  std::string Sdk, Output, Obj;
  TKMProjectReferences::TProjectReferenceContext Ctx;
  std::unique_ptr<TProjectCompiler> Action;
  std::shared_ptr<IProcess> Process;
};

// ---------------------------------------------------------- references

TEST_F(ProjectReferenceTest, AssemblyReferences) {
  Write(Output + "Private.dll");
  Write(Project + "../libs/Hinted.dll");
  Write(Project + "../libs/Private.dll");
  const std::string KeyFolder = (Root / "keyfolder").string() + "/";
  Write(KeyFolder + "Keyed.dll");
  Registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\MyKey]\n@=\"" + KeyFolder +
           "\"\n");
  const std::string Libs = (Root / "libs").string() + "/";
  const struct {
    const char* Xml;
    std::string Reference;  // "" when skipped
  } Cases[] = {
      // A private reference already in the output folder wins over its hint path.
      {R"(<Reference AssemblyName="Private" Private="True" HintPath="..\libs\Private.dll"/>)", Output + "Private.dll"},
      {R"(<Reference AssemblyName="Private" Private="False" HintPath="..\libs\Private.dll"/>)", Libs + "Private.dll"},
      {R"(<Reference AssemblyName="Hinted" HintPath="..\libs\Hinted.dll"/>)", Libs + "Hinted.dll"},
      {R"(<Reference AssemblyName="Gone" HintPath="..\libs\Gone.dll"/>)", "Gone.dll"},
      {R"(<Reference AssemblyName="Keyed" AssemblyFolderKey="hklm\MyKey"/>)", KeyFolder + "Keyed.dll"},
      {R"(<Reference AssemblyName="Hinted" AssemblyFolderKey="hklm\MyKey" HintPath="..\libs\Hinted.dll"/>)",
       Libs + "Hinted.dll"},
      {R"(<Reference AssemblyName="Other" AssemblyFolderKey="hklm\MyKey"/>)", KeyFolder + "Other.dll"},
      {R"(<Reference AssemblyName="System.Data"/>)", "System.Data.dll"},
      {R"(<Reference AssemblyName="Vendor.DLL.Core"/>)", "Vendor.DLL.Core"},
      {R"(<Reference Name="Nothing"/>)", ""},
      {R"(<Reference AssemblyName="Phone" Platform="Pocket PC"/>)", ""},
      {R"(<Reference AssemblyName="Desktop" Platform=".NET"/>)", "Desktop.dll"},
  };
  Ctx.Platform = ".NET";
  for (const auto& C : Cases) {
    Action->FReferences.clear();
    Log.Clear();
    EXPECT_TRUE(Resolve(C.Xml)) << C.Xml;
    EXPECT_EQ(Action->FReferences, C.Reference) << C.Xml;
    const std::vector<std::string> Added{"0:Adding Reference : " + C.Reference};
    EXPECT_EQ(Lines(), C.Reference.empty() ? std::vector<std::string>{} : Added) << C.Xml;
  }
}

// A Compact Framework project takes the framework's own assemblies from its
// SDK folder; other names stay bare. References accumulate with ",".
TEST_F(ProjectReferenceTest, CompactFrameworkSystemAssemblies) {
  Ctx.SdkDir = "/cf/v1.0/";
  EXPECT_TRUE(Resolve(R"(<Reference AssemblyName="System.Data"/>)"));
  EXPECT_TRUE(Resolve(R"(<Reference AssemblyName="SystemTools"/>)"));
  EXPECT_EQ(Action->FReferences, "/cf/v1.0/System.Data.dll,SystemTools.dll");
}

TEST_F(ProjectReferenceTest, ProjectReferenceBuiltInTheOutputFolder) {
  Write(Output + "Lib.dll");
  const TXMLNode R = Element(R"(<Reference Name="Lib" Project="{1}" Package="{2}"/>)");
  ASSERT_TRUE(Action->Reader.References().ResolveReference(R, Ctx));
  EXPECT_EQ(Action->FReferences, Output + "Lib.dll");
  EXPECT_EQ(R.GetAttribute("AssemblyName"), "Lib.dll");
  EXPECT_EQ(R.GetAttribute("HintPath"), Output + "Lib.dll");
  EXPECT_THAT(Lines(), ElementsAre("2:Warning! - Attempting to resolve project reference : Lib",
                                   "0:Adding Reference : " + Output + "Lib.dll"));
}

// Not built and no script: without library folders the load fails, with
// them the bare file name is left to the compiler.
TEST_F(ProjectReferenceTest, ProjectReferenceNotBuilt) {
  EXPECT_FALSE(Resolve(R"(<Reference Name="Lib" Project="{1}"/>)"));
  EXPECT_TRUE(Log.Contains("Unable to resolve project reference: Lib"));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Unable to resolve project reference: Lib"});
  EXPECT_EQ(Action->FReferences, "");

  Action->FLibLocations = "/libs";
  const TXMLNode R = Element(R"(<Reference Name="Lib" Project="{1}"/>)");
  EXPECT_TRUE(Action->Reader.References().ResolveReference(R, Ctx));
  EXPECT_EQ(Action->FReferences, "Lib.dll");
  EXPECT_EQ(R.GetAttribute("AssemblyName"), "Lib.dll");
  EXPECT_FALSE(R.HasAttribute("HintPath"));
}

TEST_F(ProjectReferenceTest, ScriptResolvesAProjectReference) {
  const std::string Built = Write((Root / "elsewhere/Lib.dll").string());
  Action->GetScriptByName("OnResolveProjectReference")
      ->SetScript("if Action ~= nil and AssemblyName == 'Lib.dll' then ResolvedAssemblyFilePath = '" +
                  (Root / "elsewhere/").string() + "' .. AssemblyName end");
  std::string Resolved;
  Action->Reader.References().ResolveProjReferenceEvent("Other.dll", Resolved);
  EXPECT_EQ(Resolved, "Other.dll");
  EXPECT_TRUE(Resolve(R"(<Reference Name="Lib" Project="{1}"/>)"));
  EXPECT_EQ(Action->FReferences, Built);

  // A failing script is reported and leaves the name as it was.
  Action->GetScriptByName("OnResolveProjectReference")->SetScript("error('no way')");
  Action->Reader.References().ResolveProjReferenceEvent("Lib.dll", Resolved);
  EXPECT_EQ(Resolved, "Lib.dll");
  EXPECT_THAT(Log.Messages(stError), ElementsAre(HasSubstr("no way")));
}

// ------------------------------------------------------ COM references

class ComReferenceTest : public ProjectReferenceTest {
protected:
  void SetUp() override {
    ProjectReferenceTest::SetUp();
    Typelibs = (Root / "typelibs").string() + "/";
    Write(Typelibs + "mylib.dll");
    Write(Typelibs + "shdocvw.dll");
    // The library's path carries a resource index; the ActiveX one is
    // registered under its short hexadecimal version (a = 10).
    Registry("[HKEY_CLASSES_ROOT\\TypeLib\\" + LibGuid + "\\2.0\\0\\win32]\n@=\"" + Typelibs + "mylib.dll\\\\2\"\n\n" +
             "[HKEY_CLASSES_ROOT\\TypeLib\\" + AxGuid + "\\A.1\\0\\win32]\n@=\"" + Typelibs + "shdocvw.dll\"\n\n" +
             "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Fusion]\n\"CacheLocation\"=\"/gac\"\n\n" +
             "[HKEY_CLASSES_ROOT\\TypeLib\\" + PiaGuid + "\\10.0]\n\"PrimaryInteropAssemblyName\"=\"Office.Interop, "
             "Version=7.0.3300.0, Culture=neutral, PublicKeyToken=b03f5f7f11d50a3a\"\n");
    Args = (Root / "args.txt").string();
  }

  std::string Typelibs, Args;
  const std::string MyLib = R"(<Reference Name="My Lib" Guid=")" + LibGuid +
                            R"(" VersionMajor="2" VersionMinor="0" Lcid="0" WrapperTool="tlbimp"/>)";
  const std::string ShDocVw = R"(<Reference Name="AxSHDocVw" Guid=")" + AxGuid +
                              R"(" VersionMajor="a" VersionMinor="1" Lcid="0" WrapperTool="aximp"/>)";
};

// tlbimp gets the type library with its resource index, each value from the
// project file as one argument, and the key file.
TEST_F(ComReferenceTest, TlbImpGeneratesTheInteropAssembly) {
  const std::string Tlbimp = Fake(Sdk, "tlbimp.exe");
  Ctx.KeyFile = Project + "key file.snk";
  TFakeToolScript Script("out:converted\\n;argsfile:" + Args);
  ASSERT_TRUE(Resolve(MyLib)) << testing::PrintToString(Lines());
  const std::string Out = Output + "Interop.My Lib.dll";
  EXPECT_THAT(ReadLines(Args), ElementsAre(Typelibs + "mylib.dll\\2", "/out:" + Out, "/nologo", "/silent",
                                           "/namespace:My Lib", "/keyfile:" + Ctx.KeyFile));
  EXPECT_EQ(Action->FReferences, Out);
  EXPECT_THAT(Lines(), ElementsAre("0:Resolving Type Library for : My Lib",
                                   "0:Generating Interop for TypeLib : " + Typelibs + "mylib.dll\\2",
                                   "0:converted", "0:Interop Assembly Generated : " + Out,
                                   "0:Adding Reference : " + Out));

  // The command line as text: the paths quoted, the namespace bare unless
  // it would split.
  Context.DryRun = true;
  std::string Seen;
  Context.OnDryRunCommand = [&](const std::string& Exe, const std::string& Cmd, const std::string&) {
    Seen = Exe + " " + Cmd;
  };
  Ctx.KeyFile.clear();
  for (const auto& [Name, Namespace] : {std::pair<std::string, std::string>{"My Lib", "\"My Lib\""},
                                        {"MyLib", "MyLib"}, {"My.Lib", "My.Lib"}}) {
    SCOPED_TRACE(Name);
    ASSERT_TRUE(Resolve(R"(<Reference Name=")" + Name + R"(" Guid=")" + LibGuid +
                        R"(" VersionMajor="2" VersionMinor="0" Lcid="0" WrapperTool="tlbimp"/>)"));
    EXPECT_EQ(Seen, Tlbimp + " \"" + Typelibs + "mylib.dll\\2\" /out:\"" + Output + "Interop." + Name +
                        ".dll\" /nologo /silent /namespace:" + Namespace);
  }
}

TEST_F(ComReferenceTest, TlbImpFailures) {
  Fake(Sdk, "tlbimp.exe");
  {
    TFakeToolScript Script("exit:3");
    EXPECT_FALSE(Resolve(MyLib));
    EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Interop Assembly Generation Failed!"});
    EXPECT_EQ(Action->FReferences, "");
  }
  Log.Clear();
  // Unregistered version.
  std::string Xml = MyLib;
  Xml.replace(Xml.find("VersionMajor=\"2\""), 16, "VersionMajor=\"3\"");
  EXPECT_FALSE(Resolve(Xml));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Unable to locate Type Library for : My Lib"});
  // Versions are decimal for tlbimp: "a" is no number.
  Xml.replace(Xml.find("VersionMajor=\"3\""), 16, "VersionMajor=\"a\"");
  EXPECT_THROW(Resolve(Xml), Exception);
  // Already generated into the output folder of a private reference: not run again.
  Log.Clear();
  Write(Output + "Interop.My Lib.dll");
  TFakeToolScript Script("exit:3");
  EXPECT_TRUE(Resolve(std::string(MyLib).insert(11, "Private=\"True\" ")));
  EXPECT_EQ(Action->FReferences, Output + "Interop.My Lib.dll");
}

// A name that could end the quoting or leave the output folder never reaches tlbimp.
TEST_F(ComReferenceTest, TlbImpRefusesUnsafeNames) {
  Fake(Sdk, "tlbimp.exe");
  TFakeToolScript Script("argsfile:" + Args);
  const struct {
    const char* Name;
    const char* Error;
  } Cases[] = {
      {"My&quot; /out:evil.dll &quot;Lib", "Reference name holds a double quote, which cannot be passed to tlbimp : "},
      {"..\\..\\My Lib", "Reference name holds a path delimiter, which cannot be part of the file name for tlbimp : "},
  };
  for (const auto& C : Cases) {
    Log.Clear();
    std::string Xml = MyLib;
    Xml.replace(Xml.find("My Lib"), 6, C.Name);
    EXPECT_FALSE(Resolve(Xml)) << C.Name;
    EXPECT_THAT(Log.Messages(stError), ElementsAre(HasSubstr(C.Error))) << C.Name;
  }
  EXPECT_FALSE(fs::exists(Args));
}

// AxSHDocVw: the type library of SHDocVw (version a.1 is 10.1), aximp run
// in the output folder, both assemblies referenced.
TEST_F(ComReferenceTest, AxImpForAnActiveXControl) {
  const std::string Aximp = Fake(Sdk, "aximp.exe");
  Ctx.KeyFile = Project + "app.snk";
  TFakeToolScript Script("cwd;argsfile:" + Args);
  ASSERT_TRUE(Resolve(ShDocVw)) << testing::PrintToString(Lines());
  EXPECT_THAT(ReadLines(Args),
              ElementsAre(Typelibs + "shdocvw.dll", "/nologo", "/verbose", "/keyfile:" + Ctx.KeyFile));
  EXPECT_EQ(Action->FReferences, Output + "AxSHDocVw.dll," + Output + "SHDocVw.dll");
  EXPECT_THAT(Lines(), ElementsAre("0:Resolving Type Library for : SHDocVw",
                                   "0:Generating AxInterop for TypeLib : " + Typelibs + "shdocvw.dll",
                                   "0:" + ExcludeTrailingPathDelimiter(Output),
                                   "0:Interop Assembly Generated : SHDocVw",
                                   "0:Adding Reference : " + Output + "AxSHDocVw.dll",
                                   "0:Adding Reference : " + Output + "SHDocVw.dll"));
}

TEST_F(ComReferenceTest, AxImpFailuresAndPrivateCopies) {
  Fake(Sdk, "aximp.exe");
  TFakeToolScript Script("exit:1");
  EXPECT_FALSE(Resolve(ShDocVw));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Interop Assembly Generation Failed!"});
  Log.Clear();
  std::string Xml = ShDocVw;
  Xml.replace(Xml.find("VersionMinor=\"1\""), 16, "VersionMinor=\"2\"");
  EXPECT_FALSE(Resolve(Xml));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Unable to locate Type Library for : AxSHDocVw"});
  // Both assemblies of a private reference present: nothing generated.
  Write(Output + "AxSHDocVw.dll");
  Write(Output + "SHDocVw.dll");
  EXPECT_TRUE(Resolve(std::string(ShDocVw).insert(11, "Private=\"True\" ")));
  EXPECT_EQ(Action->FReferences, Output + "AxSHDocVw.dll," + Output + "SHDocVw.dll");
}

TEST_F(ComReferenceTest, PrimaryInteropAssemblies) {
  const std::string Pia = R"(<Reference Name="Office" Guid=")" + PiaGuid +
                          R"(" VersionMajor="a" VersionMinor="0" Lcid="0" WrapperTool="Primary"/>)";
  ASSERT_TRUE(Resolve(Pia));
  EXPECT_EQ(Action->FReferences, "/gac/Office.Interop/7.0.3300.0__b03f5f7f11d50a3a/Office.Interop.dll");
  // Not registered: skipped.
  Action->FReferences.clear();
  std::string Other = Pia;
  Other.replace(Other.find("VersionMinor=\"0\""), 16, "VersionMinor=\"1\"");
  EXPECT_TRUE(Resolve(Other));
  EXPECT_EQ(Action->FReferences, "");
  // Unknown wrapper tools are skipped as well.
  EXPECT_TRUE(Resolve(R"(<Reference Name="X" WrapperTool="other"/>)"));
  EXPECT_EQ(Action->FReferences, "");

  // The message of what GetPrimaryInterop raises.
  const auto Raised = [&](int Version) {
    std::string Path;
    try {
      Action->Reader.References().GetPrimaryInterop(Version, Element(Pia), Path);
    } catch (const Exception& E) {
      return std::string(E.what());
    }
    return "<no exception> " + Path;
  };
  EXPECT_EQ(Raised(2), "Cannot detect primary interop");
  Registry("");
  EXPECT_EQ(Raised(1), "Could not detect the location of the GAC!");
}

// ----------------------------------------------------------- resources

TEST_F(ProjectReferenceTest, ResgenPath) {
  EXPECT_EQ(Action->Reader.References().GetResgenPath(), "");
  EXPECT_THAT(Log.Messages(stError), ElementsAre("SDK for .NET Framework v2.0 - not detected on this machine"));
  Touch(Sdk, "resgen.exe");
  EXPECT_EQ(Action->Reader.References().GetResgenPath(), Sdk + "resgen.exe");
  Log.Clear();
  Action->SetOverrideSDKDefault(true);
  Action->SetSDKVersion("v9.9");
  EXPECT_EQ(Action->Reader.References().GetResgenPath(), "");
  EXPECT_THAT(Log.Messages(stError), ElementsAre(".NET Framework Version v9.9 - not detected on this machine"));
}

const char* const Resx = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <resheader name="resmimetype"><value>text/microsoft-resx</value></resheader>
  <resheader name="version"><value>2.0</value></resheader>
  <resheader name="reader"><value>System.Resources.ResXResourceReader, System.Windows.Forms</value></resheader>
  <resheader name="writer"><value>System.Resources.ResXResourceWriter, System.Windows.Forms</value></resheader>
  <data name="Greeting"><value>Hello</value></data>
</root>
)";

class ResourceTest : public ProjectReferenceTest {
protected:
  void SetUp() override {
    ProjectReferenceTest::SetUp();
    if (!fs::exists(MonoDir + "resgen.exe")) GTEST_SKIP() << "Mono's resgen is not installed";
    ProjectFile = Project + "App.csproj";
    fs::create_directories(Obj);
    fs::copy_file(MonoDir + "resgen.exe", Sdk + "resgen.exe");
    ResGen = Sdk + "resgen.exe";
  }

  bool Embedded(const std::string& Xml) {
    return Action->Reader.References().ProcessVSEmbeddedResource("App.exe", ResGen, Output, *Process, Element(Xml),
                                                                 ProjectFile, Obj);
  }

  std::string ProjectFile, ResGen;
};

// Mono's resgen compiles a plain .resx and a form's .resx, named after the
// root namespace and the form's class.
TEST_F(ResourceTest, ResxCompiledWithResgen) {
  Write(Project + "Res/Strings.resx", Resx);
  Write(Project + "Forms/Main.resx", Resx);
  Write(Project + "Forms/Main.cs", "class MainForm {}");
  Action->FRootNameSpace = "App";
  Action->Classes["Main.cs"] = "App.Forms.MainForm";
  ASSERT_TRUE(Embedded(R"(<File RelPath="Res\Strings.resx" BuildAction="EmbeddedResource"/>)"))
      << testing::PrintToString(Lines());
  ASSERT_TRUE(Embedded(R"(<File RelPath="Forms\Main.resx" DependentUpon="Main.cs" BuildAction="EmbeddedResource"/>)"))
      << testing::PrintToString(Lines());
  EXPECT_TRUE(fs::file_size(Obj + "App.Res.Strings.resources") > 0);
  EXPECT_TRUE(fs::file_size(Obj + "App.Forms.MainForm.resources") > 0);
  EXPECT_EQ(Action->FResources, Obj + "App.Res.Strings.resources," + Obj + "App.Forms.MainForm.resources");
  EXPECT_EQ(Process->GetWorkingDirectory(), Project);
  EXPECT_EQ(Process->GetParameters(),
            "\"" + Project + "Forms/Main.resx\" \"" + Obj + "App.Forms.MainForm.resources\"");
  EXPECT_TRUE(Log.Messages(stError).empty());
}

// No class found: the root namespace and the source's name, or with no
// root namespace whatever the detection left (here nothing).
TEST_F(ResourceTest, FormResourceFallbackNames) {
  Write(Project + "Main.resx", Resx);
  Write(Project + "Main.cs", "// no class");
  const std::string Form = R"(<File RelPath="Main.resx" DependentUpon="Main.cs" BuildAction="EmbeddedResource"/>)";
  Action->FRootNameSpace = "App";
  ASSERT_TRUE(Embedded(Form));
  EXPECT_THAT(Lines(), ElementsAre("2:Warning - unable to determine resource Namespace from file : Main.cs",
                                   "2:          using RootNamespace + FileName", HasSubstr("Main.resx"),
                                   HasSubstr("Writing resource file")));
  EXPECT_TRUE(fs::exists(Obj + "App.Main.resources"));

  Action->FRootNameSpace.clear();
  Action->FResources.clear();
  ASSERT_TRUE(Embedded(Form));
  EXPECT_TRUE(fs::exists(Obj + ".resources"));
  EXPECT_EQ(Action->FResources, Obj + ".resources");
}

TEST_F(ResourceTest, OtherEmbeddedItems) {
  Write(Project + "app.res");
  Write(Project + "Ready.resources");
  Write(Project + "img/logo.bmp");
  Write((Root / "shared/linked.bmp").string());
  for (const char* Xml :
       {R"(<File RelPath="app.res"/>)", R"(<File RelPath="Ready.resources"/>)", R"(<File RelPath="img\logo.bmp"/>)",
        R"(<File RelPath="x.bmp" Link="..\shared\linked.bmp"/>)"})
    EXPECT_TRUE(Embedded(Xml)) << Xml;
  EXPECT_EQ(Action->FWin32Resources, Project + "app.res");
  EXPECT_EQ(Action->FProjectResources, Project + "Ready.resources");
  EXPECT_EQ(Action->FResources, Project + "img/logo.bmp," + (Root / "shared/linked.bmp").string());
}

TEST_F(ResourceTest, ResourceFailures) {
  EXPECT_FALSE(Embedded(R"(<File RelPath="Missing.resx"/>)"));
  EXPECT_THAT(Lines(), ElementsAre("3:Error - File : " + Project + "Missing.resx - does not exist!"));

  Write(Project + "Bad.resx", "<root><data name=");
  Write(Project + "Good.resx", Resx);
  Log.Clear();
  EXPECT_FALSE(Embedded(R"(<File RelPath="Bad.resx"/>)"));
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre("ResGen returned : 1", "Error compiling resource : " + Project + "Bad.resx"));

  // A resource compiler that cannot start: what was tried is logged.
  Log.Clear();
  ResGen = Sdk + "none.exe";
  EXPECT_FALSE(Embedded(R"(<File RelPath="Good.resx"/>)"));
  const auto Errors = Log.Messages(stError);
  ASSERT_EQ(Errors.size(), 5u) << testing::PrintToString(Errors);
  EXPECT_THAT(Errors[0], HasSubstr("Error executing ResGen : "));
  EXPECT_EQ(Errors[1], "Executable : [" + Sdk + "none.exe]");
  EXPECT_EQ(Errors[2], "Starting Directory : [" + Project + "]");
  EXPECT_EQ(Errors[3], "Parameters : [\"" + Project + "Good.resx\" \"" + Obj + "Good.resources\"]");
  EXPECT_EQ(Errors[4], "Error compiling resource : " + Project + "Good.resx");

  // The form's source file must exist.
  Log.Clear();
  EXPECT_FALSE(Embedded(R"(<File RelPath="Good.resx" DependentUpon="Gone.cs"/>)"));
  EXPECT_THAT(Lines(), ElementsAre("3:File : " + Project + "Gone.cs - does not exist",
                                   "3:Unable to determine namespace for resource file"));
}

// A Compact Framework project uses the action's own resource compiler.
TEST_F(ResourceTest, CompactFrameworkResourceCompiler) {
  Write(Project + "Strings.resx", Resx);
  Action->CompactFramework = true;
  Action->FCFResGen = "  ";
  EXPECT_FALSE(Embedded(R"(<File RelPath="Strings.resx"/>)"));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Compact Framework resource compiler not specified!"});
  const std::string CFResGen = Fake((Root / "cf").string() + "/", "cfresgen");
  Context.Variables.Set("CF", (Root / "cf").string());
  Action->FCFResGen = "%CF%/cfresgen";
  const std::string Args = (Root / "args.txt").string();
  TFakeToolScript Script("argsfile:" + Args);
  EXPECT_TRUE(Embedded(R"(<File RelPath="Strings.resx"/>)"));
  EXPECT_EQ(Process->GetExecutable(), CFResGen);
  EXPECT_THAT(ReadLines(Args), ElementsAre(Project + "Strings.resx", Obj + "Strings.resources"));
}

// C# Builder: the parent's path is taken relative to the .resx.
TEST_F(ResourceTest, BorlandResources) {
  Write(Project + "Forms/Main.resx", Resx);
  Write(Project + "Forms/Main.cs", "class MainForm {}");
  Write(Project + "Strings.resx", Resx);
  Action->Classes["Main.cs"] = "Demo.MainForm";
  Process->SetExecutable(ResGen);
  ASSERT_TRUE(Action->Reader.References().ProcessBorlandEmbeddedResource(
      *Process, Element(R"(<File FileName="Forms\Main.resx" Parent="Forms\Main.cs"/>)"), ProjectFile, Obj));
  ASSERT_TRUE(Action->Reader.References().ProcessBorlandEmbeddedResource(
      *Process, Element(R"(<File FileName="Strings.resx"/>)"), ProjectFile, Obj));
  EXPECT_EQ(Action->FResources, Obj + "Demo.MainForm.resources," + Obj + "Strings.resources");
  EXPECT_TRUE(fs::exists(Obj + "Demo.MainForm.resources"));
}

// Paths from the project file that Mono's resgen would read as its own
// switches, or that could end the quoting, are refused before it runs; only
// those: its first argument is a switch when it starts with "-", or with "/"
// and no other "/" follows, or names its switch "define:"; its second
// argument is always a file.
TEST_F(ResourceTest, ResourceValuesThatCannotBePassed) {
  const std::string Args = (Root / "args.txt").string();
  Fake(Sdk, "fake.exe");
  Process->SetExecutable(Sdk + "fake.exe");
  TFakeToolScript Script("argsfile:" + Args);
  Write(Project + "Main.resx", Resx);
  Write(Project + "Main.cs");
  const struct {
    std::string Xml;
    std::string Error;  // "" when resgen is run with the path
  } Cases[] = {
      {R"(<File FileName="\compile"/>)", "Resource file would be read as a switch by the resource compiler : /compile"},
      {R"(<File FileName="\r:evil.dll"/>)",
       "Resource file would be read as a switch by the resource compiler : /r:evil.dll"},
      {R"(<File FileName="\define:x\a.resx"/>)",
       "Resource file would be read as a switch by the resource compiler : /define:x/a.resx"},
      // A first folder whose name holds ":" is a folder to resgen.
      {R"(<File FileName="\usesourcepath:x\a.resx"/>)", ""},
      {R"(<File FileName="\r:x\a.resx"/>)", ""},
      {R"(<File FileName="Main.resx" Parent="Main.cs"/>)",
       "Resource name holds a double quote, which cannot be passed to the resource compiler : My\" /r:evil.resources"},
  };
  Action->Classes["Main.cs"] = "My\" /r:evil";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Xml);
    Log.Clear();
    fs::remove(Args);
    const bool Ok =
        Action->Reader.References().ProcessBorlandEmbeddedResource(*Process, Element(C.Xml), ProjectFile, Obj);
    if (C.Error.empty()) {
      EXPECT_TRUE(Ok);
      const std::string Path = ToNativePath(Element(C.Xml).GetAttribute("FileName"));
      const auto Seen = ReadLines(Args);
      ASSERT_EQ(Seen.size(), 2u);
      EXPECT_EQ(Seen[0], Path);
      continue;
    }
    EXPECT_FALSE(Ok);
    EXPECT_EQ(Log.Messages(stError).at(0), C.Error);
    EXPECT_FALSE(fs::exists(Args));
  }
  // An output file directly under "/" is resgen's second argument: a file.
  fs::remove(Args);
  EXPECT_TRUE(Action->Reader.References().ProcessResx(*Process, Project + "Main.resx", "/", ProjectFile));
  EXPECT_THAT(ReadLines(Args), ElementsAre(Project + "Main.resx", "/Main.resources"));
}

// ---------------------------------------------------------------- .licx

class LicenseTest : public ResourceTest {
protected:
  void SetUp() override {
    ResourceTest::SetUp();
    if (IsSkipped()) return;
    if (!fs::exists(MonoDir + "lc.exe")) GTEST_SKIP() << "Mono's lc is not installed";
    fs::copy_file(MonoDir + "lc.exe", Sdk + "lc.exe");
    fs::copy_file(MonoDir + "System.Drawing.dll", Output + "System.Drawing.dll");
    // The same assembly twice (once with its version), a blank line, a class with its .lic.
    Write(Project + "licenses.licx", "System.Drawing.Printing.PrintDocument, System.Drawing\r\n  \r\n"
                                     "System.Drawing.Printing.PageSettings, System.Drawing, Version=4.0.0.0\r\n");
    Write(Output + "System.Drawing.Printing.PageSettings.lic");
  }

  // The names of the copies of lc in the output folder.
  std::vector<std::string> LcCopies() const {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Output))
      if (E.path().filename().string().find("lc") != std::string::npos) Names.push_back(E.path().filename());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
};

TEST_F(LicenseTest, LicxCompiledWithLc) {
  ASSERT_TRUE(Embedded(R"(<File RelPath="licenses.licx" BuildAction="EmbeddedResource"/>)"))
      << testing::PrintToString(Lines());
  EXPECT_TRUE(fs::exists(Obj + "App.exe.licenses"));
  EXPECT_FALSE(fs::exists(Output + "lc.exe"));
  EXPECT_EQ(Action->FLicenseResources, Obj + "App.exe.licenses");
  EXPECT_EQ(LcCopies(), std::vector<std::string>{});
  EXPECT_EQ(Process->GetWorkingDirectory(), Output);
  EXPECT_EQ(Process->GetParameters(), "/target:App.exe /complist:\"" + Project +
                                          "licenses.licx\" /i:System.Drawing.dll /outdir:\"" +
                                          ExcludeTrailingPathDelimiter(Obj) + "\"");
  const auto All = Lines();
  const std::vector<std::string> Head(All.begin(), All.begin() + 8);
  EXPECT_THAT(Head,
              ElementsAre("0:Processing Licenses file : " + Project + "licenses.licx",
                          "0:Processing License string : System.Drawing.Printing.PrintDocument, System.Drawing",
                          "2:Warning : Unable to locate Lic file : " + Output +
                              "System.Drawing.Printing.PrintDocument.lic",
                          "2:Lic files need to be copied to the Bin\\<ConfigName> folder otherwise the license "
                          "compiler will not find them!",
                          "2:If the control does not use .lic files then ignore this warning.",
                          "0:Processing License string :   ",
                          "0:Processing License string : System.Drawing.Printing.PageSettings, System.Drawing, "
                          "Version=4.0.0.0",
                          "0:Adding Module : System.Drawing.dll"));
  EXPECT_TRUE(Log.Messages(stError).empty());
}

TEST_F(LicenseTest, LicxFailures) {
  const std::string Licx = R"(<File RelPath="licenses.licx"/>)";
  fs::remove(Sdk + "lc.exe");
  EXPECT_FALSE(Embedded(Licx));
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre("Error compiling licenses file : License Compiler not found at : " + Sdk + "lc.exe"));

  // lc's exit code; the copy in the output folder goes in every case.
  Log.Clear();
  Fake(Sdk, "lc.exe");
  {
    TFakeToolScript Script("exit:2");
    EXPECT_FALSE(
        Action->Reader.References().ProcessLicx("App.exe", Output, Sdk, *Process, "licenses.licx", Obj, ProjectFile));
    EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Error compiling licenses file : licenses.licx"});
    EXPECT_EQ(LcCopies(), std::vector<std::string>{});
    EXPECT_EQ(Action->FLicenseResources, "");
  }

  // A module name that would end its quoting never reaches lc.
  Log.Clear();
  Write(Project + "licenses.licx", "A.B, Evil\" /target:x\r\n");
  EXPECT_FALSE(Embedded(Licx));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Module name holds a double quote, which cannot be "
                                                            "passed to lc : Evil\" /target:x.dll"});
}

// A dry run reports the resource tools' command lines and starts nothing:
// no .resources, no copy of lc in the output folder.
TEST_F(LicenseTest, DryRunStartsNoTool) {
  Write(Project + "Strings.resx", Resx);
  Context.DryRun = true;
  std::vector<std::string> Seen;
  Context.OnDryRunCommand = [&](const std::string& Exe, const std::string& Cmd, const std::string&) {
    Seen.push_back(Exe + " " + Cmd);
  };
  ASSERT_TRUE(Embedded(R"(<File RelPath="Strings.resx"/>)"));
  ASSERT_TRUE(Embedded(R"(<File RelPath="licenses.licx"/>)"));
  EXPECT_THAT(Seen, ElementsAre(ResGen + " \"" + Project + "Strings.resx\" \"" + Obj + "Strings.resources\"",
                                Sdk + "lc.exe /target:App.exe /complist:\"" + Project +
                                    "licenses.licx\" /i:System.Drawing.dll /outdir:\"" +
                                    ExcludeTrailingPathDelimiter(Obj) + "\""));
  EXPECT_FALSE(fs::exists(Obj + "Strings.resources"));
  EXPECT_FALSE(fs::exists(Output + "lc.exe"));
  EXPECT_EQ(LcCopies(), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(Sdk + "lc.exe"));
}

// lc runs as a copy in the output folder under a name of its own: the
// project's own lc.exe there is neither overwritten nor deleted. Copies that
// no run holds locked (their run was killed) are removed, whatever process id
// their name carries: a run in another pid namespace sharing the folder holds
// its copy under an id that means nothing here, alive or not.
TEST_F(LicenseTest, LcCopyNeverTouchesTheProjectsFiles) {
  Write(Output + "lc.exe", "the project's own");
  pid_t Gone = fork();
  if (Gone == 0) _exit(0);
  waitpid(Gone, nullptr, 0);
  const auto Copy = [&](pid_t Pid, const char* Tail) { return ".kmhost-lc-" + std::to_string(Pid) + Tail; };
  const struct {
    std::string Name;
    bool Held;     // locked as a run holds its copy
    bool Removed;
  } Cases[] = {
      {Copy(Gone, "-a1B2c3.exe"), false, true},
      {Copy(getppid(), "-d4E5f6.exe"), false, true},
      {Copy(Gone, "-g7H8i9.exe"), true, false},
      {Copy(getppid(), "-j0K1l2.exe"), true, false},
      {Copy(Gone, "-a1B2c.exe"), false, false},
  };
  // A lock on a descriptor of its own is a holder apart, as another process is.
  std::vector<int> Locks;
  for (const auto& C : Cases) {
    Write(Output + C.Name);
    if (!C.Held) continue;
    Locks.push_back(open((Output + C.Name).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(Locks.back(), LOCK_SH | LOCK_NB), 0);
  }
  ASSERT_TRUE(Embedded(R"(<File RelPath="licenses.licx"/>)")) << testing::PrintToString(Lines());
  for (int Fd : Locks) close(Fd);
  const std::string Ran = Process->GetExecutable();
  EXPECT_EQ(ExtractFilePath(Ran), Output);
  EXPECT_THAT(ExtractFileName(Ran), testing::MatchesRegex("\\.kmhost-lc-" + std::to_string(getpid()) +
                                                              "-[A-Za-z0-9]{6}\\.exe"));
  EXPECT_TRUE(fs::exists(Obj + "App.exe.licenses"));
  EXPECT_EQ(ReadFileBytes(Output + "lc.exe"), "the project's own");
  std::vector<std::string> Kept{"lc.exe"};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Removed = "Removed " + Output + C.Name + ", a copy of lc.exe left by an earlier run that no "
                                "longer holds it";
    EXPECT_EQ(Log.Contains(Removed), C.Removed);
    if (!C.Removed) Kept.push_back(C.Name);
  }
  std::sort(Kept.begin(), Kept.end());
  EXPECT_EQ(LcCopies(), Kept);
}

// A second run in the same output folder while the first one's lc runs
// leaves the first one's copy alone; each removes its own afterwards.
TEST_F(LicenseTest, ACopyInUseIsLeftToItsRun) {
  Fake(Sdk, "lc.exe");
  TFakeToolScript Script("out:compiling\\n");
  auto Second = NewAction<TProjectCompiler>();
  Second->SetContext(&Context);
  const auto SecondProcess = TProcess::NewProcess();
  std::string FirstCopy;
  bool SecondOk = false, KeptWhileInUse = false;
  Action->WhileToolRuns = [&](IProcess& First) {
    if (!FirstCopy.empty()) return;
    FirstCopy = First.GetExecutable();
    SecondOk = Second->Reader.References().ProcessLicx("App.exe", Output, Sdk, *SecondProcess, "licenses.licx", Obj,
                                                       ProjectFile);
    KeptWhileInUse = fs::exists(FirstCopy);
  };
  ASSERT_TRUE(
      Action->Reader.References().ProcessLicx("App.exe", Output, Sdk, *Process, "licenses.licx", Obj, ProjectFile))
      << testing::PrintToString(Lines());
  ASSERT_FALSE(FirstCopy.empty());
  EXPECT_TRUE(SecondOk) << testing::PrintToString(Lines());
  EXPECT_TRUE(KeptWhileInUse);
  EXPECT_NE(SecondProcess->GetExecutable(), FirstCopy);
  EXPECT_EQ(ExtractFilePath(SecondProcess->GetExecutable()), Output);
  EXPECT_FALSE(Log.Contains("Removed "));
  EXPECT_EQ(LcCopies(), std::vector<std::string>{});
}

// The modules of a .licx are gathered in time linear in its lines: each
// module was compared with every one before it (15 s at 80,000 lines). Four
// times the lines take about four times as long, not sixteen.
TEST_F(LicenseTest, LargeLicxIsLinear) {
  Write(Output + "N.C.lic");
  Context.DryRun = true;
  std::string Seen;
  Context.OnDryRunCommand = [&](const std::string&, const std::string& Cmd, const std::string&) { Seen = Cmd; };
  const auto Seconds = [&](int Count) {
    std::string Text;
    for (int I = 0; I < Count; ++I) Text += "N.C, Asm" + std::to_string(I) + "\r\n";
    Write(Project + "licenses.licx", Text);
    Log.Clear();
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Embedded(R"(<File RelPath="licenses.licx"/>)"));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  };
  const int Count = 12000;
  const double Small = Seconds(Count / 4), Large = Seconds(Count);
  EXPECT_LT(Large, 8 * Small + 0.2) << Small << " s for " << Count / 4 << " lines, " << Large << " s for " << Count;
  const auto Arguments = SplitCommandLine(Seen);
  ASSERT_EQ(Arguments.size(), Count + 3u);
  EXPECT_EQ(Arguments[2], "/i:Asm0.dll");
  EXPECT_EQ(Arguments[Count + 1], "/i:Asm" + std::to_string(Count - 1) + ".dll");
}

} // namespace
