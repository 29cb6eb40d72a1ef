#pragma once
// The "Burn CD/DVD" page of the burn action.

#include "KMActionPage.h"
#include "KMCDBurnerAction.h"

class TBurnCDFrame : public TKMActionPage<TKMCDBurnCDAction> {
public:
  TBurnCDFrame();
  std::string PageName() const override { return "Burn CD/DVD"; }

  TLabel lblBurnTo{this, "lblBurnTo"};
  TLabel lblBurner{this, "lblBurner"};
  TComboBox cbBurner{this, "cbBurner"};
  TLabel lblBurnerNote{this, "lblBurnerNote"};
  TLabel lblVolumeLabel{this, "lblVolumeLabel"};
  TEdit txtVolumeLabel{this, "txtVolumeLabel"};
  TLabel lblBurnOptions{this, "lblBurnOptions"};
  TCheckBox chkJoliet{this, "chkJoliet"};
  TCheckBox chkUDF{this, "chkUDF"};
  TCheckBox chkCloseDisc{this, "chkCloseDisc"};
  TCheckBox chkTestWrite{this, "chkTestWrite"};
  TCheckBox chkEjectAfterWrite{this, "chkEjectAfterWrite"};
  TLabel lblSessionImport{this, "lblSessionImport"};
  TRadioButton rbImport{this, "rbImport"};
  TRadioButton rbNoImport{this, "rbNoImport"};
  TLabel lblBootImage{this, "lblBootImage"};
  TButtonEdit txtBootImage{this, "txtBootImage"};
  TCheckBox chkFailIfTooBig{this, "chkFailIfTooBig"};
  TSpinEdit spinMaxImageSize{this, "spinMaxImageSize"};
  TLabel lblMB{this, "lblMB"};
  TLabel lblBurnVerification{this, "lblBurnVerification"};
  TComboBox cboBurnVerification{this, "cboBurnVerification"};
  TCheckBox chkPreserveDateTime{this, "chkPreserveDateTime"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};
