#pragma once
// The "Check Disc" page of the check-ready action: the burner and eight steps.

#include <array>

#include "KMActionPage.h"
#include "KMCDBurnerCheckDiscAction.h"

class TCheckDiscFrame : public TKMActionPage<TKMCDCheckReadyAction> {
public:
  TCheckDiscFrame();
  std::string PageName() const override { return "Check Disc"; }

  TLabel lblHeading{this, "lblHeading"};
  TLabel lblBurner{this, "lblBurner"};
  TComboBox cbBurner{this, "cbBurner"};
  TLabel lblBurnerNote{this, "lblBurnerNote"};
  TLabel lblAction1{this, "lblAction1"};
  TComboBox cbAction1{this, "cbAction1"};
  TLabel lblAction2{this, "lblAction2"};
  TComboBox cbAction2{this, "cbAction2"};
  TLabel lblAction3{this, "lblAction3"};
  TComboBox cbAction3{this, "cbAction3"};
  TLabel lblAction4{this, "lblAction4"};
  TComboBox cbAction4{this, "cbAction4"};
  TLabel lblAction5{this, "lblAction5"};
  TComboBox cbAction5{this, "cbAction5"};
  TLabel lblAction6{this, "lblAction6"};
  TComboBox cbAction6{this, "cbAction6"};
  TLabel lblAction7{this, "lblAction7"};
  TComboBox cbAction7{this, "cbAction7"};
  TLabel lblAction8{this, "lblAction8"};
  TComboBox cbAction8{this, "cbAction8"};

  // cbAction1 to cbAction8.
  std::array<TComboBox*, TKMCDCheckReadyAction::StepCount> StepCombos();
};
