#pragma once
// Runs Sandcastle's MRefBuilder: reflects over assemblies (listed, or taken
// from a project file set) and writes a reflection data file.

#include <string>

#include "KMAction.h"
#include "RtlStringList.h"

class TKMSandCastleMRefBuilderAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMSandCastleMRefBuilderAction, "action.sandcastle.mrefbuilder")
  TKMSandCastleMRefBuilderAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "SandCastle - MRefBuilder"; }
  int GetHelpTopicID() const override { return 7520; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\SandCastle-MRefBuilder.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  bool FUseInputFileSet = false;
  std::string FInputFileSetName;
  TStringList FAssemblies;
  std::string FOutputFile;
  TStringList FDependencyAssemblies;
  bool FUseDependencyFileSet = false;
  std::string FDependencyFileSetName;
  bool FIncludeInternal = false;
  // Saved and edited; no switch is derived from it.
  bool FIncludeNamespace = true;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override { return ExitCode == 0; }
};
