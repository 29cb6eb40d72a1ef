#pragma once

#include "KMDotNetManagedCompilerAction.h"

// The J# settings and switches over the shared compiler base, with the
// Java/COM package associations written to "jcpa.rsp"; the J# project
// compiler derives from it too.
class TKMCustomJSharpCompilerAction : public TKMManagedCompilerAction {
public:
  std::string GetActionName() const override { return "Microsoft J# Compiler"; }
  int GetHelpTopicID() const override { return 2550; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\JSharpCompiler.html"; }
  std::string GetFormattedDescription() const override { return CompilerDescription(); }
  std::string GetDotNetTool() const override { return "vjc.exe"; }
  bool GenerateResponseFile(const std::string& ProjectDir, TStringList& List) override;
  void ResetOptions() override;
  bool GetMessageMarkers(std::string_view& Error, std::string_view& Warning) const override {
    Error = "): error ";
    Warning = "): warning ";
    return true;
  }

  TDotNetWarningLevels FWarningLevel = TDotNetWarningLevels::WarnLevel4;
  bool FSecureScoping = false;
  bool FDisableLangExt = false;
  TStringList FJCPA;  // the lines of "jcpa.rsp"

protected:
  bool ValidateSources(IKMActionValidationError& Errors) override;

private:
  bool WriteJcpaFile(TStringList& List);
};

// The J# compiler action placed in projects.
class TKMJSharpCompilerAction : public TKMCustomJSharpCompilerAction {
  KM_DECLARE_ACTION(TKMJSharpCompilerAction, "action.dotnet.jsharp")
  void DefineProperties(TKMPropertyList& P) const override;
};
