// The ASP.NET IIS registration and ASP.NET compiler pages, driven as a user would.

#include "KMASPNetCompilerFrames.h"
#include "KMDotNetASPdotNETIISRegFrame.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PageFixture.h"

namespace {

using AspNetPageTest = TDotNetPageFixture;

TEST_F(AspNetPageTest, IISPageEditsTheOptionLineUnderTheFrameworkPanel) {
  CheckOptionLinePage<TASPdotNetIISInstallFrame, TASPIISRegGeneric>(Context, "ASP .Net IIS Install",
                                                                    "ASPNET_REGIISS.EXE command line options");
  auto Action = NewAction<TASPIISRegGeneric>();
  TKMPageDriver<TASPdotNetIISInstallFrame> Driver(*Action);
  EXPECT_EQ(Driver.Page().lblSDKVer.Caption(), "Framework Version");
  EXPECT_EQ(Driver.Page().rbUseDefaultSDK.Caption(), "Use default Framework version (v2.0)");
}

TEST_F(AspNetPageTest, MetabasePathDisablesTheVirtualPartsAndCanBeTyped) {
  auto Action = NewAction<TASPNetCompilerAction>();
  Action->FUsePathSpecifier = apMetabase;
  Action->FFullMetabasePath = "/LM/W3SVC/1/ROOT/old";
  TKMPageDriver<TASPNetCompilerFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Compiler Options");
  EXPECT_TRUE(Page.btnUseFullMetabase.Checked());
  for (TControl* C : std::vector<TControl*>{&Page.txtVirtualPath, &Page.btnNoPhysical, &Page.btnUsePhysical,
                                            &Page.txtPhysicalPath})
    EXPECT_FALSE(C->Enabled()) << C->Name();
  ASSERT_TRUE(Page.txtMetabasePath.Enabled());
  Page.txtMetabasePath.UserType("/LM/W3SVC/1/ROOT/app");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FUsePathSpecifier, apMetabase);
  EXPECT_EQ(Action->FFullMetabasePath, "/LM/W3SVC/1/ROOT/app");
}

TEST_F(AspNetPageTest, VirtualAndPhysicalPathsSetTheSpecifier) {
  auto Action = NewAction<TASPNetCompilerAction>();
  TKMPageDriver<TASPNetCompilerFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_TRUE(Page.btnUseVirtual.Checked());
  EXPECT_TRUE(Page.btnNoPhysical.Checked());
  EXPECT_FALSE(Page.txtMetabasePath.Enabled());
  EXPECT_FALSE(Page.txtPhysicalPath.Enabled());
  Page.btnUsePhysical.UserClick();
  EXPECT_TRUE(Page.txtPhysicalPath.Enabled());
  TFolderDialogCatcher Dialog("/srv/site");
  ASSERT_TRUE(Page.txtPhysicalPath.UserClickButton());
  EXPECT_EQ(Dialog.Title, "Select Physical Directory");
  ASSERT_TRUE(Page.txtStartingDirectory.UserClickButton());
  EXPECT_EQ(Dialog.Title, "Select Starting Directory");
  Page.txtVirtualPath.UserType("/app");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FUsePathSpecifier, apVirtualPhysical);
  EXPECT_EQ(Action->FPhysicalDirPath + "|" + Action->FVirtualDirPath + "|" + Action->FStartingDirectory,
            "/srv/site|/app|/srv/site");

  Page.btnUseFullMetabase.UserClick();  // the physical path follows the virtual one out
  EXPECT_FALSE(Page.txtPhysicalPath.Enabled());
  Page.btnUseVirtual.UserClick();
  Page.btnNoPhysical.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FUsePathSpecifier, apVirtual);
}

TEST_F(AspNetPageTest, TargetFolderAlwaysRebuildsFully) {
  auto Action = NewAction<TASPNetCompilerAction>();
  TKMPageDriver<TASPNetTargetFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Target");
  EXPECT_TRUE(Page.btnNoTargetDir.Checked());
  EXPECT_TRUE(Page.boxRebuild.Enabled());
  EXPECT_FALSE(Page.boxFixedNames.Enabled() || Page.txtTargetDir.Enabled());
  Page.btnUseTargetDir.UserClick();
  EXPECT_TRUE(Page.boxRebuild.Checked());
  EXPECT_FALSE(Page.boxRebuild.Enabled());
  EXPECT_TRUE(Page.boxUpdate.Enabled() && Page.txtTargetDir.Enabled());
  Page.boxFixedNames.UserClick();
  Page.chkErrorStack.UserClick();
  TFolderDialogCatcher Dialog("/out");
  ASSERT_TRUE(Page.txtTargetDir.UserClickButton());
  EXPECT_EQ(Dialog.Title, "Select Target Directory");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FUseTargetDir && Action->FFullRebuild && Action->FFixedNames && Action->FErrorStack);
  EXPECT_EQ(Action->FTargetDirPath, "/out");

  // Back in place: the box stays checked but can be changed.
  Page.btnNoTargetDir.UserClick();
  EXPECT_TRUE(Page.boxRebuild.Checked());
  ASSERT_TRUE(Page.boxRebuild.UserClick());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_FALSE(Action->FUseTargetDir || Action->FFullRebuild);
  EXPECT_TRUE(Action->FFixedNames);  // kept while disabled

  // Reading a target folder checks the box whatever FullRebuild says.
  Action->FUseTargetDir = true;
  TKMPageDriver<TASPNetTargetFrame> Again(*Action);
  EXPECT_TRUE(Again.Page().boxRebuild.Checked());
  ASSERT_TRUE(Again.Accept());
  EXPECT_TRUE(Action->FFullRebuild);
}

TEST_F(AspNetPageTest, StrongNameOptionsFollowTheKeyContainer) {
  auto Action = NewAction<TASPNetCompilerAction>();
  Action->FUseStrongName = snKeyContainer;
  Action->FAllowPartiallyTrusted = true;
  TKMPageDriver<TASPNetStrongNameFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Strong Name");
  EXPECT_TRUE(Page.btnUseKeyContainer.Checked());
  EXPECT_TRUE(Page.boxDelaySign.Enabled());
  EXPECT_FALSE(Page.txtKeyFilePath.Enabled());
  Page.btnUseKeyFile.UserClick();
  EXPECT_FALSE(Page.boxAllowPartially.Enabled() || Page.boxDelaySign.Enabled() || Page.txtKeyContainerName.Enabled());
  EXPECT_TRUE(Page.txtKeyFilePath.Enabled());
  TFileDialogCatcher Dialog("/k/a.snk");
  ASSERT_TRUE(Page.txtKeyFilePath.UserClickButton());
  EXPECT_EQ(Dialog.Filter, "*.");
  EXPECT_EQ(Dialog.Title, "Select File");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FUseStrongName, snKeyFile);
  EXPECT_EQ(Action->FKeyFilePath, "/k/a.snk");
  EXPECT_TRUE(Action->FAllowPartiallyTrusted);  // disabled, kept and written back

  Page.btnNoStrongName.UserClick();
  EXPECT_FALSE(Page.txtKeyFilePath.Enabled());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FUseStrongName, snNone);
}

} // namespace
