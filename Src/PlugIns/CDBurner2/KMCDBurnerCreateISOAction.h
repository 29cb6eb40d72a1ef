#pragma once
// Writes an ISO image file of a burn list or a file set; uses no recorder.

#include "KMCDBurnerImageAction.h"
#include "Orlix.IMAPI2.Utils.h"

class TKMCDCreateISOAction : public TKMCDBurnerImageAction {
  KM_DECLARE_ACTION(TKMCDCreateISOAction, "action.iso.create")

  TKMCDCreateISOAction();

  std::string GetActionName() const override { return "Create ISO Image"; }
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FISOFile + " ]"; }
  int GetHelpTopicID() const override { return 2140; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CreateISO.html"; }
  void DefineProperties(TKMPropertyList& P) const override;
  std::vector<std::string> GetHiddenProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  std::vector<std::string> GetHelpProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FISOFile;
  int FMaxImageSize = 640;

protected:
  bool UseDrive() override { return false; }
  bool DoAction() override;

private:
  bool WriteImage(const std::string& ISOFile);
  bool CopyBlocks(IStream& Image, IStream& Output);
};
