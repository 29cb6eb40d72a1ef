#pragma once

#include "KMDotNetManagedCompilerAction.h"

// Option Compare of the VB.NET compiler (stored by ordinal).
enum class TVBDotNetOptionCompare : uint8_t { OptCompareBinary, OptCompareText };

// The VB.NET settings and switches over the shared compiler base; the
// VB.NET project compiler derives from it too.
class TKMCustomVBDotNetCompilerAction : public TKMManagedCompilerAction {
public:
  std::string GetActionName() const override { return "Microsoft VB.NET Compiler"; }
  int GetHelpTopicID() const override { return 2530; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\VBDotNetCompiler.html"; }
  // Search keywords of the designer's toolbox.
  std::string GetActionKeywords() const override { return "Visual Basic"; }
  std::string GetFormattedDescription() const override { return CompilerDescription(); }
  std::string GetDotNetTool() const override { return "vbc.exe"; }
  bool GenerateResponseFile(const std::string& ProjectDir, TStringList& List) override;
  void ResetOptions() override;
  // vbc writes a blank before the colon.
  bool GetMessageMarkers(std::string_view& Error, std::string_view& Warning) const override {
    Error = ") : error ";
    Warning = ") : warning ";
    return true;
  }

  bool FVerbose = false;
  bool FTargetCF = false;
  std::string FImports;
  bool FRemoveIntChecks = false;
  bool FQuiet = false;
  bool FOptionExplicit = false;
  bool FOptionStrict = false;
  TVBDotNetOptionCompare FOptionCompare = TVBDotNetOptionCompare::OptCompareBinary;
  bool FDelaySign = false;
  std::string FKeyContainer;
  std::string FKeyFile;

protected:
  bool ValidateSources(IKMActionValidationError& Errors) override;
};

// The VB.NET compiler action placed in projects.
class TKMVBDotNetCompilerAction : public TKMCustomVBDotNetCompilerAction {
  KM_DECLARE_ACTION(TKMVBDotNetCompilerAction, "action.vb.net")
  void DefineProperties(TKMPropertyList& P) const override;
};
