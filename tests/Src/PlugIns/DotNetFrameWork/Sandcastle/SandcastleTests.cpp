// The Sandcastle option object and the MRefBuilder, BuildAssembler and
// XslTransform actions: stored paths and the install folder, command lines,
// file sets, working folders, validation and the exit-code rule.
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>

#include "KMProject.h"
#include "KMSandCastleBuildAssemblerAction.h"
#include "KMSandCastleMRefBuilderAction.h"
#include "KMSandCastleOptions.h"
#include "KMSandCastleXslTransformAction.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/SdkToolsFixture.h"
#include "Support/ValidationErrors.h"

namespace {

using ::testing::ElementsAre;

// PROGRAMFILES for one scope; restored afterwards.
class TProgramFiles {
public:
  explicit TProgramFiles(const char* Value) {
    if (const char* Old = std::getenv("PROGRAMFILES")) FOld = Old;
    if (Value)
      setenv("PROGRAMFILES", Value, 1);
    else
      unsetenv("PROGRAMFILES");
  }
  ~TProgramFiles() {
    if (FOld)
      setenv("PROGRAMFILES", FOld->c_str(), 1);
    else
      unsetenv("PROGRAMFILES");
  }

private:
  std::optional<std::string> FOld;
};

// ------------------------------------------------------------ option object

class SandCastleOptionsTest : public ::testing::Test {
protected:
  void TearDown() override {
    OptionsService().Clear();
    OptionsService().SetStore(nullptr);
  }
  std::string InstallTool(const std::string& Exe) { return Dir.Write("PF/Sandcastle/ProductionTools/" + Exe, "tool"); }
  void Load(TKMSandCastleOptions& Options, const std::string& Json) {
    TKMOptionsStore Store;
    Store.LoadFromFile(Dir.Write("options.json", Json));
    Options.LoadOptions(*Store.Reader("SandCastle"));
  }
  TTempFolder Dir;
};

TEST_F(SandCastleOptionsTest, IdentityAndSetters) {
  TKMSandCastleOptions Options;
  EXPECT_EQ(Options.GetName(), "SandCastle");
  EXPECT_EQ(Options.GetCategory(), ".Net Tools");
  EXPECT_EQ(Options.GetOptionKey(), "SandCastle");
  EXPECT_EQ(Options.GetOptionType(), 1);
  Options.SetXslTransformPath("");
  EXPECT_FALSE(Options.Modified());
  Options.SetMRefBuilderPath("/sc/MRefBuilder.exe");
  Options.SetBuildAssemblerPath("/sc/BuildAssembler.exe");
  EXPECT_TRUE(Options.Modified());
  Options.SetModified(false);
  Options.SetBuildAssemblerPath("/sc/BuildAssembler.exe");
  EXPECT_FALSE(Options.Modified());
  Options.SetBuildAssemblerPath("/SC/BuildAssembler.exe");
  EXPECT_TRUE(Options.Modified());
  EXPECT_THAT(PropertyDump(Options), ElementsAre("MRefBuilderPath=/sc/MRefBuilder.exe",
                                                 "BuildAssemblerPath=/SC/BuildAssembler.exe", "XslTransformPath="));
}

TEST_F(SandCastleOptionsTest, EmptyPathsAreFilledFromTheInstallFolderWhenLoading) {
  const std::string Build = InstallTool("BuildAssembler.exe");
  const std::string Xsl = InstallTool("XslTransform.exe");
  const TProgramFiles ProgramFiles((Dir / "PF").c_str());
  TKMSandCastleOptions Options;
  Load(Options, R"({"SandCastle": {"SandCastleMRefBuilderPath": "/gone/MRefBuilder.exe"}})");
  EXPECT_EQ(Options.GetBuildAssemblerPath(), Build);
  EXPECT_EQ(Options.GetMRefBuilderPath(), "/gone/MRefBuilder.exe"); // stored: used as it is
  EXPECT_EQ(Options.GetXslTransformPath(), Xsl);
  EXPECT_FALSE(Options.Modified());

  TKMSandCastleOptions Other;
  Load(Other, R"({"SandCastle": {"SandCastleBuildAssemblerPath": "/b/BuildAssembler.exe"}})");
  EXPECT_EQ(Other.GetBuildAssemblerPath(), "/b/BuildAssembler.exe");
  EXPECT_EQ(Other.GetMRefBuilderPath(), ""); // not installed
  EXPECT_EQ(Other.GetXslTransformPath(), Xsl);
  // Reading later never looks again.
  std::filesystem::remove(Xsl);
  InstallTool("MRefBuilder.exe");
  EXPECT_EQ(Other.GetMRefBuilderPath(), "");
  EXPECT_EQ(Other.GetXslTransformPath(), Xsl);
}

TEST_F(SandCastleOptionsTest, InstallPathUnderProgramFiles) {
  const std::string Build = InstallTool("BuildAssembler.exe");
  {
    const TProgramFiles ProgramFiles((Dir / "PF").c_str());
    EXPECT_EQ(TKMSandCastleOptions::GetInstallPath("BuildAssembler.exe"), Build);
    EXPECT_EQ(TKMSandCastleOptions::GetInstallPath("MRefBuilder.exe"), "");
  }
  const TProgramFiles Unset(nullptr); // looked for from the root: not there
  EXPECT_EQ(TKMSandCastleOptions::GetInstallPath("BuildAssembler.exe"), "");
}

TEST_F(SandCastleOptionsTest, TheOptionsFileSetsTheRegisteredObjectAndSavesItsKeys) {
  const TProgramFiles ProgramFiles((Dir / "PF").c_str());
  const std::string File = Dir.Write("options.json", R"({"SandCastle": {"SandCastleXslTransformPath": "/x.exe"}})");
  TKMOptionsStore Store;
  Store.LoadFromFile(File);
  OptionsService().SetStore(&Store);
  EXPECT_EQ(SandCastleOptions(), nullptr);
  OptionsService().RegisterOptionsClass(OptionsClassOf<TKMSandCastleOptions>(), "");
  ASSERT_NE(SandCastleOptions(), nullptr);
  EXPECT_EQ(SandCastleOptions()->GetXslTransformPath(), "/x.exe");
  SandCastleOptions()->SetMRefBuilderPath("/m.exe");
  OptionsService().SaveModified();
  TKMOptionsStore Again;
  Again.LoadFromFile(File);
  const auto Reader = Again.Reader("SandCastle");
  EXPECT_EQ(Reader->ReadString("SandCastleMRefBuilderPath", "?"), "/m.exe");
  EXPECT_EQ(Reader->ReadString("SandCastleBuildAssemblerPath", "?"), "");
  EXPECT_EQ(Reader->ReadString("SandCastleXslTransformPath", "?"), "/x.exe");
}

// ----------------------------------------------------------------- actions

using TFactory = std::function<std::unique_ptr<TKMAction>()>;
template <class T> TFactory Make() {
  return [] { return std::unique_ptr<TKMAction>(NewAction<T>()); };
}

class SandCastleActionTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    OptionsService().RegisterOptionsClass(OptionsClassOf<TKMSandCastleOptions>(), "");
    Options = dynamic_cast<TKMSandCastleOptions*>(SandCastleOptions());
    for (const char* Exe : {"MRefBuilder.exe", "BuildAssembler.exe", "XslTransform.exe"})
      InstallFakeTool(Root.string(), Exe);
    Options->SetMRefBuilderPath((Root / "MRefBuilder.exe").string());
    Options->SetBuildAssemblerPath((Root / "BuildAssembler.exe").string());
    Options->SetXslTransformPath((Root / "XslTransform.exe").string());
    Context.Variables.Set("Dir", "/opt/my docs");
    Context.Project = &Project;
    AddFileSet("Inputs", "bin", {"c.dll", "a.dll", "b dll.dll"});
    AddFileSet("Deps", "deps", {"d.dll"});
  }
  void TearDown() override {
    OptionsService().Clear();
    TDotNetFixture::TearDown();
  }
  void AddFileSet(const std::string& Name, const std::string& Folder, const std::vector<std::string>& Files) {
    std::filesystem::create_directories(Root / Folder);
    for (const auto& F : Files) std::ofstream(Root / Folder / F) << "x";
    auto Set = std::make_unique<TKMFileSet>();
    Set->Name = Name;
    Set->Folder = (Root / Folder).string();
    Project.Objects().FileSets().push_back(std::move(Set));
  }
  std::string In(const std::string& Folder, const std::string& File) {
    return "\"" + (Root / Folder / File).string() + "\"";
  }
  TKMProject Project;
  TKMSandCastleOptions* Options = nullptr;
};

struct TLineCase {
  const char* Name;
  TFactory Create;
  TProps Props;
  std::string Line; // "<false>": the run stops before the tool
  std::string Description;
};

TEST_F(SandCastleActionTest, CommandLinesAndDescriptions) {
  using M = TKMSandCastleMRefBuilderAction;
  using B = TKMSandCastleBuildAssemblerAction;
  using X = TKMSandCastleXslTransformAction;
  const std::vector<TLineCase> Cases = {
      {"mref assemblies", Make<M>(),
       {{"Assemblies", TKMStringVector{"%Dir%/a.dll", "%Missing%/skipped.dll", "b.dll"}},
        {"DependencyAssemblies", TKMStringVector{"%Missing%", "d.dll"}}, {"OutputFile", "%Dir%/r.xml"}},
       "\"/opt/my docs/a.dll\" \"b.dll\" /dep:\"d.dll\" /out:\"/opt/my docs/r.xml\" /internal-",
       "SandCastle - MRefBuilder [ Assemblies: 3 ]"},
      {"mref file sets", Make<M>(),
       {{"UseInputFileSet", true}, {"InputFileSetName", "Inputs"}, {"Assemblies", TKMStringVector{"unused.dll"}},
        {"UseDependencyFileSet", true}, {"DependencyFileSetName", "Deps"}, {"OutputFile", "r.xml"},
        {"IncludeInternal", true}},
       In("bin", "a.dll") + " " + In("bin", "b dll.dll") + " " + In("bin", "c.dll") + " /dep:" + In("deps", "d.dll") +
           " /out:\"r.xml\" /internal+",
       "SandCastle - MRefBuilder [ Inputs ]"},
      {"mref output does not expand", Make<M>(), {{"Assemblies", TKMStringVector{"a.dll"}}, {"OutputFile", "%Missing%"}},
       "<false>", "SandCastle - MRefBuilder [ Assemblies: 1 ]"},
      {"build assembler", Make<B>(), {{"ManifestFile", "%Dir%/manifest.xml"}, {"ConfigFile", "c.config"}},
       "\"/opt/my docs/manifest.xml\" /config:\"c.config\"", "SandCastle - BuildAssembler [ %Dir%/manifest.xml ]"},
      // Mend: an argument that does not expand stops the run.
      {"build assembler manifest does not expand", Make<B>(), {{"ManifestFile", "%Missing%"}, {"ConfigFile", "c"}},
       "<false>", "SandCastle - BuildAssembler [ %Missing% ]"},
      {"build assembler config does not expand", Make<B>(), {{"ManifestFile", "m"}, {"ConfigFile", "%Missing%"}},
       "<false>", "SandCastle - BuildAssembler [ m ]"},
      {"xsl", Make<X>(),
       {{"TransformFiles", TKMStringVector{"a.xsl", "%Empty%", "%Missing%", "%Dir%/b.xsl"}},
        {"InputFile", "%Dir%/in.xml"},
        {"Arguments", TKMStringVector{"project=%Name% x", "", "a=b", "q=\"a b\""}},
        {"OutputFile", "out.html"}},
       "/xsl:\"a.xsl\" /xsl:\"/opt/my docs/b.xsl\" \"/opt/my docs/in.xml\" /arg:\"project=%Name% x\" /arg:a=b "
       "/arg:q=\"a b\" /out:\"out.html\"",
       "SandCastle - XslTransform [ %Dir%/in.xml ]"},
      {"xsl input does not expand", Make<X>(), {{"TransformFiles", TKMStringVector{"a.xsl"}}, {"InputFile", "%Missing%"}},
       "<false>", "SandCastle - XslTransform [ %Missing% ]"},
      {"xsl output does not expand", Make<X>(),
       {{"TransformFiles", TKMStringVector{"a.xsl"}}, {"InputFile", "i"}, {"OutputFile", "%Missing%"}}, "<false>",
       "SandCastle - XslTransform [ i ]"},
  };
  Context.Variables.Set("Empty", "");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = C.Create();
    ApplyProps(*Action, C.Props);
    EXPECT_EQ(DryRunLine(*Action, Context), C.Line);
    EXPECT_EQ(Action->GetDescription(), C.Description);
  }
  EXPECT_TRUE(Log.Contains("Calling MRefBuilder with parameters: \"/opt/my docs/a.dll\""));
  EXPECT_TRUE(Log.Contains("Calling XslTransform with parameteres: /xsl:"));
}

TEST_F(SandCastleActionTest, EveryValueReachesTheToolWhole) {
  using M = TKMSandCastleMRefBuilderAction;
  using B = TKMSandCastleBuildAssemblerAction;
  using X = TKMSandCastleXslTransformAction;
  const TProps MRef = {{"Assemblies", TKMStringVector{"a.dll"}}, {"OutputFile", "r.xml"}};
  const TProps Build = {{"ManifestFile", "m.xml"}, {"ConfigFile", "c.config"}};
  const TProps Xsl = {{"TransformFiles", TKMStringVector{"a.xsl"}}, {"InputFile", "i.xml"}, {"OutputFile", "o.html"}};
  const struct {
    TFactory Create;
    TProps Base;
    std::string Property;
    bool List;
    std::string Switch; // before the value in its argument
  } Cases[] = {
      {Make<M>(), MRef, "Assemblies", true, ""},
      {Make<M>(), MRef, "DependencyAssemblies", true, "/dep:"},
      {Make<M>(), MRef, "OutputFile", false, "/out:"},
      {Make<B>(), Build, "ManifestFile", false, ""},
      {Make<B>(), Build, "ConfigFile", false, "/config:"},
      {Make<X>(), Xsl, "TransformFiles", true, "/xsl:"},
      {Make<X>(), Xsl, "InputFile", false, ""},
      {Make<X>(), Xsl, "OutputFile", false, "/out:"},
  };
  for (const auto& C : Cases) {
    const auto Line = [&](const std::string& V) {
      auto Action = C.Create();
      ApplyProps(*Action, C.Base);
      Action->SetPropertyValue(C.Property, C.List ? TKMValue(TKMStringVector{V}) : TKMValue(V));
      return DryRunLine(*Action, Context);
    };
    ExpectValuesArriveWhole({THostileCase{C.Property, Line, [&](const std::string& V) { return C.Switch + V; }}}, &Log);
  }
}

// An argument line is the user's command-line text for one argument: kept as
// written where it is one argument, quoted as a whole where it would split
// or leave a quote open.
TEST_F(SandCastleActionTest, ArgumentLinesAreKeptWhereTheyAreOneArgument) {
  const struct {
    std::string Line;
    std::string Shown;  // the /arg: argument on the command line
    std::string Passed; // what the tool receives
  } Cases[] = {
      {"a=b", "/arg:a=b", "/arg:a=b"},
      {"q=\"a b\"", "/arg:q=\"a b\"", "/arg:q=a b"},
      {"\"q=%Dir%\"", "/arg:\"q=%Dir%\"", "/arg:q=%Dir%"},
      {R"(x" /evil "y)", R"(/arg:x" /evil "y)", "/arg:x /evil y"},
      {"q=a b", "/arg:\"q=a b\"", "/arg:q=a b"},
      {R"(ends with backslash\)", R"(/arg:"ends with backslash\\")", R"(/arg:ends with backslash\)"},
      {R"(a\" /evil \"b)", R"(/arg:"a\\\" /evil \\\"b")", R"(/arg:a\" /evil \"b)"},
      {R"(q="open)", R"(/arg:"q=\"open")", R"(/arg:q="open)"},
  };
  const std::string Args = (Root / "args").string();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    auto Action = NewAction<TKMSandCastleXslTransformAction>();
    ApplyProps(*Action, {{"TransformFiles", TKMStringVector{"a.xsl"}}, {"InputFile", "i.xml"},
                         {"Arguments", TKMStringVector{C.Line}}, {"OutputFile", "o.html"}});
    EXPECT_EQ(DryRunLine(*Action, Context), "/xsl:\"a.xsl\" \"i.xml\" " + C.Shown + " /out:\"o.html\"");
    TFakeToolScript Script("argsfile:" + Args);
    ASSERT_TRUE(Action->Run());
    EXPECT_THAT(FakeToolArgs(Args), ElementsAre("/xsl:a.xsl", "i.xml", C.Passed, "/out:o.html"));
  }
}

// A path given by position that the tool would read as a switch is spelt as
// the same file; an absolute path stays as it is.
TEST_F(SandCastleActionTest, PathsReadAsSwitchesAreSpeltAsFiles) {
  using M = TKMSandCastleMRefBuilderAction;
  using B = TKMSandCastleBuildAssemblerAction;
  using X = TKMSandCastleXslTransformAction;
  const struct {
    const char* Name;
    TFactory Create;
    TProps Props;
    std::string Line;
  } Cases[] = {
      {"xsl input", Make<X>(),
       {{"TransformFiles", TKMStringVector{"a.xsl"}}, {"InputFile", "/in.xml"}, {"OutputFile", "o"}},
       "/xsl:\"a.xsl\" \"/./in.xml\" /out:\"o\""},
      {"xsl input named like a switch of the tool", Make<X>(),
       {{"TransformFiles", TKMStringVector{"a.xsl"}}, {"InputFile", "/out:x/in.xml"}, {"OutputFile", "o"}},
       "/xsl:\"a.xsl\" \"/./out:x/in.xml\" /out:\"o\""},
      {"xsl absolute input", Make<X>(),
       {{"TransformFiles", TKMStringVector{"a.xsl"}}, {"InputFile", "/data/in.xml"}, {"OutputFile", "o"}},
       "/xsl:\"a.xsl\" \"/data/in.xml\" /out:\"o\""},
      {"mref assembly", Make<M>(), {{"Assemblies", TKMStringVector{"a.dll", "-b.dll"}}, {"OutputFile", "r"}},
       "\"a.dll\" \"./-b.dll\" /out:\"r\" /internal-"},
      {"build assembler manifest", Make<B>(), {{"ManifestFile", "/m.xml"}, {"ConfigFile", "c"}},
       "\"/./m.xml\" /config:\"c\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    auto Action = C.Create();
    ApplyProps(*Action, C.Props);
    EXPECT_EQ(DryRunLine(*Action, Context), C.Line);
    EXPECT_THAT(Log.Messages(stError), ElementsAre());
  }
}

TEST_F(SandCastleActionTest, WorkingFolders) {
  auto MRef = NewOpen<TKMSandCastleMRefBuilderAction>();
  auto Build = NewOpen<TKMSandCastleBuildAssemblerAction>();
  auto Xsl = NewOpen<TKMSandCastleXslTransformAction>();
  for (TKMAction* A : std::initializer_list<TKMAction*>{MRef.get(), Build.get(), Xsl.get()}) A->SetContext(&Context);
  MRef->FOutputFile = "%Dir%/out/r.xml";
  Build->FConfigFile = "/cfg/sandcastle.config";
  Build->FManifestFile = "/elsewhere/m.xml";
  Xsl->FInputFile = "/in/i.xml";
  Xsl->FOutputFile = "/out/o.xml";
  EXPECT_EQ(MRef->GetStartingDir("/x/MRefBuilder.exe"), "/opt/my docs/out/");
  EXPECT_EQ(Build->GetStartingDir("/x/BuildAssembler.exe"), "/cfg/");
  EXPECT_EQ(Xsl->GetStartingDir("/x/XslTransform.exe"), "/in/");
  Xsl->FInputFile = "%Missing%/i.xml";
  EXPECT_EQ(Xsl->GetStartingDir("/x/XslTransform.exe"), "");
  EXPECT_THAT(Log.Messages(stError), ElementsAre(::testing::StartsWith("Error expanding Working Directory : ")));
}

TEST_F(SandCastleActionTest, Validation) {
  const struct {
    const char* Name;
    TFactory Create;
    TProps Props;
    std::vector<std::string> Errors;
  } Cases[] = {
      {"mref empty", Make<TKMSandCastleMRefBuilderAction>(), {{"DependencyAssemblies", TKMStringVector{}}},
       {"Assemblies: One or more input assemblies must be specified", "Output File: An output file must be specified"}},
      {"mref file set unnamed", Make<TKMSandCastleMRefBuilderAction>(),
       {{"UseInputFileSet", true}, {"OutputFile", "r.xml"}},
       {"Input File Set: The file set to retrieve the input assemblies from must be specified"}},
      {"mref valid", Make<TKMSandCastleMRefBuilderAction>(),
       {{"Assemblies", TKMStringVector{"a.dll"}}, {"OutputFile", "r.xml"}, {"UseDependencyFileSet", true}}, {}},
      {"build assembler empty", Make<TKMSandCastleBuildAssemblerAction>(), {},
       {"Manifest: The Manifest file must be specified", "Configuration: The Configuration file must be specified"}},
      {"xsl empty", Make<TKMSandCastleXslTransformAction>(), {},
       {"Output File: An output file must be specified", "Input File: An input file must be specified",
        "Transform Files: One or more transform files need to be specified"}},
      {"xsl valid", Make<TKMSandCastleXslTransformAction>(),
       {{"TransformFiles", TKMStringVector{"%Empty%"}}, {"InputFile", "i"}, {"OutputFile", "o"}}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = C.Create();
    ApplyProps(*Action, C.Props);
    bool Valid = false;
    EXPECT_EQ(ValidationErrors(*Action, &Valid), C.Errors);
    EXPECT_EQ(Valid, C.Errors.empty());
  }
}

TEST_F(SandCastleActionTest, ExitCodeZeroAloneSucceeds) {
  auto Action = NewAction<TKMSandCastleBuildAssemblerAction>();
  ApplyProps(*Action, {{"ManifestFile", "m.xml"}, {"ConfigFile", (Root / "c.config").string()}});
  Action->SetContext(&Context);
  const std::string Args = (Root / "args").string();
  {
    TFakeToolScript Script("argsfile:" + Args + ";out:Error: 3 problems\\n");
    EXPECT_TRUE(Action->Run());
  }
  EXPECT_EQ(ReadFileText(Args), "m.xml\n/config:" + (Root / "c.config").string() + "\n");
  for (int Code : {1, 3}) {
    SCOPED_TRACE(Code);
    Log.Clear();
    TFakeToolScript Script("exit:" + std::to_string(Code));
    EXPECT_FALSE(Action->Run());
    // Only the host's line: the action adds none of its own.
    EXPECT_THAT(Log.Messages(stError), ElementsAre("Process returned exit code " + std::to_string(Code)));
  }
}

// Mend: no registered option object reads as empty paths; the run stops at
// the missing program.
TEST_F(SandCastleActionTest, NoOptionObjectStopsTheRunWithoutACrash) {
  OptionsService().Clear();
  auto Action = NewAction<TKMSandCastleXslTransformAction>();
  ApplyProps(*Action, {{"TransformFiles", TKMStringVector{"a.xsl"}}, {"InputFile", "i"}, {"OutputFile", "o"}});
  EXPECT_TRUE(ValidationErrors(*Action).empty());
  Action->SetContext(&Context);
  EXPECT_FALSE(Action->Run());
  EXPECT_TRUE(Log.Contains("Unable to locate the executable for SandCastle - XslTransform"));
}

TEST_F(SandCastleActionTest, AMissingFileSetAddsNoFile) {
  auto Action = NewAction<TKMSandCastleMRefBuilderAction>();
  ApplyProps(*Action, {{"UseInputFileSet", true}, {"InputFileSetName", "Nope"}, {"OutputFile", "r.xml"}});
  EXPECT_EQ(DryRunLine(*Action, Context), "/out:\"r.xml\" /internal-");
  EXPECT_EQ(Project.Objects().AcquiredCount(), 0);
}

} // namespace
