// The FxCop option object (stored path, detection, "$(FxCopDir)") and the
// action: parameter text, validation, and runs of the fake tool standing in
// for FxCopCmd.exe.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>

#include "KMFxCopAction.h"
#include "KMFxCopOptions.h"
#include "KMProject.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "Registry.h"
#include "RtlStringList.h"
#include "RtlStrings.h"
#include "ScriptedProcess.h"
#include "Support/PropertyDump.h"
#include "Support/SdkToolsFixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// ------------------------------------------------------------ option object

// A .reg text value: backslashes and quotes escaped.
std::string RegString(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) Out += (C == '"' || C == '\\') ? std::string("\\") + C : std::string(1, C);
  return Out + "\"";
}

class FxCopOptionsTest : public ::testing::Test {
protected:
  void TearDown() override {
    TRegistry::SetDefaultFile("");
    OptionsService().Clear();
    OptionsService().SetStore(nullptr);
  }
  // Installs FxCopCmd.exe into Folder (under the test's folder) and answers its path.
  std::string Install(const std::string& Folder) { return Dir.Write(Folder + "/FxCopCmd.exe", "fxcop"); }
  void Registry(const std::string& Keys) {
    TRegistry::SetDefaultFile(Dir.Write("machine.reg", "Windows Registry Editor Version 5.00\n\n" + Keys));
  }
  TTempFolder Dir;
};

TEST_F(FxCopOptionsTest, IdentityAndStoredPathAsItIs) {
  TKMFxCopOptions Options;
  EXPECT_EQ(Options.GetName(), "FxCop");
  EXPECT_EQ(Options.GetCategory(), ".Net Tools");
  EXPECT_EQ(Options.GetOptionKey(), "FxCop");
  EXPECT_EQ(Options.GetOptionType(), 1);
  Options.SetFxCopExe("/gone/FxCopCmd.exe"); // never checked once stored
  EXPECT_TRUE(Options.Modified());
  Options.SetModified(false);
  Options.SetFxCopExe("/gone/FxCopCmd.exe");
  EXPECT_FALSE(Options.Modified());
  EXPECT_EQ(Options.GetFxCopExe(), "/gone/FxCopCmd.exe");
  EXPECT_THAT(PropertyDump(Options), ElementsAre("FxCopExe=/gone/FxCopCmd.exe"));
}

TEST_F(FxCopOptionsTest, DetectionOrder) {
  const std::string Standalone = Install("FxCop 1.36");
  const std::string Machine = Install("Machine FxCop");
  const std::string Studio9 = Dir / "VS9/FxCop/";   // no program there
  const std::string Studio8 = Install("VS8/FxCop");
  const std::string Root = Dir / "FxCop 1.36";
  const std::string Installer = "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Installer\\Assemblies\\" +
                                StringReplace(Standalone, "/", "|", rfReplaceAll) +
                                "]\n\n";
  const std::string Visual = "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\VisualStudio\\9.0\\Setup\\EDev]\n\"FxCopDir\"=" +
                             RegString(Studio9) + "\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\VisualStudio\\8.0\\Setup\\EDev]\n"
                             "\"FxCopDir\"=" + RegString(Dir / "VS8/FxCop") + "\n\n";
  const struct {
    const char* Name;
    std::string Keys;
    std::string Expected;
  } Cases[] = {
      {"installer assemblies", Installer + Visual, Standalone},
      {"user install root with a trailing delimiter",
       "[HKEY_CURRENT_USER\\Software\\Microsoft\\FxCop]\n\"InstallRoot\"=" + RegString(Root + "/") + "\n\n" + Visual,
       Standalone},
      {"user install root", "[HKEY_CURRENT_USER\\Software\\Microsoft\\FxCop]\n\"InstallRoot\"=" + RegString(Root) + "\n\n",
       Standalone},
      {"machine install root",
       "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\FxCop]\n\"InstallRoot\"=" + RegString(Dir / "Machine FxCop") + "\n\n",
       Machine},
      {"user key without install root: machine key not consulted, Visual Studio next",
       "[HKEY_CURRENT_USER\\Software\\Microsoft\\FxCop]\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\FxCop]\n"
       "\"InstallRoot\"=" + RegString(Dir / "Machine FxCop") + "\n\n" + Visual,
       Studio8},
      {"install root without the program",
       "[HKEY_CURRENT_USER\\Software\\Microsoft\\FxCop]\n\"InstallRoot\"=" + RegString(Dir / "VS9") + "\n\n", ""},
      {"nothing registered", "", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Registry(C.Keys);
    TKMFxCopOptions Options;
    EXPECT_EQ(Options.GetFxCopExe(), C.Expected);
    EXPECT_EQ(Options.Modified(), !C.Expected.empty()); // a found path is saved
  }
}

TEST_F(FxCopOptionsTest, ReplaceFxCopDirInAnyCase) {
  TKMFxCopOptions Options;
  EXPECT_EQ(Options.ReplaceFxCopDir("$(FxCopDir)/Rules"), "/Rules"); // no program known
  Options.SetFxCopExe("/opt/FxCop/FxCopCmd.exe");
  EXPECT_EQ(Options.ReplaceFxCopDir("$(FxCopDir)/Rules"), "/opt/FxCop//Rules");
  EXPECT_EQ(Options.ReplaceFxCopDir("$(fxcopdir)a;$(FXCOPDIR)b"), "/opt/FxCop/a;/opt/FxCop/b");
}

TEST_F(FxCopOptionsTest, TheOptionsFileSetsTheRegisteredObjectAndSavingNeverDetects) {
  const std::string File = Dir.Write("options.json", R"({"FxCop": {"FxCopExe": "/stored/FxCopCmd.exe"}})");
  TKMOptionsStore Store;
  Store.LoadFromFile(File);
  OptionsService().SetStore(&Store);
  EXPECT_EQ(FxCopOptions(), nullptr);
  OptionsService().RegisterOptionsClass(OptionsClassOf<TKMFxCopOptions>(), "");
  ASSERT_NE(FxCopOptions(), nullptr);
  EXPECT_EQ(FxCopOptions()->GetFxCopExe(), "/stored/FxCopCmd.exe");
  Registry("[HKEY_CURRENT_USER\\Software\\Microsoft\\FxCop]\n\"InstallRoot\"=" + RegString(Dir / "x") + "\n\n");
  Install("x");
  FxCopOptions()->SetFxCopExe("");
  OptionsService().SaveModified();
  TKMOptionsStore Again;
  Again.LoadFromFile(File);
  EXPECT_EQ(Again.Reader("FxCop")->ReadString("FxCopExe", "?"), "");
}

// ------------------------------------------------------------------ action

class FxCopActionTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    OptionsService().RegisterOptionsClass(OptionsClassOf<TKMFxCopOptions>(), "");
    Options = dynamic_cast<TKMFxCopOptions*>(FxCopOptions());
    Fake = InstallFakeTool(Root.string(), "FxCopCmd.exe");
    Options->SetFxCopExe("%Tools%/FxCopCmd.exe");
    Context.Variables.Set("Tools", Root.string());
    Context.Variables.Set("Dir", "/opt/my dir");
    Context.Variables.Set("Culture", "de-DE");
  }
  void TearDown() override {
    OptionsService().Clear();
    TDotNetFixture::TearDown();
  }
  std::unique_ptr<TKMFxCopAction> Make(const TProps& Props = {}) {
    auto Action = NewAction<TKMFxCopAction>();
    Action->SetContext(&Context);
    ApplyProps(*Action, Props);
    return Action;
  }
  std::string Params(const TProps& Props) {
    auto Action = Make(Props);
    std::string Text;
    return Action->GetParams(Text) ? Text : "<false>";
  }
  TKMFxCopOptions* Options = nullptr;
  std::string Fake;
};

TEST_F(FxCopActionTest, AliasesHelpCopyrightAndDescription) {
  auto Action = Make();
  const auto Aliases = Action->GetAliasProperties();
  ASSERT_EQ(Aliases.size(), 14u);
  EXPECT_EQ(Aliases.front(), "[FxCop]");
  EXPECT_EQ(Aliases[9], "TransformationXSL=Output XSL Transform FIle");
  const auto Help = Action->GetHelpProperties();
  ASSERT_EQ(Help.size(), 13u);
  EXPECT_EQ(Help[10], "SummaryReport=Indicates whether a sumary report should be added to the output.");
  EXPECT_EQ(Action->GetCopyRight(),
            HostCopyrightText() + "\r\nFxCop action for kmhost. Copyright (c) Orlix. All rights reserved.");
  EXPECT_EQ(Action->GetDescription(), "FxCop [  ]");
  Action->FProjectFile = "%Dir%/a.FxCop";
  EXPECT_EQ(Action->GetDescription(), "FxCop [ %Dir%/a.FxCop ]");
}

TEST_F(FxCopActionTest, ParameterText) {
  const struct {
    const char* Name;
    TProps Props;
    std::string Text;
  } Cases[] = {
      {"capture only", {}, "/c"},
      {"project", {{"ProjectFile", "%Dir%/a.FxCop"}}, "/p:\"/opt/my dir/a.FxCop\" /c"},
      {"two targets", {{"Targets", "a.dll,\"/opt/my dir/b.dll\""}, {"CaptureOutput", false}},
       "/f:\"a.dll\" /f:\"/opt/my dir/b.dll\""},
      // The whole list is expanded before it is split: a blank from a variable separates.
      {"expanded list", {{"Targets", "a.dll,%Dir%/b.dll"}, {"CaptureOutput", false}},
       "/f:\"a.dll\" /f:\"/opt/my\" /f:\"dir/b.dll\""},
      {"quoted items and $(FxCopDir)",
       {{"Rules", "\"$(FxCopDir)Rules/My Rules.dll\",$(fxcopdir)Rules"}, {"Directories", "/d1"}, {"ImportReports", "r.xml"},
        {"CaptureOutput", false}},
       "/r:\"" + Root.string() + "/Rules/My Rules.dll\" /r:\"" + Root.string() + "/Rules\" /directory:\"/d1\" /i:\"r.xml\""},
      // Paths the user enclosed in quotes are taken without them.
      {"project in the user's own quotes", {{"ProjectFile", "\"%Dir%/a.FxCop\""}}, "/p:\"/opt/my dir/a.FxCop\" /c"},
      {"single paths in the user's own quotes",
       {{"OutputFilename", "\"%Dir%/out.xml\""}, {"PlatformFolder", "\"/mono\""}, {"TransformationXSL", "\"t.xsl\""},
        {"OutXSL", "\"o.xsl\""}, {"CaptureOutput", false}},
       "/o:\"/opt/my dir/out.xml\" /plat:\"/mono\" /cXsl:\"t.xsl\" /oXsl:\"o.xsl\""},
      {"a list item in the user's own quotes", {{"Targets", "\"\"\"a b.dll\"\"\",c.dll"}, {"CaptureOutput", false}},
       "/f:\"a b.dll\" /f:\"c.dll\""},
      {"exclusions unquoted", {{"ExludeRules", "CA1000, CA2000"}, {"CaptureOutput", false}}, "/rid:-CA1000 /rid:-CA2000"},
      {"files", {{"OutputFilename", "%Dir%/out.xml"}, {"PlatformFolder", "/mono"}, {"AnalyzeTypes", "A.B,C.D"}},
       "/o:\"/opt/my dir/out.xml\" /plat:\"/mono\" /t:A.B,C.D /c"},
      {"transform applied", {{"TransformationXSL", "t.xsl"}, {"ApplyXSLToReport", true}, {"OutXSL", "o.xsl"}},
       "/cXsl:\"t.xsl\" /aXsl /oXsl:\"o.xsl\" /c"},
      // The types go as one list; an item with a blank stays whole.
      {"types", {{"AnalyzeTypes", "A.B,\"N.T.M(System.String, System.Int32)\""}, {"CaptureOutput", false}},
       "/t:A.B,\"N.T.M(System.String, System.Int32)\""},
      {"types whose comma text would split", {{"AnalyzeTypes", "A.B,N.T.M(x, y)"}, {"CaptureOutput", false}},
       "/t:A.B,N.T.M(x,y)"},
      {"additional arguments split as typed",
       {{"AdditionalCommandLineArgs", "/fo \"a b\"\r\n/q"}, {"CaptureOutput", false}}, "/fo \"a b\" /q"},
      {"apply without transform adds nothing", {{"ApplyXSLToReport", true}, {"CaptureOutput", false}}, ""},
      {"switches in order",
       {{"SearchGac", true}, {"UpdateProjectFile", true}, {"VerboseReport", true}, {"SummaryReport", true},
        {"IgnoreGenerated", true}, {"Culture", "%Culture%"}, {"AdditionalCommandLineArgs", "/fo %Culture%"}},
       "/c /s /v /u /searchgac /culture:%Culture% /igc /fo de-DE"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Params(C.Props), C.Text);
  }
  auto Quoted = Make({{"ProjectFile", "\"%Dir%/p/a.FxCop\""}});
  std::string Text;
  ASSERT_TRUE(Quoted->GetParams(Text));
  EXPECT_EQ(Quoted->WorkingFolder(), "/opt/my dir/p/");
}

// Mend: a value that does not expand stops the run; FxCop is not started.
TEST_F(FxCopActionTest, ValuesThatDoNotExpandFailTheRunWithoutFxCop) {
  const std::string Marker = (Root / "ran").string();
  TFakeToolScript Script("argsfile:" + Marker);
  for (const char* Property : {"ExludeRules", "TransformationXSL", "OutXSL", "AdditionalCommandLineArgs"}) {
    SCOPED_TRACE(Property);
    Log.Clear();
    auto Action = Make({{"ProjectFile", "a.FxCop"}, {Property, "%Missing%"}});
    EXPECT_FALSE(Action->Run());
    EXPECT_FALSE(std::filesystem::exists(Marker));
    EXPECT_THAT(Log.Messages(stError).front(), ::testing::StartsWith("Error expanding "));
  }
  // Values expanded without a caption raise; the run fails the same way.
  auto Action = Make({{"Targets", "%Missing%"}, {"Rules", "r.dll"}});
  EXPECT_FALSE(Action->Run());
  EXPECT_FALSE(std::filesystem::exists(Marker));
  Options->SetFxCopExe("%Missing%/FxCopCmd.exe");
  EXPECT_FALSE(Make({{"ProjectFile", "a.FxCop"}})->Run());
  EXPECT_FALSE(std::filesystem::exists(Marker));
}

// Whether the message Text was logged inside the "Output" group.
bool InOutputGroup(const std::vector<TKMLogEntry>& Entries, const std::string& Text) {
  auto At = std::find_if(Entries.begin(), Entries.end(), [&](const TKMLogEntry& E) {
    return E.Kind == TKMLogEntry::lkMessage && E.Text == Text;
  });
  for (auto It = std::make_reverse_iterator(At); It != Entries.rend(); ++It) {
    if (It->Kind == TKMLogEntry::lkCloseGroup) return false;
    if (It->Kind == TKMLogEntry::lkOpenGroup) return It->Text == "Output";
  }
  return false;
}

TEST_F(FxCopActionTest, ExitCodeBitsAndOutput) {
  const std::string Output = "out:Loaded rules\\nMessages  : 12 messages\\nMessages  : 7\\nMessages : 3 x\\n";
  const struct {
    const char* Name;
    int Code;
    bool Capture;
    std::vector<std::string> Errors;
    bool Logged;
  } Cases[] = {
      {"success captured", 0, true, {}, true},
      {"success not captured", 0, false, {}, false},
      // The output of a failed run is logged after the errors, captured or not.
      {"project and analysis", 5, false,
       {"FXCOP ERROR(S):", "No analysis performed", "Could not load the project file"}, true},
      {"failure captured", 2, true, {"FXCOP ERROR(S):", "An exception occurred"}, true},
      {"every bit", 1023 + 16777216, true,
       {"FXCOP ERROR(S):", "No analysis performed", "An exception occurred", "Could not load the project file",
        "Could not load an assembly", "Could not load a rules library", "Could not import a report",
        "Could not create the output", "Invalid command-line", "Initialization error", "Assembly reference error",
        "Unknown error"},
       true},
      {"no known bit", 1024, true, {}, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    // The fake tool's exit code is a byte; larger codes go through SendErrorMessage.
    TFakeToolScript Script(Output + ";exit:" + std::to_string(C.Code & 0xFF));
    auto Action = Make({{"ProjectFile", "a.FxCop"}, {"CaptureOutput", C.Capture}, {"OutputFilename", "o.xml"}});
    const bool Ok = C.Code > 0xFF ? (Action->SendErrorMessage(C.Code), false) : Action->Run();
    EXPECT_EQ(Ok, C.Code == 0);
    EXPECT_EQ(Log.Messages(stError), C.Errors);
    if (C.Code > 0xFF) continue;
    const auto All = Log.Messages();
    EXPECT_EQ(std::count(All.begin(), All.end(), "Loaded rules"), C.Logged ? 1 : 0);
    if (C.Logged) {
      EXPECT_TRUE(InOutputGroup(Log.Entries(), "Loaded rules"));
    }
    if (C.Logged && !C.Errors.empty()) {
      const auto Output = std::find(All.begin(), All.end(), "Loaded rules");
      const auto Errors = std::find(All.begin(), All.end(), "FXCOP ERROR(S):");
      EXPECT_LT(Errors, Output);
    }
    std::vector<int64_t> Metrics;
    for (const auto& E : Log.Entries())
      if (E.Kind == TKMLogEntry::lkMetricInt) {
        EXPECT_EQ(E.Category, "Static_Analysis");
        EXPECT_EQ(E.Text, "Messages");
        Metrics.push_back(E.IntValue);
      }
    const std::vector<int64_t> Expected = C.Logged ? std::vector<int64_t>{12, 0} : std::vector<int64_t>{};
    EXPECT_EQ(Metrics, Expected);
  }
}

// With the output captured (the default), exit code 5 logs the error block
// and then the tool's lines.
TEST_F(FxCopActionTest, ErrorBitsComeBeforeTheCapturedOutput) {
  TFakeToolScript Script("out:Loaded rules\\nCould not open a.FxCop\\n;exit:5");
  auto Action = Make({{"ProjectFile", "a.FxCop"}});
  EXPECT_FALSE(Action->Run());
  auto All = Log.Messages();
  const auto First = std::find(All.begin(), All.end(), "FXCOP ERROR(S):");
  ASSERT_NE(First, All.end()) << ::testing::PrintToString(All);
  EXPECT_THAT(std::vector<std::string>(First, All.end()),
              ElementsAre("FXCOP ERROR(S):", "No analysis performed", "Could not load the project file",
                          "Loaded rules", "Could not open a.FxCop"));
}

TEST_F(FxCopActionTest, RunPassesTheParametersAndSetsTheWorkingFolderAfresh) {
  std::filesystem::create_directories(Root / "proj");
  const std::string Args = (Root / "args").string();
  TFakeToolScript Script("argsfile:" + Args + ";cwd");
  auto Action = Make({{"ProjectFile", "%Tools%/proj/a.FxCop"}, {"Targets", "\"%Dir%/a b.dll\""}});
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(ReadFileText(Args), "/p:" + Root.string() + "/proj/a.FxCop\n/f:/opt/my dir/a b.dll\n/c\n");
  EXPECT_THAT(Log.Messages(), Contains(Root.string() + "/proj")); // the fake tool's working folder
  EXPECT_TRUE(Log.Contains("Calling FxCop with command line: /p:\"" + Root.string() +
                           "/proj/a.FxCop\" /f:\"/opt/my dir/a b.dll\" /c"));
  EXPECT_EQ(Action->WorkingFolder(), Root.string() + "/proj/");
  // Without a project file the next run starts in the host's folder, not the old one.
  Log.Clear();
  Action->FProjectFile.clear();
  Action->FRules = "r.dll";
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(Action->WorkingFolder(), "");
  EXPECT_THAT(Log.Messages(), Contains(std::filesystem::current_path().string()));
}

TEST_F(FxCopActionTest, ARunThatCannotStartFails) {
  std::filesystem::remove(Fake);
  auto Action = Make({{"ProjectFile", "a.FxCop"}});
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Error running FXCop : Executable not found : " + Fake));
  // There, but the process runner cannot start it.
  Log.Clear();
  std::ofstream(Fake) << "not a program";
  EXPECT_FALSE(Action->Run());
  ASSERT_EQ(Log.Messages(stError).size(), 1u);
  EXPECT_THAT(Log.Messages(stError).front(), ::testing::StartsWith("Error running FXCop : "));
}

TEST_F(FxCopActionTest, Validation) {
  const struct {
    const char* Name;
    TProps Props;
    std::vector<std::string> Errors;
  } Cases[] = {
      {"project", {{"ProjectFile", "a.FxCop"}}, {}},
      {"targets and rules", {{"Targets", "a.dll"}, {"Rules", "r.dll"}}, {}},
      {"targets without rules", {{"Targets", "a.dll"}},
       {"ProjectFile: Either ProjectFile or both Targets and Rules must be specified"}},
      {"gac with targets", {{"SearchGac", true}, {"Targets", "a.dll"}}, {}},
      {"gac without targets", {{"SearchGac", true}, {"Rules", "r.dll"}},
       {"ProjectFile: Either ProjectFile or Targets must be specified"}},
      {"no output", {{"ProjectFile", "a"}, {"CaptureOutput", false}},
       {"OutputFilename: Either OutputFilename or CaptureOutput must be set"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make(C.Props);
    bool Valid = false;
    EXPECT_EQ(ValidationErrors(*Action, &Valid), C.Errors);
    EXPECT_EQ(Valid, C.Errors.empty());
  }
  // Without an error list the problems are logged, and the program path is not checked.
  Options->SetFxCopExe("");
  auto Action = Make({{"CaptureOutput", false}});
  EXPECT_FALSE(Action->ExecuteValidate(nullptr));
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Either OutputFilename or CaptureOutput must be set!",
                                                 "Either ProjectFile or both Targets and Rules must be specified!"));
}

// Mend: no registered option object reads as an empty path.
TEST_F(FxCopActionTest, MissingProgramPath) {
  TKMValidationErrors Errors;
  Options->SetFxCopExe("");
  EXPECT_FALSE(Make({{"ProjectFile", "a"}})->Validate(Errors));
  ASSERT_EQ(Errors.Items().size(), 1u);
  EXPECT_EQ(Errors.Items()[0].Message, "The path to FxCopCmd.exe has not been set in the options");
  EXPECT_EQ(Errors.Items()[0].Options, Options);
  EXPECT_FALSE(Make({{"ProjectFile", "a"}})->Run());
  OptionsService().Clear();
  EXPECT_THAT(ValidationErrors(*Make({{"ProjectFile", "a"}})),
              ElementsAre("FxCop Options: The path to FxCopCmd.exe has not been set in the options"));
  EXPECT_FALSE(Make({{"ProjectFile", "a"}})->Run());
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre("The path to the FxCop executable has not been set under Tools->Options->.NET Tools",
                          "The path to the FxCop executable has not been set under Tools->Options->.NET Tools"));
}

TEST_F(FxCopActionTest, DryRunReportsTheCommandWithoutRunning) {
  const std::string Marker = (Root / "ran").string();
  TFakeToolScript Script("argsfile:" + Marker);
  auto Action = Make({{"ProjectFile", "a.FxCop"}});
  std::string Exe;
  EXPECT_EQ(DryRunLine(*Action, Context, &Exe), "/p:\"a.FxCop\" /c");
  EXPECT_EQ(Exe, Fake);
  EXPECT_FALSE(std::filesystem::exists(Marker));
}

// A project's dry run shows FxCop's command line, as for every tool action.
TEST_F(FxCopActionTest, DryRunOfAProjectShowsTheCommandLine) {
  const std::string Marker = (Root / "ran").string();
  TFakeToolScript Script("argsfile:" + Marker);
  TKMProject Project;
  Project.Context().Log = &Log;
  Project.Context().DryRun = true;
  Project.Variables().Set("Tools", Root.string());
  Project.Variables().Set("Dir", "/opt/my dir");
  std::vector<std::string> Commands, Descriptions;
  Project.Context().OnDryRunCommand = [&](const std::string& Exe, const std::string& Line, const std::string&) {
    Commands.push_back(Exe + " " + Line);
  };
  Project.Context().OnDryRunAction = [&](const std::string& Text) { Descriptions.push_back(Text); };
  auto Action = NewAction<TKMFxCopAction>();
  ApplyProps(*Action, {{"ProjectFile", "%Dir%/a.FxCop"}});
  Project.AddAction(std::move(Action));
  EXPECT_TRUE(TKMProjectRunner(Project).Run().Ok());
  EXPECT_THAT(Commands, ElementsAre(Fake + " /p:\"/opt/my dir/a.FxCop\" /c"));
  EXPECT_THAT(Descriptions, ::testing::IsEmpty());
  EXPECT_TRUE(Log.Contains("Calling FxCop with command line: /p:\"/opt/my dir/a.FxCop\" /c"));
  EXPECT_FALSE(std::filesystem::exists(Marker));
}

TEST_F(FxCopActionTest, TheRunUsesTheProcessFactoryAndLogsOutputWhenTheToolHasEnded) {
  auto Process = std::make_shared<TScriptedProcess>();
  Process->Chunks = {{false, "Loaded rules\nMessages  : 3 issues\n"}, {false, "Done\n"}};
  std::vector<std::vector<std::string>> LogAfterChunk;
  Process->AfterChunk = [&] { LogAfterChunk.push_back(Log.Messages()); };
  int Made = 0;
  Context.ProcessFactory = [&]() -> std::shared_ptr<IProcess> {
    ++Made;
    return Process;
  };
  ASSERT_TRUE(Make({{"ProjectFile", "%Tools%/proj/a.FxCop"}, {"Targets", "\"%Dir%/a b.dll\""}})->Run());
  EXPECT_EQ(Made, 1);
  EXPECT_EQ(Process->Executable, Fake);
  EXPECT_EQ(Process->Directory, Root.string() + "/proj/");
  EXPECT_THAT(SplitCommandLine(Process->Parameters),
              ElementsAre("/p:" + Root.string() + "/proj/a.FxCop", "/f:/opt/my dir/a b.dll", "/c"));
  ASSERT_EQ(LogAfterChunk.size(), 2u);
  EXPECT_THAT(LogAfterChunk[1], Not(Contains("Loaded rules")));
  EXPECT_TRUE(InOutputGroup(Log.Entries(), "Loaded rules"));
  EXPECT_TRUE(InOutputGroup(Log.Entries(), "Done"));
}

TEST_F(FxCopActionTest, AnAbortStopsTheRunningTool) {
  const std::string Started = (Root / "started").string();
  TFakeToolScript Script("out:started\\n;argsfile:" + Started + ";sleep:30000");
  TKMProject Project;
  Project.Context().Log = &Log;
  Project.Variables().Set("Tools", Root.string());
  auto Action = NewAction<TKMFxCopAction>();
  ApplyProps(*Action, {{"ProjectFile", "a.FxCop"}});
  Project.AddAction(std::move(Action));
  TKMProjectRunner Runner(Project);
  std::thread Stopper([&] {
    for (int I = 0; I < 500 && !std::filesystem::exists(Started); ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Runner.Terminate();
  });
  const auto Start = std::chrono::steady_clock::now();
  const auto Result = Runner.Run();
  Stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
  EXPECT_TRUE(Result.Aborted);
  // The output so far follows the abort.
  const auto All = Log.Messages();
  const auto Aborted = std::find(All.begin(), All.end(), "Process aborted");
  ASSERT_NE(Aborted, All.end());
  EXPECT_NE(std::find(Aborted, All.end(), "started"), All.end()) << ::testing::PrintToString(All);
}

// Each value reaches FxCop as exactly one argument, whatever quotes or
// backslashes it holds; list properties hold the value as one item.
TEST_F(FxCopActionTest, EveryValueReachesFxCopAsOneArgument) {
  const std::string Values[] = {"plain", R"(x" /evil "y)", R"(ends with backslash\)", R"(a\" /evil \"b)"};
  const struct {
    const char* Property;
    std::string Switch;
    bool List;
  } Cases[] = {
      {"ProjectFile", "/p:", false},       {"Targets", "/f:", true},           {"Rules", "/r:", true},
      {"Directories", "/directory:", true}, {"ImportReports", "/i:", true},     {"ExludeRules", "/rid:-", true},
      {"OutputFilename", "/o:", false},    {"PlatformFolder", "/plat:", false}, {"AnalyzeTypes", "/t:", true},
      {"TransformationXSL", "/cXsl:", false}, {"OutXSL", "/oXsl:", false},     {"Culture", "/culture:", false},
  };
  auto StoredAs = [](bool List, const std::string& Value) {
    if (!List) return Value;
    TStringList Items;
    Items.Add(Value);
    return Items.CommaText();
  };
  // Every property set, so that a value swallowing its neighbours shows.
  TProps Base = {{"ApplyXSLToReport", true}, {"SummaryReport", true}, {"AdditionalCommandLineArgs", "/fo"}};
  for (const auto& C : Cases) Base.push_back({C.Property, StoredAs(C.List, "v")});
  for (const auto& C : Cases) {
    size_t Control = 0;
    for (const std::string& V : Values) {
      SCOPED_TRACE(std::string(C.Property) + " = " + V);
      auto Action = Make(Base);
      Action->SetPropertyValue(C.Property, StoredAs(C.List, V));
      const auto Args = SplitCommandLine(DryRunLine(*Action, Context));
      if (V == "plain") Control = Args.size();
      EXPECT_EQ(Args.size(), Control);
      EXPECT_EQ(std::count(Args.begin(), Args.end(), C.Switch + V), 1) << ::testing::PrintToString(Args);
    }
  }
  // And through a real process: every value hostile at once.
  const std::string Hostile = Values[1];
  const std::string ArgsFile = (Root / "args").string();
  TFakeToolScript Script("argsfile:" + ArgsFile);
  auto Action = Make(Base);
  for (const auto& C : Cases) Action->SetPropertyValue(C.Property, StoredAs(C.List, Hostile));
  Action->FProjectFile = "p.FxCop"; // its folder is the tool's working folder
  ASSERT_TRUE(Action->Run()) << ::testing::PrintToString(Log.Messages(stError));
  std::vector<std::string> Expected;
  for (const auto& C : Cases) Expected.push_back(C.Switch + Hostile);
  Expected.front() = "/p:p.FxCop";
  Expected.insert(Expected.begin() + 10, "/aXsl");
  Expected.insert(Expected.end() - 1, {"/c", "/s"});
  Expected.push_back("/fo");
  std::vector<std::string> Seen;
  std::ifstream In(ArgsFile);
  for (std::string Line; std::getline(In, Line);) Seen.push_back(Line);
  EXPECT_EQ(Seen, Expected);
}

} // namespace
