#include <gmock/gmock.h>

#include "KMDotNetAction.h"
#include "Support/DotNetActionFixture.h"

namespace {

template <TKMDotNetToolType Type> class TToolAction : public TKMDotNetAction {
  KM_DECLARE_CLASS(TToolAction)
  std::string Minimum = "v1.0";
  std::string GetMinimumSDKVersion() const override { return "v1.0"; }
  TKMDotNetToolType GetDotNetToolType() const override { return Type; }
  std::string GetDotNetTool() const override { return "tool.exe"; }
  using TKMDotNetAction::BeforeGetCommandLine;
  using TKMDotNetAction::GetExecutable;
  using TKMDotNetAction::GetStartingDir;
  using TKMDotNetAction::InterpretResult;

protected:
  bool GetCommandLine(ICommandLineBuilder&) override { return true; }
};

// Any tool type, chosen at run time.
class TAnyToolAction : public TToolAction<dttFramework> {
public:
  explicit TAnyToolAction(TKMDotNetToolType Type) : FType(Type) {}
  TKMDotNetToolType GetDotNetToolType() const override { return FType; }

private:
  TKMDotNetToolType FType;
};

class TMin20Action : public TToolAction<dttFramework> {
public:
  std::string GetMinimumSDKVersion() const override { return "v2.0"; }
};

using DotNetActionTest = TDotNetFixture;

TEST_F(DotNetActionTest, DefaultSDKVersionRules) {
  // Default CLR with an SDK wins over newer ones.
  Install({{"v1.1"}, {"v2.0"}, {"v4.0"}}, "v2.0");
  EXPECT_EQ(GetDefaultSDKVersion(), "v2.0");
  EXPECT_EQ(GetDefaultFrameworkVersion(), "v2.0");
  // Default CLR without an SDK: the newest with a 32-bit SDK folder.
  Install({{"v1.1"}, {"v2.0"}, {"v3.5", true, false, false, true}, {"v4.0", true, false, false, false}}, "v4.0");
  EXPECT_EQ(GetDefaultSDKVersion(), "v2.0");
  // No SDK anywhere.
  Install({{"v2.0", true, false, false, false}}, "v2.0");
  EXPECT_EQ(GetDefaultSDKVersion(), "None");
  // Unknown default CLR.
  Install({{"v2.0"}}, "v9.9");
  EXPECT_EQ(GetDefaultFrameworkVersion(), "None");
  EXPECT_EQ(GetDefaultSDKVersion(), "v2.0");
}

TEST_F(DotNetActionTest, ConstructorFollowsAValidDefaultOrOverridesWithTheMinimum) {
  Install({{"v1.1"}, {"v4.0"}}, "v1.1");
  auto Follows = NewAction<TToolAction<dttFramework>>();
  EXPECT_FALSE(Follows->GetOverrideSDKDefault());
  EXPECT_EQ(Follows->GetSDKVersion(), "v1.1");
  auto Overrides = NewAction<TMin20Action>();
  EXPECT_TRUE(Overrides->GetOverrideSDKDefault());
  EXPECT_EQ(Overrides->GetSDKVersion(), "v2.0");
  // While following the default, SetSDKVersion changes nothing.
  Follows->SetSDKVersion("v4.0");
  EXPECT_EQ(Follows->GetSDKVersion(), "v1.1");
  CLROptions().SetDefaultCLRVersion("v4.0");
  EXPECT_EQ(Follows->GetSDKVersion(), "v4.0");
  Follows->SetOverrideSDKDefault(true);
  Follows->SetSDKVersion("v1.1");
  EXPECT_EQ(Follows->GetSDKVersion(), "v1.1");
}

TEST_F(DotNetActionTest, ExecutableByToolType) {
  Install({{"v2.0", true, true, true, true}}, "v2.0");
  const std::string Fw = Folder("v2.0", "fw32"), Sdk = Folder("v2.0", "sdk32"), Sdk64 = Folder("v2.0", "sdk64");
  Touch(Sdk, "tool.exe");
  Touch(Sdk64, "tool.exe");
  EXPECT_EQ(NewAction<TToolAction<dttPlain>>()->GetExecutable(), "tool.exe");
  EXPECT_EQ(NewAction<TToolAction<dttSDK>>()->GetExecutable(), Sdk + "tool.exe");
  // Framework folder lacks the tool: the SDK's copy.
  EXPECT_EQ(NewAction<TToolAction<dttFrameworkWithSDKFallback>>()->GetExecutable(), Sdk + "tool.exe");
  Touch(Fw, "tool.exe");
  EXPECT_EQ(NewAction<TToolAction<dttFrameworkWithSDKFallback>>()->GetExecutable(), Fw + "tool.exe");
  auto A64 = NewAction<TToolAction<dttSDK>>();
  A64->SetArchitecture(dav64Bit);
  EXPECT_EQ(A64->GetExecutable(), Sdk64 + "tool.exe");
  EXPECT_EQ(A64->GetStartingDir(Sdk64 + "tool.exe"), Sdk64);
  // A version that is not installed: no executable.
  A64->SetOverrideSDKDefault(true);
  A64->SetSDKVersion("v3.0");
  EXPECT_EQ(A64->GetExecutable(), "");
}

struct TNotInstalledCase {
  TKMDotNetToolType Type;
  TKMDotNetArchitectureVer Arch;
  const char* Message;
};

class NotInstalledTest : public TDotNetFixture, public ::testing::WithParamInterface<TNotInstalledCase> {};

TEST_P(NotInstalledTest, ReportsTheMissingVersion) {
  Install({{"v2.0", true, false, true, false}, {"v3.0", false, false, false, false}}, "v2.0");
  const auto& C = GetParam();
  auto Action = NewAction<TAnyToolAction>(C.Type);
  Action->SetArchitecture(C.Arch);
  if (C.Arch == dav32Bit) {
    Action->SetOverrideSDKDefault(true);
    Action->SetSDKVersion("v3.0");
  }
  Action->SetContext(&Context);
  auto B = NewCommandLineBuilder();
  EXPECT_FALSE(Action->BeforeGetCommandLine(*B));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{C.Message});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotInstalledTest,
    ::testing::Values(
        TNotInstalledCase{dttFramework, dav64Bit,
                          "The .NET Framework version you are trying to use (v2.0 64-bit) is not installed. Change the "
                          "version in the action properties or the default in the Kestrelmonde Options."},
        TNotInstalledCase{dttSDK, dav32Bit,
                          "The .NET SDK version you are trying to use (v3.0) is not installed. Change the version in "
                          "the action properties or the default in the Kestrelmonde Options."},
        TNotInstalledCase{dttFrameworkWithSDKFallback, dav64Bit,
                          "The .NET Framework or SDK version you are trying to use (v2.0 64-bit) is not installed. "
                          "Change the version in the action properties or the default in the Kestrelmonde Options."}));

TEST_F(DotNetActionTest, VersionBelowTheMinimumComesFirst) {
  Install({{"v1.1"}}, "v1.1");
  auto Action = NewAction<TMin20Action>();
  Action->SetSDKVersion("v1.1");
  Action->SetContext(&Context);
  auto B = NewCommandLineBuilder();
  EXPECT_FALSE(Action->BeforeGetCommandLine(*B));
  EXPECT_EQ(Log.Messages(stError),
            std::vector<std::string>{
                "The current SDK version (v1.1) is less than the minimum version required (v2.0)"});
}

TEST_F(DotNetActionTest, ValidateNeedsAnSDKForSDKTools) {
  Install({{"v2.0", true, false, false, false}}, "v2.0");
  TKMValidationErrors Errors;
  EXPECT_FALSE(NewAction<TToolAction<dttSDK>>()->Validate(Errors));
  ASSERT_EQ(Errors.Items().size(), 1u);
  EXPECT_EQ(Errors.Items()[0].Caption, ".NET SDK");
  EXPECT_EQ(Errors.Items()[0].Message, "No .NET SDKs are currently installed. You will need to install at least one "
                                       ".NET Framework SDK in order to use this action.");
  TKMValidationErrors None;
  EXPECT_TRUE(NewAction<TToolAction<dttFramework>>()->Validate(None));
  EXPECT_TRUE(None.Empty());
}

TEST_F(DotNetActionTest, SDKVersionIsHiddenAndSavedAfterOverride) {
  Install({{"v2.0"}}, "v2.0");
  auto Action = NewAction<TToolAction<dttSDK>>();
  EXPECT_THAT(Action->GetHiddenProperties(), ::testing::Contains("SDKVersion"));
  std::vector<std::string> Names;
  for (const auto& P : Action->Properties().Items()) Names.push_back(P.Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"OverrideSDKDefault", "Architecture", "SDKVersion"}));
  // Loading in declaration order: the override flag first lets the version stick.
  Action->SetPropertyValue("OverrideSDKDefault", true);
  Action->SetPropertyValue("SDKVersion", std::string("v1.1"));
  EXPECT_EQ(Action->GetSDKVersion(), "v1.1");
}

TEST_F(DotNetActionTest, ExitCodeZeroIsSuccess) {
  Install({{"v2.0"}}, "v2.0");
  auto Action = NewAction<TToolAction<dttSDK>>();
  EXPECT_TRUE(Action->InterpretResult(0));
  EXPECT_FALSE(Action->InterpretResult(1));
  EXPECT_FALSE(Action->InterpretResult(-1));
}

} // namespace
