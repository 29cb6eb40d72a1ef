#pragma once
// The "Erase CD-RW" page of the erase action.

#include "KMActionPage.h"
#include "KMCDBurnerEraseCDRWAction.h"

class TEraseCDRWFrame : public TKMActionPage<TKMCDEraseCDRWAction> {
public:
  TEraseCDRWFrame();
  std::string PageName() const override { return "Erase CD-RW"; }

  TLabel lblErase{this, "lblErase"};
  TLabel lblBurner{this, "lblBurner"};
  TComboBox cbBurner{this, "cbBurner"};
  TLabel lblBurnerNote{this, "lblBurnerNote"};
  TCheckBox chkQuickErase{this, "chkQuickErase"};
};
