#pragma once

#include <string>

#include "KMDotNetAction.h"

// Base of the actions that run ngen.exe of the .NET Framework 2.0 and later:
// every setting, the common command line and its log line. The leaves
// publish the settings they use.
class TKMNGen20BaseAction : public TKMDotNetAction {
  KM_DECLARE_CLASS(TKMNGen20BaseAction)
  TKMDotNetToolType GetDotNetToolType() const override { return dttFramework; }
  std::string GetDotNetTool() const override { return "ngen.exe"; }
  std::string GetMinimumSDKVersion() const override { return "v2.0"; }
  bool Validate(IKMActionValidationError& Errors) override;
  // The ngen command, the first argument.
  virtual std::string GetNGenCommand() const = 0;

  bool FUseAssemblyName = false;
  std::string FAssemblyName;
  std::string FAssemblyPath;
  bool FNoDep = false;
  bool FProfile = false;
  bool FDebug = false;
  bool FQueued = false;
  bool FUseAppBase = false;
  bool FUseExecConfig = false;
  std::string FExeConfigPath;
  std::string FAppBasePath;
  bool FVerbose = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  std::string GetStartingDir(const std::string& Executable) override;
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;

  // The parts the leaves add, in this order. A value that cannot be
  // expanded raises Exception.
  void AddAssembly(ICommandLineBuilder& Builder);
  void AddScenarios(ICommandLineBuilder& Builder);
  void AddConfiguration(ICommandLineBuilder& Builder);
  // The install and uninstall description.
  std::string AssemblyDescription() const;
  // Publishes the assembly, scenario and configuration settings in the
  // leaves' order.
  void DefineAssemblyProperties(TKMPropertyList& P) const;

private:
  std::string ExpandOrRaise(const std::string& Caption, const std::string& Value, const std::string& Message);
};
