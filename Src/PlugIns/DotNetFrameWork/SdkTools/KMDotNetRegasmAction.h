#pragma once

#include "KMDotNetAction.h"

// Base of the COM registration actions: Regasm.exe from the framework folder.
class TRegasmBaseAction : public TKMDotNetAction {
public:
  TKMDotNetToolType GetDotNetToolType() const override { return dttFramework; }
  std::string GetDotNetTool() const override { return "Regasm.exe"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

enum TRegAsmMode : int { asmRegister, asmUnregister, asmGenerateRegFile, asmGenAndRegTLB };

class TKMRegasmAction : public TRegasmBaseAction {
  KM_DECLARE_ACTION(TKMRegasmAction, "action.dotnet.regasm")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Register Assembly in COM [REGASM]"; }
  int GetHelpTopicID() const override { return 2710; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetRegASM.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  TRegAsmMode FRegAsmMode = asmRegister;
  std::string FAssemblyPath;
  std::string FExportToTLB;
  std::string FGenRegFile;
  bool FCodebase = false;
  bool FRegistered = false;
  std::string FAsmPath; // saved only
  bool FNoLogo = false;
  bool FSilent = false;
  bool FVerbose = false;
  bool FUnregisterTlb = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};
