#include "KMCommandLineBuilder.h"
#include "KMProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TClock = std::chrono::steady_clock;

const std::string FakeTool = KM_FAKETOOL;
const std::string FillPattern = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+\n";

// Records the chunks of both streams and the thread they came on.
class TRecorder : public IProcessOutputListener {
public:
  void OnStdOutData(IProcess&, std::string_view Data) override { Take(Out, OutChunks, Data); }
  void OnStdErrData(IProcess&, std::string_view Data) override { Take(Err, ErrChunks, Data); }

  std::string Out, Err;
  int OutChunks = 0, ErrChunks = 0;
  bool OtherThread = false;

private:
  void Take(std::string& Text, int& Chunks, std::string_view Data) {
    Text.append(Data);
    ++Chunks;
    OtherThread |= std::this_thread::get_id() != FThread;
  }
  std::thread::id FThread = std::this_thread::get_id();
};

// Checks a fill stream as it arrives without keeping it.
class TFillChecker : public IProcessOutputListener {
public:
  void OnStdOutData(IProcess&, std::string_view Data) override { Check(OutBytes, Data); }
  void OnStdErrData(IProcess&, std::string_view Data) override { Check(ErrBytes, Data); }
  size_t OutBytes = 0, ErrBytes = 0;
  bool Intact = true;

private:
  void Check(size_t& Offset, std::string_view Data) {
    for (char C : Data) Intact &= C == FillPattern[Offset++ % FillPattern.size()];
  }
};

constexpr auto Executable = fs::perms::owner_all;

class ProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Template = (fs::temp_directory_path() / "kmprocess-XXXXXX").string();
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    FDir = Template;
  }
  void TearDown() override {
    std::error_code Ec;
    fs::remove_all(FDir, Ec);
  }

  // The fake tool running Script (commands separated by ';') with Parameters as its arguments.
  std::shared_ptr<IProcess> Tool(const std::string& Script, const std::string& Parameters = "") {
    auto Process = TProcess::NewProcess();
    Process->SetExecutable(FakeTool);
    Process->SetEnvironmentVariable("KMFAKETOOL_SCRIPT", Script);
    Process->SetParameters(Parameters);
    return Process;
  }

  std::string WriteFile(const std::string& Name, const std::string& Text,
                        fs::perms Perms = fs::perms::owner_read | fs::perms::owner_write) {
    const std::string Path = (FDir / Name).string();
    std::ofstream(Path, std::ios::binary) << Text;
    fs::permissions(Path, Perms);
    return Path;
  }

  static void ExpectReaped(int Pid) {
    ASSERT_GT(Pid, 0);
    EXPECT_EQ(waitpid(Pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }

  static std::string ErrorOf(IProcess& Process) {
    try {
      Process.Run();
    } catch (const EProcessError& E) {
      return E.Message();
    }
    return "(no error)";
  }

  fs::path FDir;
};

TEST_F(ProcessTest, AnswersTheExitCode) {
  for (int Code : {0, 1, 3, 255}) {
    auto Process = Tool("exit:" + std::to_string(Code));
    EXPECT_EQ(Process->Run(), Code);
    EXPECT_EQ(Process->TerminatingSignal(), 0);
    EXPECT_FALSE(Process->WasTerminated());
    ExpectReaped(Process->ProcessId());
  }
}

TEST_F(ProcessTest, DeliversChunksOfBothStreamsAsTheyArriveOnTheCallingThread) {
  auto Process = Tool(R"(out:one\n;err:E1;sleep:150;out:two\n;err:E2;exit:4)");
  TRecorder Recorder;
  Process->SetOutputListener(&Recorder);
  EXPECT_EQ(Process->Run(), 4);
  EXPECT_EQ(Recorder.Out, "one\ntwo\n");
  EXPECT_EQ(Recorder.Err, "E1E2");
  EXPECT_GE(Recorder.OutChunks, 2);  // the pause separates the chunks
  EXPECT_GE(Recorder.ErrChunks, 2);
  EXPECT_FALSE(Recorder.OtherThread);
}

TEST_F(ProcessTest, ArgumentsArriveAsTheBuilderMeantThem) {
  const std::vector<std::string> Values = {"plain", "with blank", "", R"(quote " inside)", R"(C:\dir with blank\)",
                                           "tab\there", R"(\\server\share)"};
  auto Builder = NewCommandLineBuilder();
  for (const auto& Value : Values) Builder->AddArgument("", Value);
  Builder->AddSecretArgument("-Password", "p w");
  std::vector<std::string> Lines;
  auto Process = Tool("args", Builder->GetSecretCommandLineText());
  Process->SetKeepEmptyLines(true);
  ASSERT_EQ(Process->RunAndCapture(Lines), 0);
  auto Expected = Values;
  Expected.insert(Expected.end(), {"-Password", "p w"});
  EXPECT_EQ(Lines, Expected);
}

TEST_F(ProcessTest, FiftyMegabytesOnBothStreamsAtOnce) {
  constexpr size_t Size = 50 * 1000 * 1000;
  TFillChecker Checker;
  // stderr first, then stdout, then both interleaved: a reader that drains
  // one stream before the other blocks on at least one of them.
  auto Process = Tool("errfill:" + std::to_string(Size / 4) + ";outfill:" + std::to_string(Size / 4) +
                      ";mixfill:" + std::to_string(Size - Size / 2));
  Process->SetOutputListener(&Checker);
  const auto Start = TClock::now();
  EXPECT_EQ(Process->Run(), 0);
  EXPECT_LT(TClock::now() - Start, 30s);
  EXPECT_EQ(Checker.OutBytes, Size - Size / 4);
  EXPECT_EQ(Checker.ErrBytes, Size - Size / 4);
  EXPECT_TRUE(Checker.Intact);
}

TEST_F(ProcessTest, CaptureSplitsLinesAcrossChunks) {
  // Every pause cuts a chunk: a CR LF is split, a line spans two chunks.
  const std::string Script = R"(out:one\r;sleep:60;out:\ntwo\n\nthr;sleep:60;out:ee\r\rfour\n;err:E\n;out:five)";
  struct TCase {
    bool Merge, KeepEmpty;
    std::vector<std::string> Lines;
  };
  for (const auto& Case : {TCase{false, false, {"one", "two", "three", "four", "five"}},
                           TCase{false, true, {"one", "two", "", "three", "", "four", "five"}},
                           TCase{true, false, {"one", "two", "three", "four", "E", "five"}}}) {
    auto Process = Tool(Script);
    Process->SetMergeErrorOutput(Case.Merge);
    Process->SetKeepEmptyLines(Case.KeepEmpty);
    TRecorder Recorder;
    Process->SetOutputListener(&Recorder);
    std::vector<std::string> Lines = {"kept"};
    EXPECT_EQ(Process->RunAndCapture(Lines), 0);
    auto Expected = Case.Lines;
    Expected.insert(Expected.begin(), "kept");  // appended, not replaced
    EXPECT_EQ(Lines, Expected) << "merge " << Case.Merge << " keep empty " << Case.KeepEmpty;
    EXPECT_EQ(Recorder.Err, "E\n");  // the listener still gets stderr
  }
}

TEST(LineSplitter, LineEndsAcrossChunks) {
  struct TCase {
    std::vector<std::string> Chunks;
    std::vector<std::string> Lines;
  };
  for (const auto& Case : {TCase{{"a\r", "\nb"}, {"a", "b"}},
                           TCase{{"a\r", "\r\n", "b\n"}, {"a", "", "b"}},
                           TCase{{"a", "b", "\r"}, {"ab"}},
                           TCase{{"\n\n", "x\n"}, {"", "", "x"}},
                           TCase{{"a\n\r", "b"}, {"a", "", "b"}},
                           TCase{{"", "a"}, {"a"}}}) {
    std::vector<std::string> Lines;
    TLineSplitter Splitter(true);
    for (const auto& Chunk : Case.Chunks) Splitter.Add(Chunk, Lines);
    Splitter.Finish(Lines);
    EXPECT_EQ(Lines, Case.Lines) << ::testing::PrintToString(Case.Chunks);
  }
}

TEST_F(ProcessTest, MissingOrUnusableProgramsAndFoldersAreClearErrors) {
  auto Process = TProcess::NewProcess();
  Process->SetExecutable((FDir / "missing-tool").string());
  EXPECT_EQ(ErrorOf(*Process), "Executable not found: " + (FDir / "missing-tool").string());

  Process->SetExecutable("kmprocess-no-such-tool");
  EXPECT_EQ(ErrorOf(*Process), "Executable not found: kmprocess-no-such-tool");

  const std::string Plain = WriteFile("plain.sh", "#!/bin/sh\necho hi\n");
  Process->SetExecutable(Plain);
  EXPECT_EQ(ErrorOf(*Process), "Not executable: " + Plain);

  Process->SetExecutable(FDir.string());
  EXPECT_EQ(ErrorOf(*Process), "Not executable: " + FDir.string());

  const std::string Junk = WriteFile("junk", "neither a script nor a program\n", Executable);
  Process->SetExecutable(Junk);
  EXPECT_EQ(ErrorOf(*Process), "Cannot start " + Junk + ": Exec format error");

  Process->SetExecutable(FakeTool);
  Process->SetWorkingDirectory((FDir / "nowhere").string());
  EXPECT_EQ(ErrorOf(*Process), "Working folder does not exist: " + (FDir / "nowhere").string());

  Process->SetExecutable("");
  EXPECT_EQ(ErrorOf(*Process), "No executable given");
  EXPECT_THROW(Process->SetEnvironmentVariable("A=B", "x"), EProcessError);
}

TEST_F(ProcessTest, ChildKilledBySignal) {
  auto Process = Tool("out:x;signal:9;sleep:5000");
  EXPECT_EQ(Process->Run(), 128 + SIGKILL);
  EXPECT_EQ(Process->TerminatingSignal(), SIGKILL);
  EXPECT_FALSE(Process->WasTerminated());
  ExpectReaped(Process->ProcessId());
}

// Terminate from another thread once the tool is running.
class TTerminator : public IProcessOutputListener {
public:
  void OnStdOutData(IProcess& Process, std::string_view) override {
    if (!FThread.joinable())
      FThread = std::thread([&Process] {
        std::this_thread::sleep_for(50ms);
        Process.Terminate();
      });
  }
  void OnStdErrData(IProcess&, std::string_view) override {}
  ~TTerminator() override {
    if (FThread.joinable()) FThread.join();
  }

private:
  std::thread FThread;
};

TEST_F(ProcessTest, TerminateFromAnotherThreadEndsTheTool) {
  auto Process = Tool("out:ready;sleep:20000");
  TTerminator Terminator;
  Process->SetOutputListener(&Terminator);
  const auto Start = TClock::now();
  EXPECT_EQ(Process->Run(), 128 + SIGTERM);
  EXPECT_LT(TClock::now() - Start, 1500ms);
  EXPECT_TRUE(Process->WasTerminated());
  EXPECT_EQ(Process->TerminatingSignal(), SIGTERM);
  ExpectReaped(Process->ProcessId());
}

TEST_F(ProcessTest, TerminateEscalatesToKillWhenTermIsIgnored) {
  auto Process = Tool("ignoreterm;out:ready;sleep:20000");
  TTerminator Terminator;
  Process->SetOutputListener(&Terminator);
  const auto Start = TClock::now();
  EXPECT_EQ(Process->Run(), 128 + SIGKILL);
  const auto Elapsed = TClock::now() - Start;
  EXPECT_GE(Elapsed, 1900ms);
  EXPECT_LT(Elapsed, 6s);
  EXPECT_EQ(Process->TerminatingSignal(), SIGKILL);
  ExpectReaped(Process->ProcessId());
}

TEST_F(ProcessTest, TerminatedBeforeTheRunStartsNothing) {
  const std::string Marker = (FDir / "started").string();
  auto Process = Tool("argsfile:" + Marker);
  Process->Terminate();
  EXPECT_EQ(Process->Run(), 128 + SIGTERM);
  EXPECT_TRUE(Process->WasTerminated());
  EXPECT_FALSE(fs::exists(Marker));
}

TEST_F(ProcessTest, ThrowingListenerLeavesNoChildBehind) {
  struct TThrower : IProcessOutputListener {
    void OnStdOutData(IProcess&, std::string_view) override { throw std::runtime_error("listener failed"); }
    void OnStdErrData(IProcess&, std::string_view) override {}
  } Thrower;
  auto Process = Tool("out:x;sleep:20000");
  Process->SetOutputListener(&Thrower);
  const auto Start = TClock::now();
  EXPECT_THROW(Process->Run(), std::runtime_error);
  EXPECT_LT(TClock::now() - Start, 5s);
  ExpectReaped(Process->ProcessId());
}

TEST_F(ProcessTest, WorkingFolderEnvironmentAndSearchPath) {
  fs::create_directory(FDir / "work dir");
  fs::copy_file(FakeTool, FDir / "mytool");
  auto Process = TProcess::NewProcess();
  Process->SetExecutable("mytool");  // found on the PATH given to the tool
  Process->SetEnvironmentVariable("PATH", FDir.string());
  Process->SetEnvironmentVariable("KMFAKETOOL_SCRIPT", "cwd;env:KM_TEST_VALUE;env:HOME");
  Process->SetEnvironmentVariable("KM_TEST_VALUE", "a b;c");
  Process->SetEnvironmentVariable("HOME", "/nonexistent-home");
  Process->SetWorkingDirectory((FDir / "work dir").string());
  std::vector<std::string> Lines;
  ASSERT_EQ(Process->RunAndCapture(Lines), 0);
  EXPECT_THAT(Lines, ElementsAre(fs::canonical(FDir / "work dir").string(), "a b;c", "/nonexistent-home"));
}

TEST_F(ProcessTest, RelativeExecutableIsTheHostsNotTheWorkingFolders) {
  fs::create_directory(FDir / "work");
  std::string Here = fs::relative(FakeTool).string();
  if (Here.find('/') == std::string::npos) Here = "./" + Here;
  auto Process = Tool("exit:7");
  Process->SetExecutable(Here);
  Process->SetWorkingDirectory((FDir / "work").string());
  EXPECT_EQ(Process->Run(), 7);
}

TEST_F(ProcessTest, ChildGetsNullStdinAndNoOtherDescriptors) {
  const int Leaky = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(Leaky, 0);
  std::vector<std::string> Lines;
  auto Process = Tool("fds");
  EXPECT_EQ(Process->RunAndCapture(Lines), 0);
  close(Leaky);
  ASSERT_EQ(Lines.size(), 3u) << ::testing::PrintToString(Lines);
  EXPECT_EQ(Lines[0], "0 /dev/null");
  EXPECT_THAT(Lines[1], HasSubstr("1 pipe:"));
  EXPECT_THAT(Lines[2], HasSubstr("2 pipe:"));
}

TEST_F(ProcessTest, DescendantHoldingThePipesDoesNotHoldTheRun) {
  auto Process = TProcess::NewProcess();
  Process->SetExecutable("sh");
  Process->SetParameters(R"(-c "sleep 3 & echo started")");
  std::vector<std::string> Lines;
  const auto Start = TClock::now();
  EXPECT_EQ(Process->RunAndCapture(Lines), 0);
  EXPECT_LT(TClock::now() - Start, 2s);
  EXPECT_THAT(Lines, ElementsAre("started"));
}

TEST_F(ProcessTest, ScriptNamedExeRunsDirectly) {
  const std::string Script = WriteFile("gacutil.EXE", "#!/bin/sh\necho \"stand-in $#: $1\"\nexit 5\n", Executable);
  auto Process = TProcess::NewProcess();
  Process->SetExecutable(Script);
  Process->SetParameters(R"(/i "my lib.dll")");
  std::vector<std::string> Lines;
  EXPECT_EQ(Process->RunAndCapture(Lines), 5);
  EXPECT_THAT(Lines, ElementsAre("stand-in 2: /i"));
}

TEST_F(ProcessTest, AssemblyRunsUnderMono) {
  if (FindExecutable("mcs").empty() || FindExecutable("mono").empty()) GTEST_SKIP() << "mcs or mono missing";
  const std::string Source = WriteFile("hello.cs", R"(
class Hello {
  static int Main(string[] Args) {
    foreach (var A in Args) System.Console.WriteLine("[" + A + "]");
    System.Console.Error.WriteLine("to stderr");
    return 7;
  }
}
)");
  const std::string Assembly = (FDir / "hello.exe").string();
  auto Compiler = TProcess::NewProcess();
  Compiler->SetExecutable("mcs");
  auto Builder = NewCommandLineBuilder();
  Builder->SetSwitchSeparator("");
  Builder->AddArgument("-out:", Assembly);
  Builder->AddArgument("", Source);
  Compiler->SetParameters(Builder->GetSecretCommandLineText());
  std::vector<std::string> Diagnostics;
  Compiler->SetMergeErrorOutput(true);
  ASSERT_EQ(Compiler->RunAndCapture(Diagnostics), 0) << ::testing::PrintToString(Diagnostics);
  fs::permissions(Assembly, fs::perms::owner_read | fs::perms::owner_write);  // mono needs no execute bit

  auto Process = TProcess::NewProcess();
  Process->SetExecutable(Assembly);
  Process->SetParameters(R"("a b" c\"d "")");
  Process->SetMergeErrorOutput(true);
  std::vector<std::string> Lines;
  EXPECT_EQ(Process->RunAndCapture(Lines), 7);
  EXPECT_THAT(Lines, ElementsAre("[a b]", "[c\"d]", "[]", "to stderr"));
}

TEST_F(ProcessTest, FactoryStandsInForTheRunner) {
  auto Substitute = Tool("exit:3");
  auto Previous = TProcess::SetFactory([Substitute] { return Substitute; });
  EXPECT_EQ(TProcess::NewProcess(), Substitute);
  TProcess::SetFactory(Previous);
  EXPECT_NE(TProcess::NewProcess(), Substitute);
}

TEST_F(ProcessTest, FindExecutableSearchesThePathForProgramsAndAssemblies) {
  const std::string Path = "/nonexistent::" + FDir.string() + ":/bin";
  EXPECT_EQ(FindExecutable("sh", Path), "/bin/sh");
  EXPECT_EQ(FindExecutable("sh", "/nonexistent"), "");
  WriteFile("tool.Exe", "MZ\x90");  // an assembly needs no execute bit
  WriteFile("data.txt", "text");     // a plain file without it is no program
  EXPECT_EQ(FindExecutable("tool.Exe", Path), (FDir / "tool.Exe").string());
  EXPECT_EQ(FindExecutable("data.txt", Path), "");
  EXPECT_TRUE(IsDotNetAssemblyFile((FDir / "tool.Exe").string()));
  EXPECT_FALSE(IsDotNetAssemblyFile("/bin/sh"));
}

TEST(FakeTool, WorksFromItsArgumentsToo) {
  auto Process = TProcess::NewProcess();
  Process->SetExecutable(FakeTool);
  Process->SetParameters(R"(out:a\n args exit:2 -- "x y" z)");
  std::vector<std::string> Lines;
  EXPECT_EQ(Process->RunAndCapture(Lines), 2);
  EXPECT_THAT(Lines, ElementsAre("a", "x y", "z"));
}

}  // namespace

namespace {

// Alive and not a zombie waiting for a reaper.
bool ProcessAlive(pid_t Pid) {
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string Line;
  if (!std::getline(Stat, Line)) return false;
  const size_t Close = Line.rfind(')');
  return Close != std::string::npos && Close + 2 < Line.size() && Line[Close + 2] != 'Z';
}

// A runner killed with SIGKILL takes its tool with it.
TEST(ProcessLifetimeTest, ToolEndsWhenItsRunnerIsKilled) {
  const fs::path PidFile = fs::temp_directory_path() / ("km_pdeath_" + std::to_string(getpid()));
  fs::remove(PidFile);
  const pid_t Runner = fork();
  ASSERT_GE(Runner, 0);
  if (Runner == 0) {
    auto P = TProcess::NewProcess();
    P->SetExecutable("/bin/sh");
    P->SetParameters("-c \"echo $$ > " + PidFile.string() + ".tmp && mv " + PidFile.string() + ".tmp " +
                     PidFile.string() + " && exec sleep 30\"");
    P->Run();
    _exit(0);
  }
  pid_t Tool = 0;
  for (auto Deadline = TClock::now() + 10s; TClock::now() < Deadline && Tool == 0; std::this_thread::sleep_for(10ms))
    if (std::ifstream In(PidFile); In) In >> Tool;
  ASSERT_GT(Tool, 0);
  EXPECT_TRUE(ProcessAlive(Tool));
  kill(Runner, SIGKILL);
  waitpid(Runner, nullptr, 0);
  bool Ended = false;
  for (auto Deadline = TClock::now() + 10s; TClock::now() < Deadline && !Ended; std::this_thread::sleep_for(10ms))
    Ended = !ProcessAlive(Tool);
  EXPECT_TRUE(Ended);
  if (!Ended) kill(Tool, SIGKILL);
  fs::remove(PidFile);
}

}  // namespace
