#include <gmock/gmock.h>

#include "KMFileDependencyAction.h"
#include "KMFileDependencyDateFrame.h"
#include "KMFileDependencyFrame.h"
#include "KMPageHost.h"
#include "MiscTestSupport.h"

namespace {

using ::testing::ElementsAre;

class FileDependencyPageTest : public TMiscFixture {
protected:
  TFileDependencyAction& Action() {
    if (!FAction) FAction = &Add<TFileDependencyAction>("dep");
    return *FAction;
  }
  // Answers the next file dialogs with Chosen and records what they asked.
  TModalHandlerScope AnswerFileDialog(const std::string& Chosen) {
    return SetModalHandler<TOpenDialog>([this, Chosen](TOpenDialog& D) {
      Asked.push_back(D.Title() + "|" + D.Filter() + "|" + D.FileName());
      D.SetFileName(Chosen);
      return true;
    });
  }
  std::vector<std::string> Asked;

private:
  TFileDependencyAction* FAction = nullptr;
};

// ------------------------------------------------------------ files page

TEST_F(FileDependencyPageTest, FilesPageReadsAndWritesEveryControl) {
  auto& A = Action();
  A.FFileNames = "a.txt\r\nsrc";
  A.FFail = true;
  A.FRecurseFolders = true;
  A.FLogMatches = false;
  TKMPageDriver<TDependencyFileFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Files to check");
  EXPECT_EQ(Page.txtFileNames.Text(), "a.txt\r\nsrc");
  EXPECT_TRUE(Page.rbFail.Checked());
  EXPECT_FALSE(Page.RadioButton2.Checked());
  EXPECT_TRUE(Page.cbRecurse.Checked());
  EXPECT_FALSE(Page.cbLog.Checked());
  EXPECT_FALSE(Page.cbFailIfNonExistent.Checked());

  Page.txtFileNames.UserType("b.txt");
  Page.RadioButton2.UserClick();
  Page.cbRecurse.UserClick();
  Page.cbLog.UserClick();
  Page.cbFailIfNonExistent.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FFileNames, "b.txt");
  EXPECT_FALSE(A.FFail);
  EXPECT_FALSE(A.FRecurseFolders);
  EXPECT_TRUE(A.FLogMatches);
  EXPECT_TRUE(A.FFailIfFilesNonExistent);
}

TEST_F(FileDependencyPageTest, AddedFilesStartOnANewLine) {
  TKMPageDriver<TDependencyFileFrame> Driver(Action());
  auto& Page = Driver.Page();
  EXPECT_TRUE(Page.RadioButton2.Checked());
  const struct {
    std::string Before, After;
  } Cases[] = {
      {"", "/x/new.txt"},
      {"a.txt", "a.txt\r\n/x/new.txt"},
      {"a.txt\r\n", "a.txt\r\n/x/new.txt"},
  };
  auto Scope = AnswerFileDialog("/x/new.txt");
  for (const auto& C : Cases) {
    Page.txtFileNames.SetText(C.Before);
    ASSERT_TRUE(Page.btnAddFile.UserClick());
    EXPECT_EQ(Page.txtFileNames.Text(), C.After);
  }
  EXPECT_EQ(Asked.front(), "Add New File|All Files (*.*)|*.*|");
}

// ------------------------------------------------------------- date page

TEST_F(FileDependencyPageTest, TheOldestModeReadsAndWritesBack) {
  auto& A = Action();
  A.FMatchMode = dmFileFolderOldest;
  A.FDateFileFolderPath = "bin/*.dll";
  A.FDateFolderRecurse = true;
  TKMPageDriver<TDependencyDateFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Date to compare");
  EXPECT_TRUE(Page.rbDateFileFolder.Checked());
  EXPECT_TRUE(Page.rbOldest.Checked());
  EXPECT_FALSE(Page.rbNewest.Checked());
  EXPECT_EQ(Page.txtFileFolder.Text(), "bin/*.dll");
  EXPECT_TRUE(Page.cbRecurse.Checked());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FMatchMode, dmFileFolderOldest);

  Page.rbNewest.UserClick();
  EXPECT_TRUE(Page.rbDateFileFolder.Checked());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FMatchMode, dmFileFolderNewest);
  TKMPageDriver<TDependencyDateFrame> Again(A);
  EXPECT_TRUE(Again.Page().rbNewest.Checked());
}

TEST_F(FileDependencyPageTest, TheModeButtonsEnableTheirControls) {
  TKMPageDriver<TDependencyDateFrame> Driver(Action());
  auto& Page = Driver.Page();
  const struct {
    TRadioButton TDependencyDateFrame::*Mode;
    TDateMatchMode Stored;
    bool Date, LastRun, FileFolder;
  } Cases[] = {
      {&TDependencyDateFrame::rbSpecificDate, dmStatic, true, false, false},
      {&TDependencyDateFrame::rbLastRun, dmLastRun, false, true, false},
      {&TDependencyDateFrame::rbDateFileFolder, dmFileFolderOldest, false, false, true},
  };
  for (const auto& C : Cases) {
    ASSERT_TRUE((Page.*C.Mode).UserClick());
    EXPECT_EQ(Page.edtSpecificDate.Enabled(), C.Date);
    EXPECT_EQ(Page.edtSpecificTime.Enabled(), C.Date);
    EXPECT_EQ(Page.lblLastExecute.Enabled(), C.LastRun);
    EXPECT_EQ(Page.btnResetLastExecute.Enabled(), C.LastRun);
    EXPECT_EQ(Page.btnSetLastExecuteNow.Enabled(), C.LastRun);
    for (TControl* Control : std::initializer_list<TControl*>{&Page.txtFileFolder, &Page.rbNewest, &Page.rbOldest,
                                                              &Page.cbRecurse})
      EXPECT_EQ(Control->Enabled(), C.FileFolder) << Control->Name();
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action().FMatchMode, C.Stored);
  }
}

TEST_F(FileDependencyPageTest, TheStaticDateTakesTheDayAndTheTimeOfItsTwoEdits) {
  auto& A = Action();
  A.SetStaticDate(EncodeDateTime(2021, 7, 9, 8, 15, 0, 0));
  A.FMatchMode = dmStatic;
  TKMPageDriver<TDependencyDateFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.edtSpecificDate.Text(), "2021-07-09");
  EXPECT_EQ(Page.edtSpecificTime.Text(), "08:15:00");
  ASSERT_TRUE(Page.edtSpecificDate.UserType("2024-03-03"));
  // The time edit carries a date of its own, which does not count.
  ASSERT_TRUE(Page.edtSpecificTime.UserSetDateTime(EncodeDateTime(1999, 12, 31, 14, 30, 0, 0)));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(DateTimeToStr(A.GetStaticDate()), "2024-03-03 14:30:00");
}

TEST_F(FileDependencyPageTest, ResetStoresTheEpochAndTheNextRunComparesWithIt) {
  auto& A = Action();
  A.FFileNames = FileAt("a.txt", EncodeDate(2010, 1, 1));
  A.SetLastRunDateTime(Now());
  TKMPageDriver<TDependencyDateFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_TRUE(Page.rbLastRun.Checked());
  EXPECT_EQ(Page.lblLastExecute.Caption(), "(Currently " + DateTimeToStr(A.GetLastRunDateTime()) + ")");
  ASSERT_TRUE(Page.btnResetLastExecute.UserClick());
  EXPECT_EQ(Page.lblLastExecute.Caption(), "(Currently 2005-01-01)");
  EXPECT_NE(A.GetLastRunDateTime(), DateEpoch);  // only writing the page changes the project
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Project.ValueStore().GetValue("dep", "LastRun", ""), "38353");
  A.FFail = true;
  EXPECT_TRUE(A.Run());
  EXPECT_TRUE(Logged("Comparing file dates to last run : 2005-01-01"));

  const TDateTime Before = Now();
  ASSERT_TRUE(Page.btnSetLastExecuteNow.UserClick());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_GE(A.GetLastRunDateTime(), Before);
}

TEST_F(FileDependencyPageTest, ToleranceOverrideAndNotFoundOptions) {
  Project.Variables().Set("Force", "true");
  Project.Variables().Set("Other", "false");
  auto& A = Action();
  A.FAllowTolerance = true;
  A.FToleranceLength = 1;
  A.FAllowOverride = true;
  A.FOverrideVariable = "Force";
  TKMPageDriver<TDependencyDateFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_TRUE(Page.cbTolerance.Checked());
  EXPECT_EQ(Page.edtToleranceLength.Value(), 1);
  EXPECT_EQ(Page.lblTolerances.Caption(), "minute after the specified date");
  EXPECT_TRUE(Page.cbOverride.Checked());
  EXPECT_THAT(Page.cmbVariables.Items().ToStringArray(), ElementsAre("", "Force", "Other"));
  EXPECT_EQ(Page.cmbVariables.Text(), "Force");
  EXPECT_FALSE(Page.cbFileNotFound.Checked());

  ASSERT_TRUE(Page.edtToleranceLength.UserType("250"));
  EXPECT_EQ(Page.edtToleranceLength.Value(), 100);
  EXPECT_EQ(Page.lblTolerances.Caption(), "minutes after the specified date");
  Page.cbTolerance.UserClick();
  Page.cbOverride.UserClick();
  Page.cmbVariables.UserSelect("Other");
  Page.cbFileNotFound.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_FALSE(A.FAllowTolerance);
  EXPECT_EQ(A.FToleranceLength, 100);
  EXPECT_FALSE(A.FAllowOverride);
  EXPECT_EQ(A.FOverrideVariable, "Other");
  EXPECT_TRUE(A.FExecuteOnFileNotFound);

  Page.cmbVariables.UserSelect(0);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FOverrideVariable, "");
}

// A variable the project no longer defines stays selected and stored.
TEST_F(FileDependencyPageTest, AnOverrideVariableMissingFromTheProjectIsKept) {
  Project.Variables().Set("Force", "true");
  auto& A = Action();
  A.FOverrideVariable = "Gone";
  TKMPageDriver<TDependencyDateFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.cmbVariables.Text(), "Gone");
  EXPECT_EQ(Page.cmbVariables.Hint(), "Gone is not a variable of this project");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FOverrideVariable, "Gone");
}

TEST_F(FileDependencyPageTest, TheComparisonFileBrowserReplacesTheText) {
  auto& A = Action();
  A.FMatchMode = dmFileFolderNewest;
  A.FDateFileFolderPath = "/in/old.dll";
  TKMPageDriver<TDependencyDateFrame> Driver(A);
  auto Scope = AnswerFileDialog("/out/new.dll");
  ASSERT_TRUE(Driver.Page().txtFileFolder.UserClickButton());
  EXPECT_THAT(Asked, ElementsAre("Select File for date comparison|All Files (*.*)|*.*|/in/old.dll"));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FDateFileFolderPath, "/out/new.dll");
}

} // namespace
