#pragma once
// Burns an existing ISO image file to the disc of the recorder that the
// burner alias names.

#include <atomic>

#include "KMCDBurnerBaseAction.h"
#include "Orlix.IMAPI2.Utils.h"

class TKMCDBurnISOAction : public TKMCDBurnerBaseAction {
  KM_DECLARE_ACTION(TKMCDBurnISOAction, "action.burner.burniso")

  std::string GetActionName() const override { return "Burn ISO Image"; }
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2150; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\BurnISO.html"; }
  void DefineProperties(TKMPropertyList& P) const override;
  std::vector<std::string> GetReadOnlyProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  std::vector<std::string> GetHelpProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  void TerminateAction() override;

  std::string FISOFile;
  TIMAPI2BurnVerificationLevel FBurnVerificationLevel = TIMAPI2BurnVerificationLevel::None;

protected:
  bool DoAction() override;

private:
  std::atomic<bool> FAborting{false};
};
