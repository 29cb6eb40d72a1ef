#pragma once
// Runs Sandcastle's XslTransform: XSL transforms applied to an XML file.

#include <string>

#include "KMAction.h"
#include "RtlStringList.h"

class TKMSandCastleXslTransformAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMSandCastleXslTransformAction, "action.sandcastle.xsltransform")
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "SandCastle - XslTransform"; }
  int GetHelpTopicID() const override { return 7510; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\Sandcastle-XslTransform.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  // name=value lines, passed verbatim.
  TStringList FArguments;
  // Its folder is the working folder.
  std::string FInputFile;
  std::string FOutputFile;
  TStringList FTransformFiles;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override { return ExitCode == 0; }
};
