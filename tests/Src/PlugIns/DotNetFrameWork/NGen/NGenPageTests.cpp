// The native-image pages, driven as a user would.

#include "KMNGen20Frames.h"
#include "KMNGen20InstallAction.h"
#include "KMNGen20UninstallAction.h"
#include "KMNGen20UpdateAction.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PageFixture.h"

namespace {

using NGenPageTest = TDotNetPageFixture;

TEST_F(NGenPageTest, AssemblyPageChoosesFileOrName) {
  auto Action = NewAction<TKMNGen20InstallAction>();
  Action->FAssemblyName = "Lib, Version=2.1.0";
  TKMPageDriver<TNGen20AssemblyFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Assembly");
  EXPECT_EQ(Page.lblSDKVer.Caption(), "Framework Version");
  EXPECT_TRUE(Page.btnUseAssPath.Checked());
  EXPECT_EQ(Page.txtAssName.Text(), "Lib, Version=2.1.0");
  Page.txtAssPath.UserType("%X%/a.exe");
  TFileDialogCatcher Dialog("/bin/b.exe");
  ASSERT_TRUE(Page.txtAssPath.UserClickButton());
  EXPECT_EQ(Dialog.Start, "%X%/a.exe");  // as typed
  EXPECT_EQ(Dialog.Filter, "Executables, Libraries (*.exe,*.dll)|*.exe;*.dll|All Files|*.*");
  EXPECT_EQ(Dialog.Title, "Select Assembly");
  Page.btnUseAssName.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FAssemblyPath, "/bin/b.exe");
  EXPECT_TRUE(Action->FUseAssemblyName);
}

TEST_F(NGenPageTest, InstallOptionsShowThePriority) {
  auto Action = NewAction<TKMNGen20InstallAction>();
  Action->FQueuePriority = 3;
  Action->FDebug = true;
  TKMPageDriver<TNGen20OptionsFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Options");
  EXPECT_TRUE(Page.boxDebug.Checked());
  EXPECT_TRUE(Page.cmbQueuePriority.Visible());
  EXPECT_EQ(Page.cmbQueuePriority.Text(), "3 (lowest)");
  Page.cmbQueuePriority.UserSelect("1 (highest)");
  Page.boxQueue.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FQueuePriority, 1);
  EXPECT_TRUE(Action->FQueued);
  EXPECT_TRUE(Action->FDebug);

  // A priority outside the list selects nothing and is left as it was.
  Action->FQueuePriority = 7;
  TKMPageDriver<TNGen20OptionsFrame> Again(*Action);
  EXPECT_EQ(Again.Page().cmbQueuePriority.ItemIndex(), -1);
  ASSERT_TRUE(Again.Accept());
  EXPECT_EQ(Action->FQueuePriority, 7);
}

TEST_F(NGenPageTest, UninstallOptionsHideThePriority) {
  auto Action = NewAction<TKMNGen20UninstallAction>();
  TKMPageDriver<TNGen20OptionsFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_FALSE(Page.cmbQueuePriority.Visible());
  EXPECT_FALSE(Page.lblQueuePriority.Visible());
  EXPECT_EQ(Page.boxVerbose.Top(), 208);  // moved up to the label's place
  Page.boxVerbose.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FVerbose);
}

TEST_F(NGenPageTest, ConfigurationChoicesExcludeEachOtherAndBrowsingTicksThem) {
  auto Action = NewAction<TKMNGen20InstallAction>();
  Action->FUseAppBase = true;
  TKMPageDriver<TNGen20OptionsFrame> Driver(*Action);
  auto& Page = Driver.Page();
  {
    TFileDialogCatcher Dialog("/app/run.exe");
    ASSERT_TRUE(Page.txtExeConfig.UserClickButton());
    EXPECT_EQ(Dialog.Filter, "Executables|*.exe|All Files|*.*");
    EXPECT_EQ(Dialog.Title, "Select Executable");
  }
  EXPECT_TRUE(Page.boxExeConfig.Checked());
  EXPECT_FALSE(Page.boxAppBase.Checked());
  {
    TFolderDialogCatcher Dialog("/app");
    ASSERT_TRUE(Page.txtAppBase.UserClickButton());
    EXPECT_EQ(Dialog.Title, "Select App Base Directory");
  }
  EXPECT_TRUE(Page.boxAppBase.Checked());
  EXPECT_FALSE(Page.boxExeConfig.Checked());
  Page.boxAppBase.UserClick();  // unticking changes nothing else
  EXPECT_FALSE(Page.boxExeConfig.Checked());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FExeConfigPath + "|" + Action->FAppBasePath, "/app/run.exe|/app");
  EXPECT_FALSE(Action->FUseAppBase || Action->FUseExecConfig);
}

TEST_F(NGenPageTest, UpdatePageShowsTheTwoBoxes) {
  auto Action = NewAction<TKMNGen20UpdateAction>();
  TKMPageDriver<TNGen20UpdateFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Options");
  EXPECT_EQ(Page.boxQueue.Caption(), "Queue for execution by the native image service (/queue)");
  Page.boxQueue.UserClick();
  Page.boxVerbose.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FQueued && Action->FVerbose);
}

} // namespace
