#pragma once
// The fake tool standing in for a .NET tool, and Mono's own tools.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Puts the fake tool into Dir under Name (a link, so it keeps its own name
// out of the way) and answers its path.
inline std::string InstallFakeTool(const std::string& Dir, const std::string& Name) {
  const std::filesystem::path Path = std::filesystem::path(Dir) / Name;
  std::filesystem::remove(Path);
  std::filesystem::create_symlink(KM_FAKETOOL, Path);
  return Path.string();
}

// Sets the fake tool's script for the tools started meanwhile.
class TFakeToolScript {
public:
  explicit TFakeToolScript(const std::string& Script) { setenv("KMFAKETOOL_SCRIPT", Script.c_str(), 1); }
  ~TFakeToolScript() { unsetenv("KMFAKETOOL_SCRIPT"); }
  TFakeToolScript(const TFakeToolScript&) = delete;
  TFakeToolScript& operator=(const TFakeToolScript&) = delete;
};

// The arguments the fake tool wrote with "argsfile:", one a line.
inline std::vector<std::string> FakeToolArgs(const std::string& Path) {
  std::vector<std::string> Args;
  std::ifstream In(Path);
  for (std::string Line; std::getline(In, Line);) Args.push_back(Line);
  return Args;
}

// Mono's own tools, when Mono is installed.
inline const std::string MonoToolDir = "/usr/lib/mono/4.5/";
inline bool MonoHas(const std::string& Tool) { return std::filesystem::exists(MonoToolDir + Tool); }
