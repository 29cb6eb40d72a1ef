#pragma once
// Helpers of the assembly-information tests: a recording callback and
// files in a temporary folder.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KMTestSupport.h"
#include "Orlix.AssemblyInfo.h"

struct TAssemblyInfoEntry {
  std::string Name;
  std::string Value;
  bool Quoted = true;
};

// Records what the editor reports; OnEntry may change values.
class TRecordingCallBack : public IOrlixAssemblyInfoCallBack {
public:
  void OnProcessFile(const std::string& FileName, IOrlixAssemblyInfoUpdater& Updater) override {
    Files.push_back(FileName);
    if (OnFile) OnFile(FileName, Updater);
  }
  void AssemblyInfoProcessMessage(const std::string& Text) override { Messages.push_back(Text); }
  void AssemblyInfoProcessEntry(const std::string&, const std::string& Name, std::string& Value) override {
    Seen.push_back(Name + "=" + Value);
    if (OnEntry) OnEntry(Name, Value);
  }

  std::vector<std::string> Files;
  std::vector<std::string> Messages;
  std::vector<std::string> Seen;  // name=value of every attribute line
  std::function<void(const std::string&, IOrlixAssemblyInfoUpdater&)> OnFile;
  std::function<void(const std::string&, std::string&)> OnEntry;
};

inline IOrlixAssemblyInfoUpdaterRef NewEditor(TRecordingCallBack& CallBack,
                                              const std::vector<TAssemblyInfoEntry>& Entries) {
  IOrlixAssemblyInfoUpdaterRef Editor = NewAssemblyInfoUpdater();
  Editor->SetCallBack(&CallBack);
  for (const auto& E : Entries) Editor->AddEntry(E.Name, E.Value, E.Quoted);
  return Editor;
}

// The fixture files beside the tests.
inline std::string FixturePath(const std::string& Name) {
  return std::string(KM_SOURCE_DIR) + "/tests/Src/PlugIns/DotNetFrameWork/AssemblyInfo/fixtures/" + Name;
}

inline std::filesystem::file_time_type WriteTime(const std::string& Path) {
  return std::filesystem::last_write_time(Path);
}
