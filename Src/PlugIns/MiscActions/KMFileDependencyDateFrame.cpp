#include "KMFileDependencyDateFrame.h"

namespace {

// The day of Date with the time of day of Time (a negative date counts its
// time backwards, as TDateTime does).
TDateTime CombineDateAndTime(TDateTime Date, TDateTime Time) {
  const TDateTime Day = DateOf(Date);
  const TDateTime Fraction = TimeOf(Time);
  return Day < 0 ? Day - Fraction : Day + Fraction;
}

} // namespace

TDependencyDateFrame::TDependencyDateFrame() {
  lblDateToCompare.SetCaption("Date to compare");
  rbSpecificDate.SetCaption("Use specific date:");
  rbLastRun.SetCaption("Use date and time that action was last executed");
  btnResetLastExecute.SetCaption("Reset");
  btnSetLastExecuteNow.SetCaption("Set to current date and time");
  rbDateFileFolder.SetCaption("Use date from file, filespec or directory:");
  lblWildcards.SetCaption("(Use wildcards - ie *.exe - to select multiple files)");
  rbOldest.SetCaption("Use date of oldest file from selection");
  rbNewest.SetCaption("Use date of newest file from selection");
  rbOldest.SetChecked(true);
  cbRecurse.SetCaption("Recurse into subdirectories");
  lblOptions.SetCaption("Options");
  cbTolerance.SetCaption("Ignore files/folders with dates less than");
  edtToleranceLength.SetMinValue(0);
  edtToleranceLength.SetMaxValue(100);
  edtToleranceLength.SetAllowKeyEdit(true);
  cbOverride.SetCaption("Override and always execute if variable is true:");
  cmbVariables.SetStyle(csDropDownList);
  cmbVariables.SetAddEmptyEntry(true);
  cbFileNotFound.SetCaption("Always execute if file(s) not found");

  btnResetLastExecute.OnClick = [this](TObject&) { SetStoredLastRun(DateEpoch); };
  btnSetLastExecuteNow.OnClick = [this](TObject&) { SetStoredLastRun(Now()); };
  edtToleranceLength.OnChange = [this](TObject&) { UpdateToleranceLabel(); };
  UpdateToleranceLabel();

  using A = TFileDependencyAction;
  Bindings({
      {[this](A& Action) { ReadMatchMode(Action); }, [this](A& Action) { WriteMatchMode(Action); }},
      Bind(txtFileFolder, &A::FDateFileFolderPath),
      Bind(cbRecurse, &A::FDateFolderRecurse),
      Bind(cbTolerance, &A::FAllowTolerance),
      Bind(edtToleranceLength, &A::FToleranceLength),
      Bind(cbOverride, &A::FAllowOverride),
      BindStoredName(cmbVariables, &A::FOverrideVariable, " is not a variable of this project"),
      Bind(cbFileNotFound, &A::FExecuteOnFileNotFound),
  });
  EnableWith(rbSpecificDate, {&edtSpecificDate, &edtSpecificTime});
  EnableWith(rbLastRun, {&lblLastExecute, &btnResetLastExecute, &btnSetLastExecuteNow});
  EnableWith(rbDateFileFolder, {&txtFileFolder, &rbNewest, &rbOldest, &cbRecurse});
  BrowseButton(txtFileFolder, TKMFileBrowse("All Files (*.*)|*.*", "Select File for date comparison").AsTyped());
}

// The mode, the specific date and time, and the kept last run.
void TDependencyDateFrame::ReadMatchMode(const TFileDependencyAction& A) {
  switch (A.FMatchMode) {
  case dmStatic:
    rbSpecificDate.SetChecked(true);
    break;
  case dmLastRun:
    rbLastRun.SetChecked(true);
    break;
  case dmFileFolderNewest:
  case dmFileFolderOldest:
    rbDateFileFolder.SetChecked(true);
    (A.FMatchMode == dmFileFolderNewest ? rbNewest : rbOldest).SetChecked(true);
    break;
  }
  edtSpecificDate.SetDateTime(A.GetStaticDate());
  edtSpecificTime.SetDateTime(A.GetStaticDate());
  SetStoredLastRun(A.GetLastRunDateTime());
}

void TDependencyDateFrame::WriteMatchMode(TFileDependencyAction& A) {
  if (rbSpecificDate.Checked())
    A.FMatchMode = dmStatic;
  else if (rbLastRun.Checked())
    A.FMatchMode = dmLastRun;
  else if (rbDateFileFolder.Checked())
    A.FMatchMode = rbOldest.Checked() ? dmFileFolderOldest : dmFileFolderNewest;
  A.SetStaticDate(CombineDateAndTime(edtSpecificDate.DateTime(), edtSpecificTime.DateTime()));
  A.SetLastRunDateTime(FStoredLastRun);
}

void TDependencyDateFrame::UpdateToleranceLabel() {
  lblTolerances.SetCaption(edtToleranceLength.Value() == 1 ? "minute after the specified date"
                                                           : "minutes after the specified date");
}

void TDependencyDateFrame::UpdateLastRunLabel() {
  lblLastExecute.SetCaption("(Currently " + DateTimeToStr(FStoredLastRun) + ")");
}

void TDependencyDateFrame::SetStoredLastRun(TDateTime Value) {
  FStoredLastRun = Value;
  UpdateLastRunLabel();
}
