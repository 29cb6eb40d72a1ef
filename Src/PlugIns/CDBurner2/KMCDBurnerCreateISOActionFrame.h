#pragma once
// The "Create ISO Image" page of the ISO-creation action.

#include "KMActionPage.h"
#include "KMCDBurnerCreateISOAction.h"

class TCreateISOFrame : public TKMActionPage<TKMCDCreateISOAction> {
public:
  TCreateISOFrame();
  std::string PageName() const override { return "Create ISO Image"; }

  TLabel lblISOOptions{this, "lblISOOptions"};
  TLabel lblFilename{this, "lblFilename"};
  TButtonEdit edtFilename{this, "edtFilename"};
  TLabel lblVolumeLabel{this, "lblVolumeLabel"};
  TEdit edtVolumeLabel{this, "edtVolumeLabel"};
  TCheckBox chkJoliet{this, "chkJoliet"};
  TCheckBox chkUDF{this, "chkUDF"};
  TCheckBox chkFailIfTooBig{this, "chkFailIfTooBig"};
  TSpinEdit spinMaxImageSize{this, "spinMaxImageSize"};
  TLabel lblMB{this, "lblMB"};
  TLabel lblBootImage{this, "lblBootImage"};
  TButtonEdit txtBootImage{this, "txtBootImage"};
  TCheckBox chkPreserveDateTime{this, "chkPreserveDateTime"};
  TSaveDialog SaveDialog1{this, "SaveDialog1"};
};
