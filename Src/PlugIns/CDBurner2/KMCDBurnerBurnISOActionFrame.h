#pragma once
// The "Burn ISO Image" page of the ISO-burning action.

#include "KMActionPage.h"
#include "KMCDBurnerBurnISOAction.h"

class TBurnISOFrame : public TKMActionPage<TKMCDBurnISOAction> {
public:
  TBurnISOFrame();
  std::string PageName() const override { return "Burn ISO Image"; }

  TLabel lblBurnTo{this, "lblBurnTo"};
  TLabel lblBurner{this, "lblBurner"};
  TComboBox cbBurner{this, "cbBurner"};
  TLabel lblBurnerNote{this, "lblBurnerNote"};
  TLabel lblISOFile{this, "lblISOFile"};
  TLabel lblFilename{this, "lblFilename"};
  TButtonEdit edtFilename{this, "edtFilename"};
  TCheckBox chkCloseDisc{this, "chkCloseDisc"};
  TCheckBox chkTestWrite{this, "chkTestWrite"};
  TCheckBox chkEjectAfterWrite{this, "chkEjectAfterWrite"};
  TLabel lblBurnVerification{this, "lblBurnVerification"};
  TComboBox cboBurnVerification{this, "cboBurnVerification"};
};
