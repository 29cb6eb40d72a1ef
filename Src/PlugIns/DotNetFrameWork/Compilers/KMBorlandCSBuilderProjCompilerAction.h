#pragma once

#include "KMCSharpCompilerAction.h"
#include "KMProjectCompilerAction.h"

// Compiles a C# Builder project (".bdsproj") with the framework's C#
// compiler, from the option set named by the configuration.
class TKMBorlandCSBuilderProjCompilerAction : public TKMProjectCompilerAction<TKMCustomCSharpCompilerAction> {
  KM_DECLARE_ACTION(TKMBorlandCSBuilderProjCompilerAction, "action.borland.csharp.project")
public:
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Build C# Builder Project"; }
  int GetHelpTopicID() const override { return 2570; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\BorlandCSBuilderProjCompiler.html"; }
  std::string GetProjectFilter() const override { return "C# Builder Files (*.bdsproj)|*.bdsproj|All Files (*.*)|*.*"; }
  // The format has no language element.
  std::string GetCompilerTypeInProjectFile(const std::string&) const override { return {}; }
  std::string FormClassString() const override { return " class "; }
  void LoadConfigCompilerOptionsFromProjFile(const TXMLNode& OptionSet) override;
  bool DetectNameSpace(const std::string& SourceFile, std::string& Name) override;
};
