#pragma once

#include "KMDotNetAction.h"

// Base of the type-library export actions: TLBExp.exe from the SDK.
class TTLBExportBaseAction : public TKMDotNetAction {
public:
  TKMDotNetToolType GetDotNetToolType() const override { return dttSDK; }
  std::string GetDotNetTool() const override { return "TLBExp.exe"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

class TTLBExportAction : public TTLBExportBaseAction {
  KM_DECLARE_ACTION(TTLBExportAction, "action.dotnet.tlb.export")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Type Library Export"; }
  int GetHelpTopicID() const override { return 2730; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetTLBExport.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FOutputFile;
  std::string FAssemblyName;
  bool FNoLogo = false;
  bool FSilent = false;
  std::string FNamesCaseFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};
