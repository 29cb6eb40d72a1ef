#include "KMFileDependencyDateFrame.h"

#include "KMFileDependencyAction.h"
#include "KMMiscFrameUtils.h"

namespace {

TFileDependencyAction& DependencyAction(IKMAction& Action) {
  return dynamic_cast<TFileDependencyAction&>(Action.AsAction());
}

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

  for (TRadioButton* Button : {&rbSpecificDate, &rbLastRun, &rbDateFileFolder, &rbOldest, &rbNewest})
    Button->OnClick = [this](TObject&) { UpdateEnabled(); };
  btnResetLastExecute.OnClick = [this](TObject&) { SetStoredLastRun(DateEpoch); };
  btnSetLastExecuteNow.OnClick = [this](TObject&) { SetStoredLastRun(Now()); };
  txtFileFolder.OnButtonClick = [this](TObject&) {
    BrowseFileInto(FAction, txtFileFolder, "All Files (*.*)|*.*", "Select File for date comparison");
  };
  edtToleranceLength.OnChange = [this](TObject&) { UpdateToleranceLabel(); };
}

void TDependencyDateFrame::ReadActionData(IKMAction& Action) {
  FAction = &Action;
  const TFileDependencyAction& A = DependencyAction(Action);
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
  FStoredLastRun = A.GetLastRunDateTime();
  txtFileFolder.SetText(A.FDateFileFolderPath);
  cbRecurse.SetChecked(A.FDateFolderRecurse);
  cbTolerance.SetChecked(A.FAllowTolerance);
  edtToleranceLength.SetValue(A.FToleranceLength);
  cbOverride.SetChecked(A.FAllowOverride);
  SelectStoredName(cmbVariables, A.FOverrideVariable, A.FOverrideVariable + " is not a variable of this project");
  cbFileNotFound.SetChecked(A.FExecuteOnFileNotFound);
  UpdateToleranceLabel();
  UpdateEnabled();
  UpdateLastRunLabel();
}

void TDependencyDateFrame::WriteActionData(IKMAction& Action) {
  TFileDependencyAction& A = DependencyAction(Action);
  if (rbSpecificDate.Checked())
    A.FMatchMode = dmStatic;
  else if (rbLastRun.Checked())
    A.FMatchMode = dmLastRun;
  else if (rbDateFileFolder.Checked())
    A.FMatchMode = rbOldest.Checked() ? dmFileFolderOldest : dmFileFolderNewest;
  A.SetStaticDate(CombineDateAndTime(edtSpecificDate.DateTime(), edtSpecificTime.DateTime()));
  A.SetLastRunDateTime(FStoredLastRun);
  A.FDateFileFolderPath = txtFileFolder.Text();
  A.FDateFolderRecurse = cbRecurse.Checked();
  A.FAllowTolerance = cbTolerance.Checked();
  A.FToleranceLength = edtToleranceLength.Value();
  A.FAllowOverride = cbOverride.Checked();
  A.FOverrideVariable = cmbVariables.Text();
  A.FExecuteOnFileNotFound = cbFileNotFound.Checked();
}

void TDependencyDateFrame::UpdateEnabled() {
  const bool Specific = rbSpecificDate.Checked();
  const bool LastRun = rbLastRun.Checked();
  const bool FileFolder = rbDateFileFolder.Checked();
  edtSpecificDate.SetEnabled(Specific);
  edtSpecificTime.SetEnabled(Specific);
  lblLastExecute.SetEnabled(LastRun);
  btnResetLastExecute.SetEnabled(LastRun);
  btnSetLastExecuteNow.SetEnabled(LastRun);
  txtFileFolder.SetEnabled(FileFolder);
  rbNewest.SetEnabled(FileFolder);
  rbOldest.SetEnabled(FileFolder);
  cbRecurse.SetEnabled(FileFolder);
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
