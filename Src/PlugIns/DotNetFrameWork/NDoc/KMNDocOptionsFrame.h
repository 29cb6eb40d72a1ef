#pragma once
// The option page of the NDoc settings: where the console programs of NDoc
// 1.2 and 1.3 lie and which version is the default.

#include <string>

#include "KMActionPage.h"
#include "KMNDocOptions.h"

class TNDocOptionsFrame : public TKMOptionPage<TKMNDocOptions> {
public:
  TNDocOptionsFrame();
  std::string GetPageName() const override { return "NDoc"; }

  TLabel lblLocationHeading{this, "lblLocationHeading"};
  TLabel lblNDoc12{this, "lblNDoc12"};
  TButtonEdit txtLocation{this, "txtLocation"};
  TLabel lblNDoc13{this, "lblNDoc13"};
  TButtonEdit txtNDoc13Location{this, "txtNDoc13Location"};
  TLabel lblVersionHeading{this, "lblVersionHeading"};
  TRadioButton rbNDoc12{this, "rbNDoc12"};
  TRadioButton rbNDoc13{this, "rbNDoc13"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};
