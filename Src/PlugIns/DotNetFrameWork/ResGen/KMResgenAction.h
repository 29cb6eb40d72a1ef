#pragma once

#include <string>

#include "KMDotNetAction.h"
#include "RtlStringList.h"

// Converts resource files with the SDK's resgen.exe and, on request, writes
// a strongly typed resource class.
class TKMResGenAction : public TKMDotNetAction {
  KM_DECLARE_ACTION(TKMResGenAction, "action.dotnet.resgen")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Resource Compiler [ResGen]"; }
  int GetHelpTopicID() const override { return 2890; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetResGen.html"; }
  std::string GetFormattedDescription() const override;
  TKMDotNetToolType GetDotNetToolType() const override { return dttSDK; }
  std::string GetDotNetTool() const override { return "resgen.exe"; }
  bool Validate(IKMActionValidationError& Errors) override;

  TStringList FInputFiles;
  std::string FOutputFile;
  std::string FTypeFile;
  bool FCreateClassFile = false;
  std::string FClassLanguage;
  bool FIsPublicClass = false;
  std::string FNamespace;
  std::string FStrongClassName;
  std::string FClassFileName;
  std::string FTypeAssemblyFileName;
  std::string FWorkingDirectory;

protected:
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;

private:
  bool AddClassFile(ICommandLineBuilder& Builder);
  bool AddSingleFile(ICommandLineBuilder& Builder);
  bool AddCompileList(ICommandLineBuilder& Builder);
  // SDK versions whose resgen converts one file per run.
  bool IsSingleFileSDK() const;
};
