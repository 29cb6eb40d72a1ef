#pragma once

#include "KMProjectCompilerAction.h"
#include "KMVBDotNetCompilerAction.h"

// Compiles a Visual Studio 2002/2003 VB.NET project (".vbproj", or
// ".vbdproj" for the Compact Framework) with the framework's VB.NET compiler.
class TKMVBProjCompilerAction : public TKMProjectCompilerAction<TKMCustomVBDotNetCompilerAction> {
  KM_DECLARE_ACTION(TKMVBProjCompilerAction, "action.vb.net.project")
public:
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Microsoft VB.Net Project Compiler"; }
  int GetHelpTopicID() const override { return 2540; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\VBDotNetProjectCompiler.html"; }
  std::string GetActionKeywords() const override { return "Visual Basic"; }
  std::string GetProjectFilter() const override {
    return "VB.Net Project Files (*.vbproj)|*.vbproj|VB.NET CF Project Files(*.vbdproj)|*.vbdproj|All Files (*.*)|*.*";
  }
  std::string GetCompilerTypeInProjectFile(const std::string& FileName) const override;
  std::string FormClassString() const override { return " class "; }
  void AddScripts() override;
  bool IsCompactFramework() const override;
  void LoadSettingsFromProjFile(const TXMLNode& Settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TXMLNode& Config) override;
  // The project's imported namespaces; a project may have none.
  bool LoadCompilerOtherSettings(const TXMLNode& Root) override;
  bool DetectNameSpace(const std::string& SourceFile, std::string& Name) override;

protected:
  // "/netcf" for a Compact Framework project, on the command line as well.
  void AddCompilerArguments(ICommandLineBuilder& Builder) override;
};
