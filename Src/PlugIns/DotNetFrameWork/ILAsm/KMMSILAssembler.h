#pragma once

#include <string>

#include "KMDotNetAction.h"

// Assembles IL source files into an executable or a library with ilasm.exe.
class TKMMSILAssemblerAction : public TKMDotNetAction {
  KM_DECLARE_ACTION(TKMMSILAssemblerAction, "action.dotnet.msil.assember")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "MSIL Assembler [ILASM]"; }
  int GetHelpTopicID() const override { return 6600; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\MSIL.html"; }
  std::string GetFormattedDescription() const override;
  TKMDotNetToolType GetDotNetToolType() const override { return dttFramework; }
  std::string GetDotNetTool() const override { return "ilasm.exe"; }
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FKey;
  bool FOverrideImageFlags = false;
  int FImageBase = 0;
  bool FUseKey = false;
  bool FQuiet = false;
  // One source file per line.
  std::string FSourceFile;
  int FImageFlags = 0;
  bool FDebug = false;
  std::string FResourceFile;
  bool FOverrideFileAlignment = false;
  bool FBuildDLL = false;
  bool FOverrideImageSubsystem = false;
  int FFileAlignment = 0;
  bool FOverrideImageBase = false;
  int FImageSubsystem = 0;
  std::string FOutputFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;

private:
  void AddImageSettings(ICommandLineBuilder& Builder) const;
  bool AddFiles(ICommandLineBuilder& Builder);
  bool AddSources(ICommandLineBuilder& Builder);
};
