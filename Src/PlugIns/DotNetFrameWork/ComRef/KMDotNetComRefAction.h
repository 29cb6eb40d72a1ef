#pragma once
// Points a project's type-library reference at the GUID and the newest
// version of the type library the registry holds for a ProgID. Handles
// Visual Studio 2002/2003 project files and MSBuild project files.

#include <string>

#include "KMAction.h"

class TKMDotNetComReferenceFixAction : public TKMAction {
  KM_DECLARE_ACTION(TKMDotNetComReferenceFixAction, "action.dotnet.comreference.fix")
public:
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetActionName() const override { return "Fix TlbImp Project Reference"; }
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 4220; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\ComRefAction.html"; }
  bool Execute() override;

  // The language element of a Visual Studio project file by its extension
  // ("CSHARP", "VisualBasic", "VISUALJSHARP"); empty when unsupported.
  static std::string ProjectTypeFromFileExt(const std::string& FileName);

  std::string FProgID;
  std::string FReferenceName;
  std::string FProjectFile;
};
