#pragma once
// The base fixture of the .NET actions' tests: a framework list in a
// temporary folder, and the actions' hooks opened.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KMAction.h"
#include "KMCommandLineBuilder.h"
#include "KMDotNetInfo.h"

// Opens the hooks of an action to the tests.
template <class T> class TOpen : public T {
public:
  using T::AfterGetCommandLine;
  using T::BeforeGetCommandLine;
  using T::GetCommandLine;
  using T::GetExecutable;
  using T::GetStartingDir;
  using T::InterpretResult;
};

template <class T> std::unique_ptr<TOpen<T>> NewOpen() { return NewAction<TOpen<T>>(); }

// A framework list in a temporary folder, with empty tool files where asked.
class TDotNetFixture : public ::testing::Test {
protected:
  struct TVersion {
    std::string Name;
    bool Framework32 = true, Framework64 = false, SDK32 = true, SDK64 = false;
  };

  void SetUp() override {
    Root = std::filesystem::temp_directory_path() /
           ("km_dotnet_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Root);
    Context.Log = &Log;
  }
  void TearDown() override {
    std::filesystem::remove_all(Root);
    DotNetFrameWorkInfoService().SetFrameworks({});
    CLROptions().SetDefaultCLRVersion("v4.0");
  }

  std::string Folder(const std::string& Version, const std::string& Kind) {
    auto Dir = Root / Version / Kind;
    std::filesystem::create_directories(Dir);
    return Dir.string() + "/";
  }

  void Install(const std::vector<TVersion>& Versions, const std::string& DefaultCLR) {
    std::vector<TKMDotNetFrameworkEntry> Entries;
    for (const auto& V : Versions) {
      TKMDotNetFrameworkEntry E;
      E.VersionName = V.Name;
      if (V.Framework32) E.FrameworkDir32 = Folder(V.Name, "fw32");
      if (V.Framework64) E.FrameworkDir64 = Folder(V.Name, "fw64");
      if (V.SDK32) E.SDKDir32 = Folder(V.Name, "sdk32");
      if (V.SDK64) E.SDKDir64 = Folder(V.Name, "sdk64");
      Entries.push_back(E);
    }
    DotNetFrameWorkInfoService().SetFrameworks(Entries);
    CLROptions().SetDefaultCLRVersion(DefaultCLR);
  }

  std::string Touch(const std::string& Dir, const std::string& Name) {
    std::ofstream(Dir + Name) << "tool";
    return Dir + Name;
  }

  // The command line the action builds, or "<false>" when GetCommandLine stops.
  template <class T> std::string CommandLine(T& Action) {
    Action.SetContext(&Context);
    auto Builder = NewCommandLineBuilder();
    if (!Action.GetCommandLine(*Builder)) return "<false>";
    return Builder->GetCommandLineText();
  }

  std::filesystem::path Root;
  TKMRecordingLog Log;
  TKMRunContext Context;
};
