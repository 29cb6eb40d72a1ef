#pragma once

#include "KMDotNetManagedCompilerAction.h"

// File alignment of the C# compiler (stored by ordinal).
enum class TCSharpFileAlign : uint8_t { faDefault, fa512, fa1024, fa2048, fa4096, fa8192 };

// The C# settings and switches over the shared compiler base; the C#
// project compilers derive from it too.
class TKMCustomCSharpCompilerAction : public TKMManagedCompilerAction {
public:
  std::string GetActionName() const override { return "Microsoft C# Compiler"; }
  int GetHelpTopicID() const override { return 2510; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CSharpCompiler.html"; }
  std::string GetFormattedDescription() const override { return CompilerDescription(); }
  std::string GetDotNetTool() const override { return "csc.exe"; }
  bool GenerateResponseFile(const std::string& ProjectDir, TStringList& List) override;
  void ResetOptions() override;
  bool GetMessageMarkers(std::string_view& Error, std::string_view& Warning) const override {
    Error = "): error ";
    Warning = "): warning ";
    return true;
  }

  TCSharpFileAlign FFileAlign = TCSharpFileAlign::faDefault;
  std::string FDocFile;
  bool FNoSTDLib = false;
  bool FChecked = false;
  bool FFullPaths = false;
  bool FIncremental = false;
  bool FNoConfig = false;
  bool FCompileUnsafe = false;
  TDotNetWarningLevels FWarningLevel = TDotNetWarningLevels::WarnLevel4;

protected:
  bool ValidateSources(IKMActionValidationError& Errors) override;
  // "/noconfig" goes on the command line: csc reads it nowhere else.
  void AddCompilerArguments(ICommandLineBuilder& Builder) override;
};

// The C# compiler action placed in projects.
class TKMCSharpCompilerAction : public TKMCustomCSharpCompilerAction {
  KM_DECLARE_ACTION(TKMCSharpCompilerAction, "action.donet.csharp")
  void DefineProperties(TKMPropertyList& P) const override;
};
