#pragma once
// The "NAnt" option page: where nant.exe lies.

#include <string>

#include "KMActionPage.h"
#include "KMNAntOptions.h"

class TNAntOptionsFrame : public TKMOptionPage<TKMNAntOptions> {
public:
  TNAntOptionsFrame();
  std::string GetPageName() const override { return "NAnt"; }

  TLabel lblLocation{this, "lblLocation"};
  TButtonEdit txtLocation{this, "txtLocation"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};
