#pragma once

#include "KMJSharpDotNetCompilerAction.h"
#include "KMProjectCompilerAction.h"

// Compiles a Visual Studio 2002/2003 J# project (".vjsproj") with the
// framework's J# compiler.
class TKMJSProjCompilerAction : public TKMProjectCompilerAction<TKMCustomJSharpCompilerAction> {
  KM_DECLARE_ACTION(TKMJSProjCompilerAction, "action.dotnet.jsharp.proj")
public:
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Microsoft J# Project Compiler"; }
  int GetHelpTopicID() const override { return 2560; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\JSharpProjectCompiler.html"; }
  std::string GetProjectFilter() const override {
    return "J# Project Files (*.vjsproj)|*.vjsproj|All Files (*.*)|*.*";
  }
  std::string GetCompilerTypeInProjectFile(const std::string&) const override { return "VISUALJSHARP"; }
  std::string FormClassString() const override { return "public class "; }
  // The configuration's additional options come first, as they stand.
  bool GenerateResponseFile(const std::string& ProjectDir, TStringList& List) override;
  void LoadSettingsFromProjFile(const TXMLNode& Settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TXMLNode& Config) override;
  bool DetectNameSpace(const std::string& SourceFile, std::string& Name) override;

  std::string FAdditionalOptions;    // the configuration's "AdditionalOptions"
  std::string FJSharpRootNamespace;  // the settings' "RootNamespace"
};
