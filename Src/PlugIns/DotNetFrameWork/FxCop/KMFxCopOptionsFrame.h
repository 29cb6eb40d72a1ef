#pragma once
// The option page of the FxCop settings: where FxCopCmd.exe lies.

#include <string>

#include "KMActionPage.h"
#include "KMFxCopOptions.h"

class TFxCopOptionsFrame : public TKMOptionPage<TKMFxCopOptions> {
public:
  TFxCopOptionsFrame();
  std::string GetPageName() const override { return "FxCop"; }

  TLabel lblLocation{this, "lblLocation"};
  TButtonEdit txtLocation{this, "txtLocation"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};
