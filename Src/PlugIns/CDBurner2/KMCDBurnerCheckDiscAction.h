#pragma once
// Runs up to eight steps against the recorder the burner alias names: eject,
// load, pause, or wait for a supported disc.

#include "KMCDBurnerBaseAction.h"

enum TCheckDiscActionType {
  cdatNothing,
  cdatEject,
  cdatLoad,
  cdatWait5sec,
  cdatWait10sec,
  cdatWait30sec,
  cdatWait60sec,
  cdatCheckDiscReady_Fail,
  cdatCheckDiscReady_NoFail
};

// What a step leaves the run to do next.
enum TWotToDoNext { wtStopWithError, wtDoNextSubAct, wtSkipRestWithSuccess };

class TKMCDCheckReadyAction : public TKMCDBurnerBaseAction {
  KM_DECLARE_ACTION(TKMCDCheckReadyAction, "action.burner.checkready")

  static constexpr int StepCount = 8;

  std::string GetActionName() const override { return "Check CD Ready"; }
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FCDBurner + " ]"; }
  int GetHelpTopicID() const override { return 2160; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CheckCDReady.html"; }
  void DefineProperties(TKMPropertyList& P) const override;
  std::vector<std::string> GetReadOnlyProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  std::vector<std::string> GetHelpProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  // Action1 to Action8.
  TCheckDiscActionType FActions[StepCount] = {};

protected:
  bool DoAction() override;

private:
  TWotToDoNext RunStep(TCheckDiscActionType Step);
  TWotToDoNext Wait(int Seconds);
  bool CheckIfReady(int Timeout);
};
