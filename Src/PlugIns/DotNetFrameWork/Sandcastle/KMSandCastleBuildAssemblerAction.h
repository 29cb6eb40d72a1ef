#pragma once
// Runs Sandcastle's BuildAssembler: a build configuration over a manifest.

#include <string>

#include "KMAction.h"

class TKMSandCastleBuildAssemblerAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMSandCastleBuildAssemblerAction, "action.sandcastle.buildassembler")
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "SandCastle - BuildAssembler"; }
  int GetHelpTopicID() const override { return 7530; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\SandCastle-BuildAssembler.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FManifestFile;
  // Its folder is the working folder.
  std::string FConfigFile;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override { return ExitCode == 0; }
};
