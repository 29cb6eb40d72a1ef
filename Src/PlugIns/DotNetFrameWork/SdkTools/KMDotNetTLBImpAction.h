#pragma once

#include "KMDotNetAction.h"
#include "RtlStringList.h"

// Base of the type-library import actions: TLBImp.exe from the SDK.
class TTLBImportBaseAction : public TKMDotNetAction {
public:
  TKMDotNetToolType GetDotNetToolType() const override { return dttSDK; }
  std::string GetDotNetTool() const override { return "TLBImp.exe"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};

class TTLBImportAction : public TTLBImportBaseAction {
  KM_DECLARE_ACTION(TTLBImportAction, "action.dotnet.tlb.import")
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Type Library Import"; }
  int GetHelpTopicID() const override { return 2720; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetTLBImport.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  std::string FTypeLibraryName;
  std::string FAssemblyOutFile;
  std::string FNamespace;
  std::string FAsmVersion;
  TStringList FReferences; // one reference per line
  std::string FPublicKeyFile;
  std::string FKeyFile;
  std::string FKeyContainer;
  bool FDelaySign = false;
  bool FAllowUnsafe = false;
  bool FNoLogo = false;
  bool FSilent = false;
  bool FVerbose = false;
  bool FPrimary = false;
  bool FSysArray = false;
  bool FTransform = false;
  bool FStrictRef = false;
  std::string FResourceID;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
};
