#pragma once
// Shared pieces of the disc package's tests: a run context with a recording
// log, the registered disc options with a table of aliases, a scripted
// recorder provider, file-selection lines and reading images back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Imapi2.h"
#include "KMAction.h"
#include "KMCDBurnerOptions.h"
#include "KMLog.h"
#include "KMProcess.h"
#include "KMProject.h"
#include "KMTestSupport.h"
#include "WaitLimits.h"

// Registers the disc options once and gives each test its own alias table.
inline IKMCDOptions& TestOptions() {
  RegisterOptions();
  IKMCDOptions* Options = CDOptions();
  if (!Options) throw std::runtime_error("the disc options did not register");
  return *Options;
}

inline void SetAliases(const std::vector<std::pair<std::string, std::string>>& Pairs) {
  IKMCDOptions& Options = TestOptions();
  Options.GetBurnerAliases().Clear();
  Options.GetBurnerList().Clear();
  for (const auto& [Alias, Burner] : Pairs) {
    Options.GetBurnerAliases().Add(Alias);
    Options.GetBurnerList().Add(Burner);
  }
}

// A file-selection line of the seven quoted fields.
inline std::string FolderLine(const std::string& Path, const std::string& Pattern, bool Recurse,
                              const std::string& Destination, bool RegExpr = false) {
  return "\"FOLDER\",\"\",\"" + Path + "\",\"" + Pattern + "\",\"" + (Recurse ? "YES" : "NO") + "\",\"" + Destination +
         "\",\"" + (RegExpr ? "YES" : "NO") + "\"";
}

inline std::string FileLine(const std::string& Path, const std::string& Destination) {
  return "\"FILE\",\"\",\"" + Path + "\",\"\",\"NO\",\"" + Destination + "\",\"NO\"";
}

// Folders named Name nested in Parent until the path of one is longer than
// the system takes (PATH_MAX with a trailing delimiter), with a file Leaf in
// that one; made and removed through open folders, as no path reaches them.
class TTooDeepFolders {
public:
  TTooDeepFolders(const std::string& Parent, const std::string& Name, const std::string& Leaf)
      : FParent(Parent), FName(Name) {
    int Fd = ::open(Parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string Path = Parent;
    for (;;) {
      ::mkdirat(Fd, Name.c_str(), 0755);
      const int Next = ::openat(Fd, Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(Fd);
      Fd = Next;
      Path += "/" + Name;
      if (Path.size() + 1 >= PATH_MAX) break;
    }
    FTooLong = Path;
    const int File = ::openat(Fd, Leaf.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (File >= 0) {
      [[maybe_unused]] const auto Written = ::write(File, "lost", 4);
      ::close(File);
    }
    ::close(Fd);
  }
  ~TTooDeepFolders() {
    const int Fd = ::open(FParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    RemoveAt(Fd, FName.c_str());
    ::close(Fd);
  }
  TTooDeepFolders(const TTooDeepFolders&) = delete;
  TTooDeepFolders& operator=(const TTooDeepFolders&) = delete;

  // The first folder that cannot be opened by its path.
  const std::string& TooLong() const { return FTooLong; }

private:
  static void RemoveAt(int ParentFd, const char* Name) {
    const int Fd = ::openat(ParentFd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd >= 0) {
      DIR* Folder = ::fdopendir(Fd);
      while (const dirent* Entry = ::readdir(Folder)) {
        const std::string Child = Entry->d_name;
        if (Child == "." || Child == "..") continue;
        if (Entry->d_type == DT_DIR)
          RemoveAt(::dirfd(Folder), Child.c_str());
        else
          ::unlinkat(::dirfd(Folder), Child.c_str(), 0);
      }
      ::closedir(Folder);
    }
    ::unlinkat(ParentFd, Name, AT_REMOVEDIR);
  }

  std::string FParent, FName, FTooLong;
};

// Runs a command line tool and answers its output (stdout and stderr).
inline std::string ToolOutput(const std::string& Exe, const std::string& Args) {
  return RunTool(Exe, Args).Out;
}

// The image's files and folders as isoinfo lists them: Joliet names
// (without their ";1") when the image has Joliet, else ISO 9660 names.
inline std::vector<std::string> IsoListing(const std::string& Iso, bool Joliet = true) {
  const std::string Text = ToolOutput("isoinfo", std::string(Joliet ? "-J " : "") + "-f -i \"" + Iso + "\"");
  std::vector<std::string> Lines;
  std::string Line;
  for (char C : Text + "\n") {
    if (C != '\n') {
      Line += C;
      continue;
    }
    if (Joliet && Line.size() > 2 && Line.compare(Line.size() - 2, 2, ";1") == 0) Line.resize(Line.size() - 2);
    if (!Line.empty()) Lines.push_back(Line);
    Line.clear();
  }
  return Lines;
}

// One file's bytes read back from the image (its Rock Ridge path).
inline std::string IsoFileText(const std::string& Iso, const std::string& ImagePath, const std::string& Scratch) {
  std::filesystem::remove(Scratch);
  RunTool("xorriso", "-osirrox on -indev \"" + Iso + "\" -extract \"" + ImagePath + "\" \"" + Scratch + "\"");
  return ReadFileText(Scratch);
}

// A recording log that also tells the test of each progress report and
// message, so that a test can abort a run at a chosen moment.
class THookLog : public TKMRecordingLog {
public:
  std::function<void(const std::string& Text, int Percent)> OnProgress;
  std::function<void(const std::string& Text)> OnMessage;
  void Message(const std::string& Text, TStatusTag Status, bool Detail) override {
    TKMRecordingLog::Message(Text, Status, Detail);
    if (OnMessage) OnMessage(Text);
  }
  void Progress(const std::string& Text, int Percent) override {
    TKMRecordingLog::Progress(Text, Percent);
    if (OnProgress) OnProgress(Text, Percent);
  }
  // The progress reports, as "text percent".
  std::vector<std::string> ProgressLines() const {
    std::vector<std::string> Lines;
    for (const TKMLogEntry& Entry : Entries())
      if (Entry.Kind == TKMLogEntry::lkProgress) Lines.push_back(Entry.Text + " " + std::to_string(Entry.Percent));
    return Lines;
  }
};

// Records the pauses an action asks for instead of waiting.
template <class T> class TNoWait : public T {
public:
  std::vector<int> Pauses;

protected:
  bool Pause(int Milliseconds) override {
    Pauses.push_back(Milliseconds);
    return !this->Terminated();
  }
};

// An action wired to a test context with a recording log.
class TDiscTest : public ::testing::Test {
protected:
  void SetUp() override {
    Context.Log = &Log;
    SetAliases({});
    TestOptions().SetDefaultMaxImageSize(640);
  }

  template <class T> std::unique_ptr<T> Make() {
    auto Action = NewAction<T>();
    Action->SetContext(&Context);
    return Action;
  }

  bool Logged(const std::string& Text) const { return Log.Contains(Text); }
  std::vector<std::string> Errors() const { return Log.Messages(stError); }
  std::vector<std::string> Warnings() const { return Log.Messages(stWarning); }

  THookLog Log;
  TKMRunContext Context;
  TTempFolder Dir;
};

// A scripted recorder at E:\ listed by a provider that stands in for the
// machine's recorders during one test.
class TScriptedDiscTest : public TDiscTest {
protected:
  void SetUp() override {
    TDiscTest::SetUp();
    Provider = std::make_shared<TScriptedRecorderProvider>();
    Recorder = std::make_shared<TScriptedRecorder>("scripted:0", "E:\\", "Scripted Recorder");
    Provider->Add(Recorder);
    Imapi2Config::SetRecorderProvider(Provider);
    SetAliases({{"Burner", "E:\\ Scripted Recorder"}});
  }
  void TearDown() override { Imapi2Config::ResetRecorderProvider(); }

  std::shared_ptr<TScriptedRecorderProvider> Provider;
  std::shared_ptr<TScriptedRecorder> Recorder;
};
