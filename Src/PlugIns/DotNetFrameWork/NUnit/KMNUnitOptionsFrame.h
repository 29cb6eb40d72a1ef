#pragma once
// The option page of the NUnit settings: where the console runners lie.

#include <string>

#include "KMActionPage.h"
#include "KMNUnitOptions.h"

class TNUnitOptionsFrame : public TKMOptionPage<TKMNUnitOptions> {
public:
  TNUnitOptionsFrame();
  std::string GetPageName() const override { return {}; }

  TLabel lblLocation{this, "lblLocation"};
  TLabel lblNUnit26{this, "lblNUnit26"};
  TButtonEdit btnedtNUnit26Location{this, "btnedtNUnit26Location"};
  TLabel lblNUnit30{this, "lblNUnit30"};
  TButtonEdit btnedtNUnit30Location{this, "btnedtNUnit30Location"};
};
