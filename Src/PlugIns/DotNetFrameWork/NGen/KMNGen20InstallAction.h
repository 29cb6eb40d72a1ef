#pragma once

#include "KMNGen20BaseAction.h"

// Installs the native image of an assembly: "ngen install".
class TKMNGen20InstallAction : public TKMNGen20BaseAction {
  KM_DECLARE_ACTION(TKMNGen20InstallAction, "action.dotnet.ngen.install")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "NGen 2.0 Install Native Image"; }
  int GetHelpTopicID() const override { return 5120; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetNGenInstall.html"; }
  std::string GetFormattedDescription() const override { return AssemblyDescription(); }
  std::string GetNGenCommand() const override { return "install"; }

  // 1 highest, 3 lowest.
  int FQueuePriority = 3;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};
