#pragma once

// Helpers shared by the tests that run kmhost and real tools.

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "KMProcess.h"

// A temporary folder named after the running test, removed afterwards.
class TTempFolder {
public:
  TTempFolder() {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::temp_directory_path() /
            ("km_" + std::to_string(getpid()) + "_" + (Info ? Info->name() : "test"));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TTempFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(FPath, Ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }
  std::string Write(const std::string& Name, const std::string& Text) const {
    std::filesystem::create_directories((FPath / Name).parent_path());
    std::ofstream(FPath / Name, std::ios::binary) << Text;
    return (FPath / Name).string();
  }

private:
  std::filesystem::path FPath;
};

inline std::string ReadFileText(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

struct TToolRun {
  int ExitCode = 0;
  std::string Out; // stdout and stderr, line by line
};

// Runs a program to its end; During runs on a second thread meanwhile.
inline TToolRun RunTool(const std::string& Exe, const std::string& Args, const std::string& Dir = "",
                        std::function<void(IProcess&)> During = nullptr) {
  auto P = TProcess::NewProcess();
  P->SetExecutable(Exe);
  P->SetParameters(Args);
  P->SetWorkingDirectory(Dir);
  P->SetMergeErrorOutput(true);
  P->SetKeepEmptyLines(true);
  std::vector<std::string> Lines;
  std::thread Helper;
  if (During) Helper = std::thread([&] { During(*P); });
  TToolRun R;
  R.ExitCode = P->RunAndCapture(Lines);
  if (Helper.joinable()) Helper.join();
  for (const auto& L : Lines) R.Out += L + "\n";
  return R;
}

#ifdef KM_BINARY_DIR
inline std::string KmhostPath() { return KM_BINARY_DIR "/bin/kmhost"; }
inline TToolRun RunKmhost(const std::string& Args, std::function<void(IProcess&)> During = nullptr) {
  return RunTool(KmhostPath(), Args, "", std::move(During));
}
#endif
