#pragma once

#include "KMDotNetAction.h"

// Base of the assembly linker actions: al.exe from the framework folder, or
// from the SDK folder when the framework lacks it.
class TALBaseAction : public TKMDotNetAction {
public:
  void AfterConstruction() override;
  TKMDotNetToolType GetDotNetToolType() const override { return dttFrameworkWithSDKFallback; }
  std::string GetDotNetTool() const override { return "al.exe"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

// al.exe with a free option text, in a chosen working folder.
class TALGenericAL : public TALBaseAction {
  KM_DECLARE_ACTION(TALGenericAL, "action.dotnet.al")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Run AL.EXE"; }
  int GetHelpTopicID() const override { return 2750; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetAL.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FOptions;
  std::string FStartDir;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  std::string GetStartingDir(const std::string& Executable) override;
};
