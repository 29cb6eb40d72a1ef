/*
 * Works out the user's and the program's folders from the environment, with system calls as
 * fallbacks, and keeps a little state for its callers. The application folder override is shared
 * by all threads and guarded by AppPathLock, while the last error is separate for each thread.
 */
#include "KMHostUtils.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "RtlEncoding.h"
#include "RtlException.h"
#include "RtlPaths.h"

namespace {

// An unset variable and an empty one both give "", so the fallbacks treat them alike.
std::string Env(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}

std::string HomeDir() {
  std::string Home = Env("HOME");
  if (!Home.empty()) return Home;
  std::vector<char> Buffer(16384);
  passwd Entry{};
  passwd* Result = nullptr;
  // getpwuid_r answers 0 with a null Result when the user has no entry, so both are tested. pw_dir
  // points into Buffer; returning a std::string copies it before Buffer is freed.
  if (::getpwuid_r(::geteuid(), &Entry, Buffer.data(), Buffer.size(), &Result) == 0 && Result && Result->pw_dir)
    return Result->pw_dir;
  return {};
}

std::string ProgramFolder() {
  std::vector<char> Buffer(4096);
  ssize_t Len = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size());
  // readlink neither terminates the text nor reports that it was cut, so a result that fills the
  // buffer counts as a failure and the current folder is used.
  if (Len <= 0 || static_cast<size_t>(Len) >= Buffer.size()) return GetCurrentDir();
  return ExtractFileDir(std::string(Buffer.data(), static_cast<size_t>(Len)));
}

std::mutex AppPathLock;
std::string AppPathOverride;

thread_local int LastError = 0;

} // namespace

std::string GetProductUserDir() {
  std::string Config = Env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated as if it were not set.
  if (Config.empty() || IsRelativePath(Config)) {
    std::string Home = HomeDir();
    if (Home.empty()) throw Exception("The user's home folder is not known (set HOME or XDG_CONFIG_HOME)");
    Config = TPathUtils::Combine(Home, ".config");
  }
  return TPathUtils::Combine(Config, "kmhost");
}

std::string GetProductUserIniFileName() { return TPathUtils::Combine(GetProductUserDir(), "kmhost.ini"); }

std::string GetAppPath() {
  {
    std::lock_guard Guard(AppPathLock);
    if (!AppPathOverride.empty()) return AppPathOverride;
  }
  std::string Folder = Env("KMHOST_APP_DIR");
  if (!Folder.empty()) return ExcludeTrailingPathDelimiter(ExpandFileName(Folder));
  return ProgramFolder();
}

void SetAppPath(const std::string& Folder) {
  std::lock_guard Guard(AppPathLock);
  // Expanded once, when set; KMHOST_APP_DIR is expanded anew at each GetAppPath call.
  AppPathOverride = Folder.empty() ? Folder : ExcludeTrailingPathDelimiter(ExpandFileName(Folder));
}

std::string GetTemporaryFileName(const std::string& Prefix) { return GetTempFileName(GetTempDirectory(), Prefix); }

int GetLastError() { return LastError; }

void SetLastError(int ErrorCode) { LastError = ErrorCode; }

std::string SysErrorMessage(int ErrorCode) {
  char Buffer[256];
  // The GNU strerror_r answers a pointer that may or may not be Buffer.
  const char* Text = ::strerror_r(ErrorCode, Buffer, sizeof Buffer);
  return Text ? Text : "Unknown error " + std::to_string(ErrorCode);
}

std::string TFileReader::LoadFromFile(const std::string& FileName) { return ReadTextFile(FileName).Text; }
