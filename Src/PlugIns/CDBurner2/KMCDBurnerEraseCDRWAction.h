#pragma once
// Erases a rewritable disc in the recorder the burner alias names, quickly
// or fully. The erase cannot be interrupted.

#include "KMCDBurnerBaseAction.h"

class TKMCDEraseCDRWAction : public TKMCDBurnerBaseAction {
  KM_DECLARE_ACTION(TKMCDEraseCDRWAction, "action.cd-dvd.erase")

  TKMCDEraseCDRWAction();

  std::string GetActionName() const override { return "Erase CD/DVD RW disc"; }
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FCDBurner + " ]"; }
  int GetHelpTopicID() const override { return 2170; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\EraseCDRW.html"; }
  void DefineProperties(TKMPropertyList& P) const override;
  std::vector<std::string> GetReadOnlyProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  std::vector<std::string> GetHelpProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  void TerminateAction() override;

  bool FQuickErase = true;

protected:
  bool DoAction() override;

private:
  bool Erase(MsftDiscFormat2Erase& Format);
};
