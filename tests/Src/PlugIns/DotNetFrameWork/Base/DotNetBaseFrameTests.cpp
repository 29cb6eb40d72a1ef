#include <gmock/gmock.h>

#include "KMDotNetAction.h"
#include "KMDotNetBaseFrame.h"
#include "KMPageHost.h"
#include "Support/DotNetActionFixture.h"

namespace {

template <TKMDotNetToolType Type> class TPageToolAction : public TKMDotNetAction {
  KM_DECLARE_CLASS(TPageToolAction)
  std::string Minimum = "v1.0";
  std::string GetMinimumSDKVersion() const override { return Minimum; }
  TKMDotNetToolType GetDotNetToolType() const override { return Type; }
  std::string GetDotNetTool() const override { return "tool.exe"; }

protected:
  bool GetCommandLine(ICommandLineBuilder&) override { return true; }
};

using BaseFrameTest = TDotNetFixture;

std::vector<std::string> Items(const TComboBox& Combo) {
  std::vector<std::string> Result;
  for (int I = 0; I < Combo.Items().Count(); ++I) Result.push_back(Combo.Items()[I]);
  return Result;
}

TEST_F(BaseFrameTest, ListsAcceptedVersionsAndShowsTheDefault) {
  Install({{"v1.1"}, {"v2.0", true, false, false, false}, {"v3.5"}, {"v4.0"}}, "v3.5");
  auto Action = NewAction<TPageToolAction<dttSDK>>();
  Action->Minimum = "v2.0";
  Action->AfterConstruction();
  TKMPageDriver<TDotNetToolGenericVersionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "SDK Version");
  EXPECT_EQ(Page.lblSDKVer.Caption(), "SDK version");
  EXPECT_EQ(Page.rbUseDefaultSDK.Caption(), "Use default SDK version (v3.5)");
  // An SDK tool lists only versions with a 32-bit SDK folder, at or above the minimum.
  EXPECT_EQ(Items(Page.cbSDKs), (std::vector<std::string>{"v3.5", "v4.0"}));
  EXPECT_TRUE(Page.rbUseDefaultSDK.Checked());
  EXPECT_EQ(Page.cbSDKs.Text(), "v3.5");
  // Choosing a version switches to "Use"; accepting stores it.
  ASSERT_TRUE(Page.cbSDKs.UserSelect("v4.0"));
  EXPECT_TRUE(Page.rbUseSDK.Checked());
  Page.chkUse64BitTools.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->GetOverrideSDKDefault());
  EXPECT_EQ(Action->GetSDKVersion(), "v4.0");
  EXPECT_EQ(Action->GetArchitecture(), dav64Bit);
}

TEST_F(BaseFrameTest, DefaultBelowTheMinimumIsRefused) {
  Install({{"v1.1"}, {"v2.0"}}, "v1.1");
  auto Action = NewAction<TPageToolAction<dttFramework>>();
  Action->Minimum = "v2.0";
  TKMPageDriver<TDotNetToolGenericVersionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Framework Version");
  EXPECT_EQ(Page.lblSDKVer.Caption(), "Framework Version");
  EXPECT_EQ(Page.rbUseDefaultSDK.Caption(),
            "Use default Framework version (v1.1) (Not a supported version for this action)");
  EXPECT_FALSE(Page.rbUseDefaultSDK.Enabled());
  EXPECT_TRUE(Page.rbUseSDK.Checked());
  EXPECT_EQ(Items(Page.cbSDKs), std::vector<std::string>{"v2.0"});
}

TEST_F(BaseFrameTest, NoSDKAndPlainTools) {
  Install({{"v2.0", true, false, false, false}}, "v2.0");
  auto SdkAction = NewAction<TPageToolAction<dttSDK>>();
  TKMPageDriver<TDotNetToolGenericVersionFrame> Sdk(*SdkAction);
  EXPECT_EQ(Sdk.Page().rbUseDefaultSDK.Caption(), "Use default SDK version (No SDKs were found)");
  // Nothing to offer: the action keeps its minimum version, shown as not installed.
  EXPECT_EQ(Items(Sdk.Page().cbSDKs), std::vector<std::string>{"v1.0"});
  EXPECT_EQ(Sdk.Page().cbSDKs.Hint(), "v1.0 is not installed on this machine");

  auto Plain = NewAction<TPageToolAction<dttPlain>>();
  Plain->SetOverrideSDKDefault(true);
  Plain->SetSDKVersion("v9.9");
  TKMPageDriver<TDotNetToolGenericVersionFrame> Driver(*Plain);
  EXPECT_FALSE(Driver.Page().pnlSDKVersion.Visible());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Plain->GetSDKVersion(), "v9.9");
}

TEST_F(BaseFrameTest, AStoredVersionThatIsNotInstalledIsKept) {
  Install({{"v2.0"}, {"v4.0"}}, "v4.0");
  auto Action = NewAction<TPageToolAction<dttSDK>>();
  Action->SetOverrideSDKDefault(true);
  Action->SetSDKVersion("v3.0");
  TKMPageDriver<TDotNetToolGenericVersionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.cbSDKs.Text(), "v3.0");
  EXPECT_EQ(Page.cbSDKs.Hint(), "v3.0 is not installed on this machine");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->GetSDKVersion(), "v3.0");
}

TEST_F(BaseFrameTest, GetFileStartsAtTheExpandedTextAndKeepsItOnCancel) {
  Install({{"v2.0"}}, "v2.0");
  auto Action = NewAction<TPageToolAction<dttSDK>>();
  Context.Variables.Set("Dir", "/opt");
  Action->SetContext(&Context);
  TEdit Edit;
  Edit.SetText("%Dir%/a.dll");
  std::string Seen;
  {
    auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
      Seen = D.FileName();
      D.SetFileName("/chosen/b.dll");
      return true;
    });
    EXPECT_TRUE(GetFile(*Action, Edit, "All Files (*.*)|*.*"));
  }
  EXPECT_EQ(Seen, "/opt/a.dll");
  EXPECT_EQ(Edit.Text(), "/chosen/b.dll");
  Edit.SetText("%Nope%");
  EXPECT_FALSE(GetFile(*Action, Edit, "All Files (*.*)|*.*"));
  EXPECT_EQ(Edit.Text(), "%Nope%");
}

} // namespace
