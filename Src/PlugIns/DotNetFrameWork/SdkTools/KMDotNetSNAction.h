#pragma once

#include "KMDotNetAction.h"

// Base of the strong-name actions: sn.exe from the SDK.
class TSNBaseAction : public TKMDotNetAction {
public:
  void AfterConstruction() override;
  TKMDotNetToolType GetDotNetToolType() const override { return dttSDK; }
  std::string GetDotNetTool() const override { return "sn.exe"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

class TSNGenerateKeyPair : public TSNBaseAction {
  KM_DECLARE_ACTION(TSNGenerateKeyPair, "action.dotnet.sn.keypair.generate")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Generate Key Pair"; }
  int GetHelpTopicID() const override { return 2660; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetGenerateKeyPair.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FOutputFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

class TSNVerifyAssembly : public TSNBaseAction {
  KM_DECLARE_ACTION(TSNVerifyAssembly, "action.dotnet.sn.verify")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Verify Assembly Strong Name"; }
  int GetHelpTopicID() const override { return 2670; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetVerifyAssembly.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FAssembly;
  bool FForce = false;
  bool FFailIfValid = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  // FailIfValid turns the result round.
  bool InterpretResult(int ExitCode) override;
};

class TSNInstallKeyPair : public TSNBaseAction {
  KM_DECLARE_ACTION(TSNInstallKeyPair, "action.dotnet.sn.keypair.install")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Install Key file"; }
  int GetHelpTopicID() const override { return 2680; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetInstallKeyPair.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FKeyFile;
  std::string FContainerFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

// sn.exe with a free option text, in a chosen working folder.
class TSNGenericSN : public TSNBaseAction {
  KM_DECLARE_ACTION(TSNGenericSN, "action.dotnet.sn.execute")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Run SN.EXE"; }
  int GetHelpTopicID() const override { return 2740; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetRunSN.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FOptions;
  std::string FStartDir;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  std::string GetStartingDir(const std::string& Executable) override;
};

enum TSNExtractFromType : int { extractFromKeyFile, extractFromAssembly, extractFromContainer };
enum TSNExtractToType : int { extractToKeyFile, extractToCSV, extractToClipboard };

class TSNExtractPublicKey : public TSNBaseAction {
  KM_DECLARE_ACTION(TSNExtractPublicKey, "action.dotnet.sn.publickey.extract")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Extract Public Key"; }
  int GetHelpTopicID() const override { return 2690; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetExtractPublicKey.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FFromKeyFile;
  std::string FFromAssembly;
  std::string FFromContainer;
  std::string FToKeyFile;
  std::string FToCSV;
  TSNExtractFromType FExtractFromType = extractFromKeyFile;
  TSNExtractToType FExtractToType = extractToKeyFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

class TSNResignAssembly : public TSNBaseAction {
  KM_DECLARE_ACTION(TSNResignAssembly, "action.dotnet.sn.resign")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Re-sign Assembly"; }
  int GetHelpTopicID() const override { return 2700; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetResignAssembly.html"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FAssembly;
  std::string FKeyFile;
  std::string FContainer;
  bool FUseKeyFile = true;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};
