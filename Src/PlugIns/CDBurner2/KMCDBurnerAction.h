#pragma once
// Burns files (a burn list or a file set) to the disc of the recorder that
// the burner alias names.

#include <cstdint>

#include "KMCDBurnerBaseAction.h"
#include "Orlix.IMAPI2.Utils.h"

class TKMCDBurnCDAction : public TKMCDBurnerBaseAction {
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
  void TerminateAction() override;

  std::string FVolumeLabel;
  bool FImportSession = false;
  bool FFailIfFilesMissing = true;
  bool FReportFilesAdded = false;
  bool FFailIfBigImage = false;
  std::int64_t FMaxImageSize = 640;
  bool FUseFileSet = false;
  std::string FFileSetName;
  bool FIncludeHiddenFiles = true;
  std::string FBootImage;
  TIMAPI2BurnVerificationLevel FBurnVerificationLevel = TIMAPI2BurnVerificationLevel::None;
  bool FPreserveFileDateTime = false;

protected:
  bool DoAction() override;

private:
  bool BuildImage(const std::string& VolumeLabel, const std::string& BootImage);

  TCreateFileSystemParams FParams;
};

// The property texts the burn and ISO-creation actions share.
extern const char* const JolietHelpText;
extern const char* const FailIfFilesMissingHelpText;
extern const char* const ReportFilesAddedHelpText;
extern const char* const FailIfBigImageHelpText;
extern const char* const MaxImageSizeHelpText;
