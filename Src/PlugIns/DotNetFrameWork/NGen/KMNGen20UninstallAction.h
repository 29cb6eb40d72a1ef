#pragma once

#include "KMNGen20BaseAction.h"

// Removes the native image of an assembly: "ngen uninstall".
class TKMNGen20UninstallAction : public TKMNGen20BaseAction {
  KM_DECLARE_ACTION(TKMNGen20UninstallAction, "action.dotnet.ngen.uninstall")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "NGen 2.0 Uninstall Native Image"; }
  int GetHelpTopicID() const override { return 5130; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetNGenUninstall.html"; }
  std::string GetFormattedDescription() const override { return AssemblyDescription(); }
  std::string GetNGenCommand() const override { return "uninstall"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};
