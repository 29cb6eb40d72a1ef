/*
 * Runs kmhost with a command line and checks its exit status and the text it prints. The fixture
 * writes JSON projects and settings into a temporary folder, and the tests point --packages at a
 * built test package or at a folder they fill with copies. Four statuses are told apart: 0 for
 * success, 1 for a run that failed, was aborted or could not save its options, 2 for input that
 * cannot be used, and 3 when a package was left out but the rest of the command worked. Statuses 1
 * and 2 win over 3, so a bad package does not hide a failed action or an unusable project.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "KMTestSupport.h"
#include "RtlFiles.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The path is pasted into JSON text without escaping, so it must hold no quote or backslash.
const std::string FakeTool = KM_FAKETOOL;
const std::string TestPackages = KM_BINARY_DIR "/testpackages/TestPackage";

class KmhostTest : public ::testing::Test {
protected:
  // The string returned is used by the tests as the path of the written file, so a call can sit
  // directly inside a command line.
  std::string Write(const std::string& Name, const std::string& Text) { return Dir.Write(Name, Text); }

  // Builds a project with one tool action and returns its path. Script and Extra are pasted in
  // unescaped: Extra has to start with a comma, and a backslash sequence in Script is decoded by
  // the JSON reader, so "warned\\n" in C++ reaches the tool as a line ending in a line feed. The
  // file name is fixed, so a second call in one test replaces the first project.
  std::string ToolProject(const std::string& Script, const std::string& Extra = "") {
    return Write("project.json", R"({"variables": {"Who": "world"}, "actions": [{"action": "action.test.tool",
      "properties": {"ToolPath": ")" + FakeTool + R"(", "Script": ")" + Script + R"(", "Message": "hello %Who%")" +
                                     Extra + "}}]}");
  }

  // Args is one string, so a value with a space needs its own quotes inside it. During is handed
  // the started process, which lets a test act on it while it runs.
  TToolRun Kmhost_(const std::string& Args, std::function<void(IProcess&)> During = nullptr) {
    return RunKmhost(Args, std::move(During));
  }

  // GoogleTest builds a new fixture for each test, so files written here are not seen by another
  // test.
  TTempFolder Dir;
};

TEST_F(KmhostTest, ListsRegisteredAndExportedActions) {
  // A row is category, identifier, class and icon, separated by tabs. The echo action has no
  // category: it appears only with --all, and its row then starts with a tab.
  auto R = Kmhost_("list --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(R.Out, "Test Tools\taction.test.tool\tTTestToolAction\tTESTTOOL\n");
  R = Kmhost_("list --all --packages " + TestPackages);
  EXPECT_EQ(R.Out, "Test Tools\taction.test.tool\tTTestToolAction\tTESTTOOL\n"
                   "\taction.test.echo\tTTestEchoAction\tTESTTOOL\n");
}

TEST_F(KmhostTest, ShowPrintsAnActionsCardWithItsCopyright) {
  auto R = Kmhost_("show action.test.echo TTestToolAction --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(R.Out, "Name: Test Echo\nIdentifier: action.test.echo\nClass: TTestEchoAction\nCategory:\n"
                   "Package: TestPackage\nIcon: TESTTOOL\nCopyright:\n"
                   "  kmhost and the KM packages. Copyright (c) Orlix. All rights reserved.\n"
                   "  Test echo: Copyright (c) Tester\n"
                   "\n"
                   "Name: Test Tool\nIdentifier: action.test.tool\nClass: TTestToolAction\nCategory: Test Tools\n"
                   "Package: TestPackage\nIcon: TESTTOOL\nCopyright:\n"
                   "  kmhost and the KM packages. Copyright (c) Orlix. All rights reserved.\n");
  // The whole output is compared, so the message must be the only thing printed.
  R = Kmhost_("show action.none --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 2);
  EXPECT_EQ(R.Out, "kmhost: unknown action \"action.none\"\n");
}

// A cut copy of a real package beside a healthy one: the broken one is
// reported, the command goes on with the other, and the status says so.
TEST_F(KmhostTest, ABrokenPackageIsReportedAndTheOthersAreUsed) {
  const std::string Folder = Dir / "packages";
  fs::create_directories(Folder);
  fs::copy_file(TestPackages + "/libTestPackage.so", Folder + "/libTestPackage.so");
  const std::string Real = KM_PACKAGE_DIR "/libKMMiscActions.so";
  fs::copy_file(Real, Folder + "/libKMMiscActions.so");
  // Half of the file keeps its name and its ELF header, so it still looks like a package until its
  // completeness is checked.
  fs::resize_file(Folder + "/libKMMiscActions.so", fs::file_size(Real) / 2);
  const std::string Report =
      "kmhost: package " + Folder + "/libKMMiscActions.so: cannot load: the file is not a complete ELF shared object";

  auto R = Kmhost_("list --all --packages " + Folder);
  EXPECT_EQ(R.ExitCode, 3) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr(Report));
  EXPECT_THAT(R.Out, HasSubstr("Test Tools\taction.test.tool\tTTestToolAction\tTESTTOOL\n"));
  EXPECT_THAT(R.Out, HasSubstr("\taction.test.echo\tTTestEchoAction\tTESTTOOL\n"));

  // The run itself succeeds here, so the 3 comes from the broken package alone.
  R = Kmhost_("run " + ToolProject("out:done") + " --packages " + Folder);
  EXPECT_EQ(R.ExitCode, 3) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr(Report));
  EXPECT_THAT(R.Out, HasSubstr("Succeeded: 1 succeeded, 0 failed"));

  // A failed action keeps its own status.
  R = Kmhost_("run " + ToolProject("exit:4") + " --packages " + Folder);
  EXPECT_EQ(R.ExitCode, 1) << R.Out;

  // This action belongs to the package that was cut, so its identifier is unknown and the project
  // cannot be used. That gives 2 rather than 3, and the package report stays in the output to
  // explain why the action is missing.
  const std::string Project = Write("dep.json", R"({"actions": [{"action": "action.file.dependency"}]})");
  R = Kmhost_("run " + Project + " --packages " + Folder);
  EXPECT_EQ(R.ExitCode, 2) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr(Report));
  EXPECT_THAT(R.Out, HasSubstr(Project + ": actions[0]: unknown action identifier \"action.file.dependency\""));
}

// A package whose KMRegister throws is a failing package like any other:
// every command reports it and goes on with the others, status 3, and
// nothing it registered before it threw is listed.
TEST_F(KmhostTest, APackageThatThrowsIsReportedAndTheOthersAreUsed) {
  const std::string Folder = Dir / "packages";
  fs::create_directories(Folder);
  fs::copy_file(TestPackages + "/libTestPackage.so", Folder + "/libTestPackage.so");
  fs::copy_file(KM_BINARY_DIR "/testpackages/MisbehavingPackage/libMisbehavingPackage.so",
                Folder + "/libMisbehavingPackage.so");
  // The variable is set in the test's own process and would carry over into later tests, so it
  // must be removed at the end. The loop uses EXPECT checks, which do not leave the function, so a
  // failed case still reaches the unsetenv.
  setenv("KM_TEST_PACKAGE_FAULT", "throw", 1);
  const struct {
    std::string Args;
    std::string Shows;
  } Cases[] = {
      {"list --all", "Test Tools\taction.test.tool\tTTestToolAction\tTESTTOOL\n"},
      {"run " + ToolProject("out:done"), "Succeeded: 1 succeeded, 0 failed"},
      {"show action.test.echo", "Name: Test Echo\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Args);
    auto R = Kmhost_(C.Args + " --packages " + Folder);
    EXPECT_EQ(R.ExitCode, 3) << R.Out;
    EXPECT_THAT(R.Out, HasSubstr("kmhost: package " + Folder +
                                 "/libMisbehavingPackage.so: registration failed: no licence file\n"));
    EXPECT_THAT(R.Out, HasSubstr(C.Shows));
    // The match is case-sensitive: the reported file name has "Misbehaving" with a capital and
    // does not count, while a lower-case identifier registered before the throw would.
    EXPECT_THAT(R.Out, ::testing::Not(HasSubstr("misbehaving")));
  }
  unsetenv("KM_TEST_PACKAGE_FAULT");
}

// A second copy of a real package (a backup left by an upgrade) repeats the
// first one's actions: it is reported naming both files and left out, so
// each action is listed once, and the status says so.
TEST_F(KmhostTest, ASecondCopyOfAPackageIsReportedAndLeftOut) {
  const std::string Folder = Dir / "packages";
  fs::create_directories(Folder);
  fs::copy_file(KM_PACKAGE_DIR "/libKMMiscActions.so", Folder + "/libKMMiscActions.so");
  // In byte order ".old.so" comes before ".so", as 'o' is less than 's'. The backup is therefore
  // expected to register first and stay, and the file with the plain name is the one reported.
  fs::copy_file(KM_PACKAGE_DIR "/libKMMiscActions.so", Folder + "/libKMMiscActions.old.so");
  const std::string Report = "kmhost: package " + Folder +
                             "/libKMMiscActions.so: the action class TFileDependencyAction is already registered by " +
                             Folder + "/libKMMiscActions.old.so\n";
  auto R = Kmhost_("list --all --packages " + Folder);
  EXPECT_EQ(R.ExitCode, 3) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr(Report));
  for (const char* Id : {"action.file.dependency", "action.spellcheck", "action.loomcraft.package.encrypt"}) {
    // The tabs on both sides tie the match to the whole identifier column, so the report line or a
    // longer identifier cannot count as a row.
    const std::string Row = std::string("\t") + Id + "\t";
    const size_t First = R.Out.find(Row);
    EXPECT_NE(First, std::string::npos) << Id;
    // If the row was not found, First + 1 wraps round to 0 and the search just fails again, so a
    // missing row is reported once, by the check above.
    EXPECT_EQ(R.Out.find(Row, First + 1), std::string::npos) << Id;
  }

  // The package name shown is the file name without "lib" and ".so", which tells that the action
  // came from the backup.
  R = Kmhost_("show action.spellcheck --packages " + Folder);
  EXPECT_EQ(R.ExitCode, 3) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr(Report));
  EXPECT_THAT(R.Out, HasSubstr("Package: KMMiscActions.old\n"));
}

// An option object changed by a run is saved into the options file; a file
// that cannot be written is an error naming it, after the run's summary.
TEST_F(KmhostTest, OptionsAreSavedAndAFailedSaveIsAnError) {
  const std::string Options = Write("options.json", "{}\n");
  // The options file is named without a folder, and the file beside config.json is the one
  // expected to change.
  const std::string Config = Write("config.json", R"({"options": "options.json", "frameworks": []})");
  const std::string Project = Write(
      "echo.json", R"({"actions": [{"action": "action.test.echo", "properties": {"Text": "hi", "Remember": true}}]})");
  const std::string Args = "run " + Project + " --config " + Config + " --packages " + TestPackages;

  auto R = Kmhost_(Args);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(ReadFileBytes(Options), HasSubstr("\"LastText\": \"hi\""));

  // Going back to an empty object gives the second run something to save again, and gives the last
  // checks a known content that must survive the failure.
  Write("options.json", "{}\n");
  fs::permissions(Options, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  R = Kmhost_(Args);
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("kmhost: cannot save the options: Cannot create file \"" + Options + "\""));
  EXPECT_THAT(R.Out, HasSubstr("Succeeded: 1 succeeded, 0 failed"));
  EXPECT_EQ(ReadFileBytes(Options), "{}\n");
  // A search from the end limited to position 0 matches only at the start of a name. So
  // options.json itself passes, and a leftover whose name begins with ".options.json" fails.
  for (const auto& Entry : fs::directory_iterator(Dir.Path()))
    EXPECT_EQ(Entry.path().filename().string().rfind(".options.json", 0), std::string::npos) << Entry.path();
}

TEST_F(KmhostTest, ListSearchesNamesCategoriesAndKeywords) {
  // The quotes keep "tEST t" one argument. Ignoring case, it is found in "Test Tools" but not in
  // "Test Echo", so the space counts as part of the text searched for.
  auto R = Kmhost_("list --all --search \"tEST t\" --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(R.Out, "Test Tools\taction.test.tool\tTTestToolAction\tTESTTOOL\n");
  EXPECT_EQ(Kmhost_("list --search fortran --packages " + TestPackages).Out, "");
}

TEST_F(KmhostTest, AToolEchoingItsArgumentsShowsNoPassword) {
  // The tool prints the arguments it was given, so the password would come back through its
  // output. The mask has eight stars for a secret of nine letters and so does not give its length
  // away.
  auto R = Kmhost_("run " + ToolProject("args", R"(, "Password": "topsecret")") + " -v --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("/password:********\n"));
  EXPECT_THAT(R.Out, ::testing::Not(HasSubstr("topsecret")));
}

TEST_F(KmhostTest, RunsAToolActionEndToEnd) {
  // The heading keeps %Who% as written, while the tool receives the expanded value. The byte count
  // covers standard output only: "/message:hello world" with its line feed is 21 bytes and "done"
  // is 4, making 25, and the 7 bytes of "warned" on the error stream are left out.
  auto R = Kmhost_("run " + ToolProject("args;err:warned\\n;out:done") + " --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("> Test Tool [ hello %Who% ]"));
  EXPECT_THAT(R.Out, HasSubstr("/message:hello world\n"));
  EXPECT_THAT(R.Out, HasSubstr("warned\n"));
  EXPECT_THAT(R.Out, HasSubstr("OK: Tool finished"));
  EXPECT_THAT(R.Out, HasSubstr("Succeeded: 1 succeeded, 0 failed, 0 skipped, 0 warnings; Test.OutputBytes=25"));
}

TEST_F(KmhostTest, DryRunPrintsTheCommandLineWithSecretsHidden) {
  // The script would make the tool exit with 5, so status 0 shows that it was not started. --var
  // replaces the project's own value "world", and the message is quoted because it contains a
  // space.
  std::string Project = ToolProject("exit:5", R"(, "Password": "topsecret", "Verbose": true)");
  auto R = Kmhost_("run " + Project + " --dry-run --var Who=you --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr(FakeTool + " /verbose /message:\"hello you\" /password:********\n"));
  EXPECT_THAT(R.Out, ::testing::Not(HasSubstr("topsecret")));
}

TEST_F(KmhostTest, FailingToolAndUndefinedVariableExitWithOne) {
  // The tool's own code 4 appears only in the message; kmhost itself ends with 1.
  auto R = Kmhost_("run " + ToolProject("exit:4") + " --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Process returned exit code 4"));
  EXPECT_THAT(R.Out, HasSubstr("Failed: 0 succeeded, 1 failed"));

  Write("undef.json", R"({"actions": [{"action": "action.test.echo", "properties": {"Text": "%Nope%"}}]})");
  // The / binds tighter than +, so the path is formed first and then joined to the text. An
  // undefined variable comes to light when the action expands its properties, so it is a failed
  // action with status 1 and not bad input with status 2.
  R = Kmhost_("run " + Dir / "undef.json" + " --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Error expanding Text : Undefined variable \"Nope\""));
}

TEST_F(KmhostTest, ToolKilledBySignalFails) {
  auto R = Kmhost_("run " + ToolProject("signal:9") + " --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_THAT(R.Out, HasSubstr("Process terminated by signal 9"));
}

TEST_F(KmhostTest, BigOutputOnBothStreamsDoesNotDeadlock) {
  // Four million bytes are far more than a pipe holds. If one stream were read to its end before
  // the other, the tool would block on the full one and neither side could go on.
  auto R = Kmhost_("run " + ToolProject("mixfill:4000000") + " --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_THAT(R.Out, HasSubstr("Test.OutputBytes=4000000"));
}

TEST_F(KmhostTest, InterruptAbortsTheRunningTool) {
  // The tool leaves a file once it runs; only then is the interrupt sent.
  const std::string Started = Dir / "started";
  // The tool alone would sleep for 20 seconds, so ending in less than that proves the sleep was
  // cut short.
  auto Start = std::chrono::steady_clock::now();
  auto R = Kmhost_("run " + ToolProject("argsfile:" + Started + ";sleep:20000") + " --packages " + TestPackages,
                   [&](IProcess& P) {
                     // The wait is at most 400 times 50 ms, which is 20 seconds. If the file does
                     // not appear the signal is sent anyway, and the time check at the end then
                     // fails instead of the test hanging.
                     for (int I = 0; I < 400 && !std::filesystem::exists(Started); ++I)
                       std::this_thread::sleep_for(std::chrono::milliseconds(50));
                     // A positive process id signals that one process and not its group, so
                     // stopping the tool is left to kmhost.
                     kill(P.ProcessId(), SIGINT);
                   });
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Aborted: 0 succeeded, 1 failed"));
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(20));
}

TEST_F(KmhostTest, BadInputExitsWithTwoAndSaysWhere) {
  // The comma before the closing brace is the error, and it stands on the third line of the text.
  std::string Bad = Write("bad.json", "{\n \"actions\": [\n  {\"action\": \"action.test.tool\",}\n ]\n}");
  auto R = Kmhost_("run " + Bad + " --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 2);
  EXPECT_THAT(R.Out, HasSubstr("bad.json: malformed JSON at line 3"));

  std::string Unknown = Write("unknown.json", R"({"actions": [{"action": "action.none"}]})");
  R = Kmhost_("run " + Unknown + " --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 2);
  EXPECT_THAT(R.Out, HasSubstr("unknown action identifier \"action.none\""));

  // A package folder that does not exist is unusable input and gives 2, while a bad package inside
  // an existing folder, as below, gives 3.
  R = Kmhost_("run " + Unknown + " --packages " + Dir / "nowhere");
  EXPECT_EQ(R.ExitCode, 2);
  EXPECT_THAT(R.Out, HasSubstr("Package folder not found"));

  R = Kmhost_("list --packages " KM_BINARY_DIR "/testpackages/BadPackage");
  EXPECT_EQ(R.ExitCode, 3);
  EXPECT_THAT(R.Out, HasSubstr("libBadPackage.so: not a package: it exports no KMRegister"));

  R = Kmhost_("list --packages " KM_BINARY_DIR "/testpackages/ThrowingPackage");
  EXPECT_EQ(R.ExitCode, 3);
  EXPECT_THAT(R.Out, HasSubstr("libThrowingPackage.so: registration failed: no licence"));

  R = Kmhost_("run");
  EXPECT_EQ(R.ExitCode, 2);
  R = Kmhost_("run " + Unknown + " --config " + Write("config.json", R"({"frameworks": 3})"));
  EXPECT_EQ(R.ExitCode, 2);
  EXPECT_THAT(R.Out, HasSubstr("\"frameworks\" must be an array"));
}

TEST_F(KmhostTest, ValidationErrorFailsTheRun) {
  // The project is well formed and its action is known, so the missing tool path is found by the
  // action's validation and counts as a failed run, not as bad input.
  std::string P = Write("p.json", R"({"actions": [{"action": "action.test.tool"}]})");
  auto R = Kmhost_("run " + P + " --packages " + TestPackages);
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Tool Path : Tool path has not been set"));
}

} // namespace
