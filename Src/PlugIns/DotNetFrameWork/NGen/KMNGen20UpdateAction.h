#pragma once

#include "KMNGen20BaseAction.h"

// Updates the native images of the machine: "ngen update".
class TKMNGen20UpdateAction : public TKMNGen20BaseAction {
  KM_DECLARE_ACTION(TKMNGen20UpdateAction, "action.dotnet.ngen.update")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "NGen 2.0 Update Native Images"; }
  int GetHelpTopicID() const override { return 5140; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetNGenUpdate.html"; }
  std::string GetNGenCommand() const override { return "update"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  std::string GetStartingDir(const std::string&) override { return {}; }
};
