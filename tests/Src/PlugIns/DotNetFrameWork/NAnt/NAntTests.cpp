#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gmock/gmock.h>

#include "KMNAnt.h"
#include "KMNAntOptions.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "RtlStrings.h"
#include "Support/DotNetActionFixture.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using A = TNAntAction;

// Stand-ins for nant.exe built with Mono's C# compiler: they print their
// arguments and carry the file version NAnt's own builds carry.
class TNAntBuilds {
public:
  static TNAntBuilds& Instance() {
    static TNAntBuilds Builds;
    return Builds;
  }
  bool Built() const { return FBuilt; }
  std::string Path(const std::string& Version) const { return (FDir / Version / "nant.exe").string(); }

private:
  TNAntBuilds() : FDir(fs::temp_directory_path() / ("km_nant_builds_" + std::to_string(getpid()))) {
    if (!MonoHas("mcs.exe")) return;
    FBuilt = true;
    for (const char* Version : {"0.84", "0.85", "0.92"}) {
      fs::create_directories(FDir / Version);
      const fs::path Source = FDir / Version / "NAnt.cs";
      std::ofstream(Source) << "[assembly: System.Reflection.AssemblyFileVersion(\"" << Version << ".4526.0\")]\n"
                            << "class NAnt { static int Main(string[] Args) {\n"
                               "  foreach (string A in Args) System.Console.WriteLine(\"arg: \" + A);\n"
                               "  return 0; } }\n";
      const std::string Command = "mono " + MonoToolDir + "mcs.exe -nologo -out:'" + Path(Version) + "' '" +
                                  Source.string() + "' > /dev/null 2>&1";
      FBuilt = FBuilt && std::system(Command.c_str()) == 0;
    }
  }
  ~TNAntBuilds() {
    std::error_code Ec;
    fs::remove_all(FDir, Ec);
  }

  fs::path FDir;
  bool FBuilt = false;
};

class NAntTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    OptionsService().RegisterOptionsClass(OptionsClassOf<TKMNAntOptions>(), "");
    Options = dynamic_cast<TKMNAntOptions*>(NAntOptions());
    Fake = InstallFakeTool(Root.string(), "nant.exe");
    Options->SetNAntLocation("%Tools%/nant.exe");
    Context.Variables.Set("Tools", Root.string());
    Context.Variables.Set("Src", Root.string());
    std::ofstream(Root / "default.build") << "<project/>";
    std::ofstream(Root / "my project.build") << "<project/>";
  }
  void TearDown() override {
    OptionsService().Clear();
    TDotNetFixture::TearDown();
  }

  std::unique_ptr<TOpen<A>> Make() {
    auto Action = NewOpen<A>();
    Action->FBuildFile = "%Src%/default.build";
    Action->SetContext(&Context);
    return Action;
  }

  std::string BuildSwitch() const { return "-buildfile:" + (Root / "default.build").string(); }

  TKMNAntOptions* Options = nullptr;
  std::string Fake;
};

TEST_F(NAntTest, OutputEnumerationsAndDescription) {
  auto Action = NewAction<A>();
  EXPECT_TRUE(Action->LogOutput());
  EXPECT_TRUE(Action->CaptureStdStreams());
  EXPECT_THAT(Action->Properties().Find("LogLevel")->EnumNames,
              ElementsAre("llQuiet", "llNormal", "llVerbose", "llDebug"));
  EXPECT_THAT(Action->Properties().Find("IndentLevel")->EnumNames,
              ElementsAre("iDefault", "i0", "i1", "i2", "i3", "i4", "i5", "i6"));
  Action->FBuildFile = "%Src%/default.build";
  EXPECT_EQ(Action->GetFormattedDescription(), "NAnt Project [ %Src%/default.build ]");
}

TEST_F(NAntTest, OptionsKeepTheLocationAsStored) {
  TKMNAntOptions Fresh;
  EXPECT_EQ(Fresh.GetName(), "NAnt");
  EXPECT_EQ(Fresh.GetCategory(), "Build Tools");
  EXPECT_EQ(Fresh.GetOptionKey(), "NAnt");
  EXPECT_EQ(Fresh.GetNAntLocation(), "");

  const std::string File = (Root / "options.json").string();
  std::ofstream(File) << R"({"NAnt": {"NAntLocation": "%Tools%/nant.exe"}})";
  TKMOptionsStore Store;
  Store.LoadFromFile(File);
  Fresh.LoadOptions(*Store.Reader("NAnt"));
  EXPECT_EQ(Fresh.GetNAntLocation(), "%Tools%/nant.exe");
  EXPECT_TRUE(Fresh.Modified()); // loaded through the setter
  Fresh.SetModified(false);
  Fresh.SetNAntLocation("%Tools%/nant.exe");
  EXPECT_FALSE(Fresh.Modified());
  Fresh.SetNAntLocation("/opt/nant/bin/nant.exe");
  EXPECT_TRUE(Fresh.Modified());
  EXPECT_THAT(PropertyDump(Fresh), ElementsAre("NAntLocation=/opt/nant/bin/nant.exe"));
  Fresh.SaveOptions(*Store.Writer("NAnt"));
  EXPECT_EQ(Store.Reader("NAnt")->ReadString("NAntLocation", ""), "/opt/nant/bin/nant.exe");

  OptionsService().Clear();
  EXPECT_EQ(NAntOptions(), nullptr);
}

TEST_F(NAntTest, CommandLines) {
  const std::string B = BuildSwitch();
  const struct {
    const char* Name;
    std::function<void(A&)> Setup;
    std::string Line;
  } Cases[] = {
      {"defaults: normal level and default indent add nothing", [](A&) {}, B},
      {"quiet", [](A& a) { a.FLogLevel = TNAntLogLevel::llQuiet; }, "-quiet " + B},
      {"verbose", [](A& a) { a.FLogLevel = TNAntLogLevel::llVerbose; }, "-verbose " + B},
      {"debug", [](A& a) { a.FLogLevel = TNAntLogLevel::llDebug; }, "-debug " + B},
      {"build file with a blank", [](A& a) { a.FBuildFile = "%Src%/my project.build"; },
       "-buildfile:\"" + (Root / "my project.build").string() + "\""},
      {"framework of an old NAnt", [](A& a) { a.FFramework = "net-1.1"; }, B + " -defaultframework:net-1.1"},
      {"properties: first value of a name, blank names skipped, blanks kept in one argument",
       [](A& a) {
         a.FProperties.AddStrings(std::vector<std::string>{"config=Release", " =x", "no separator", "out=%Src%/out",
                                                           "CONFIG=Debug", "motto=a b"});
       },
       B + " -D:config=Release -D:out=" + Root.string() + "/out -D:CONFIG=Release -D:\"motto=a b\""},
      {"log file only with OutputToLog", [](A& a) { a.FLogFile = "%Src%/nant.log"; }, B},
      {"log file",
       [](A& a) {
         a.FOutputToLog = true;
         a.FLogFile = "%Src%/nant.log";
       },
       B + " -logfile:" + Root.string() + "/nant.log"},
      {"no logo and indent",
       [](A& a) {
         a.FNoLogo = true;
         a.FIndentLevel = TNAntIndent::i3;
       },
       B + " -nologo -indent:3"},
      {"indent 0", [](A& a) { a.FIndentLevel = TNAntIndent::i0; }, B + " -indent:0"},
      {"indent 6", [](A& a) { a.FIndentLevel = TNAntIndent::i6; }, B + " -indent:6"},
      {"targets as they stand", [](A& a) { a.FTargets = "clean build"; }, B + " clean build"},
      {"everything in order",
       [](A& a) {
         a.FLogLevel = TNAntLogLevel::llVerbose;
         a.FFramework = "mono-2.0";
         a.FProperties.Add("a=1");
         a.FOutputToLog = true;
         a.FLogFile = "l.txt";
         a.FNoLogo = true;
         a.FIndentLevel = TNAntIndent::i1;
         a.FTargets = "test";
       },
       "-verbose " + B + " -defaultframework:mono-2.0 -D:a=1 -logfile:l.txt -nologo -indent:1 test"},
      {"a property that cannot be expanded stops the run", [](A& a) { a.FProperties.Add("p=%Nowhere%"); }, "<false>"},
      {"so do targets", [](A& a) { a.FTargets = "%Nowhere%"; }, "<false>"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make();
    C.Setup(*Action);
    EXPECT_EQ(CommandLine(*Action), C.Line);
  }
}

TEST_F(NAntTest, EveryValueReachesNAntWhole) {
  const struct {
    std::string Property;
    std::function<void(A&, const std::string&)> Setup;
    std::function<std::string(const std::string&)> Argument;
  } Cases[] = {
      {"Properties (name)", [](A& a, const std::string& V) { a.FProperties.Add(V + "=1"); },
       [](const std::string& V) { return "-D:" + V + "=1"; }},
      {"Properties (value)", [](A& a, const std::string& V) { a.FProperties.Add("p=" + V); },
       [](const std::string& V) { return "-D:p=" + V; }},
      {"BuildFile",
       [this](A& a, const std::string& V) {
         fs::create_directories((Root / V).parent_path());
         std::ofstream(Root / V) << "<project/>";
         a.FBuildFile = (Root / V).string();
       },
       [this](const std::string& V) { return "-buildfile:" + (Root / V).string(); }},
      {"LogFile",
       [](A& a, const std::string& V) {
         a.FOutputToLog = true;
         a.FLogFile = V;
       },
       [](const std::string& V) { return "-logfile:" + V; }},
      {"Framework", [](A& a, const std::string& V) { a.FFramework = V; },
       [](const std::string& V) { return "-defaultframework:" + V; }},
  };
  for (const auto& C : Cases) {
    const auto Line = [&](const std::string& V) {
      auto Action = Make();
      C.Setup(*Action, V);
      return CommandLine(*Action);
    };
    ExpectValuesArriveWhole({THostileCase{C.Property, Line, C.Argument}}, &Log);
  }
}

// The targets text is the user's own piece of NAnt's command line: shown as
// typed, read by NAnt as separate words, -D: properties beside the targets.
TEST_F(NAntTest, TargetsGoAsTyped) {
  const struct {
    std::string Targets;
    std::vector<std::string> Args;
  } Cases[] = {
      {"clean build", {"clean", "build"}},
      {"clean build -D:config=release", {"clean", "build", "-D:config=release"}},
      {"\"my target\" build", {"my target", "build"}},
      {"  test  ", {"test"}},
      {"", {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Targets);
    auto Action = Make();
    Action->FTargets = C.Targets;
    const std::string Line = CommandLine(*Action);
    const std::string Typed = Trim(C.Targets);
    EXPECT_EQ(Line, BuildSwitch() + (Typed.empty() ? "" : " " + Typed));
    std::vector<std::string> Expected = {BuildSwitch()};
    Expected.insert(Expected.end(), C.Args.begin(), C.Args.end());
    EXPECT_EQ(SplitCommandLine(Line), Expected) << Line;
  }
}

TEST_F(NAntTest, APropertyNameEndsAtItsFirstEqualsSign) {
  // NAnt ends a property's name at its first "=".
  Context.Variables.Set("Eq", "a=b");
  Log.Clear();
  auto Action = Make();
  Action->FProperties.Add("%Eq%=1");
  EXPECT_EQ(CommandLine(*Action), "<false>");
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Properties: the name a=b holds \"=\""));
}

TEST_F(NAntTest, MissingToolOrBuildFileStopsTheRun) {
  auto Action = Make();
  Options->SetNAntLocation("%Tools%/bin/nant.exe");
  EXPECT_EQ(CommandLine(*Action), "<false>");
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre("[" + Root.string() + "/bin/nant.exe] not found, check location in Options"));

  Log.Clear();
  Options->SetNAntLocation(Fake);
  Action->FBuildFile = "%Src%/none.build";
  EXPECT_EQ(CommandLine(*Action), "<false>");
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Build file does not exist : " + Root.string() + "/none.build"));

  // The location of the options is expanded, its variables must be known.
  Options->SetNAntLocation("%Nowhere%/nant.exe");
  EXPECT_THROW(CommandLine(*Action), EKMExpressionError);
}

TEST_F(NAntTest, ValidationNeedsTheToolAndTheBuildFile) {
  auto Action = NewAction<A>();
  Options->SetNAntLocation("");
  TKMValidationErrors Errors;
  EXPECT_FALSE(Action->Validate(Errors));
  ASSERT_EQ(Errors.Items().size(), 2u);
  EXPECT_EQ(Errors.Items()[0].Caption + ": " + Errors.Items()[0].Message, "NAnt Options: Path to nant.exe not defined");
  EXPECT_EQ(Errors.Items()[0].Options, Options);
  EXPECT_EQ(Errors.Items()[1].Caption + ": " + Errors.Items()[1].Message, "Build File: Build file has not been set");

  Options->SetNAntLocation("%Tools%/nant.exe"); // checked as stored
  Action->FBuildFile = "x.build";
  bool Valid = false;
  EXPECT_THAT(ValidationErrors(*Action, &Valid), IsEmpty());
  EXPECT_TRUE(Valid);

  OptionsService().Clear();
  TKMValidationErrors Unregistered;
  EXPECT_FALSE(Action->Validate(Unregistered));
  ASSERT_EQ(Unregistered.Items().size(), 1u);
  EXPECT_EQ(Unregistered.Items()[0].Options, nullptr);
}

TEST_F(NAntTest, ExecutableAndStartingFolder) {
  auto Action = Make();
  EXPECT_EQ(Action->GetExecutable(), Fake); // the host starts the expanded location
  EXPECT_EQ(Action->GetStartingDir(Fake), Root.string() + "/");
  Action->FBuildFile = "%Nowhere%/default.build";
  EXPECT_EQ(Action->GetStartingDir(Fake), "");
  EXPECT_TRUE(Log.Contains("Error expanding Starting Dir"));
  OptionsService().Clear();
  EXPECT_EQ(Action->GetExecutable(), "");
}

TEST_F(NAntTest, RunWithTheFakeToolPassesEachArgumentWhole) {
  auto Action = Make();
  Action->FTargets = "clean build";
  Action->FProperties.AddStrings(std::vector<std::string>{"motto=a b", "empty="});
  {
    TFakeToolScript Script("args;cwd");
    EXPECT_TRUE(Action->Run());
  }
  EXPECT_THAT(Log.Messages(stInformation),
              testing::IsSupersetOf({BuildSwitch(), std::string("-D:motto=a b"), std::string("-D:empty="),
                                     std::string("clean"), std::string("build"), Root.string()}));
  TFakeToolScript Failing("exit:1");
  EXPECT_FALSE(Action->Run());
}

TEST_F(NAntTest, VersionOfNAntDecidesTheFrameworkSwitch) {
  const auto& Builds = TNAntBuilds::Instance();
  EXPECT_EQ(TNAntAction::GetNAntVersion(Fake), 0); // no version resource
  EXPECT_EQ(TNAntAction::GetNAntVersion((Root / "none.exe").string()), 0);
  if (!Builds.Built()) GTEST_SKIP() << "Mono's C# compiler is not available";
  const struct {
    const char* Version;
    double Number;
    const char* Switch;
  } Cases[] = {
      {"0.84", 0.84, "-defaultframework:net-1.1"},
      {"0.85", 0.85, "-targetframework:net-1.1"},
      {"0.92", 0.92, "-targetframework:net-1.1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Version);
    const std::string NAnt = Builds.Path(C.Version);
    EXPECT_EQ(TNAntAction::GetNAntVersion(NAnt), C.Number);
    Options->SetNAntLocation(NAnt);
    auto Action = Make();
    Action->FFramework = "net-1.1";
    EXPECT_EQ(CommandLine(*Action), BuildSwitch() + " " + C.Switch);
  }
  // The real program runs under Mono and sees the same arguments.
  Log.Clear();
  auto Action = Make();
  Action->FFramework = "net-2.0";
  Action->FTargets = "clean build";
  EXPECT_TRUE(Action->Run());
  EXPECT_THAT(Log.Messages(stInformation),
              testing::IsSupersetOf({"arg: " + BuildSwitch(), std::string("arg: -targetframework:net-2.0"),
                                     std::string("arg: clean"), std::string("arg: build")}));
}

} // namespace
