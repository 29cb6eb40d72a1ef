#pragma once
// The fixture of the SDK tool actions (mage, sn, al, regasm, tlbexp, tlbimp).

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "DotNetActionFixture.h"
#include "DryRun.h"
#include "FakeTool.h"
#include "KMCipher.h"
#include "ValidationErrors.h"

using TProps = std::vector<std::pair<std::string, TKMValue>>;

inline void ApplyProps(TKMAction& Action, const TProps& Props) {
  for (const auto& [Name, Value] : Props) Action.SetPropertyValue(Name, Value);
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
  std::string DryRun(TKMAction& Action) { return DryRunLine(Action, Context, &LastExecutable); }

  // The fake tool under the tool's name, running Script.
  std::string FakeTool(const std::string& Dir, const std::string& Name, const std::string& Script) {
    setenv("KMFAKETOOL_SCRIPT", Script.c_str(), 1);
    return InstallFakeTool(Dir, Name);
  }

  TKMCipherKeySetting CipherKey{TKMCipherKeySetting::NewKeyText()};
  std::string SDK, Framework, LastExecutable;
};
