// Debian's NUnit 2.6.4 console runs a test assembly built with Mono's C#
// compiler. Its result file, read by the NUnit result reader, must give the
// counts of the console's own summary; the NUnit action runs the same
// console (its slash switches turned into the dash switches the console
// takes on Linux) and records the same counts.
#include <gmock/gmock.h>

#if __has_include("KMNUnitUtils.h")

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "KMNUnitAction.h"
#include "KMNUnitOptions.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "KMTestRunResults.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const std::string Mcs = "/usr/lib/mono/4.5/mcs.exe";
const std::string Console = "/usr/lib/nunit/nunit-console.exe";
const std::string Framework = "/usr/lib/cli/nunit.framework-2.6.3/nunit.framework.dll";

const char* const TestSource = R"(using System;
using NUnit.Framework;

namespace Sample {
  [TestFixture]
  public class Arithmetic {
    [Test] public void Adds() { Assert.AreEqual(4, 2 + 2); }
    [Test] public void Fails() { Assert.AreEqual(5, 2 + 2, "two and two"); }
    [Test] public void Throws() { throw new InvalidOperationException("boom"); }
    [Test, Ignore("not today")] public void Later() { }
    [Test] public void Unsure() { Assert.Inconclusive("maybe"); }
    [Test, Category("Slow")] public void Slow() { System.Threading.Thread.Sleep(40); }
    [TestCase(1), TestCase(3)] public void Small(int N) { Assert.Less(N, 2); }
  }
}
)";

// The console as the action starts it on Windows: slash switches become
// dash switches, paths of existing files stay as they are.
const char* const SlashConsole = R"(#!/bin/sh
for a in "$@"; do
  if [ -e "$a" ]; then set -- "$@" "$a"
  else case "$a" in
    /Include:*) set -- "$@" "-include=${a#/Include:}" ;;
    /Exclude:*) set -- "$@" "-exclude=${a#/Exclude:}" ;;
    /*) set -- "$@" "-${a#/}" ;;
    *) set -- "$@" "$a" ;;
  esac fi
  shift
done
exec mono @CONSOLE@ "$@"
)";

struct TSummary {
  int Run = -1, Errors = -1, Failures = -1, Inconclusive = -1, NotRun = -1;
};

// The log's messages, one a line, and its integer metrics by name.
std::pair<std::string, std::map<std::string, int64_t>> MessagesAndMetrics(const TKMRecordingLog& Log) {
  std::string Out;
  std::map<std::string, int64_t> Metrics;
  for (const auto& E : Log.Entries()) {
    if (E.Kind == TKMLogEntry::lkMessage) Out += E.Text + "\n";
    if (E.Kind == TKMLogEntry::lkMetricInt) Metrics[E.Text] = E.IntValue;
  }
  return {Out, Metrics};
}

// "Tests run: 7, Errors: 1, Failures: 2, Inconclusive: 1, Time: ..." and "Not run: 1, ...".
TSummary ReadSummary(const std::string& Out) {
  TSummary S;
  std::smatch M;
  if (std::regex_search(Out, M,
                        std::regex(R"(Tests run: (\d+), Errors: (\d+), Failures: (\d+), Inconclusive: (\d+))"))) {
    S.Run = std::stoi(M[1]);
    S.Errors = std::stoi(M[2]);
    S.Failures = std::stoi(M[3]);
    S.Inconclusive = std::stoi(M[4]);
  }
  if (std::regex_search(Out, M, std::regex(R"(Not run: (\d+))"))) S.NotRun = std::stoi(M[1]);
  return S;
}

class NUnitE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(Mcs) || !fs::exists(Console) || !fs::exists(Framework))
      GTEST_SKIP() << "Mono's C# compiler or Debian's NUnit 2.6 is not installed";
    Dir.Write("Tests.cs", TestSource);
    const auto Built = RunTool("mono", Mcs + " -nologo -target:library -r:" + Framework + " -out:Tests.dll Tests.cs",
                               Dir.Path().string());
    ASSERT_EQ(Built.ExitCode, 0) << Built.Out;
  }
  void TearDown() override { OptionsService().Clear(); }

  // The action's console: Debian's, behind a script that takes "/" switches.
  void UseConsole() {
    std::string Script = SlashConsole;
    Script.replace(Script.find("@CONSOLE@"), 9, Console);
    const std::string Runner = Dir.Write("nunit-console", Script);
    fs::permissions(Runner, fs::perms::owner_all);
    TKMNUnitOptions::RegisterOptions(false);
    NUnitOptions()->SetNUnitLocation(Runner);
  }

  // An action on one test assembly, logging to Log; %Tests% is the folder.
  std::unique_ptr<TKMNUnitAction> NewRun(const std::string& Assembly) {
    Context.Log = &Log;
    Context.Variables.Set("Tests", Dir.Path().string());
    auto Action = NewAction<TKMNUnitAction>();
    Action->SetContext(&Context);
    Action->FUseProjectFile = false;
    Action->FAssemblies.Add(Assembly);
    Action->FNoLogo = true;
    return Action;
  }

  TTempFolder Dir;
  TKMRecordingLog Log;
  TKMRunContext Context;
};

TEST_F(NUnitE2ETest, ResultFileGivesTheCountsOfTheConsole) {
  for (const std::string Extra : {"", "-exclude=Slow", "-include=Slow"}) {
    SCOPED_TRACE(Extra);
    fs::remove(Dir / "out.xml");
    const auto Ran = RunTool("mono", Console + " Tests.dll -nologo -xml=out.xml " + Extra, Dir.Path().string());
    const TSummary S = ReadSummary(Ran.Out);
    ASSERT_GE(S.Run, 0) << Ran.Out;
    ASSERT_GE(S.NotRun, 0) << Ran.Out;
    EXPECT_EQ(Ran.ExitCode, S.Errors + S.Failures);

    for (const bool Detect : {true, false}) {
      const auto Results = Detect ? TNUnitUtils::LoadNUnitResultsFile(Dir / "out.xml")
                                  : TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version26, Dir / "out.xml", Now());
      TKMUnitTestRun Run("e2e", Results);
      Run.CountResults();
      EXPECT_EQ(Run.Successful() + Run.Failed(), S.Run);
      EXPECT_EQ(Run.Failed(), S.Errors + S.Failures + S.Inconclusive);
      EXPECT_EQ(Run.NotRun(), S.NotRun);
    }
  }
}

TEST_F(NUnitE2ETest, ResultsCarryNamesAndFailures) {
  const auto Ran = RunTool("mono", Console + " Tests.dll -nologo -xml=out.xml", Dir.Path().string());
  const auto Results = TNUnitUtils::LoadNUnitResultsFile(Dir / "out.xml");
  std::map<std::string, TKMUnitTestResult> ByName;
  for (const auto& R : Results) ByName[R.TestName] = R;
  ASSERT_EQ(ByName.size(), 8u) << Ran.Out;
  EXPECT_TRUE(ByName["Sample.Arithmetic.Adds"].Passed);
  EXPECT_FALSE(ByName["Sample.Arithmetic.Later"].Executed);
  EXPECT_EQ(ByName["Sample.Arithmetic.Throws"].FailureMessage, "System.InvalidOperationException : boom");
  EXPECT_THAT(ByName["Sample.Arithmetic.Throws"].StackTrace, HasSubstr("Sample.Arithmetic.Throws"));
  EXPECT_THAT(ByName["Sample.Arithmetic.Fails"].FailureMessage, HasSubstr("two and two"));
  EXPECT_GE(ByName["Sample.Arithmetic.Slow"].Duration, 20);  // slept 40 ms: a timer may wake early
  EXPECT_TRUE(ByName["Sample.Arithmetic.Small(1)"].Passed);
  EXPECT_FALSE(ByName["Sample.Arithmetic.Small(3)"].Passed);
}

TEST_F(NUnitE2ETest, ActionRunsTheConsoleAndRecordsItsCounts) {
  UseConsole();
  auto Action = NewRun("%Tests%/Tests.dll");
  Action->FCategoryMaskType = TNUnitCategoryMaskType::Exclude;
  Action->FCategoryMask = "Slow";
  EXPECT_FALSE(Action->Run()); // tests failed

  const auto [Out, Metrics] = MessagesAndMetrics(Log);
  EXPECT_THAT(Out, HasSubstr("Command Line: " + (Dir / "Tests.dll") + " /xml="));
  EXPECT_THAT(Out, HasSubstr(".tmp /nologo /Exclude:Slow\n"));
  const TSummary S = ReadSummary(Out);
  ASSERT_EQ(S.Run, 6) << Out;
  EXPECT_EQ(Metrics.at("Tests_Successful"), S.Run - S.Errors - S.Failures - S.Inconclusive);
  EXPECT_EQ(Metrics.at("Tests_Failed"), S.Errors + S.Failures + S.Inconclusive);
  EXPECT_EQ(Metrics.at("Tests_Not_Run"), S.NotRun);
  std::smatch Temporary;
  ASSERT_TRUE(std::regex_search(Out, Temporary, std::regex(R"(/xml=(\S+\.tmp) )")));
  EXPECT_FALSE(fs::exists(Temporary[1].str()));
}

// A test assembly whose name the console would read as a switch ("-old.dll"
// gives its usage text) reaches it as that file; so does a path the user put
// in double quotes, which are theirs, not part of the name, and the console
// starts in the assembly's folder.
TEST_F(NUnitE2ETest, AnAssemblyIsRunAsTheFileItNames) {
  UseConsole();
  fs::copy_file(Dir / "Tests.dll", Dir / "-old.dll");
  fs::create_directories(Dir.Path() / "my tests");
  fs::copy_file(Dir / "Tests.dll", Dir.Path() / "my tests" / "Tests.dll");

  const struct {
    std::string Stored, Shown;
  } Cases[] = {
      {"-old.dll", "./-old.dll"},  // a bare name: the runner starts in its own folder
      {"\"%Tests%/my tests/Tests.dll\"", "\"" + (Dir.Path() / "my tests" / "Tests.dll").string() + "\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Stored);
    Log.Clear();
    EXPECT_FALSE(NewRun(C.Stored)->Run()); // tests failed

    const auto [Out, Metrics] = MessagesAndMetrics(Log);
    EXPECT_THAT(Out, HasSubstr("Command Line: " + C.Shown + " /xml="));
    const TSummary S = ReadSummary(Out);
    ASSERT_EQ(S.Run, 7) << Out;
    EXPECT_EQ(Metrics.at("Tests_Failed"), S.Errors + S.Failures + S.Inconclusive);
  }
}

} // namespace

#else

TEST(NUnitE2ETest, NeedsTheNUnitFamily) { GTEST_SKIP() << "E2ETests is not linked with KMDotNet_NUnit"; }

#endif
