#pragma once

#include <string>

#include "KMDotNetAction.h"

// What regsvcs.exe does with the COM+ application.
enum TSvcCreateMode : int { raFindCreate, raFindExpect, raCreate, raUninstall };

// Registers (or unregisters) the serviced components of an assembly with regsvcs.exe.
class TRegsvcsAction : public TKMDotNetAction {
  KM_DECLARE_ACTION(TRegsvcsAction, "action.dotnet.regsvcs.execute")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Serviced Components Installation Tool  [REGSVCS]"; }
  int GetHelpTopicID() const override { return 6740; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\Regsvcs.html"; }
  std::string GetFormattedDescription() const override;
  TKMDotNetToolType GetDotNetToolType() const override { return dttFramework; }
  std::string GetDotNetTool() const override { return "regsvcs.exe"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FAssemblyFile;
  bool FUseExistingTypeLibrary = false;
  TSvcCreateMode FCreateMode = raFindCreate;
  bool FComponentsOnly = false;
  std::string FAppName;
  std::string FAppRootDir;
  std::string FPartitionName;
  bool FQuietMode = false;
  std::string FTlbFileName;
  bool FNoReconfigure = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  std::string GetStartingDir(const std::string& Executable) override;
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;

private:
  bool AddOptional(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& Caption,
                   const std::string& Value) {
    return AddExpandedArgument(Builder, Switch, Caption, Value, TQuoteMode::Always);
  }
  bool AddApplicationSettings(ICommandLineBuilder& Builder);
};
