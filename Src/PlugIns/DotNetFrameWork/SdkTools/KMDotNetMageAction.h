#pragma once

#include "KMDotNetAction.h"

enum TKMDotNetManifestMode : int { mmApplication, mmDeployment, mmUpdate };

// mage.exe: creates an application or deployment manifest, or updates one,
// optionally signing it with a certificate whose password is kept enciphered.
class TKMMageAction : public TKMDotNetAction {
  KM_DECLARE_ACTION(TKMMageAction, "action.dotnet.mage")
  TKMMageAction();
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Manifest Generation and Editing Tool [MAGE]"; }
  int GetHelpTopicID() const override { return 6900; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetMage.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  TKMDotNetToolType GetDotNetToolType() const override { return dttSDK; }
  std::string GetDotNetTool() const override { return "mage.exe"; }
  bool Execute() override;

  std::string FProjectPath;
  std::string FProjectName;
  std::string FApplicationFilesPath;
  std::string FVersion;
  bool FInstallLocal = true;
  TKMDotNetManifestMode FManifestType = mmApplication;
  std::string FCertificate;
  std::string FCertPassword; // enciphered with EncryptString
  bool FSignManifest = false; // saved only
  std::string FProviderUrl;
  std::string FAppManifestPath;
  std::string FAppToFile;
  std::string FDeployToFile;
  std::string FUpdateTarget;
  std::string FTargetProcessor = "msil";
  std::string FTrustLevel = "Intranet";

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool InterpretResult(int ExitCode) override;
  void OnProcessOutput(const std::vector<std::string>& Lines) override;

private:
  bool AddGlobalArguments(ICommandLineBuilder& Builder);
  bool AddPassword(ICommandLineBuilder& Builder);
  bool AddApplicationArguments(ICommandLineBuilder& Builder);
  bool AddDeploymentArguments(ICommandLineBuilder& Builder);
  bool AddUpdateArguments(ICommandLineBuilder& Builder);

  // mage may end with 0 after rejecting an argument.
  bool FRejectedArgument = false;
};
