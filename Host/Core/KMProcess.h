#pragma once
// Running external tools: posix_spawn, never a shell. The parameters are a
// Windows command line (see SplitCommandLine); a .NET assembly "*.exe" runs
// under mono.

#include "RtlException.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IProcess;

// Receives the output chunks as they arrive, on the thread that runs the process.
class IProcessOutputListener {
public:
  virtual ~IProcessOutputListener() = default;
  virtual void OnStdOutData(IProcess& Process, std::string_view Data) = 0;
  virtual void OnStdErrData(IProcess& Process, std::string_view Data) = 0;
};

class IProcess {
public:
  virtual ~IProcess() = default;
  // A path, or a bare name looked up on the PATH of the tool's environment.
  virtual void SetExecutable(const std::string& Value) = 0;
  virtual std::string GetExecutable() const = 0;
  // Command-line text, split into arguments by the Windows rules.
  virtual void SetParameters(const std::string& Value) = 0;
  virtual std::string GetParameters() const = 0;
  // Empty: the host's current folder.
  virtual void SetWorkingDirectory(const std::string& Value) = 0;
  virtual std::string GetWorkingDirectory() const = 0;
  // Added to (or replacing in) the inherited environment.
  virtual void SetEnvironmentVariable(const std::string& Name, const std::string& Value) = 0;
  virtual void SetOutputListener(IProcessOutputListener* Listener) = 0;
  // RunAndCapture also collects the lines of stderr. Default false.
  virtual void SetMergeErrorOutput(bool Value) = 0;
  // RunAndCapture keeps empty lines. Default false.
  virtual void SetKeepEmptyLines(bool Value) = 0;
  // The exit code, or 128 + the signal that ended the tool. Raises
  // EProcessError when the tool cannot be started.
  virtual int Run() = 0;
  // As Run, appending the output lines to Lines (line ends CR LF, LF or CR).
  virtual int RunAndCapture(std::vector<std::string>& Lines) = 0;
  // Safe from any thread: ends the tool's process group (SIGTERM, SIGKILL
  // two seconds later). Once terminated, the object starts nothing more:
  // Run then answers 128 + SIGTERM at once.
  virtual void Terminate() = 0;
  virtual bool WasTerminated() const = 0;
  // The signal that ended the last run; 0 when the tool exited by itself.
  virtual int TerminatingSignal() const = 0;
  // The process id of the current or last run; 0 before the first.
  virtual int ProcessId() const = 0;
};

class EProcessError : public Exception {
public:
  using Exception::Exception;
};

using TProcessFactory = std::function<std::shared_ptr<IProcess>()>;

class TProcess {
public:
  static std::shared_ptr<IProcess> NewProcess();
  // Lets tests stand in their own processes; an empty factory restores the
  // real runner. Answers the previous factory.
  static TProcessFactory SetFactory(TProcessFactory Factory);
};

// The file a process would start for Executable under the given PATH value:
// a path is made absolute, a bare name is searched on SearchPath. Empty when
// there is no such file.
std::string FindExecutable(const std::string& Executable, const std::string& SearchPath);
// FindExecutable with the host's PATH.
std::string FindExecutable(const std::string& Executable);

// True for a file named "*.exe" (any case) that starts with "MZ".
bool IsDotNetAssemblyFile(const std::string& FileName);

// Splits a stream of output chunks into lines ended by CR LF, LF or CR; a
// line end may straddle two chunks.
class TLineSplitter {
public:
  explicit TLineSplitter(bool KeepEmptyLines = false) : FKeepEmptyLines(KeepEmptyLines) {}
  void Add(std::string_view Data, std::vector<std::string>& Lines);
  // The last line when the output did not end with a line end.
  void Finish(std::vector<std::string>& Lines);

private:
  void EndLine(std::vector<std::string>& Lines);

  bool FKeepEmptyLines;
  bool FSkipLineFeed = false;
  std::string FPending;
};
