#pragma once

#include <string>

#include "KMDotNetAction.h"

// How the web application is named to the compiler.
enum TPathSpecifier : int { apVirtual, apMetabase, apVirtualPhysical };
// How the compiled assemblies are strong-named.
enum TStrongName : int { snNone, snKeyFile, snKeyContainer };

// Precompiles an ASP.NET 2.0 (or later) web application with aspnet_compiler.exe.
class TASPNetCompilerAction : public TKMDotNetAction {
  KM_DECLARE_ACTION(TASPNetCompilerAction, "action.dotnet.asp.net.compiler")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Precompile ASP.NET 2.0 Application"; }
  int GetHelpTopicID() const override { return 4950; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetASPCompiler.html"; }
  std::string GetFormattedDescription() const override;
  TKMDotNetToolType GetDotNetToolType() const override { return dttFramework; }
  std::string GetDotNetTool() const override { return "aspnet_compiler.exe"; }
  std::string GetMinimumSDKVersion() const override { return "v2.0"; }
  bool Validate(IKMActionValidationError& Errors) override;

  TPathSpecifier FUsePathSpecifier = apVirtual;
  std::string FFullMetabasePath;
  std::string FVirtualDirPath = "/";
  std::string FPhysicalDirPath;
  bool FMakeUpdatable = false;
  bool FOverwrite = false;
  bool FDebug = false;
  bool FUseTargetDir = false;
  std::string FTargetDirPath;
  bool FFullRebuild = false;
  TStrongName FUseStrongName = snNone;
  std::string FKeyFilePath;
  std::string FKeyContainerName;
  bool FAllowPartiallyTrusted = false;
  bool FDelaySigning = false;
  bool FFixedNames = false;
  bool FErrorStack = false;
  std::string FStartingDirectory;

protected:
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;

private:
  bool AddApplication(ICommandLineBuilder& Builder);
  bool AddOutput(ICommandLineBuilder& Builder);
  bool AddStrongName(ICommandLineBuilder& Builder);
  // Adds Switch with the expanded Value; false when it cannot be expanded.
  bool AddValue(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& Caption,
                const std::string& Value);
};
