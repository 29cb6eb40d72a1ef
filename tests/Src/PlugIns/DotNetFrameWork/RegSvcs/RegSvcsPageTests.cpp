// The serviced components page, driven as a user would.

#include "KMDotNetRegsvcsFrame.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PageFixture.h"

namespace {

using RegSvcsPageTest = TDotNetFixture;

TEST_F(RegSvcsPageTest, ReadsAndWritesEveryFieldButQuietMode) {
  auto Action = NewAction<TRegsvcsAction>();
  Action->FCreateMode = raCreate;
  Action->FAppName = "App";
  Action->FQuietMode = true;
  TKMPageDriver<TRegSvcsFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Regsvcs Options");
  EXPECT_TRUE(Page.rbCreateRegister.Checked());
  EXPECT_EQ(Page.edtAppName.Text(), "App");
  Page.rbUninstall.UserClick();
  Page.edtAppDir.UserType("/root");
  Page.edtParName.UserType("P");
  Page.cbNoReconfig.UserClick();
  Page.cbCompOnly.UserClick();
  Page.cbExtlb.UserClick();
  {
    TFileDialogCatcher Dialog("/lib/c.dll");
    ASSERT_TRUE(Page.txtAssemblyPath.UserClickButton());
    EXPECT_EQ(Dialog.Filter, "DLL Files (*.dll)|*.dll|All Files (*.*)|*.*");
    EXPECT_EQ(Dialog.Title, "Select Assembly to Register");
  }
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FCreateMode, raUninstall);
  EXPECT_EQ(Action->FAssemblyFile, "/lib/c.dll");
  EXPECT_EQ(Action->FAppRootDir + "|" + Action->FPartitionName, "/root|P");
  EXPECT_TRUE(Action->FNoReconfigure && Action->FComponentsOnly && Action->FUseExistingTypeLibrary);
  EXPECT_TRUE(Action->FQuietMode);
}

TEST_F(RegSvcsPageTest, ATypeLibraryBesideTheAssemblyIsStoredRelative) {
  struct TCase {
    std::string Chosen, Stored;
  };
  for (const TCase& Case : std::vector<TCase>{{"/lib/types.tlb", "types.tlb"},
                                              {"/lib/sub/t.tlb", "sub/t.tlb"},
                                              {"/other/t.tlb", "/other/t.tlb"},
                                              {"/LIB/t.tlb", "/LIB/t.tlb"},
                                              {"/library/t.tlb", "/library/t.tlb"}}) {
    auto Action = NewAction<TRegsvcsAction>();
    Action->FAssemblyFile = "/lib/c.dll";
    TKMPageDriver<TRegSvcsFrame> Driver(*Action);
    TFileDialogCatcher Dialog(Case.Chosen);
    ASSERT_TRUE(Driver.Page().txtTLBFile.UserClickButton());
    EXPECT_EQ(Dialog.Start, "/lib");  // the assembly's folder while the edit is empty
    EXPECT_EQ(Dialog.Filter, "TLB files (*.tlb)|*.tlb|All Files (*.*)|*.*");
    EXPECT_EQ(Dialog.Title, "Select Type Library File");
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action->FTlbFileName, Case.Stored) << Case.Chosen;
  }
}

TEST_F(RegSvcsPageTest, ACancelledTypeLibraryBrowseChangesNothing) {
  auto Action = NewAction<TRegsvcsAction>();
  Action->FTlbFileName = "keep.tlb";
  TKMPageDriver<TRegSvcsFrame> Driver(*Action);
  TFileDialogCatcher Dialog("");
  Driver.Page().txtTLBFile.UserClickButton();
  EXPECT_EQ(Dialog.Start, "keep.tlb");
  EXPECT_EQ(Driver.Page().txtTLBFile.Text(), "keep.tlb");
}

} // namespace
