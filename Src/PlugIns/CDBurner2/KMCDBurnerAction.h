#pragma once
// Burns files (a burn list or a file set) to the disc of the recorder that
// the burner alias names.

#include <cstdint>

#include "KMCDBurnerImageAction.h"
#include "Orlix.IMAPI2.Utils.h"

class TKMCDBurnCDAction : public TKMCDBurnerImageAction {
  KM_DECLARE_ACTION(TKMCDBurnCDAction, "action.burner.burn")

  TKMCDBurnCDAction();

  std::string GetActionName() const override { return "Burn CD/DVD"; }
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2130; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\BurnCD.html"; }
  void DefineProperties(TKMPropertyList& P) const override;
  std::vector<std::string> GetHiddenProperties() const override;
  std::vector<std::string> GetReadOnlyProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  std::vector<std::string> GetHelpProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  bool FImportSession = false;
  std::int64_t FMaxImageSize = 640;
  TIMAPI2BurnVerificationLevel FBurnVerificationLevel = TIMAPI2BurnVerificationLevel::None;

protected:
  bool DoAction() override;
};

// The property texts the burn and ISO-creation actions share.
extern const char* const JolietHelpText;
extern const char* const FailIfFilesMissingHelpText;
extern const char* const ReportFilesAddedHelpText;
extern const char* const FailIfBigImageHelpText;
extern const char* const MaxImageSizeHelpText;
