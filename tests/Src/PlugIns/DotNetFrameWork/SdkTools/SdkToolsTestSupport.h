#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DotNetTestSupport.h"
#include "KMCipher.h"

using TProps = std::vector<std::pair<std::string, TKMValue>>;

inline void ApplyProps(TKMAction& Action, const TProps& Props) {
  for (const auto& [Name, Value] : Props) Action.SetPropertyValue(Name, Value);
}

// "Caption: Message" of each validation error, and the answer.
inline std::pair<bool, std::vector<std::string>> ValidationOf(TKMAction& Action) {
  TKMValidationErrors Errors;
  const bool Ok = Action.Validate(Errors);
  std::vector<std::string> Seen;
  for (const auto& E : Errors.Items()) Seen.push_back(E.Caption + ": " + E.Message);
  return {Ok, Seen};
}

// One SDK version with every tool of the family: the SDK tools in the SDK
// folder, Regasm and al in the framework folder.
class SdkToolsTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
    SDK = Folder("v2.0", "sdk32");
    Framework = Folder("v2.0", "fw32");
    for (const char* Tool : {"mage.exe", "sn.exe", "TLBExp.exe", "TLBImp.exe"}) Touch(SDK, Tool);
    for (const char* Tool : {"Regasm.exe", "al.exe"}) Touch(Framework, Tool);
    Context.Variables.Set("Dir", "/opt/my dir");
    // Passwords are enciphered with a key of the test's own.
    SetCipherKeyProvider(&CipherKey);
  }
  void TearDown() override {
    SetCipherKeyProvider(nullptr);
    unsetenv("KMFAKETOOL_SCRIPT");
    TDotNetFixture::TearDown();
  }

  // The dry run's command line, or "<false>" when the run stops before the tool.
  std::string DryRun(TKMAction& Action) {
    Action.SetContext(&Context);
    Context.DryRun = true;
    std::string Seen = "<not run>";
    Context.OnDryRunCommand = [&](const std::string& Exe, const std::string& Cmd) {
      LastExecutable = Exe;
      Seen = Cmd;
    };
    const bool Ok = Action.Run();
    Context.DryRun = false;
    return Ok ? Seen : "<false>";
  }

  // The fake tool under the tool's name, running Script.
  std::string FakeTool(const std::string& Dir, const std::string& Name, const std::string& Script) {
    std::filesystem::remove(Dir + Name);
    std::filesystem::create_symlink(KM_FAKETOOL, Dir + Name);
    setenv("KMFAKETOOL_SCRIPT", Script.c_str(), 1);
    return Dir + Name;
  }

  // The arguments the fake tool wrote with "argsfile:".
  std::vector<std::string> ArgsFile(const std::string& Path) {
    std::vector<std::string> Args;
    std::ifstream In(Path);
    for (std::string Line; std::getline(In, Line);) Args.push_back(Line);
    return Args;
  }

  TKMCipherKeySetting CipherKey{TKMCipherKeySetting::NewKeyText()};
  std::string SDK, Framework, LastExecutable;
};
