#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <gmock/gmock.h>

#include "KMNUnitAction.h"
#include "KMNUnitOptions.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "KMTestRunResults.h"
#include "Registry.h"
#include "RtlFiles.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using A = TKMNUnitAction;
const std::string Fixtures = std::string(KM_SOURCE_DIR) + "/tests/Src/PlugIns/DotNetFrameWork/NUnit/fixtures/";

class NUnitActionTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    TKMNUnitOptions::RegisterOptions(false);
    Options = dynamic_cast<TKMNUnitOptions*>(NUnitOptions()->GetImplementation());
    Context.Variables.Set("Src", "/src/my tests");
    Context.Variables.Set("Out", Root.string());
    Context.Variables.Set("dotnet_ver", "v2.0");
  }
  void TearDown() override {
    OptionsService().Clear();
    BrenvaleContext().SetActiveOverride(std::nullopt);
    TRegistry::SetDefaultFile("");
    TDotNetFixture::TearDown();
  }

  std::unique_ptr<TOpen<A>> Make(TNUnitVersion Version = TNUnitVersion::Version26) {
    auto Action = NewOpen<A>();
    Action->FNUnitVersion = Version;
    Action->FProjectFile = "%Src%/App.nunit";
    Action->FXMLOutputFile = "/out/r.xml";
    Action->SetContext(&Context);
    return Action;
  }

  // An action whose tests lie in the test's folder, so that the runner can start there.
  std::unique_ptr<TOpen<A>> MakeRunnable(TNUnitVersion Version = TNUnitVersion::Version26) {
    auto Action = Make(Version);
    Action->FProjectFile = "%Out%/App.nunit";
    return Action;
  }

  // A console runner that copies Result (none when empty) to the result
  // file its command line names, prints its arguments and exits with ExitCode.
  std::string FakeConsole(const std::string& Result, int ExitCode = 0) {
    const std::string Path = (Root / "nunit-console").string();
    std::ofstream(Path) << "#!/bin/sh\n"
                           "for a in \"$@\"; do\n"
                           "  echo \"arg: $a\"\n"
                           "  case \"$a\" in\n"
                           "    /xml=*) f=\"${a#/xml=}\" ;;\n"
                           "    --result=*) f=\"${a#--result=}\"; f=\"${f%%;*}\" ;;\n"
                           "  esac\n"
                           "done\n"
                        << (Result.empty() ? "" : "cp '" + Result + "' \"$f\"\n") << "exit " << ExitCode << "\n";
    fs::permissions(Path, fs::perms::owner_all);
    Options->SetNUnitLocation(Path);
    Options->SetNUnit30Location(Path);
    return Path;
  }

  // Integer metrics of the unit-test category by name; string ones in Texts.
  std::map<std::string, int64_t> Metrics(std::map<std::string, std::string>* Texts = nullptr) {
    std::map<std::string, int64_t> Result;
    for (const auto& E : Log.Entries()) {
      if (E.Category != KMUnitTestMetricCategory) continue;
      if (E.Kind == TKMLogEntry::lkMetricInt) Result[E.Text] = E.IntValue;
      if (E.Kind == TKMLogEntry::lkMetricString && Texts) (*Texts)[E.Text] = E.StringValue;
    }
    return Result;
  }

  std::vector<std::string> ServiceMessages() {
    std::vector<std::string> Found;
    for (const auto& Text : Log.Messages())
      if (Text.rfind("@@brenvale[", 0) == 0) Found.push_back(Text);
    return Found;
  }

  // The result files of the command lines logged so far, in order.
  std::vector<std::string> LoggedResultFiles() {
    std::vector<std::string> Found;
    for (const auto& Text : Log.Messages())
      if (Text.rfind("Command Line: ", 0) == 0)
        for (const auto& Arg : SplitCommandLine(Text.substr(14)))
          if (Arg.rfind("/xml=", 0) == 0) Found.push_back(Arg.substr(5));
    return Found;
  }

  // A file holding Text.
  std::string Inline(const std::string& Text) {
    const std::string Path = (Root / ("inline" + std::to_string(++FInlineCount) + ".xml")).string();
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }

  TKMNUnitOptions* Options = nullptr;

private:
  int FInlineCount = 0;
};

TEST_F(NUnitActionTest, OutputAndPropertyKinds) {
  auto Action = NewAction<A>();
  EXPECT_TRUE(Action->LogOutput());
  EXPECT_TRUE(Action->CaptureStdStreams());
  EXPECT_FALSE(Action->ProcessOutputLines());
  EXPECT_EQ(Action->Properties().Find("Assemblies")->Kind, TKMPropertyKind::StringList);
  EXPECT_THAT(Action->Properties().Find("NUnitVersion")->EnumNames, ElementsAre("Version26", "Version30"));
  EXPECT_THAT(Action->Properties().Find("CategoryMaskType")->EnumNames, ElementsAre("None", "Include", "Exclude"));
}

struct TLineCase {
  const char* Name;
  std::function<void(A&)> Setup;
  const char* Line;
};

TEST_F(NUnitActionTest, CommandLinesOfVersion26) {
  const TLineCase Cases[] = {
      {"project file", [](A&) {}, "\"/src/my tests/App.nunit\" /xml=/out/r.xml"},
      {"assemblies in order, blank lines skipped",
       [](A& a) {
         a.FUseProjectFile = false;
         a.FAssemblies.AddStrings(std::vector<std::string>{"%Src%/a.dll", " ", "b.dll"});
       },
       "\"/src/my tests/a.dll\" b.dll /xml=/out/r.xml"},
      {"every switch",
       [](A& a) {
         a.FSetFrameworkVer = true;
         a.FFrameworkVer = "v4.0";
         a.FFixture = "Sample.Arithmetic";
         a.FTransformFile = "%Src%/summary.xslt";
         a.FProjectConfig = "Release";
         a.FNoLogo = a.FXMLToConsole = a.FNoThread = a.FNoShadow = true;
         a.FCategoryMaskType = TNUnitCategoryMaskType::Include;
         a.FCategoryMask = "Fast,Database";
         a.FWhereExpression = "cat == Slow"; // 3.0 only
       },
       "\"/src/my tests/App.nunit\" /framework:net-4.0 /fixture=Sample.Arithmetic /xml=/out/r.xml "
       "/transform=\"/src/my tests/summary.xslt\" /config=Release /nologo /xmlConsole /nothread /noshadow "
       "/Include:Fast,Database"},
      {"excluded categories",
       [](A& a) {
         a.FCategoryMaskType = TNUnitCategoryMaskType::Exclude;
         a.FCategoryMask = "Slow";
       },
       "\"/src/my tests/App.nunit\" /xml=/out/r.xml /Exclude:Slow"},
      {"a mask without its type does nothing", [](A& a) { a.FCategoryMask = "Slow"; },
       "\"/src/my tests/App.nunit\" /xml=/out/r.xml"},
      {"framework version only when asked for", [](A& a) { a.FFrameworkVer = "v4.0"; },
       "\"/src/my tests/App.nunit\" /xml=/out/r.xml"},
      {"framework version from a variable whose name holds a v",
       [](A& a) {
         a.FSetFrameworkVer = true;
         a.FFrameworkVer = "%dotnet_ver%";
       },
       "\"/src/my tests/App.nunit\" /framework:net-2.0 /xml=/out/r.xml"},
      {"a value that cannot be expanded stops the run", [](A& a) { a.FFixture = "%Nowhere%"; }, "<false>"},
      {"so does a project file", [](A& a) { a.FProjectFile = "%Nowhere%/x.nunit"; }, "<false>"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make();
    C.Setup(*Action);
    EXPECT_EQ(CommandLine(*Action), C.Line);
  }
}

TEST_F(NUnitActionTest, CommandLinesOfVersion30) {
  const TLineCase Cases[] = {
      {"defaults shadow-copy and trace", [](A&) {},
       "\"/src/my tests/App.nunit\" --result=/out/r.xml --shadowcopy --trace=Verbose"},
      {"every switch",
       [](A& a) {
         a.FSetFrameworkVer = true;
         a.FFrameworkVer = "v4.0";
         a.FFixture = "Sample.Arithmetic.Adds";
         a.FTransformFile = "summary.xslt";
         a.FProjectConfig = "Release";
         a.FNoLogo = a.FNoShadow = true;
         a.FWhereExpression = "cat == Slow";
         a.FXMLToConsole = a.FNoThread = true; // 2.6 only
         a.FCategoryMaskType = TNUnitCategoryMaskType::Include;
         a.FCategoryMask = "Fast";
       },
       "\"/src/my tests/App.nunit\" --framework:net-4.0 --test=Sample.Arithmetic.Adds "
       "--result=/out/r.xml;transform=summary.xslt --config=Release --noheader --where=\"cat == Slow\" "
       "--trace=Verbose"},
      {"result and transform stay one argument",
       [](A& a) {
         a.FUseProjectFile = false;
         a.FAssemblies.AddStrings(std::vector<std::string>{"a.dll", "b.dll"});
         a.FTransformFile = "%Src%/t.xslt";
       },
       "a.dll b.dll --result=\"/out/r.xml;transform=/src/my tests/t.xslt\" --shadowcopy --trace=Verbose"},
      {"a where expression that cannot be expanded stops the run", [](A& a) { a.FWhereExpression = "%Nowhere%"; },
       "<false>"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make(TNUnitVersion::Version30);
    C.Setup(*Action);
    const std::string Line = CommandLine(*Action);
    EXPECT_EQ(Line, C.Line);
    if (Line != "<false>") {
      EXPECT_EQ(SplitCommandLine(Line).size(), SplitCommandLine(C.Line).size());
      EXPECT_TRUE(Log.Contains("Command Line: " + Line));
    }
  }
}

TEST_F(NUnitActionTest, EveryValueReachesTheRunnerAsOneArgument) {
  const auto Case = [this](const std::string& Name, TNUnitVersion Version, std::function<void(A&, const std::string&)> Set,
                           std::function<std::string(const std::string&)> Argument = {}) {
    return THostileCase{Name,
                        [=, this](const std::string& Value) {
                          auto Action = Make(Version);
                          Set(*Action, Value);
                          return CommandLine(*Action);
                        },
                        Argument};
  };
  const auto V26 = TNUnitVersion::Version26, V30 = TNUnitVersion::Version30;
  std::vector<THostileCase> Cases;
  for (const auto Version : {V26, V30}) {
    Cases.push_back(Case("project", Version, [](A& a, const std::string& V) { a.FProjectFile = V; }));
    Cases.push_back(Case("assembly", Version, [](A& a, const std::string& V) {
      a.FUseProjectFile = false;
      a.FAssemblies.AddStrings(std::vector<std::string>{"a.dll", V});
    }));
    Cases.push_back(Case("config", Version, [](A& a, const std::string& V) { a.FProjectConfig = V; },
                         Joined(Version == V26 ? "/config=" : "--config=")));
    Cases.push_back(Case("fixture", Version, [](A& a, const std::string& V) { a.FFixture = V; },
                         Joined(Version == V26 ? "/fixture=" : "--test=")));
    Cases.push_back(Case("result file", Version, [](A& a, const std::string& V) { a.FXMLOutputFile = V; },
                         Joined(Version == V26 ? "/xml=" : "--result=")));
  }
  Cases.push_back(Case("transform", V26, [](A& a, const std::string& V) { a.FTransformFile = V; },
                       Joined("/transform=")));
  Cases.push_back(Case("transform 3.0", V30, [](A& a, const std::string& V) { a.FTransformFile = V; },
                       Joined("--result=/out/r.xml;transform=")));
  Cases.push_back(Case("category mask", V26, [](A& a, const std::string& V) {
    a.FCategoryMaskType = TNUnitCategoryMaskType::Exclude;
    a.FCategoryMask = V;
  }, Joined("/Exclude:")));
  Cases.push_back(Case("where", V30, [](A& a, const std::string& V) { a.FWhereExpression = V; }, Joined("--where=")));
  ExpectValuesArriveWhole(Cases, &Log);
}

// The version joins its switch verbatim: text that would split there is refused.
TEST_F(NUnitActionTest, FrameworkVersionThatWouldSplitIsRefused) {
  for (const auto Version : {TNUnitVersion::Version26, TNUnitVersion::Version30}) {
    // Shown as passed: without its "v"s.
    const std::pair<std::string, std::string> Cases[] = {{"x\" /evil \"y", "x\" /eil \"y"},
                                                         {"ends with backslash\\", "ends with backslash\\"},
                                                         {"v4.0\t/evil", "4.0\t/eil"}};
    for (const auto& [Text, Shown] : Cases) {
      SCOPED_TRACE(Text);
      Log.Clear();
      auto Action = Make(Version);
      Action->FSetFrameworkVer = true;
      Action->FFrameworkVer = Text;
      EXPECT_EQ(CommandLine(*Action), "<false>");
      EXPECT_THAT(Log.Messages(stError),
                  ElementsAre("FrameworkVer would not reach nunit-console.exe as one argument : " + Shown));
    }
  }
}

// A test file the runner would take for a switch or a response file is
// written so that it names the same file.
TEST_F(NUnitActionTest, TestFilesThatTheRunnerWouldReadAsASwitchAreSpelledAsFiles) {
  const struct {
    bool UseProject;
    const char* File;
    const char* Argument;
  } Cases[] = {
      {true, "/App.nunit", "/./App.nunit"},
      {false, "-a.dll", "./-a.dll"},
      {false, "/xml=/tmp/r.xml", "/./xml=/tmp/r.xml"},
      {false, "/nologo", "/./nologo"},
      {false, "@tests.rsp", "./@tests.rsp"},
      {false, "/src/tests/a.dll", "/src/tests/a.dll"},
      {false, "bin/-a.dll", "bin/-a.dll"},
  };
  for (auto Version : {TNUnitVersion::Version26, TNUnitVersion::Version30})
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.File) + (Version == TNUnitVersion::Version26 ? " (2.6)" : " (3.0)"));
      auto Action = Make(Version);
      Action->FUseProjectFile = C.UseProject;
      if (C.UseProject)
        Action->FProjectFile = C.File;
      else
        Action->FAssemblies.AddStrings(std::vector<std::string>{"a.dll", C.File});
      const auto Args = SplitCommandLine(CommandLine(*Action));
      ASSERT_GE(Args.size(), C.UseProject ? 1u : 2u);
      EXPECT_EQ(Args[C.UseProject ? 0 : 1], C.Argument);
    }
}

TEST_F(NUnitActionTest, EmptyResultFileNameTakesATemporaryFile) {
  for (auto Version : {TNUnitVersion::Version26, TNUnitVersion::Version30}) {
    auto Action = Make(Version);
    Action->FXMLOutputFile = "";
    const auto Args = SplitCommandLine(CommandLine(*Action));
    const std::string Switch = Version == TNUnitVersion::Version26 ? "/xml=" : "--result=";
    ASSERT_EQ(Args.size(), Version == TNUnitVersion::Version26 ? 2u : 4u);
    ASSERT_THAT(Args[1], StartsWith(Switch));
    const std::string File = Args[1].substr(Switch.size());
    EXPECT_THAT(fs::path(File).filename().string(), StartsWith("KMN"));
    EXPECT_TRUE(FileExists(File));
    fs::remove(File);
  }
}

TEST_F(NUnitActionTest, UnknownVersionRaises) {
  auto Action = Make(static_cast<TNUnitVersion>(2));
  auto Builder = NewCommandLineBuilder();
  try {
    Action->GetCommandLine(*Builder);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unknown NUnit version selected in action. Unable to generate command line.");
  }
  try {
    Action->GetExecutable();
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unknown NUnit version selected in action. Unable to get NUnit console runners location.");
  }
}

TEST_F(NUnitActionTest, ExecutableIsTheLocationOfTheChosenVersion) {
  Options->SetNUnit30Location("/opt/nunit3/nunit3-console.exe");
  EXPECT_EQ(Make(TNUnitVersion::Version30)->GetExecutable(), "/opt/nunit3/nunit3-console.exe");
  EXPECT_EQ(Make(TNUnitVersion::Version26)->GetExecutable(), "");

  // An empty 2.6 location is detected; the 3.0 one is not.
  const std::string Bin = Folder("NUnit", "bin");
  Touch(Bin, "nunit.exe");
  Touch(Bin, "nunit-console.exe");
  std::ofstream(Root / "machine.reg") << "Windows Registry Editor Version 5.00\n\n"
                                         "[HKEY_CLASSES_ROOT\\Applications\\nunit.exe\\shell\\Open\\command]\n"
                                         "@=\"\\\""
                                      << Bin << "nunit.exe\\\" \\\"%1\\\"\"\n";
  TRegistry::SetDefaultFile((Root / "machine.reg").string());
  EXPECT_EQ(Make(TNUnitVersion::Version26)->GetExecutable(), Bin + "nunit-console.exe");

  OptionsService().Clear();
  EXPECT_EQ(Make(TNUnitVersion::Version26)->GetExecutable(), "");
  EXPECT_EQ(Make(TNUnitVersion::Version30)->GetExecutable(), "");
}

TEST_F(NUnitActionTest, StartingFolderIsThatOfTheTestsElseOfTheRunner) {
  const struct {
    const char* Name;
    std::function<void(A&)> Setup;
    const char* Folder;
  } Cases[] = {
      {"project file", [](A&) {}, "/src/my tests/"},
      {"first assembly",
       [](A& a) {
         a.FUseProjectFile = false;
         a.FAssemblies.AddStrings(std::vector<std::string>{"", "/b/one.dll", "/c/two.dll"});
       },
       "/b/"},
      {"bare name", [](A& a) { a.FProjectFile = "App.nunit"; }, "/opt/nunit/"},
      {"expansion fails", [](A& a) { a.FProjectFile = "%Nowhere%/App.nunit"; }, "/opt/nunit/"},
      {"no assembly", [](A& a) { a.FUseProjectFile = false; }, "/opt/nunit/"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make();
    C.Setup(*Action);
    EXPECT_EQ(Action->GetStartingDir("/opt/nunit/nunit-console.exe"), C.Folder);
  }
  EXPECT_FALSE(Log.Contains("Error expanding"));
}

TEST_F(NUnitActionTest, ValidationChecksEveryRule) {
  auto Action = Make(TNUnitVersion::Version30);
  Action->FProjectFile = "";
  TKMValidationErrors Errors;
  EXPECT_FALSE(Action->Validate(Errors));
  ASSERT_EQ(Errors.Items().size(), 2u);
  EXPECT_EQ(Errors.Items()[0].Caption, "NUnit Options");
  EXPECT_EQ(Errors.Items()[0].Message, "Path to nunit-console.exe not defined for [NUnit 3.0]");
  EXPECT_EQ(Errors.Items()[0].Options, Options);
  EXPECT_EQ(Errors.Items()[1].Caption + ": " + Errors.Items()[1].Message,
            "Project File: Project file has not been set");

  Action->FNUnitVersion = TNUnitVersion::Version26;
  Action->FUseProjectFile = false;
  Action->FAssemblies.AddStrings(std::vector<std::string>{"", "  "});
  EXPECT_THAT(ValidationErrors(*Action),
              ElementsAre("NUnit Options: Path to nunit-console.exe not defined for [NUnit 2.6]",
                          "Assemblies: No assemblies have been specified"));

  Options->SetNUnitLocation("/opt/nunit/nunit-console.exe");
  Action->FAssemblies.Add("a.dll");
  bool Valid = false;
  EXPECT_THAT(ValidationErrors(*Action, &Valid), IsEmpty());
  EXPECT_TRUE(Valid);

  OptionsService().Clear();
  TKMValidationErrors Unregistered;
  EXPECT_FALSE(Action->Validate(Unregistered));
  ASSERT_EQ(Unregistered.Items().size(), 1u);
  EXPECT_EQ(Unregistered.Items()[0].Options, nullptr);
}

TEST_F(NUnitActionTest, DescriptionNamesTheProjectOrTheAssemblies) {
  auto Action = Make();
  EXPECT_EQ(Action->GetFormattedDescription(), "NUnit [ %Src%/App.nunit ]");
  Action->FUseProjectFile = false;
  Action->FAssemblies.AddStrings(std::vector<std::string>{"%Src%/bin/Core.Tests.dll", "", "Ui.Tests.dll"});
  EXPECT_EQ(Action->GetFormattedDescription(), "NUnit [ Core.Tests.dll, Ui.Tests.dll ]");
}

// ------------------------------------------------------------------ runs

// A result file the user put in double quotes is the file the quotes enclose.
TEST_F(NUnitActionTest, RunRecordsTheResultsAsMetrics) {
  FakeConsole(Fixtures + "nunit26-results.xml");
  for (const auto& [Stored, Name] : {std::pair{"%Out%/results.xml", "results.xml"},
                                     std::pair{"\"%Out%/my results.xml\"", "my results.xml"}}) {
    SCOPED_TRACE(Stored);
    Log.Clear();
    auto Action = MakeRunnable();
    Action->FXMLOutputFile = Stored;
    EXPECT_TRUE(Action->Run());
    std::map<std::string, std::string> Texts;
    EXPECT_THAT(Metrics(&Texts),
                (std::map<std::string, int64_t>{
                    {"Tests_Successful", 1}, {"Tests_Failed", 1}, {"Tests_Not_Run", 1}, {"Tests_Run_Time", 290}}));
    EXPECT_EQ(Texts["Test_Run_Name"], "NUnit [ " + Root.string() + "/App.nunit ]");
    EXPECT_THAT(Texts["Test_Results"], HasSubstr("total=\"3\" passed=\"1\" failed=\"1\" not-run=\"1\""));
    EXPECT_THAT(Texts["Test_Results"], HasSubstr("name=\"Sample.Arithmetic.Fails\""));
    EXPECT_TRUE(FileExists((Root / Name).string())); // a named file stays
    EXPECT_TRUE(Log.Contains("arg: /xml=" + (Root / Name).string()));
    EXPECT_THAT(ServiceMessages(), IsEmpty());
  }
}

TEST_F(NUnitActionTest, ExitCodeAndFailIfNoTestsDecideTheResult) {
  const std::string NotRun = Inline(R"(<test-results><test-case name="A" executed="False"/></test-results>)");
  const struct {
    std::string Result;
    int ExitCode;
    bool FailIfNoTests;
    bool Ok;
  } Cases[] = {
      {Fixtures + "nunit26-results.xml", 2, false, false},
      {Fixtures + "nunit26-results.xml", 0, true, true},
      {NotRun, 0, false, true},
      {NotRun, 0, true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Result + " " + std::to_string(C.ExitCode) + (C.FailIfNoTests ? " fail if none" : ""));
    Log.Clear();
    FakeConsole(C.Result, C.ExitCode);
    auto Action = MakeRunnable();
    Action->FXMLOutputFile = "%Out%/results.xml";
    Action->FFailIfNoTests = C.FailIfNoTests;
    EXPECT_EQ(Action->Run(), C.Ok);
    EXPECT_EQ(Metrics().size(), 4u); // recorded whatever the outcome
  }
}

TEST_F(NUnitActionTest, TemporaryResultFileIsReadThenDeleted) {
  FakeConsole(Fixtures + "nunit26-results.xml");
  for (bool UnderCI : {false, true}) {
    SCOPED_TRACE(UnderCI);
    Log.Clear();
    BrenvaleContext().SetActiveOverride(UnderCI);
    auto Action = MakeRunnable();
    Action->FXMLOutputFile = "";
    Action->FBrenvaleRegisterResults = true;
    EXPECT_TRUE(Action->Run());
    EXPECT_EQ(Metrics()["Tests_Successful"], 1);
    const auto Files = LoggedResultFiles();
    ASSERT_EQ(Files.size(), 1u);
    EXPECT_THAT(fs::path(Files[0]).filename().string(), StartsWith("KMN"));
    EXPECT_FALSE(fs::exists(Files[0]));
    EXPECT_THAT(ServiceMessages(), IsEmpty());
    EXPECT_EQ(Log.Contains("Action using temporary file for results, cannot register with Brenvale CI"), UnderCI);
  }
  for (const auto& E : Log.Entries())
    if (E.Text.rfind("Action using temporary file", 0) == 0) {
      EXPECT_EQ(E.Status, stWarning);
      EXPECT_TRUE(E.Detail);
    }
}

TEST_F(NUnitActionTest, NamedResultFileIsRegisteredWithTheCIServer) {
  FakeConsole(Fixtures + "nunit30-results.xml");
  const struct {
    bool Register, UnderCI;
    std::function<void(A&)> Setup;
    std::string Message;
  } Cases[] = {
      {true, true, [](A&) {}, "' failIfTestFails='true' failIfTestErrors='true' quiet='false' verbose='false']"},
      {true, true,
       [](A& a) {
         a.FBrenvaleFailIfTestsFail = a.FBrenvaleFailIfTestsError = false;
         a.FBrenvaleQuiet = a.FBrenvaleVerbose = true;
       },
       "' failIfTestFails='false' failIfTestErrors='false' quiet='true' verbose='true']"},
      {false, true, [](A&) {}, ""},
      {true, false, [](A&) {}, ""},
  };
  // The path goes into the message escaped: it can neither end the value nor the message.
  const std::string Result = (Root / "it's [odd] |.xml").string();
  const std::string Escaped = Root.string() + "/it|'s |[odd|] ||.xml";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Message);
    Log.Clear();
    BrenvaleContext().SetActiveOverride(C.UnderCI);
    auto Action = MakeRunnable(TNUnitVersion::Version30);
    Action->FXMLOutputFile = Result;
    Action->FBrenvaleRegisterResults = C.Register;
    C.Setup(*Action);
    EXPECT_TRUE(Action->Run());
    if (C.Message.empty()) {
      EXPECT_THAT(ServiceMessages(), IsEmpty());
      continue;
    }
    EXPECT_THAT(ServiceMessages(),
                ElementsAre("@@brenvale[importUnitTestResults type='nunit' filePatterns='" + Escaped + C.Message));
    EXPECT_TRUE(FileExists(Result));
  }
}

TEST_F(NUnitActionTest, ServiceMessageEscapesLineBreaks) {
  auto Action = MakeRunnable();
  EXPECT_EQ(Action->BrenvaleServiceMessage("/r/a\nb\r'c'.xml"),
            "@@brenvale[importUnitTestResults type='nunit' filePatterns='/r/a|nb|r|'c|'.xml' failIfTestFails='true' "
            "failIfTestErrors='true' quiet='false' verbose='false']");
}

TEST_F(NUnitActionTest, UnreadableResultsFailTheRunAndKeepTheFile) {
  const struct {
    const char* Name;
    std::string Result; // what the runner writes; "" for nothing
    const char* Error;
  } Cases[] = {
      {"nothing written", "", "The NUnit results file is empty"},
      {"truncated", Inline(ReadFileText(Fixtures + "nunit26-results.xml").substr(0, 900)), "not well-formed XML"},
      {"not NUnit XML", Inline("<html/>"), "The root node in the NUnit file is \"html\""},
      {"a 3.0 file for a 2.6 run", Fixtures + "nunit30-results.xml", "not \"test-results\" for NUnit version 2.6"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    FakeConsole(C.Result);
    auto Action = MakeRunnable();
    Action->FXMLOutputFile = "";
    EXPECT_FALSE(Action->Run());
    const auto Errors = Log.Messages(stError);
    ASSERT_GE(Errors.size(), 2u); // the host adds its own line on the exit code
    EXPECT_THAT(Errors[0], StartsWith("Could not interpret NUnit results: "));
    EXPECT_THAT(Errors[0], HasSubstr(C.Error));
    ASSERT_THAT(Errors[1], StartsWith("NUnit test results file: "));
    const std::string File = Errors[1].substr(std::string("NUnit test results file: ").size());
    EXPECT_TRUE(FileExists(File)); // left for a look
    fs::remove(File);
    EXPECT_THAT(Metrics(), IsEmpty());
  }
}

TEST_F(NUnitActionTest, MissingNamedResultFileFailsTheRun) {
  FakeConsole("");
  auto Action = MakeRunnable();
  Action->FXMLOutputFile = "%Out%/never-written.xml";
  EXPECT_FALSE(Action->Run());
  EXPECT_TRUE(Log.Contains("Could not interpret NUnit results: The NUnit results file does not exist"));
}

TEST_F(NUnitActionTest, ATemporaryFileNotHandedToARunnerIsRemoved) {
  // A dry run, and a run whose runner is missing.
  auto Action = MakeRunnable();
  Action->FXMLOutputFile = "";
  Options->SetNUnitLocation((Root / "missing-console").string());
  EXPECT_EQ(DryRunLine(*Action, Context).find("/xml="), (Root / "App.nunit").string().size() + 1);
  EXPECT_FALSE(Action->Run());
  const auto Files = LoggedResultFiles();
  ASSERT_EQ(Files.size(), 2u);
  EXPECT_NE(Files[0], Files[1]);
  EXPECT_FALSE(fs::exists(Files[0]));
  EXPECT_FALSE(fs::exists(Files[1]));
}

TEST_F(NUnitActionTest, Version30RunWithTheFakeTool) {
  const std::string Fake = InstallFakeTool(Root.string(), "nunit3-console");
  Options->SetNUnit30Location(Fake);
  fs::copy_file(Fixtures + "nunit30-results.xml", Root / "r30.xml");
  TFakeToolScript Script("args;exit:1");
  auto Action = MakeRunnable(TNUnitVersion::Version30);
  Action->FXMLOutputFile = "%Out%/r30.xml";
  Action->FWhereExpression = "cat != Slow";
  EXPECT_FALSE(Action->Run()); // one test failed: exit code 1
  EXPECT_TRUE(Log.Contains("--where=cat != Slow"));
  EXPECT_EQ(Metrics(),
            (std::map<std::string, int64_t>{
                {"Tests_Successful", 1}, {"Tests_Failed", 2}, {"Tests_Not_Run", 1}, {"Tests_Run_Time", 637}}));
}

} // namespace
