#pragma once

#include <string>

#include "KMDotNetAction.h"

// Base of the actions that run Aspnet_regiis.exe.
class TASPIISRegBaseAction : public TKMDotNetAction {
  KM_DECLARE_CLASS(TASPIISRegBaseAction)
  TKMDotNetToolType GetDotNetToolType() const override { return dttFramework; }
  std::string GetDotNetTool() const override { return "Aspnet_regiis.exe"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

// Runs Aspnet_regiis.exe with a free-text option line. Error output or the
// tool's usage text fails the run even when the exit code is 0.
class TASPIISRegGeneric : public TASPIISRegBaseAction {
  KM_DECLARE_ACTION(TASPIISRegGeneric, "action.dotnet.aspnet.iis")
  TASPIISRegGeneric();
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "ASP.Net IIS Registration"; }
  int GetHelpTopicID() const override { return 2760; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetASPIISReg.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FOptions;
  std::string FStartDir;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool InterpretResult(int ExitCode) override;
  void OnStdOutData(IProcess& Process, std::string_view Data) override;
  void OnStdErrData(IProcess& Process, std::string_view Data) override;

private:
  // False once the tool wrote error output or its usage text.
  bool FOutputOk = true;
  // Standard output since the last line end: a marker split between two
  // chunks is found once its second part arrives.
  std::string FOutputLine;
};
