#pragma once
// The "Date to compare" page of the file dependency action.

#include "KMActionPage.h"
#include "KMFileDependencyAction.h"
#include "RtlDateTime.h"

class TDependencyDateFrame : public TKMActionPage<TFileDependencyAction> {
public:
  TDependencyDateFrame();
  std::string PageName() const override { return "Date to compare"; }

  TLabel lblDateToCompare{this, "lblDateToCompare"};
  TRadioButton rbSpecificDate{this, "rbSpecificDate"};
  TDateTimeEdit edtSpecificDate{this, "edtSpecificDate", dtkDate};
  TDateTimeEdit edtSpecificTime{this, "edtSpecificTime", dtkTime};
  TRadioButton rbLastRun{this, "rbLastRun"};
  TLabel lblLastExecute{this, "lblLastExecute"};
  TButton btnResetLastExecute{this, "btnResetLastExecute"};
  TButton btnSetLastExecuteNow{this, "btnSetLastExecuteNow"};
  TRadioButton rbDateFileFolder{this, "rbDateFileFolder"};
  TLabel lblWildcards{this, "lblWildcards"};
  TButtonEdit txtFileFolder{this, "txtFileFolder"};
  // Its own parent, so that its two choices do not uncheck the modes above.
  TPanel pnlOldestNewest{this, "pnlOldestNewest"};
  TRadioButton rbOldest{&pnlOldestNewest, "rbOldest"};
  TRadioButton rbNewest{&pnlOldestNewest, "rbNewest"};
  TCheckBox cbRecurse{this, "cbRecurse"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox cbTolerance{this, "cbTolerance"};
  TSpinEdit edtToleranceLength{this, "edtToleranceLength"};
  TLabel lblTolerances{this, "lblTolerances"};
  TCheckBox cbOverride{this, "cbOverride"};
  TVariableCombo cmbVariables{this, "cmbVariables"};
  TCheckBox cbFileNotFound{this, "cbFileNotFound"};

  TDateTime StoredLastRun() const { return FStoredLastRun; }

private:
  void ReadMatchMode(const TFileDependencyAction& Action);
  void WriteMatchMode(TFileDependencyAction& Action);
  void UpdateToleranceLabel();
  void UpdateLastRunLabel();
  void SetStoredLastRun(TDateTime Value);

  TDateTime FStoredLastRun = 0;
};
