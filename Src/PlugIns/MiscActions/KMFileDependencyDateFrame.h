#pragma once
// The "Date to compare" page of the file dependency action.

#include "KMPages.h"
#include "RtlDateTime.h"
#include "Vcl.h"

class TDependencyDateFrame : public TFrame, public IPropertyPage {
public:
  TDependencyDateFrame();
  std::string PageName() const override { return "Date to compare"; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;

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
  void UpdateEnabled();
  void UpdateToleranceLabel();
  void UpdateLastRunLabel();
  void SetStoredLastRun(TDateTime Value);

  TDateTime FStoredLastRun = 0;
  IKMAction* FAction = nullptr;
};
