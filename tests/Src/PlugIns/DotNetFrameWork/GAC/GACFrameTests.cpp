#include "KMDotNetGACAction.h"
#include "KMDotNetGACFrames.h"
#include "KMPageHost.h"
#include "Support/DotNetActionFixture.h"

namespace {

using GACFrameTest = TDotNetFixture;

// Answers the next message box and records its text.
struct TMessageCatcher {
  std::vector<std::string> Texts;
  TModalHandlerScope Scope = SetModalHandler<TMessageDlgRequest>([this](TMessageDlgRequest& R) {
    Texts.push_back(R.Msg);
    return mrOk;
  });
};

TEST_F(GACFrameTest, InstallPageReadsWritesAndValidates) {
  Install({{"v2.0"}}, "v2.0");
  auto Action = NewAction<TGACInstallAction>();
  Action->FAssemblyPath = "a.dll";
  Action->FRefScheme = "S";
  TKMPageDriver<TGACInstallFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "GAC Install");
  EXPECT_TRUE(Page.rbAssemblyPath.Checked());
  EXPECT_EQ(Page.txtAssemblyPath.Text(), "a.dll");
  // Reference counting off: the panel's edits are disabled but saved.
  EXPECT_FALSE(Page.txtScheme.Enabled());
  Page.rbAssemblyListfile.UserClick();
  Page.txtAssemblyListFile.UserType("list.txt");
  Page.chkReinstall.UserClick();
  TMessageCatcher Messages;
  Page.chkRefCount.UserClick();
  EXPECT_TRUE(Page.txtScheme.Enabled());
  EXPECT_FALSE(Driver.Accept());
  EXPECT_EQ(Messages.Texts,
            std::vector<std::string>{"Scheme, ID, and Description are all required for reference counting."});
  Page.txtID.UserType("id");
  Page.txtDescription.UserType("d");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FUseListFile);
  EXPECT_EQ(Action->FAssemblyListFile, "list.txt");
  EXPECT_EQ(Action->FAssemblyPath, "a.dll");
  EXPECT_TRUE(Action->FForce);
  EXPECT_TRUE(Action->FReferenceCount);
  EXPECT_EQ(Action->FRefScheme + Action->FRefID + Action->FRefDescription, "Sidd");
}

TEST_F(GACFrameTest, InstallPageRequiresThePathOrList) {
  Install({{"v2.0"}}, "v2.0");
  auto Action = NewAction<TGACInstallAction>();
  TKMPageDriver<TGACInstallFrame> Driver(*Action);
  TMessageCatcher Messages;
  EXPECT_FALSE(Driver.Accept());
  Driver.Page().rbAssemblyListfile.UserClick();
  EXPECT_FALSE(Driver.Accept());
  EXPECT_EQ(Messages.Texts, (std::vector<std::string>{"Assembly Path is required.", "Assembly Listfile is required."}));
}

TEST_F(GACFrameTest, UninstallPagePrefersThePathAndClearsTheListFlag) {
  Install({{"v2.0"}}, "v2.0");
  auto Action = NewAction<TGACUninstallAction>();
  Action->FUseAssemblyPath = true;
  Action->FUseListFile = true;
  Action->FAssemblyPath = "b.dll";
  TKMPageDriver<TGACUninstallFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "GAC Uninstall");
  EXPECT_TRUE(Page.rbAssemblyPath.Checked());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_FALSE(Action->FUseListFile);
  EXPECT_TRUE(Action->FUseAssemblyPath);
  TMessageCatcher Messages;
  Page.rbAssemblyName.UserClick();
  EXPECT_FALSE(Driver.Accept());
  EXPECT_EQ(Messages.Texts, std::vector<std::string>{"Assembly Name is required."});
}

TEST_F(GACFrameTest, BrowseStartsAtTheExpandedFileAndUsesTheFilter) {
  Install({{"v2.0"}}, "v2.0");
  Context.Variables.Set("Lib", "/opt/lib");
  auto Action = NewAction<TGACUninstallAction>();
  Action->SetContext(&Context);
  Action->FAssemblyPath = "%Lib%/c.dll";
  TKMPageDriver<TGACUninstallFrame> Driver(*Action);
  auto& Page = Driver.Page();
  Page.rbAssemblyPath.UserClick();
  std::string Start, Filter;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Start = D.FileName();
    Filter = D.Filter();
    D.SetFileName("/x/d.dll");
    return true;
  });
  ASSERT_TRUE(Page.txtAssemblyPath.UserClickButton());
  EXPECT_EQ(Start, "/opt/lib/c.dll");
  EXPECT_EQ(Filter, "Assembly Files (*.dll)|*.dll|All Files (*.*)|*.*");
  EXPECT_EQ(Page.txtAssemblyPath.Text(), "/x/d.dll");
}

TEST_F(GACFrameTest, DownloadCachePageListsEveryVersion) {
  Install({{"v1.1", true, false, false, false}, {"v2.0"}}, "v2.0");
  auto Action = NewAction<TGACListAction>();
  TKMPageDriver<TGACListFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "GAC Download Cache");
  EXPECT_EQ(Page.cbSDKs.Items().Count(), 2);
  EXPECT_TRUE(Page.rbList.Checked());
  EXPECT_TRUE(Page.rbUseDefaultSDK.Checked());
  Page.rbDelete.UserClick();
  Page.rbUseSDK.UserClick();
  Page.cbSDKs.UserSelect("v1.1");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FDeleteDownloadCache);
  EXPECT_EQ(Action->GetSDKVersion(), "v1.1");
}

} // namespace
