// The ResGen pages, driven as a user would.

#include "KMDotNetResGenFrames.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PageFixture.h"

namespace {

using ResGenPageTest = TDotNetPageFixture;

TEST_F(ResGenPageTest, ClassOptionsFollowTheBoxAndKeepTheirValues) {
  auto Action = NewAction<TKMResGenAction>();
  Action->FIsPublicClass = true;
  Action->FNamespace = "N";
  TKMPageDriver<TResGenFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Resources");
  EXPECT_EQ(Page.lblMain.Caption(), "Resources");
  EXPECT_EQ(Page.RzComboBoxLanguage.Text(), "C#");  // an empty language keeps the first item
  for (TControl* C : std::vector<TControl*>{&Page.RzComboBoxLanguage, &Page.CheckBoxPublicClass, &Page.RzEditNamespace,
                                            &Page.RzEditClass, &Page.RzButtonEditClassFile})
    EXPECT_FALSE(C->Enabled()) << C->Name();
  Page.CheckBoxCreateStrongType.UserClick();
  EXPECT_TRUE(Page.RzEditClass.Enabled());
  Page.RzComboBoxLanguage.UserSelect("VisualBasic");
  Page.RzEditClass.UserType("Strings");
  Page.CheckBoxCreateStrongType.UserClick();
  EXPECT_FALSE(Page.RzEditClass.Enabled());
  Page.txtOuputFile.UserType("out.resources");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_FALSE(Action->FCreateClassFile);
  EXPECT_TRUE(Action->FIsPublicClass);  // kept while the class options are off
  EXPECT_EQ(Action->FClassLanguage, "VisualBasic");
  EXPECT_EQ(Action->FStrongClassName, "Strings");
  EXPECT_EQ(Action->FNamespace, "N");
  EXPECT_EQ(Action->FOutputFile, "out.resources");
}

TEST_F(ResGenPageTest, ALanguageNotListedIsWrittenBackEmpty) {
  auto Action = NewAction<TKMResGenAction>();
  Action->FClassLanguage = "FSharp";
  Action->FCreateClassFile = true;
  TKMPageDriver<TResGenFrame> Driver(*Action);
  EXPECT_EQ(Driver.Page().RzComboBoxLanguage.ItemIndex(), -1);
  EXPECT_TRUE(Driver.Page().RzComboBoxLanguage.Enabled());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FClassLanguage, "");
}

TEST_F(ResGenPageTest, BrowseButtonsUseTheirFiltersAndTitles) {
  auto Action = NewAction<TKMResGenAction>();
  TKMPageDriver<TResGenFrame> Driver(*Action);
  auto& Page = Driver.Page();
  TFileDialogCatcher Files("/r/a.dll");
  ASSERT_TRUE(Page.RzButtonEditTypeAssembly.UserClickButton());
  EXPECT_EQ(Files.Filter, "Assemblies|*.dll;*.exe|All Files|*.*");
  EXPECT_EQ(Files.Title, "Select File");
  EXPECT_EQ(Page.RzButtonEditTypeAssembly.Text(), "/r/a.dll");
  ASSERT_TRUE(Page.txtOuputFile.UserClickButton());
  EXPECT_EQ(Files.Filter,
            "Resources (*.resources)|*.resources|ResX Files (*.resx)|*.resx|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  TFolderDialogCatcher Folders("/work");
  ASSERT_TRUE(Page.RzButtonEditWorkingDir.UserClickButton());
  EXPECT_EQ(Folders.Title, "Select Directory");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FWorkingDirectory, "/work");
}

TEST_F(ResGenPageTest, InputListAddsRemovesAndKeepsATypedFile) {
  auto Action = NewAction<TKMResGenAction>();
  Action->FInputFiles.AddStrings(std::vector<std::string>{"a.resx", "b.resx"});
  TKMPageDriver<TResGenInputFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Input Files");
  EXPECT_EQ(Page.RzListBoxFiles.Count(), 2);

  Page.txtInputFiles.UserType("c.resx");
  Page.RzButtonAdd.UserClick();
  EXPECT_EQ(Page.txtInputFiles.Text(), "");
  {
    TFileDialogCatcher Dialog("/d.txt");  // Add with an empty edit browses
    Page.RzButtonAdd.UserClick();
    EXPECT_EQ(Dialog.Start, "");
    EXPECT_EQ(Dialog.Filter, "Compatible Files (*.txt *.resources *.resx)|*.txt;*.resources;*.resx|All Files|*.*");
  }
  Page.RzButtonRemove.UserClick();  // nothing selected: nothing removed
  Page.RzListBoxFiles.SetItemIndex(0);
  Page.RzButtonRemove.UserClick();
  Page.txtInputFiles.UserType("typed.resx");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FInputFiles.ToStringArray(),
            (std::vector<std::string>{"b.resx", "c.resx", "/d.txt", "typed.resx"}));
  EXPECT_EQ(Page.txtInputFiles.Text(), "typed.resx");

  Page.RzButtonClear.UserClick();
  EXPECT_EQ(Page.RzListBoxFiles.Count(), 0);
}

} // namespace
