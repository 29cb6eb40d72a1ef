#pragma once

#include "KMCSharpCompilerAction.h"
#include "KMProjectCompilerAction.h"

// Compiles a Visual Studio 2002/2003 C# project (".csproj", or ".csdproj"
// for the Compact Framework) with the framework's C# compiler.
class TKMCSProjCompilerAction : public TKMProjectCompilerAction<TKMCustomCSharpCompilerAction> {
  KM_DECLARE_ACTION(TKMCSProjCompilerAction, "action.dotnet.csproj")
public:
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Microsoft C# Project Compiler"; }
  int GetHelpTopicID() const override { return 2520; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CSharpProjectCompiler.html"; }
  std::string GetProjectFilter() const override {
    return "C# Project Files (*.csproj)|*.csproj|C# CF Project Files(*.csdproj)|*.csdproj|All Files (*.*)|*.*";
  }
  std::string GetCompilerTypeInProjectFile(const std::string& FileName) const override;
  std::string FormClassString() const override { return " class "; }
  void AddScripts() override;
  bool IsCompactFramework() const override;
  void LoadSettingsFromProjFile(const TXMLNode& Settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TXMLNode& Config) override;
  bool DetectNameSpace(const std::string& SourceFile, std::string& Name) override;

protected:
  // A Compact Framework project is compiled without csc's own
  // configuration and standard library.
  void AddCompilerArguments(ICommandLineBuilder& Builder) override;
};
