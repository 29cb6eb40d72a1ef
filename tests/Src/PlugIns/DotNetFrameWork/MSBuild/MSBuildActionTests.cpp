/*
 * Drives one MSBuild action through its whole life: defaults and loading, the command line it
 * builds, the failures that stop that line, and the log and metrics a run leaves behind. The
 * fixture lays out a private set of framework folders with placeholder executables. Command line
 * tests read the result of a dry run, while the run tests swap the v4.0 executable for a scripted
 * fake tool and switch dry run off. Context, Log, the app path and the environment variables are
 * shared state, so the fixture resets what is process-wide, and loops clear Log where they compare
 * messages.
 */
#include <cstdlib>
#include <functional>

#include "KMHostUtils.h"
#include "KMMSBuildAction.h"
#include "KMProject.h"
#include "KMServices.h"
#include "MSBuildTestSupport.h"
#include "RtlFiles.h"
#include "RtlStrings.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/HostileValues.h"

namespace {

using V = TMSBuildVersion;
using Strings = std::vector<std::string>;

// Both the app path and the project file name contain a space, so a missing quote in a command
// line shows up as a failed comparison.
class MSBuildActionTest : public TDotNetFixture {
protected:
  // The base fixture goes first, because the steps after it use Root and the framework folders.
  void SetUp() override {
    TDotNetFixture::SetUp();
    // Located paths are cached beyond one action, so the cache is emptied here and again in
    // TearDown. Otherwise a path found under another test's environment could answer for this one.
    TMSBuildLocator::ClearCache();
    SetAppPath("/opt/km app");
    Install({{"v2.0"}, {"v3.0"}, {"v3.5"}, {"v4.0"}}, "v4.0");
    // The order fixes the indexes used below: Tools[0] is v2.0, Tools[1] is v3.0, Tools[2] is v3.5
    // and Tools[3] is v4.0. FakeMSBuild and the expected executables depend on it.
    for (const char* Version : {"v2.0", "v3.0", "v3.5", "v4.0"})
      Tools.push_back(Touch(Folder(Version, "fw32"), "msbuild.exe"));
    Project = (Root / "My App.proj").string();
    std::ofstream(Project) << "<Project/>";
  }
  // Undoes process-wide settings before the base fixture is torn down. Removing a variable that a
  // test did not set does no harm.
  void TearDown() override {
    SetAppPath("");
    unsetenv("KMFAKETOOL_SCRIPT");
    unsetenv("MSBuild17Path");
    TMSBuildLocator::ClearCache();
    TDotNetFixture::TearDown();
  }

  // Apart from the context and an existing project file the action keeps its defaults. Its version
  // therefore stays vUnknown, which the tests expect to run the v4.0 executable.
  std::unique_ptr<TOpen<TMSBuildAction>> NewMSBuild() {
    auto Action = NewOpen<TMSBuildAction>();
    Action->SetContext(&Context);
    Action->FBuildFile = Project;
    return Action;
  }

  // "<exe> <command line>" of a dry run, or "<false>".
  std::string DryRun(TMSBuildAction& Action) {
    std::string Exe;
    // A statement of its own, since Exe has to be filled in before the return line reads it.
    const std::string Line = DryRunLine(Action, Context, &Exe);
    return Line == "<false>" ? Line : Exe + " " + Line;
  }

  // The real msbuild.exe of v4.0 becomes kmfaketool running Script.
  void FakeMSBuild(const std::string& Script) {
    // create_symlink fails on a path that exists, so the old entry goes first. On a second call in
    // the same test this removes the link itself and not the fake tool it points to.
    std::filesystem::remove(Tools[3]);
    std::filesystem::create_symlink(KM_FAKETOOL, Tools[3]);
    // The final 1 overwrites an earlier script, which lets one test run several scripts in turn.
    setenv("KMFAKETOOL_SCRIPT", Script.c_str(), 1);
  }

  // Collects the integer metrics in log order as "Category.Text" pairs, for example
  // {"Compiler.Warnings", 1}. Comparisons against the result therefore also check that warnings
  // are written before errors.
  std::vector<std::pair<std::string, int64_t>> Metrics() const {
    std::vector<std::pair<std::string, int64_t>> Result;
    for (const auto& E : Log.Entries())
      if (E.Kind == TKMLogEntry::lkMetricInt) Result.emplace_back(E.Category + "." + E.Text, E.IntValue);
    return Result;
  }

  std::string Quoted() const { return "\"" + Project + "\""; }

  Strings Tools;
  std::string Project;
};

// The folder must match the one SetUp passes to SetAppPath. The v4.0 logger is expected for an
// unset version and for v17 as well.
const std::string Logger4 = "/logger:KestrelmondeLogger,\"/opt/km app/Kestrelmonde.MSBuild.Logging.v4.0.dll\"";

TEST_F(MSBuildActionTest, CommandLines) {
  struct TCase {
    const char* Name;
    std::function<void(TMSBuildAction&)> Setup;
    std::string Expected; // after the executable; "@" stands for the quoted project path
  };
  // Switch order is part of what is compared, as the whole line is matched as one string.
  const std::vector<TCase> Cases = {
      {"defaults", [](auto&) {}, "/v:normal /nr:false /nologo " + Logger4 + " /noconlog /m @"},
      {"quiet adds the null logger", [](auto& A) { A.FLogLevel = llQuiet; },
       "/v:quiet /nr:false /nologo " + Logger4 +
           " /logger:NullLogger,\"/opt/km app/Kestrelmonde.MSBuild.Logging.v4.0.dll\" /noconlog /m @"},
      {"v2: no node reuse, no parallel build",
       [](auto& A) {
         A.FMSBuildVersion = V::v2;
         // A process count is given on purpose, to show that v2 drops it: the expected line has no
         // /m at all.
         A.FMaxCPUCount = 4;
       },
       "/v:normal /nologo /logger:KestrelmondeLogger,\"/opt/km app/Kestrelmonde.MSBuild.Logging.v2.0.dll\" /noconlog "
       "@"},
      {"v3 likewise",
       [](auto& A) {
         // v3 has its own executable, Tools[1], but shares the v2.0 logger assembly.
         A.FMSBuildVersion = V::v3;
         A.FLogLevel = llMinimal;
       },
       "/v:minimal /nologo /logger:KestrelmondeLogger,\"/opt/km app/Kestrelmonde.MSBuild.Logging.v2.0.dll\" /noconlog "
       "@"},
      {"v3.5 with four processes",
       [](auto& A) {
         A.FMSBuildVersion = V::v35;
         // Four processes become "/m:4"; the default of 0 gives a bare "/m".
         A.FMaxCPUCount = 4;
         A.FLogLevel = llDetailed;
       },
       "/v:detailed /nr:false /nologo /logger:KestrelmondeLogger,\"/opt/km app/Kestrelmonde.MSBuild.Logging.v3.5.dll\" "
       "/noconlog /m:4 @"},
      {"plain output, everything off",
       [](auto& A) {
         // Without structured logging both the /logger switch and /noconlog disappear, so
         // MSBuild's own console output remains.
         A.FStructuredLogging = false;
         A.FNoLogo = false;
         A.FDisableNodeReuse = false;
         A.FLogLevel = llDiagnostic;
       },
       "/v:diagnostic /m @"},
      {"targets", [](auto& A) { A.FTargets = " Clean;Build "; },
       "/v:normal /nr:false /nologo /target:Clean\";\"Build " + Logger4 + " /noconlog /m @"},
      {"properties",
       [](auto& A) {
         A.FStructuredLogging = false;
         // Entries with a blank name or no "=" are dropped silently. In "Out=C:\Out\" the last
         // backslash is doubled, since it would otherwise escape the closing quote. "Spaced = a b
         // " has its name trimmed, but the blanks around its value are kept.
         A.FProperties.AddStrings(Strings{"Config=Release", " =skipped", "NoEquals", "Out=C:\\Out\\",
                                          "Empty=", "%Name%=%Value%", "Spaced = a b "});
       },
       "/v:normal /nr:false /p:Config=\"Release\" /p:Out=\"C:\\Out\\\\\" /p:Empty=\"\" /p:Flavour=\"sweet and sour\" "
       "/p:Spaced=\" a b \" /nologo /m @"},
      {"a name given twice passes both values in order",
       [](auto& A) {
         A.FStructuredLogging = false;
         // "A" and "a" differ in case only, and both are still passed; merging them would lose a
         // value.
         A.FProperties.AddStrings(Strings{"A=1", "B=2", "a=3"});
       },
       "/v:normal /nr:false /p:A=\"1\" /p:B=\"2\" /p:a=\"3\" /nologo /m @"},
  };
  // Used by the "properties" case, where %Name%=%Value% turns into Flavour="sweet and sour". The
  // other cases don't refer to these variables.
  Context.Variables.Set("Name", "Flavour");
  Context.Variables.Set("Value", "sweet and sour");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = NewMSBuild();
    C.Setup(*Action);
    std::string Expected = C.Expected;
    // Replaces the first "@" only, so a case needs exactly one. With none, find returns npos and
    // replace throws std::out_of_range.
    Expected.replace(Expected.find('@'), 1, Quoted());
    // The last branch covers vUnknown, the version of the cases that don't choose one.
    const std::string Exe = Action->FMSBuildVersion == V::v2    ? Tools[0]
                            : Action->FMSBuildVersion == V::v3  ? Tools[1]
                            : Action->FMSBuildVersion == V::v35 ? Tools[2]
                                                                : Tools[3];
    EXPECT_EQ(DryRun(*Action), Exe + " " + Expected);
  }
}

TEST_F(MSBuildActionTest, LaterVersionsUseTheLocatedMSBuild) {
  // The variable holds a folder; the action is expected to add "/MSBuild.exe" to it.
  setenv("MSBuild17Path", "/opt/vs/17", 1);
  auto Action = NewMSBuild();
  Action->FMSBuildVersion = V::v17;
  EXPECT_EQ(DryRun(*Action),
            "/opt/vs/17/MSBuild.exe /v:normal /nr:false /nologo " + Logger4 + " /noconlog /m " + Quoted());
  EXPECT_TRUE(Log.Contains("Using : /opt/vs/17/MSBuild.exe"));
  // Not found: the host's missing-executable error.
  auto Missing = NewMSBuild();
  // No location is set up for v14, so the search has nothing to find.
  Missing->FMSBuildVersion = V::v14;
  EXPECT_EQ(DryRun(*Missing), "<false>");
  EXPECT_TRUE(Log.Contains("Unable to locate the executable for MSBuild Project"));
}

TEST_F(MSBuildActionTest, EveryPropertyValueIsOneArgumentHoldingExactlyTheValue) {
  const Strings Values = {"plain",  "say \"hi\"",        "A;B;C",     "C:\\Out\\", "C:\\Out\\\\",    "\\", "a b", "",
                          "x\\\"y", "x\"; /p:Evil=1 \"", "tab\there", "50%",       "trailing \\\\\\"};
  auto Action = NewMSBuild();
  Action->FStructuredLogging = false;
  // As stored: "%%" is the project's literal percent sign.
  for (size_t I = 0; I < Values.size(); ++I)
    Action->FProperties.Add("P" + std::to_string(I) + "=" + StringReplace(Values[I], "%", "%%", rfReplaceAll));
  // The line is split back into arguments, so the test judges what the tool would receive and not
  // how the quoting is spelled.
  const std::string Line = CommandLine(*Action);
  const Strings Args = SplitCommandLine(Line);
  // /v:normal /nr:false, the properties, /nologo /m and the project.
  ASSERT_EQ(Args.size(), Values.size() + 5) << Line;
  // The thirteen values give 18 arguments. A value that broke out of its quotes, such as the one
  // containing /p:Evil=1, would change that count or shift the ones after it. The offset of 2
  // skips /v:normal and /nr:false.
  for (size_t I = 0; I < Values.size(); ++I) {
    const std::string Head = "/p:P" + std::to_string(I) + "=";
    ASSERT_EQ(Args[I + 2].substr(0, Head.size()), Head);
    // Quotes and semicolons travel as percent escapes, so "A;B;C" arrives as A%3BB%3BC and is
    // decoded before the comparison.
    EXPECT_EQ(PercentDecoded(Args[I + 2].substr(Head.size())), Values[I]) << Values[I];
  }
}

TEST_F(MSBuildActionTest, EveryValueReachesMSBuildWholeOrIsRefused) {
  // MSBuild's own escapes of a property value.
  const auto Escaped = [](const std::string& V) {
    // The order of the two replacements doesn't matter, as neither escape contains a quote or a
    // semicolon. For example, a;b becomes a%3Bb.
    return StringReplace(StringReplace(V, "\"", "%22", rfReplaceAll), ";", "%3B", rfReplaceAll);
  };
  // Names and target lists are held to a strict form, so just "plain" has an expected argument
  // there. Property values and file paths may hold nearly anything and have to come through
  // unchanged, apart from the escapes in a property value.
  const std::vector<THostileCase> Cases = {
      {"property name",
       [&](const std::string& V) {
         auto Action = NewMSBuild();
         Action->FProperties.Add(V + "=1");
         return CommandLine(*Action);
       },
       [](const std::string& V) { return V == "plain" ? "/p:plain=1" : ""; }},
      {"Properties",
       [&](const std::string& V) {
         auto Action = NewMSBuild();
         Action->FProperties.Add("P=" + V);
         return CommandLine(*Action);
       },
       [&](const std::string& V) { return "/p:P=" + Escaped(V); }},
      {"target list",
       [&](const std::string& V) {
         auto Action = NewMSBuild();
         Action->FTargets = V;
         return CommandLine(*Action);
       },
       [](const std::string& V) { return V == "plain" ? "/target:plain" : ""; }},
      {"BuildFile",
       [&](const std::string& V) {
         // A value may contain a slash, which makes part of it a folder. The file has to exist
         // because the action refuses a missing project before it builds a line.
         std::filesystem::create_directories((Root / V).parent_path());
         std::ofstream(Root / V) << "<Project/>";
         auto Action = NewMSBuild();
         Action->FBuildFile = (Root / V).string();
         return CommandLine(*Action);
       },
       [&](const std::string& V) { return (Root / V).string(); }},
  };
  ExpectValuesArriveWhole(Cases, &Log);
}

// Names MSBuild would split are refused.
TEST_F(MSBuildActionTest, NamesThatSplitAreRefused) {
  for (const std::string Name : {"a;b", "a,b", "a=b", "a\nb"}) {
    SCOPED_TRACE(Name);
    Log.Clear();
    // The name arrives through a variable so that "a=b" can be tested: the entry is split at its
    // "=" before expansion, and the "=" inside the expanded name is then caught by the name check.
    Context.Variables.Set("Name", Name);
    auto Action = NewMSBuild();
    Action->FProperties.Add("%Name%=1");
    EXPECT_EQ(CommandLine(*Action), "<false>");
    EXPECT_EQ(Log.Messages(stError), Strings{"Invalid property name : \"" + Name + "\""});
  }
  // The other side of the rule: underscore, hyphen and digits are accepted within a name.
  auto Valid = NewMSBuild();
  Valid->FStructuredLogging = false;
  Valid->FProperties.AddStrings(Strings{"_a-c1=1"});
  EXPECT_EQ(CommandLine(*Valid), "/v:normal /nr:false /p:_a-c1=\"1\" /nologo /m " + Quoted());

}

// Only a project in the root folder reads as a switch; it is written as
// "/./a.proj" (tests/e2e runs xbuild on one), so what stops a missing one
// is that it does not exist.
TEST_F(MSBuildActionTest, AProjectInTheRootFolderIsOnlyCheckedForExistence) {
  auto Rooted = NewMSBuild();
  Rooted->FBuildFile = "/km-no-such-project.proj";
  EXPECT_EQ(CommandLine(*Rooted), "<false>");
  EXPECT_EQ(Log.Messages(stError), Strings{"Project file does not exist : /km-no-such-project.proj"});
}

TEST_F(MSBuildActionTest, QuoteMSBuildArg) {
  // Backslashes are doubled at the end of the value, where they would meet the closing quote, but
  // not in the middle, as a\b shows. A value already wrapped in quotes is left alone, while a
  // single quote character is not a pair and becomes %22.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"Release", "\"Release\""},
      {"C:\\Out\\", "\"C:\\Out\\\\\""},
      {"C:\\Out\\\\", "\"C:\\Out\\\\\\\\\""},
      {"\"quoted\"", "\"quoted\""},
      {"\"", "\"%22\""},
      {"a;b", "\"a%3Bb\""},
      {"", "\"\""},
      {"a\\b", "\"a\\b\""},
  };
  for (const auto& [Value, Quoted] : Cases) EXPECT_EQ(QuoteMSBuildArg(Value), Quoted) << Value;
}

TEST_F(MSBuildActionTest, StructuredLoggingShowsThePropertiesInAGroup) {
  auto Action = NewMSBuild();
  Action->FProperties.AddStrings(Strings{"Config=Release", "Out=%Dir%"});
  // Set after the property was added, which works because expansion happens when the command line
  // is built.
  Context.Variables.Set("Dir", "/tmp/out");
  ASSERT_NE(CommandLine(*Action), "<false>");
  // In the rendered log ">" opens a group, "<" closes it and the indent shows the depth. The value
  // is shown expanded, as /tmp/out and not as %Dir%.
  EXPECT_EQ(RenderLog(Log),
            (Strings{"> Setting Project Properties", "  I Config : Release", "  I Out : /tmp/out", "< I"}));
  EXPECT_EQ(Log.Entries()[0].GroupType, 2);

  // The same action is used again, so the first group has to be cleared before an empty log can
  // prove anything.
  Log.Clear();
  Action->FStructuredLogging = false;
  ASSERT_NE(CommandLine(*Action), "<false>");
  EXPECT_TRUE(RenderLog(Log).empty());
}

TEST_F(MSBuildActionTest, WhatStopsTheCommandLine) {
  struct TCase {
    const char* Name;
    std::function<void(TMSBuildAction&)> Setup;
    Strings Errors;
  };
  const std::string Undefined = " : Undefined variable \"Missing\"";
  // An expansion error quotes the property name as written, or names the property whose value
  // failed. The missing project file is entered with a trailing blank that is gone from the
  // message, so the path is trimmed before the check.
  const std::vector<TCase> Cases = {
      {"property name",
       [](auto& A) { A.FProperties.Add("%Missing%=1"); },
       {"Error expanding Property name %Missing%" + Undefined}},
      {"property value",
       [](auto& A) { A.FProperties.Add("Out=%Missing%"); },
       {"Error expanding Value of Out" + Undefined}},
      {"a name MSBuild cannot take",
       [](auto& A) { A.FProperties.Add("My Prop=1"); },
       {"Invalid property name : \"My Prop\""}},
      {"targets", [](auto& A) { A.FTargets = "Build;%Missing%"; }, {"Error expanding Targets" + Undefined}},
      {"a target list that would split",
       [](auto& A) { A.FTargets = "My Target"; },
       {"Invalid target list : My Target"}},
      {"a quote in the targets", [](auto& A) { A.FTargets = "Build\";\"x"; }, {"Invalid target list : Build\";\"x"}},
      {"project file expansion",
       [](auto& A) { A.FBuildFile = "%Missing%/a.sln"; },
       {"Error expanding Project File" + Undefined}},
      {"missing project file",
       [](auto& A) { A.FBuildFile = "/no/such/App.sln "; },
       {"Project file does not exist : /no/such/App.sln"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    auto Action = NewMSBuild();
    C.Setup(*Action);
    EXPECT_EQ(DryRun(*Action), "<false>");
    // Compares the complete list of errors, so a second message for the same failure would also
    // fail the case.
    EXPECT_EQ(Log.Messages(stError), C.Errors);
  }
}

TEST_F(MSBuildActionTest, StartingFolderAndLoggedLines) {
  Context.Variables.Set("Dir", Root.string());
  auto Action = NewMSBuild();
  Action->FBuildFile = "%Dir%/My App.proj";
  // With no working folder set, the project's own folder is used and keeps its trailing slash. An
  // explicit working folder, as below, is returned without one.
  EXPECT_EQ(Action->GetStartingDir(""), Root.string() + "/");
  EXPECT_TRUE(Log.Contains("Working Folder : " + Root.string() + "/"));
  Action->FWorkingDirectory = "%Dir%/build";
  EXPECT_EQ(Action->GetStartingDir(""), Root.string() + "/build");
  // A blank working folder counts as not set, which sends the action back to the project file.
  // That path cannot be expanded here, so the result is empty.
  Action->FWorkingDirectory = "  ";
  Action->FBuildFile = "%Missing%/a.proj";
  EXPECT_EQ(Action->GetStartingDir(""), "");

  // The command line is logged only where it tells something.
  struct TCase {
    bool Structured;
    TMSLogLevel Level;
    bool Logged;
  };
  // Structured logging already reports the build, so the command line is left out at normal level
  // and comes back at diagnostic level. Plain output logs it even at quiet level.
  for (const TCase& C : {TCase{true, llNormal, false}, TCase{true, llDiagnostic, true}, TCase{false, llQuiet, true}}) {
    Log.Clear();
    auto A = NewMSBuild();
    A->FStructuredLogging = C.Structured;
    A->FLogLevel = C.Level;
    EXPECT_EQ(A->GetLogProcessParameters(), C.Logged);
    EXPECT_EQ(A->LogWithGroups(), !C.Structured);
    ASSERT_NE(DryRun(*A), "<false>");
    bool Seen = false;
    // rfind with position 0 is a prefix test, and the "or" keeps an earlier match while later
    // messages are looked at.
    for (const auto& M : Log.Messages()) Seen = Seen || M.rfind("Executing : ", 0) == 0;
    EXPECT_EQ(Seen, C.Logged);
    EXPECT_TRUE(Log.Contains("Using : " + Tools[3]));
  }
}

TEST_F(MSBuildActionTest, DefaultsAndValidation) {
  // Made without NewMSBuild so that no project file is set, which the validation below needs in
  // order to fail.
  auto Action = NewAction<TMSBuildAction>();
  EXPECT_FALSE(Action->GetOverrideSDKDefault());
  EXPECT_EQ(Action->FMSBuildVersion, V::vUnknown);
  EXPECT_EQ(Action->FLogLevel, llNormal);
  EXPECT_TRUE(Action->FNoLogo && Action->FStructuredLogging && Action->FDisableNodeReuse);
  EXPECT_FALSE(Action->FOutputToLog || Action->FDesignTimeShowAllTargets || Action->FDesignTimeShowAllProperties);
  EXPECT_EQ(Action->FMaxCPUCount, 0);

  // The place of a name in the list matters, since saved projects store the version as a number: 1
  // loads as v3 and 8 as v17 in the test below.
  EXPECT_EQ(Action->Properties().Find("MSBuildVersion")->EnumNames.back(), "vUnknown");
  EXPECT_EQ(Action->Properties().Find("LogLevel")->EnumNames.front(), "llQuiet");

  auto Aliases = Action->GetAliasProperties();
  // Compares just the last five entries, so aliases added ahead of them don't disturb the test.
  EXPECT_EQ(Strings(Aliases.end() - 5, Aliases.end()),
            (Strings{"[Extra Command Line Parameters]", "ExtraCmdLineParamsAtStart=Extra Params At Start",
                     "ExtraCmdLineParamsAtEnd=Extra Params At End", "[Logging]",
                     "LogProcessParameters=Log Process Parameters"}));

  TKMValidationErrors Errors;
  EXPECT_FALSE(Action->Validate(Errors));
  ASSERT_EQ(Errors.Items().size(), 1u);
  EXPECT_EQ(Errors.Items()[0].Caption, "Project File");
  EXPECT_EQ(Errors.Items()[0].Message, "Project file has not been set");
  // Validation accepts the unexpanded %Src%, as it asks whether a file is set and not whether it
  // exists. Existence is checked when the command line is built.
  Action->FBuildFile = "%Src%/App.sln";
  TKMValidationErrors None;
  EXPECT_TRUE(Action->Validate(None));
  EXPECT_EQ(Action->GetDescription(), "MSBuild Project [ %Src%/App.sln ]");
}

TEST_F(MSBuildActionTest, ProjectsSavedWithoutAVersionTakeTheirSDKVersion) {
  // Has to come before loading, which finds the action class by its identifier. The registry is
  // shared, so it is cleared at the end of the test.
  ActionService().RegisterAction("test", ActionClassOf<TMSBuildAction>(), "MSBUILDICON");
  struct TCase {
    std::string Properties;
    V Expected;
  };
  // An SDK version that is recognised picks the matching MSBuild, and one that is not, such as
  // v9.9, falls back to v4. A stored MSBuildVersion wins over the SDK version: 8 gives v17
  // although v3.5 is also present.
  const std::vector<TCase> Cases = {
      {R"("OverrideSDKDefault": true, "SDKVersion": "v3.5")", V::v35},
      {R"("OverrideSDKDefault": true, "SDKVersion": "v2.0")", V::v2},
      {R"("OverrideSDKDefault": true, "SDKVersion": "v9.9")", V::v4},
      {R"("OverrideSDKDefault": true, "SDKVersion": "")", V::v4},
      {R"("OverrideSDKDefault": true, "SDKVersion": "v3.5", "MSBuildVersion": 8)", V::v17},
      {R"("MSBuildVersion": 1)", V::v3},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Properties);
    TKMProject P;
    P.LoadFromText(R"({"actions": [{"action": "action.msbuild.execute", "properties": {)" + C.Properties +
                       R"(, "Properties": ["A=1", "B=2"]}}]})",
                   "test.json");
    auto& Action = static_cast<TMSBuildAction&>(*P.Actions()[0]);
    Action.Loaded();
    EXPECT_EQ(Action.FMSBuildVersion, C.Expected);
    EXPECT_EQ(Action.FProperties.ToStringArray(), (Strings{"A=1", "B=2"}));
  }
  ActionService().Clear();
}

TEST_F(MSBuildActionTest, StructuredOutputCutAcrossChunksBecomesGroupsAndCounts) {
  // Lines cut in the middle, between tag and text, and a last line without its end.
  FakeMSBuild("out:|13|Proj;sleep:60;out:ect X\\n|1;sleep:60;out:4|Build\\n|11|w1\\n|1;sleep:60;"
              "out:2|e1\\n|19|\\n|16|\\n|12|last;exit:1");
  // The chunks join up as "|13|Project X", "|14|Build", "|11|w1" and "|12|e1". Tags 13 and 14 open
  // a group, 19 and 16 close the inner and then the outer one, 11 is a warning and 12 an error.
  // "last" comes after both groups have closed, so it is logged at the top level.
  auto Action = NewMSBuild();
  Context.DryRun = false;
  EXPECT_FALSE(Action->Run());
  EXPECT_EQ(RenderLog(Log), (Strings{"> Project X", "  > Build", "    W w1", "    E e1", "  < S", "< S", "E last"}));
  // The two errors are e1 and last, so the unfinished line must be handled before the counts are
  // written.
  EXPECT_EQ(Metrics(),
            (std::vector<std::pair<std::string, int64_t>>{{"Compiler.Warnings", 1}, {"Compiler.Errors", 2}}));
}

TEST_F(MSBuildActionTest, AStructuredFailureWithoutErrorLinesStillSaysSo) {
  FakeMSBuild("out:MSBUILD : error MSB1021: Cannot create an instance of the logger.\\n;exit:1");
  // The line carries no tag, so it is logged as it stands and not as an error. The exit code
  // message is then the one error in the log; the test above, which has error lines, gets no such
  // message.
  auto Action = NewMSBuild();
  Context.DryRun = false;
  EXPECT_FALSE(Action->Run());
  EXPECT_EQ(Log.Messages(stError), Strings{"Process returned exit code 1"});
  EXPECT_TRUE(Log.Contains("MSBUILD : error MSB1021: Cannot create an instance of the logger."));
}

TEST_F(MSBuildActionTest, PlainOutputIsLoggedAndItsSummaryCounted) {
  FakeMSBuild("out:Build FAILED.\\n\\n\\t 3 Warn;sleep:60;out:ing(s)\\n    1 Error(s)\\n;"
              "out:Build succeeded. Total 5 Warning(s)\\nTotals: 2 Warning(s) 4 Error(s)\\n"
              "Warning(s) without a number\\n\\t 2 Error(s)\\n;exit:1");
  auto Action = NewMSBuild();
  Action->FStructuredLogging = false;
  Context.DryRun = false;
  // Warnings come to 3, from the line cut between "Warn" and "ing(s)". Errors come to 1 + 2 = 3.
  // The 5, 2 and 4 have words in front of them and are ignored.
  EXPECT_FALSE(Action->Run());
  // Only a count that is all the text before its marker counts.
  EXPECT_EQ(Metrics(),
            (std::vector<std::pair<std::string, int64_t>>{{"Compiler.Warnings", 3}, {"Compiler.Errors", 3}}));
  // The cut line is joined before it is logged, and its leading tab and blank are kept.
  EXPECT_TRUE(Log.Contains("\t 3 Warning(s)"));
  EXPECT_EQ(Log.Messages(stError), Strings{"Process returned exit code 1"});
}

// Structured logging opens its own groups; plain output goes into the
// host's output group.
TEST_F(MSBuildActionTest, OnlyPlainOutputGoesIntoTheHostsOutputGroup) {
  FakeMSBuild("out:|13|Project X\\n|22|inside\\n|16|\\n");
  auto Action = NewMSBuild();
  Context.DryRun = false;
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(RenderLog(Log), (Strings{"> Project X", "  I inside", "< S"}));

  Log.Clear();
  FakeMSBuild("out:Build succeeded.\\n");
  // The same action is switched over between runs, so the mode is read at each run and not fixed
  // when the action is made.
  Action->FStructuredLogging = false;
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(RenderLog(Log), (Strings{"> Output", "  I Build succeeded.", "< I"}));
}

TEST_F(MSBuildActionTest, SuccessIsExitCodeZero) {
  FakeMSBuild("out:|11|careful\\n");
  auto Action = NewMSBuild();
  Context.DryRun = false;
  EXPECT_TRUE(Action->Run());
  // A warning does not fail the run, and the error metric is written even when it is zero.
  EXPECT_EQ(Metrics(),
            (std::vector<std::pair<std::string, int64_t>>{{"Compiler.Warnings", 1}, {"Compiler.Errors", 0}}));
  // A new run starts from zero.
  Log.Clear();
  EXPECT_TRUE(Action->Run());
  // Counts carried over from the first run would make this 2 warnings.
  EXPECT_EQ(Metrics(),
            (std::vector<std::pair<std::string, int64_t>>{{"Compiler.Warnings", 1}, {"Compiler.Errors", 0}}));
}

} // namespace
