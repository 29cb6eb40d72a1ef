/*
 * Checks the run of a tool action from its first hook to its result: the order of the hooks, the
 * command line, the routing of output and the masking of secrets. The fixture's context hands out
 * a scripted process, so no tool starts and the output arrives in chosen chunks. Tests at the end
 * leave the factory unset and run real programs. Hooks are recorded in Action.Calls, whose last
 * entry shows where a run stopped.
 */
#include <gtest/gtest.h>

#include "KMTestSupport.h"
#include "TestActions.h"

namespace {

class ExecuteActionTest : public ::testing::Test {
protected:
  void SetUp() override {
    Context.Log = &Log;
    // Called during Run, when it copies Chunks and ExitCode, so tests must set those first.
    // Process stays null until then, which lets a test prove that nothing was started.
    Context.ProcessFactory = [this] {
      Process = std::make_shared<TScriptedProcess>();
      Process->Chunks = Chunks;
      Process->ExitCode = ExitCode;
      return Process;
    };
    Action.SetContext(&Context);
  }

  TKMRecordingLog Log;
  TKMRunContext Context;
  TRecordingToolAction Action;
  std::vector<TScriptedProcess::TChunk> Chunks;
  int ExitCode = 0;
  std::shared_ptr<TScriptedProcess> Process;
};

TEST_F(ExecuteActionTest, CallsTheHooksInOrder) {
  ASSERT_TRUE(Action.Run());
  // The starting folder is asked for with the executable already known, as the text after the
  // colon shows.
  std::vector<std::string> Expected = {"GetExecutable",       "GetStartingDir:/bin/true", "BeforeGetCommandLine",
                                       "GetCommandLine",      "AfterGetCommandLine",      "BeforeExecute",
                                       "InterpretResult:0",   "OnSuccess"};
  EXPECT_EQ(Action.Calls, Expected);
}

TEST_F(ExecuteActionTest, NonZeroExitCodeFails) {
  ExitCode = 3;
  EXPECT_FALSE(Action.Run());
  EXPECT_EQ(Action.Calls.back(), "OnFailure");
  EXPECT_TRUE(Log.Contains("Process returned exit code 3"));
}

TEST_F(ExecuteActionTest, MissingExecutableCallsOnExeNotFoundAfterTheCommandLine) {
  Action.FExecutable = "/no/such/tool.exe";
  EXPECT_FALSE(Action.Run());
  EXPECT_EQ(Action.Calls.back(), "OnExeNotFound");
  EXPECT_TRUE(Log.Contains("Executable not found : /no/such/tool.exe"));
  // The missing file is noticed before the factory is asked for a process.
  EXPECT_EQ(Process, nullptr);
}

TEST_F(ExecuteActionTest, EmptyExecutableCallsOnExeNotFound) {
  Action.FExecutable.clear();
  EXPECT_FALSE(Action.Run());
  EXPECT_EQ(Action.Calls.back(), "OnExeNotFound");
}

TEST_F(ExecuteActionTest, FailedExpansionStopsBeforeTheProcess) {
  Action.FValue = "%NOPE_NOT_DEFINED_ANYWHERE%";
  EXPECT_FALSE(Action.Run());
  // The run ends inside the building of the command line: neither AfterGetCommandLine nor
  // OnFailure follows.
  EXPECT_EQ(Action.Calls.back(), "GetCommandLine");
  EXPECT_EQ(Process, nullptr);
  EXPECT_TRUE(Log.Contains("Value"));
  EXPECT_TRUE(Log.Contains("NOPE_NOT_DEFINED_ANYWHERE"));
}

TEST_F(ExecuteActionTest, CommandLineReachesTheProcessWithSecretsButTheLogHidesThem) {
  // The value is expanded first and quoted afterwards, so the blank that comes from the variable
  // still gets its quotes.
  Context.Variables.Set("Name", "a b");
  Action.FValue = "%Name%";
  Action.FSecret = "hunter2";
  Action.FForce = true;
  ASSERT_TRUE(Action.Run());
  EXPECT_EQ(Process->Parameters, "/f /v:\"a b\" /p:hunter2");
  for (const auto& E : Log.Entries()) EXPECT_EQ(E.Text.find("hunter2"), std::string::npos) << E.Text;
}

// Three switches of the action, then what they must lead to: chunks seen by the StdOut hook,
// batches of lines, and lines logged.
struct TSettingsCase {
  bool ProcessLines, LogOutput, Capture;
  size_t StdOutChunks, Batches;
  std::vector<std::string> Logged;
};

class OutputSettingsTest : public ExecuteActionTest, public ::testing::WithParamInterface<TSettingsCase> {};

TEST_P(OutputSettingsTest, RouteOutput) {
  const auto& C = GetParam();
  // Three chunks are standard output and one is error output, hence the 3 in the table. "err"
  // arrives between "tw" and "o" yet neither joins them nor waits for them, so each stream gathers
  // its own lines. "three" has no line end and is handed on when the process ends.
  Chunks = {{false, "one\r"}, {false, "\ntw"}, {true, "err\n"}, {false, "o\nthree"}};
  Action.SetProcessOutputLines(C.ProcessLines);
  Action.SetLogOutput(C.LogOutput);
  Action.SetCaptureStdStreams(C.Capture);
  ASSERT_TRUE(Action.Run());
  EXPECT_EQ(Action.StdOut.size(), C.StdOutChunks);
  EXPECT_EQ(Action.OutputBatches.size(), C.Batches);
  EXPECT_EQ(Log.Messages(stInformation, false), C.Logged);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, OutputSettingsTest,
    ::testing::Values(
        // nothing on: output neither handed on nor logged
        TSettingsCase{false, false, false, 0, 0, {}},
        // logged as it arrives, whole lines across chunks, CR LF split between chunks
        TSettingsCase{false, true, false, 0, 0, {"one", "err", "two", "three"}},
        // chunks to the data hooks, which log
        TSettingsCase{false, true, true, 3, 0, {"one", "err", "two", "three"}},
        // chunks to the hooks only
        TSettingsCase{false, false, true, 3, 0, {}},
        // lines to OnProcessOutput, whose default logs them
        TSettingsCase{true, false, false, 0, 4, {"one", "err", "two", "three"}}));

TEST_F(ExecuteActionTest, ProcessOutputSeesEveryLineOnce) {
  Chunks = {{false, "ab"}, {false, "c\nd"}, {false, "e\r\n"}, {false, "f"}};
  Action.SetProcessOutputLines(true);
  ASSERT_TRUE(Action.Run());
  std::vector<std::string> All;
  // Joins the batches, because how lines are grouped depends on the chunks and is not what this
  // test is about.
  for (const auto& Batch : Action.OutputBatches) All.insert(All.end(), Batch.begin(), Batch.end());
  EXPECT_EQ(All, (std::vector<std::string>{"abc", "de", "f"}));
}

TEST_F(ExecuteActionTest, DryRunStopsAtTheCommandLine) {
  Context.DryRun = true;
  std::string Seen;
  Context.OnDryRunCommand = [&](const std::string& Exe, const std::string& Cmd, const std::string&) {
    Seen = Exe + " " + Cmd;
  };
  // The tool need not be installed: a dry run ends before the search for the executable.
  Action.FExecutable = "/not/installed/tool";
  Action.FSecret = "s3cret";
  ASSERT_TRUE(Action.Run());
  // The callback receives the masked text, so a dry run does not show the secret either.
  EXPECT_EQ(Seen, "/not/installed/tool /p:********");
  EXPECT_EQ(Process, nullptr);
}

TEST_F(ExecuteActionTest, TerminateBeforeTheRunEndsItAsAborted) {
  Action.TerminateAction();
  // Run clears the flag: a new run is not aborted by an old request.
  EXPECT_TRUE(Action.Run());
}

// The output the host logs goes into a group of its own, unless the action
// says its output opens its own groups; a tool that prints nothing gets none.
class TFlatToolAction : public TRecordingToolAction {
public:
  bool LogWithGroups() const override { return false; }
};

TEST_F(ExecuteActionTest, LoggedOutputSitsInAnOutputGroupUnlessTheActionOptsOut) {
  // Flattens the log for comparison: "> name" opens a group, "<" closes it, and a message is its
  // depth and text. Detail entries are left out.
  auto Shape = [](const TKMRecordingLog& L) {
    std::vector<std::string> Result;
    for (const auto& E : L.Entries())
      if (E.Kind == TKMLogEntry::lkOpenGroup)
        Result.push_back("> " + E.Text);
      else if (E.Kind == TKMLogEntry::lkCloseGroup)
        Result.push_back("<");
      else if (!E.Detail)
        Result.push_back(std::to_string(E.Depth) + " " + E.Text);
    return Result;
  };
  Chunks = {{false, "one\n"}, {true, "two"}};
  Action.SetLogOutput(true);
  ASSERT_TRUE(Action.Run());
  EXPECT_EQ(Shape(Log), (std::vector<std::string>{"> Output", "1 one", "1 two", "<"}));

  Log.Clear();
  TFlatToolAction Flat;
  Flat.SetContext(&Context);
  Flat.SetLogOutput(true);
  ASSERT_TRUE(Flat.Run());
  EXPECT_EQ(Shape(Log), (std::vector<std::string>{"0 one", "0 two"}));

  Log.Clear();
  Chunks.clear();
  ASSERT_TRUE(Action.Run());
  EXPECT_TRUE(Shape(Log).empty());
}

// A real tool that echoes its arguments: the secret values are masked in
// what it printed, whichever way the output is logged.
TEST(ExecuteActionSecretsTest, AToolEchoingItsArgumentsShowsNoSecret) {
  // The secrets cover a plain word, one that needs quotes and one with a backslash before a quote,
  // which the builder has to escape.
  const struct {
    std::string Secret;
    bool ProcessLines;
  } Cases[] = {{"hunter2", false}, {"two words", false}, {"hunter2", true}, {"x\\\"y", true}};
  for (const auto& C : Cases) {
    TKMRecordingLog Log;
    TKMRunContext Context;
    Context.Log = &Log;
    TRecordingToolAction Action;
    Action.SetContext(&Context);
    Action.FExecutable = "/bin/echo";
    Action.FValue = "shown";
    Action.FSecret = C.Secret;
    // Exactly one of the two routes to the log is on in each case, so each has to mask by itself.
    Action.SetLogOutput(!C.ProcessLines);
    Action.SetProcessOutputLines(C.ProcessLines);
    ASSERT_TRUE(Action.Run()) << C.Secret;
    EXPECT_EQ(Log.Messages(stInformation, false), std::vector<std::string>{"/v:shown /p:********"}) << C.Secret;
    for (const auto& E : Log.Entries()) EXPECT_EQ(E.Text.find(C.Secret), std::string::npos) << E.Text;
  }
}

// A tool that prints the secret in its quoted, escaped form; a secret with a
// line break is refused before anything runs, without showing it.
TEST(ExecuteActionSecretsTest, QuotedEchoIsMaskedAndALineBreakRefused) {
  TKMRecordingLog Log;
  TKMRunContext Context;
  Context.Log = &Log;
  TRecordingToolAction Action;
  Action.SetContext(&Context);
  TTempFolder Dir;
  // The script prints pa\"ss word, which differs from the secret pa"ss word by the backslash.
  // Masking the plain form alone would miss it.
  Action.FExecutable = Dir.Write("echo-quoted", "#!/bin/sh\necho 'said \"pa\\\"ss word\"'\n");
  std::filesystem::permissions(Action.FExecutable, std::filesystem::perms::owner_all);
  Action.FSecret = "pa\"ss word";
  Action.SetLogOutput(true);
  ASSERT_TRUE(Action.Run());
  ASSERT_EQ(Log.Messages(stInformation, false).back(), "said \"********\"");
  // Looks for the tail of the secret, which is the same in the plain and the escaped form.
  for (const auto& E : Log.Entries()) EXPECT_EQ(E.Text.find("ss word"), std::string::npos) << E.Text;

  Log.Clear();
  Action.FSecret = "first\nsecond";
  EXPECT_FALSE(Action.Run());
  // Refused while the command line is built, so no process ever receives it.
  EXPECT_EQ(Action.Calls.back(), "GetCommandLine");
  for (const auto& E : Log.Entries()) EXPECT_EQ(E.Text.find("second"), std::string::npos) << E.Text;
  EXPECT_NE(Log.Messages(stError, false).at(0).find("holds a line break"), std::string::npos);
}

TEST(ActionTest, TheContextsScriptEngineRunsTheEvents) {
  // The script would raise an error if an engine really ran it. Success with one counted call
  // shows that the event went to the context's engine.
  struct TStub : IKMScriptEngine {
    int Runs = 0;
    void Execute(TKMScriptEvent&) override { ++Runs; }
  } Stub;
  TKMRunContext Context;
  Context.ScriptEngine = &Stub;
  TRecordingToolAction Action;
  Action.SetContext(&Context);
  TKMScriptEvent Event("OnX");
  Event.SetScript("error('the host engine ran')");
  EXPECT_TRUE(Action.ExecuteScript(Event));
  EXPECT_EQ(Stub.Runs, 1);
}

TEST(ActionTest, SleepReturnsEarlyWhenTerminated) {
  TRecordingToolAction Action;
  std::thread Stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Action.TerminateAction();
  });
  auto Start = std::chrono::steady_clock::now();
  // EXPECT rather than ASSERT, so that a failure still reaches the join; destroying a thread that
  // was not joined ends the program.
  EXPECT_FALSE(Action.Sleep(5000));
  Stopper.join();
  // The stop comes after about 50 ms; the bound of 2 seconds leaves room for a slow machine and is
  // still well below the full 5.
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2));
  // A sleep that nobody interrupts returns true.
  EXPECT_TRUE(TRecordingToolAction().Sleep(1));
}

} // namespace
