#pragma once

#include "KMDotNetAction.h"

// Base of the global assembly cache actions: gacutil.exe, the force switch
// and the reference-counting triple.
class TKMGACAction : public TKMDotNetAction {
public:
  TKMGACAction();
  void AfterConstruction() override;
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "GAC Util"; }
  TKMDotNetToolType GetDotNetToolType() const override { return dttSDK; }
  std::string GetDotNetTool() const override { return "gacutil.exe"; }

  std::string FAssemblyName;
  std::string FAssemblyPath;
  std::string FAssemblyListFile;
  bool FUseListFile = false;
  bool FForce = false;
  bool FReferenceCount = false;
  std::string FRefScheme;
  std::string FRefID;
  std::string FRefDescription;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  // Adds the expanded path under Switch; false when it cannot be expanded.
  bool AddPath(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& Caption,
               const std::string& Value) {
    return AddExpandedArgument(Builder, Switch, Caption, Value, TQuoteMode::WhenNeeded, TWhenEmpty::AddSwitch);
  }
};

class TGACInstallAction : public TKMGACAction {
  KM_DECLARE_ACTION(TGACInstallAction, "action.dotnet.gac.install")
  void AfterConstruction() override;
  std::string GetActionName() const override { return "GAC Install"; }
  int GetHelpTopicID() const override { return 2630; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\GACInstall.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

class TGACUninstallAction : public TKMGACAction {
  KM_DECLARE_ACTION(TGACUninstallAction, "action.dotnet.gac.uninstall")
  void AfterConstruction() override;
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "GAC Uninstall"; }
  int GetHelpTopicID() const override { return 2640; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\GACUninstall.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  bool FUseAssemblyPath = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

class TGACListAction : public TKMGACAction {
  KM_DECLARE_ACTION(TGACListAction, "action.dotnet.gac.list")
  void AfterConstruction() override;
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "GAC Download Cache"; }
  int GetHelpTopicID() const override { return 2650; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\GACList.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  bool FDeleteDownloadCache = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};
