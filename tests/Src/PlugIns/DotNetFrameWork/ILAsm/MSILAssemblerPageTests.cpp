// The MSIL assembler page, driven as a user would.

#include "KMMSILAssemblerFrame.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PageFixture.h"

namespace {

using MSILPageTest = TDotNetFixture;

TEST_F(MSILPageTest, ReadsAndWritesTheOptions) {
  auto Action = NewAction<TKMMSILAssemblerAction>();
  Action->FImageBase = 4194304;
  Action->FFileAlignment = -512;
  TKMPageDriver<TMSILAssemblerFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Assembly Source");
  EXPECT_TRUE(Page.RzRadioButton1.Checked());  // BuildDLL false
  EXPECT_EQ(Page.edtBase.Text(), "4,194,304");
  EXPECT_EQ(Page.edtAlignment.Text(), "(512)");
  Page.rbCreateDLL.UserClick();
  Page.cbFlags.UserClick();
  Page.edtFlags.UserType("1,024");
  Page.cbUseKey.UserClick();
  Page.txtKey.UserType("@Source");
  Page.txtSource.UserType("\r\n  a.il\r\nb.il\r\n\r\n");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FBuildDLL);
  EXPECT_TRUE(Action->FOverrideImageFlags);
  EXPECT_EQ(Action->FImageFlags, 1024);
  EXPECT_EQ(Action->FFileAlignment, -512);
  EXPECT_TRUE(Action->FUseKey);
  EXPECT_EQ(Action->FKey, "@Source");
  EXPECT_EQ(Action->FSourceFile, "a.il\r\nb.il");  // blanks and line breaks trimmed
}

TEST_F(MSILPageTest, AddFileAppendsOnANewLineAndStartsAtTheLastFile) {
  auto Action = NewAction<TKMMSILAssemblerAction>();
  Action->FSourceFile = "a.il";
  TKMPageDriver<TMSILAssemblerFrame> Driver(*Action);
  auto& Page = Driver.Page();
  {
    TFileDialogCatcher Dialog("/src/b.il");
    Page.RzButton1.UserClick();
    EXPECT_EQ(Dialog.Start, "");
    EXPECT_EQ(Dialog.Filter, "MSIL Source Files (*.il)|*.il|All Files (*.*)|*.*");
    EXPECT_EQ(Dialog.Title, "Select Source File");
  }
  EXPECT_EQ(Page.txtSource.Text(), "a.il\r\n/src/b.il");
  {
    TFileDialogCatcher Dialog("");
    Page.RzButton1.UserClick();
    EXPECT_EQ(Dialog.Start, "/src/b.il");
  }
  EXPECT_EQ(Page.txtSource.Text(), "a.il\r\n/src/b.il");
  TFileDialogCatcher Dialog("/o/x.dll");
  ASSERT_TRUE(Page.txtOutputFile.UserClickButton());
  EXPECT_EQ(Dialog.Title, "Select Output File");
  ASSERT_TRUE(Page.txtResFile.UserClickButton());
  EXPECT_EQ(Dialog.Filter, "Resource Files (*.res)|*.res|All Files (*.*)|*.*");
}

} // namespace
