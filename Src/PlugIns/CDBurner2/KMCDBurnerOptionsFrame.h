#pragma once
// The "CD/DVD Burning" option page: the burner aliases of this machine, the
// debug-capture setting and the default maximum image size.

#include "KMActionPage.h"
#include "KMCDBurnerOptions.h"

class TCDOptionsFrame : public TKMOptionPage<TKMCDOptions> {
public:
  TCDOptionsFrame();
  std::string GetPageName() const override { return "CD/DVD Burning"; }

  TLabel lblHeading{this, "lblHeading"};
  TLabel lblAliases{this, "lblAliases"};
  TListBox lbAliases{this, "lbAliases"};
  TSpeedButton btnAddAlias{this, "btnAddAlias"};
  TSpeedButton btnEditAlias{this, "btnEditAlias"};
  TSpeedButton btnDeleteAlias{this, "btnDeleteAlias"};
  TCheckBox chkCaptureAllDebugMsgs{this, "chkCaptureAllDebugMsgs"};
  TLabel lblDefaultMaxImageSize{this, "lblDefaultMaxImageSize"};
  TSpinEdit spinDefaultMaxImageSize{this, "spinDefaultMaxImageSize"};
  TLabel lblMB{this, "lblMB"};

private:
  void UpdateButtons();
  void AddAlias();
  void EditAlias();
  void DeleteAlias();
};
