#include <gtest/gtest.h>

#include "KMAssemblyInfoToPropertySetAction.h"
#include "KMAssemblyInfoToPropertySetFrame.h"
#include "KMAssemblyInfoUpdaterAction.h"
#include "KMAssemblyInfoUpdaterEntriesFrame.h"
#include "KMAssemblyInfoUpdaterFrame.h"
#include "KMPageHost.h"
#include "KMProject.h"
#include "KMUIFunctions.h"

namespace {

using Lines = std::vector<std::string>;

class AssemblyInfoPages : public ::testing::Test {
protected:
  void SetUp() override {
    AddSet("Numbers", "DotNetVersion");
    AddSet("Info", ".Net Assembly Info");
    AddSet("Plain", "Other");
    AddSet("Assembly", ".Net Assembly Numbers");
    AddSet("Legacy", "Version");
  }
  void AddSet(const std::string& Name, const std::string& Kind) {
    auto Set = std::make_unique<TKMPropertySet>();
    Set->Name = Name;
    Set->Kind = Kind;
    Project.Objects().PropertySets().push_back(std::move(Set));
  }
  template <class T> T& Add() { return static_cast<T&>(Project.AddAction(NewAction<T>())); }

  TKMProject Project;
};

TEST_F(AssemblyInfoPages, OptionsPageReadsWritesAndEnablesThePropertySet) {
  auto& Action = Add<TKMAssemblyInfoUpdaterAction>();
  Action.FSelection = {"/src/a/AssemblyInfo.cs", "/src/b/*.cs"};
  Action.FPropertySetForVersion = "Legacy";
  TKMPageDriver<TAssemblyInfoUpdaterFrame> Driver(Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Options");
  EXPECT_EQ(Page.cmbVersionPropertySet.Items().ToStringArray(), (Lines{"Numbers", "Legacy"}));
  EXPECT_EQ(Page.cmbVersionPropertySet.Text(), "Legacy");
  EXPECT_EQ(Page.memFiles.Lines().ToStringArray(), Action.FSelection);
  EXPECT_TRUE(Page.chkBackupFiles.Checked());
  // Neither version box: the property set cannot be chosen.
  EXPECT_FALSE(Page.cmbVersionPropertySet.Enabled());
  Page.chkAssemblyFileVersion.UserClick();
  EXPECT_TRUE(Page.cmbVersionPropertySet.Enabled());
  Page.chkAssemblyVersion.UserClick();
  Page.chkAssemblyFileVersion.UserClick();
  EXPECT_TRUE(Page.cmbVersionPropertySet.Enabled());
  Page.chkAssemblyVersion.UserClick();
  EXPECT_FALSE(Page.cmbVersionPropertySet.Enabled());
  Page.chkAssemblyVersion.UserClick();
  Page.cmbVersionPropertySet.UserSelect("Numbers");

  Page.memFiles.UserType("a.cs\r\n\r\nb.vb\r\n");
  Page.chkBackupFiles.UserClick();
  Page.chkRecurse.UserClick();
  Page.chkUpdateOnly.UserClick();
  Page.chkFullyQualify.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FSelection, (Lines{"a.cs", "b.vb"}));
  EXPECT_FALSE(Action.FBackupFiles);
  EXPECT_TRUE(Action.FRecurse && Action.FUpdateOnly && Action.FFullyQualifyPropSet && Action.FUpdateAssemblyVersion);
  EXPECT_FALSE(Action.FUpdateAssemblyFileVersion);
  EXPECT_EQ(Action.FPropertySetForVersion, "Numbers");
}

TEST_F(AssemblyInfoPages, AnUnlistedPropertySetIsSavedAsEmpty) {
  auto& Action = Add<TKMAssemblyInfoUpdaterAction>();
  Action.FUpdateAssemblyVersion = true;
  Action.FPropertySetForVersion = "Gone";
  TKMPageDriver<TAssemblyInfoUpdaterFrame> Driver(Action);
  EXPECT_TRUE(Driver.Page().cmbVersionPropertySet.Enabled());
  EXPECT_EQ(Driver.Page().cmbVersionPropertySet.ItemIndex(), -1);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FPropertySetForVersion, "");
}

TEST_F(AssemblyInfoPages, AddFileStartsInTheFolderOfTheLastLine) {
  auto& Action = Add<TKMAssemblyInfoUpdaterAction>();
  TKMPageDriver<TAssemblyInfoUpdaterFrame> Driver(Action);
  auto& Page = Driver.Page();
  std::vector<std::string> Starts;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Starts.push_back(D.InitialDir());
    EXPECT_EQ(D.Title(), "Select File");
    EXPECT_EQ(D.Filter(), AssemblyInfoFilter);
    D.SetFileName("/src/a/AssemblyInfo.cs");
    return true;
  });
  ASSERT_TRUE(Page.btnAddFile.UserClick());
  Page.memFiles.Lines().Add("/src/b/Other.cs");
  ASSERT_TRUE(Page.btnAddFile.UserClick());
  EXPECT_EQ(Starts, (Lines{"", "/src/b"}));
  EXPECT_EQ(Page.memFiles.Lines().ToStringArray(),
            (Lines{"/src/a/AssemblyInfo.cs", "/src/b/Other.cs", "/src/a/AssemblyInfo.cs"}));
}

TEST_F(AssemblyInfoPages, AttributesPageEditsValuesInTheTextEditorAndDropsBlankKeys) {
  auto& Action = Add<TKMAssemblyInfoUpdaterAction>();
  {
    TKMPageDriver<TAssemblyInfoUpdaterEntriesFrame> Driver(Action);
    auto& Grid = Driver.Page().AttributeList;
    EXPECT_EQ(Driver.Page().PageName(), "Attributes");
    EXPECT_EQ(Grid.TitleCaption(0) + "|" + Grid.TitleCaption(1), "Attribute|Value");
    EXPECT_EQ(Grid.RowCount(), 2);
    EXPECT_EQ(Grid.GetEditStyle(1, 1), esEllipsis);
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action.FAttributes, Lines{});
  }
  Action.FAttributes = {"AssemblyTitle=App", "AssemblyCompany=Old Co"};
  TKMPageDriver<TAssemblyInfoUpdaterEntriesFrame> Driver(Action);
  auto& Page = Driver.Page();
  auto& Grid = Page.AttributeList;
  EXPECT_EQ(Grid.GetEditStyle(1, 2), esEllipsis);
  auto Editor = SetModalHandler<TKMTextFieldEditor>([](TKMTextFieldEditor& E) {
    EXPECT_EQ(E.memText.Text(), "Old Co");
    E.memText.UserType("New Co");
    E.btnOK.UserClick();
  });
  ASSERT_TRUE(Grid.UserClickEditButton(1, 2));
  EXPECT_EQ(Grid.Cells(1, 2), "New Co");
  Driver.Idle();
  ASSERT_TRUE(Page.Commands.btnAdd.UserClick());
  EXPECT_EQ(Grid.GetEditStyle(1, 3), esSimple);  // until the page is read again
  ASSERT_TRUE(Grid.UserEditCell(0, 3, "   "));
  ASSERT_TRUE(Grid.UserEditCell(1, 3, "kept?"));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FAttributes, (Lines{"AssemblyTitle=App", "AssemblyCompany=New Co"}));
}

TEST_F(AssemblyInfoPages, PropertySetPageListsTheAssemblyKindsAndBrowsesFromTheTypedFile) {
  auto& Action = Add<TAssemblyInfoToPropSetAction>();
  Action.FPropertySetName = "Assembly";
  Action.FAssemblyInfoPath = "%SRC%/AssemblyInfo.cs";
  Action.FFailNoProperties = false;
  TKMPageDriver<TAssemblyInfoToPropSetFrame> Driver(Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "PropertySet from AssemblyInfo");
  EXPECT_EQ(Page.cbPropertySet.Items().ToStringArray(), (Lines{"Info", "Assembly"}));
  EXPECT_EQ(Page.cbPropertySet.Text(), "Assembly");
  EXPECT_EQ(Page.txtAssemblyInfoFile.Text(), "%SRC%/AssemblyInfo.cs");
  EXPECT_TRUE(Page.chkFailIncompleteVersion.Checked());
  EXPECT_FALSE(Page.chkFailNoProperties.Checked());

  std::string Start;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Start = D.FileName();
    EXPECT_EQ(D.Filter(), AssemblyInfoFilter);
    D.SetFileName("/src/Properties/AssemblyInfo.vb");
    return true;
  });
  ASSERT_TRUE(Page.txtAssemblyInfoFile.UserClickButton());
  EXPECT_EQ(Start, "%SRC%/AssemblyInfo.cs");
  Page.cbPropertySet.UserSelect("Info");
  Page.chkFailIncompleteVersion.UserClick();
  Page.chkFailNoProperties.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FPropertySetName, "Info");
  EXPECT_EQ(Action.FAssemblyInfoPath, "/src/Properties/AssemblyInfo.vb");
  EXPECT_FALSE(Action.FFailIncompleteVersion);
  EXPECT_TRUE(Action.FFailNoProperties);
}

} // namespace
