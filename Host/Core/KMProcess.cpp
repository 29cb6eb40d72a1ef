#include "KMProcess.h"

#include "KMCommandLineBuilder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr size_t ReadChunkSize = 64 * 1024;
constexpr int PipeBufferSize = 1024 * 1024;
constexpr auto KillDelay = std::chrono::seconds(2);
// Descendants that keep the pipes open after the tool has exited are not
// waited for once the pipes stay quiet this long.
constexpr auto DescendantQuietTime = std::chrono::milliseconds(250);
// How often the exit is checked when the kernel offers no pidfd.
constexpr auto ExitPollInterval = std::chrono::milliseconds(50);
const char* const DefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

std::string ErrorText(int Error) { return std::generic_category().message(Error); }

class TFd {
public:
  TFd() = default;
  explicit TFd(int Fd) : FFd(Fd) {}
  TFd(TFd&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
  TFd& operator=(TFd&& Other) noexcept {
    if (this != &Other) {
      Close();
      FFd = std::exchange(Other.FFd, -1);
    }
    return *this;
  }
  ~TFd() { Close(); }
  int Get() const { return FFd; }
  void Close() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

private:
  int FFd = -1;
};

// Calls a function when the scope ends, unless dismissed.
template <typename F>
class TScopeExit {
public:
  explicit TScopeExit(F Function) : FFunction(std::move(Function)) {}
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  ~TScopeExit() {
    if (FActive) FFunction();
  }
  void Dismiss() { FActive = false; }

private:
  F FFunction;
  bool FActive = true;
};

struct TPipe {
  TFd Read;
  TFd Write;
};

// Keeps a descriptor clear of 0, 1 and 2 so the child's redirections cannot clobber it.
void MoveAboveStdio(TFd& Fd) {
  if (Fd.Get() > STDERR_FILENO) return;
  const int Moved = fcntl(Fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (Moved < 0) throw EProcessError("Cannot create a pipe: " + ErrorText(errno));
  Fd = TFd(Moved);
}

TPipe MakePipe() {
  int Fds[2];
  if (pipe2(Fds, O_CLOEXEC) != 0) throw EProcessError("Cannot create a pipe: " + ErrorText(errno));
  TPipe Pipe;
  Pipe.Read = TFd(Fds[0]);
  Pipe.Write = TFd(Fds[1]);
  MoveAboveStdio(Pipe.Read);
  MoveAboveStdio(Pipe.Write);
  // Fewer wake-ups for chatty tools; the default size serves when this is refused.
  fcntl(Pipe.Read.Get(), F_SETPIPE_SZ, PipeBufferSize);
  return Pipe;
}

bool EndsWithExe(const std::string& Name) {
  if (Name.size() < 4) return false;
  std::string Tail = Name.substr(Name.size() - 4);
  std::transform(Tail.begin(), Tail.end(), Tail.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Tail == ".exe";
}

std::string SearchPathOf(const std::vector<std::string>& Environment) {
  for (const auto& Entry : Environment)
    if (Entry.rfind("PATH=", 0) == 0) return Entry.substr(5);
  return DefaultSearchPath;
}

std::vector<std::string> BuildEnvironment(const std::vector<std::pair<std::string, std::string>>& Overrides) {
  std::vector<std::string> Result;
  for (char** Entry = environ; Entry && *Entry; ++Entry) Result.emplace_back(*Entry);
  for (const auto& [Name, Value] : Overrides) {
    const std::string Prefix = Name + "=";
    auto It = std::find_if(Result.begin(), Result.end(),
                           [&](const std::string& Entry) { return Entry.rfind(Prefix, 0) == 0; });
    if (It != Result.end())
      *It = Prefix + Value;
    else
      Result.push_back(Prefix + Value);
  }
  return Result;
}

std::vector<char*> CStrings(std::vector<std::string>& Strings) {
  std::vector<char*> Result;
  Result.reserve(Strings.size() + 1);
  for (auto& S : Strings) Result.push_back(S.data());
  Result.push_back(nullptr);
  return Result;
}

struct TLaunch {
  std::string Program;
  std::vector<std::string> Arguments;
  std::vector<std::string> Environment;
  std::string Directory;
};

// In the child between fork and exec: only async-signal-safe calls. An
// error is written to Report as errno, and the child ends.
[[noreturn]] void ChildFailed(int Report) {
  const int Error = errno;
  ssize_t Written = write(Report, &Error, sizeof Error);
  (void)Written;
  _exit(127);
}

void CloseFrom(unsigned First, unsigned Last) {
  if (First > Last) return;
  if (syscall(SYS_close_range, First, Last, 0) == 0) return;
  const long Max = sysconf(_SC_OPEN_MAX);
  for (long Fd = First; Fd <= std::min<long>(Last, Max < 0 ? 65536 : Max); ++Fd) close(static_cast<int>(Fd));
}

// stdin from /dev/null, stdout and stderr into the pipes, every other
// descriptor closed, signals reset, a process group of its own, and killed
// when the thread that started it ends (kmhost killed included), so that no
// tool outlives the run that started it.
pid_t SpawnChild(TLaunch& Launch, int OutFd, int ErrFd) {
  auto Argv = CStrings(Launch.Arguments);
  auto Envp = CStrings(Launch.Environment);
  int ReportPipe[2];
  if (pipe2(ReportPipe, O_CLOEXEC) != 0) throw EProcessError("Cannot prepare the process: " + ErrorText(errno));
  TFd ReportRead(ReportPipe[0]);
  TFd ReportWrite(ReportPipe[1]);
  const pid_t Parent = getpid();
  const pid_t Pid = fork();
  if (Pid < 0) throw EProcessError("Cannot start " + Launch.Program + ": " + ErrorText(errno));
  if (Pid == 0) {
    const int Report = ReportWrite.Get();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ChildFailed(Report);
    if (getppid() != Parent) _exit(127);  // the parent ended before the signal was armed
    if (setpgid(0, 0) != 0) ChildFailed(Report);
    const int Null = open("/dev/null", O_RDONLY);
    if (Null < 0 || dup2(Null, STDIN_FILENO) < 0) ChildFailed(Report);
    if (dup2(OutFd, STDOUT_FILENO) < 0 || dup2(ErrFd, STDERR_FILENO) < 0) ChildFailed(Report);
    if (!Launch.Directory.empty() && chdir(Launch.Directory.c_str()) != 0) ChildFailed(Report);
    CloseFrom(STDERR_FILENO + 1, static_cast<unsigned>(Report) - 1);
    CloseFrom(static_cast<unsigned>(Report) + 1, ~0U);
    for (int Signal = 1; Signal < NSIG; ++Signal) signal(Signal, SIG_DFL);
    sigset_t NoSignals;
    sigemptyset(&NoSignals);
    sigprocmask(SIG_SETMASK, &NoSignals, nullptr);
    execve(Launch.Program.c_str(), Argv.data(), Envp.data());
    ChildFailed(Report);
  }
  ReportWrite = TFd();
  int Error = 0;
  ssize_t Read;
  do {
    Read = read(ReportRead.Get(), &Error, sizeof Error);
  } while (Read < 0 && errno == EINTR);
  if (Read == static_cast<ssize_t>(sizeof Error)) {
    int Status = 0;
    while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    throw EProcessError("Cannot start " + Launch.Program + ": " + ErrorText(Error));
  }
  return Pid;
}

// Whether the child has exited, leaving it unreaped so that its process
// group cannot be reused while we may still signal it.
bool HasExited(pid_t Pid) {
  siginfo_t Info{};
  if (waitid(P_PID, static_cast<id_t>(Pid), &Info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
  return Info.si_pid != 0;
}

// glibc 2.36 declares pidfd_open without C linkage; the system call serves.
int OpenPidFd(pid_t Pid) { return static_cast<int>(syscall(SYS_pidfd_open, Pid, 0)); }

int MillisecondsUntil(TClock::time_point Deadline, TClock::time_point Now) {
  if (Deadline <= Now) return 0;
  auto Ms = std::chrono::ceil<std::chrono::milliseconds>(Deadline - Now).count();
  return static_cast<int>(std::min<decltype(Ms)>(Ms, 60'000));
}

class TPosixProcess : public IProcess {
public:
  void SetExecutable(const std::string& Value) override { FExecutable = Value; }
  std::string GetExecutable() const override { return FExecutable; }
  void SetParameters(const std::string& Value) override { FParameters = Value; }
  std::string GetParameters() const override { return FParameters; }
  void SetWorkingDirectory(const std::string& Value) override { FWorkingDirectory = Value; }
  std::string GetWorkingDirectory() const override { return FWorkingDirectory; }
  void SetEnvironmentVariable(const std::string& Name, const std::string& Value) override;
  void SetOutputListener(IProcessOutputListener* Listener) override { FListener = Listener; }
  void SetMergeErrorOutput(bool Value) override { FMergeErrorOutput = Value; }
  void SetKeepEmptyLines(bool Value) override { FKeepEmptyLines = Value; }
  int Run() override { return Execute(nullptr); }
  int RunAndCapture(std::vector<std::string>& Lines) override { return Execute(&Lines); }
  void Terminate() override;
  bool WasTerminated() const override;
  int TerminatingSignal() const override { return FTerminatingSignal; }
  int ProcessId() const override { return FProcessId; }

private:
  struct TStream {
    TFd Fd;
    bool IsError;
    TLineSplitter Lines;
  };

  int Execute(std::vector<std::string>* Lines);
  TLaunch PrepareLaunch() const;
  bool StartChild(TLaunch& Launch, int OutFd, int ErrFd, int WakeFd);
  bool FinishChild(pid_t Pid, int& Status);
  void Pump(pid_t Pid, TStream& Out, TStream& Err, int WakeFd, std::vector<std::string>* Lines);
  bool ReadChunk(TStream& Stream, std::vector<char>& Buffer, std::vector<std::string>* Lines);
  int ExitCodeOf(int Status);

  std::string FExecutable;
  std::string FParameters;
  std::string FWorkingDirectory;
  std::vector<std::pair<std::string, std::string>> FEnvironment;
  IProcessOutputListener* FListener = nullptr;
  bool FMergeErrorOutput = false;
  bool FKeepEmptyLines = false;

  mutable std::mutex FLock;  // guards the four fields below
  bool FRunning = false;
  bool FTerminated = false;
  pid_t FPid = 0;  // the child while it is not reaped
  int FWakeFd = -1;

  std::atomic<int> FProcessId{0};
  std::atomic<int> FTerminatingSignal{0};
};

void TPosixProcess::SetEnvironmentVariable(const std::string& Name, const std::string& Value) {
  if (Name.empty() || Name.find('=') != std::string::npos || Name.find('\0') != std::string::npos)
    throw EProcessError("Invalid environment variable name: \"" + Name + "\"");
  for (auto& Entry : FEnvironment) {
    if (Entry.first == Name) {
      Entry.second = Value;
      return;
    }
  }
  FEnvironment.emplace_back(Name, Value);
}

void TPosixProcess::Terminate() {
  std::lock_guard Guard(FLock);
  FTerminated = true;
  if (FPid <= 0) return;
  kill(-FPid, SIGTERM);
  const std::uint64_t One = 1;
  if (write(FWakeFd, &One, sizeof One) < 0) {
    // The run loop notices the termination at its next wake-up anyway.
  }
}

bool TPosixProcess::WasTerminated() const {
  std::lock_guard Guard(FLock);
  return FTerminated;
}

TLaunch TPosixProcess::PrepareLaunch() const {
  if (FExecutable.empty()) throw EProcessError("No executable given");
  TLaunch Launch;
  std::error_code Ec;
  Launch.Directory = FWorkingDirectory;
  if (!Launch.Directory.empty() && !fs::is_directory(Launch.Directory, Ec))
    throw EProcessError("Working folder does not exist: " + Launch.Directory);
  Launch.Environment = BuildEnvironment(FEnvironment);
  const std::string SearchPath = SearchPathOf(Launch.Environment);
  const std::string File = FindExecutable(FExecutable, SearchPath);
  if (File.empty()) throw EProcessError("Executable not found: " + FExecutable);
  if (IsDotNetAssemblyFile(File)) {
    Launch.Program = FindExecutable("mono", SearchPath);
    if (Launch.Program.empty()) throw EProcessError("Executable not found: mono (needed to run " + File + ")");
    Launch.Arguments = {"mono", File};
  } else {
    if (fs::is_directory(File, Ec) || access(File.c_str(), X_OK) != 0) throw EProcessError("Not executable: " + File);
    Launch.Program = File;
    Launch.Arguments = {File};
  }
  for (auto& Argument : SplitCommandLine(FParameters)) Launch.Arguments.push_back(std::move(Argument));
  return Launch;
}

// Spawns under the lock so that Terminate sees either no child or a
// complete one. Answers false when terminated before the start.
bool TPosixProcess::StartChild(TLaunch& Launch, int OutFd, int ErrFd, int WakeFd) {
  std::lock_guard Guard(FLock);
  if (FTerminated) return false;
  const pid_t Pid = SpawnChild(Launch, OutFd, ErrFd);
  FPid = Pid;
  FWakeFd = WakeFd;
  FProcessId = Pid;
  return true;
}

int TPosixProcess::ExitCodeOf(int Status) {
  if (WIFSIGNALED(Status)) {
    FTerminatingSignal = WTERMSIG(Status);
    return 128 + WTERMSIG(Status);
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

int TPosixProcess::Execute(std::vector<std::string>* Lines) {
  {
    std::lock_guard Guard(FLock);
    if (FRunning) throw EProcessError("The process is already running: " + FExecutable);
    FRunning = true;
  }
  TScopeExit NotRunning([this] {
    std::lock_guard Guard(FLock);
    FRunning = false;
  });
  FTerminatingSignal = 0;
  if (WasTerminated()) {
    FTerminatingSignal = SIGTERM;
    return 128 + SIGTERM;
  }

  TLaunch Launch = PrepareLaunch();
  TPipe OutPipe = MakePipe();
  TPipe ErrPipe = MakePipe();
  TFd Wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (Wake.Get() < 0) throw EProcessError("Cannot create an event: " + ErrorText(errno));
  if (!StartChild(Launch, OutPipe.Write.Get(), ErrPipe.Write.Get(), Wake.Get())) {
    FTerminatingSignal = SIGTERM;
    return 128 + SIGTERM;
  }
  const pid_t Pid = FProcessId;
  // Whatever happens from here on (a listener may throw), no child is left behind.
  TScopeExit KillAndReap([this, Pid] {
    kill(-Pid, SIGKILL);
    int Status = 0;
    FinishChild(Pid, Status);
  });
  OutPipe.Write.Close();
  ErrPipe.Write.Close();

  TStream Out{std::move(OutPipe.Read), false, TLineSplitter(FKeepEmptyLines)};
  TStream Err{std::move(ErrPipe.Read), true, TLineSplitter(FKeepEmptyLines)};
  Pump(Pid, Out, Err, Wake.Get(), Lines);

  // A terminated tool goes with all of its group.
  if (WasTerminated()) kill(-Pid, SIGKILL);
  KillAndReap.Dismiss();
  int Status = 0;
  if (!FinishChild(Pid, Status))
    throw EProcessError("Cannot read the exit status of " + Launch.Program + ": " + ErrorText(errno));
  return ExitCodeOf(Status);
}

// Waits for the exit outside the lock (Terminate must stay possible), then
// reaps under it, so that Terminate never signals a group that may be gone.
bool TPosixProcess::FinishChild(pid_t Pid, int& Status) {
  siginfo_t Info{};
  while (waitid(P_PID, static_cast<id_t>(Pid), &Info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  std::lock_guard Guard(FLock);
  FPid = 0;
  FWakeFd = -1;
  while (waitpid(Pid, &Status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Delivers the output until the child has exited and the pipes are closed.
// Descendants that keep the pipes open are given a short quiet time only.
void TPosixProcess::Pump(pid_t Pid, TStream& Out, TStream& Err, int WakeFd, std::vector<std::string>* Lines) {
  TFd PidFd(OpenPidFd(Pid));
  std::vector<char> Buffer(ReadChunkSize);
  bool Exited = false;
  bool ExitSignalled = true;  // without a pidfd, every round looks
  bool Killed = false;
  std::optional<TClock::time_point> KillAt;
  std::optional<TClock::time_point> QuietUntil;
  if (WasTerminated()) KillAt = TClock::now() + KillDelay;

  while (true) {
    if (!Exited && (ExitSignalled || PidFd.Get() < 0)) Exited = HasExited(Pid);
    const auto Now = TClock::now();
    if (KillAt && !Killed && Now >= *KillAt) {
      kill(-Pid, SIGKILL);
      Killed = true;
      QuietUntil = Now + DescendantQuietTime;
    }
    if (Exited && !QuietUntil) QuietUntil = Now + DescendantQuietTime;
    const bool PipesOpen = Out.Fd.Get() >= 0 || Err.Fd.Get() >= 0;
    // While a termination is pending the group gets its full grace time.
    const bool Settled = !KillAt || Killed;
    if (Exited && (!PipesOpen || (Settled && Now >= *QuietUntil))) break;

    std::optional<TClock::time_point> WakeAt;
    auto Earlier = [&WakeAt](TClock::time_point T) { WakeAt = WakeAt ? std::min(*WakeAt, T) : T; };
    if (KillAt && !Killed) Earlier(*KillAt);
    if (Exited && Settled) Earlier(*QuietUntil);
    if (!Exited && PidFd.Get() < 0) Earlier(Now + ExitPollInterval);

    pollfd Fds[4] = {{Out.Fd.Get(), POLLIN, 0},
                     {Err.Fd.Get(), POLLIN, 0},
                     {WakeFd, POLLIN, 0},
                     {Exited ? -1 : PidFd.Get(), POLLIN, 0}};
    if (poll(Fds, 4, WakeAt ? MillisecondsUntil(*WakeAt, Now) : -1) < 0) {
      if (errno == EINTR) continue;
      throw EProcessError("Cannot wait for the output of " + FExecutable + ": " + ErrorText(errno));
    }
    ExitSignalled = Fds[3].revents != 0;
    if (Fds[2].revents != 0) {
      std::uint64_t Count = 0;
      while (read(WakeFd, &Count, sizeof Count) > 0) {
      }
      if (!KillAt) KillAt = TClock::now() + KillDelay;
    }
    bool GotData = false;
    if (Fds[0].revents != 0) GotData |= ReadChunk(Out, Buffer, Lines);
    if (Fds[1].revents != 0) GotData |= ReadChunk(Err, Buffer, Lines);
    if (GotData && QuietUntil) QuietUntil = TClock::now() + DescendantQuietTime;
  }
  if (Lines) {
    Out.Lines.Finish(*Lines);
    Err.Lines.Finish(*Lines);
  }
}

// Reads what one stream has; answers whether data came.
bool TPosixProcess::ReadChunk(TStream& Stream, std::vector<char>& Buffer, std::vector<std::string>* Lines) {
  const ssize_t Count = read(Stream.Fd.Get(), Buffer.data(), Buffer.size());
  if (Count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (Count <= 0) {
    Stream.Fd.Close();
    return false;
  }
  const std::string_view Data(Buffer.data(), static_cast<size_t>(Count));
  if (Lines && (!Stream.IsError || FMergeErrorOutput)) Stream.Lines.Add(Data, *Lines);
  if (FListener) {
    if (Stream.IsError)
      FListener->OnStdErrData(*this, Data);
    else
      FListener->OnStdOutData(*this, Data);
  }
  return true;
}

std::mutex FactoryLock;
TProcessFactory& Factory() {
  static TProcessFactory Instance;
  return Instance;
}

}  // namespace

std::shared_ptr<IProcess> TProcess::NewProcess() {
  TProcessFactory Current;
  {
    std::lock_guard Guard(FactoryLock);
    Current = Factory();
  }
  if (Current) return Current();
  return std::make_shared<TPosixProcess>();
}

TProcessFactory TProcess::SetFactory(TProcessFactory NewFactory) {
  std::lock_guard Guard(FactoryLock);
  return std::exchange(Factory(), std::move(NewFactory));
}

bool IsDotNetAssemblyFile(const std::string& FileName) {
  if (!EndsWithExe(FileName)) return false;
  TFd File(open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (File.Get() < 0) return false;
  char Magic[2] = {0, 0};
  return read(File.Get(), Magic, 2) == 2 && Magic[0] == 'M' && Magic[1] == 'Z';
}

std::string FindExecutable(const std::string& Executable, const std::string& SearchPath) {
  std::error_code Ec;
  if (Executable.empty()) return {};
  if (Executable.find('/') != std::string::npos) {
    const fs::path File = fs::absolute(Executable, Ec);
    return !Ec && fs::exists(File, Ec) ? File.string() : std::string();
  }
  std::string_view Rest = SearchPath;
  while (true) {
    const size_t Colon = Rest.find(':');
    const std::string_view Entry = Rest.substr(0, Colon);
    const fs::path Dir = Entry.empty() ? fs::path(".") : fs::path(Entry);
    const fs::path File = fs::absolute(Dir / Executable, Ec);
    if (!Ec && fs::is_regular_file(File, Ec) &&
        (access(File.c_str(), X_OK) == 0 || IsDotNetAssemblyFile(File.string())))
      return File.string();
    if (Colon == std::string_view::npos) return {};
    Rest.remove_prefix(Colon + 1);
  }
}

std::string FindExecutable(const std::string& Executable) {
  const char* Path = std::getenv("PATH");
  return FindExecutable(Executable, Path ? Path : DefaultSearchPath);
}

namespace {

// The first CR or LF from Pos on (memchr is far quicker than find_first_of).
size_t FindLineEnd(std::string_view Data, size_t Pos) {
  const char* Begin = Data.data() + Pos;
  size_t Length = Data.size() - Pos;
  const void* LineFeed = std::memchr(Begin, '\n', Length);
  if (LineFeed) Length = static_cast<size_t>(static_cast<const char*>(LineFeed) - Begin);
  const void* Return = std::memchr(Begin, '\r', Length);
  const void* Found = Return ? Return : LineFeed;
  return Found ? static_cast<size_t>(static_cast<const char*>(Found) - Data.data()) : std::string_view::npos;
}

}  // namespace

void TLineSplitter::Add(std::string_view Data, std::vector<std::string>& Lines) {
  size_t Pos = 0;
  while (Pos < Data.size()) {
    if (std::exchange(FSkipLineFeed, false) && Data[Pos] == '\n') {
      ++Pos;
      continue;
    }
    const size_t End = FindLineEnd(Data, Pos);
    if (End == std::string_view::npos) {
      FPending.append(Data.substr(Pos));
      return;
    }
    FPending.append(Data.substr(Pos, End - Pos));
    FSkipLineFeed = Data[End] == '\r';
    EndLine(Lines);
    Pos = End + 1;
  }
}

void TLineSplitter::Finish(std::vector<std::string>& Lines) {
  if (!FPending.empty()) Lines.push_back(std::move(FPending));
  FPending.clear();
  FSkipLineFeed = false;
}

void TLineSplitter::EndLine(std::vector<std::string>& Lines) {
  if (!FPending.empty() || FKeepEmptyLines) Lines.push_back(std::move(FPending));
  FPending.clear();
}
