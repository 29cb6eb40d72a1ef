#pragma once
// Builds documentation for .NET assemblies with the console program of
// NDoc 1.2 or 1.3: from an NDoc project file, from a list of assemblies with
// their XML documentation files, or from the assemblies found in a folder.
// Outside project-file mode a documenter can be chosen, with its properties
// kept as name=value lines, one list per documenter.

#include <string>

#include "KMAction.h"
#include "KMNDocOptions.h"
#include "RtlStringList.h"

// Stored by ordinal.
enum class TNDocMode : int { ndocUseProjectFile, ndocAssemblies, ndocFindAssemblies };
enum class TDocumenter : int {
  docDefault,
  docHtmlHelp2,
  docJavaDoc,
  docLaTeX,
  docLinearHtml,
  docMSDN,
  docMSDN2003,
  docXML,
  docVSDotNet2003
};

class TKMNDocAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMNDocAction, "action.ndoc.execute")
  TKMNDocAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "NDoc"; }
  int GetHelpTopicID() const override { return 2770; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\NDoc.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  void Loaded() override;

  // Appends each known property name that a documenter's list lacks
  // (compared ignoring case), with an empty value; lines already there stay.
  void InitProperties();

  // The name after "-documenter=" ("" for docDefault) and the documenter's
  // property list (nullptr for docDefault).
  static std::string DocumenterName(TDocumenter Documenter);
  TStringList* DocumenterProps(TDocumenter Documenter);

  TNDocMode FNDocMode = TNDocMode::ndocUseProjectFile;
  TStringList FHtmlHelp2Props;
  TStringList FJavaDocProps;
  TStringList FVSDotNet2003Props;
  TStringList FLaTeXProps;
  TStringList FLinearHtmlProps;
  TStringList FMSDNProps;
  TStringList FMSDN2003Props;
  TStringList FXMLProps;
  TDocumenter FDocumenter = TDocumenter::docDefault;
  std::string FProjectFile;
  std::string FFindDirectory;
  std::string FMaximumDepth;
  bool FVerbose = false;
  std::string FNamespaceSummFile;
  TStringList FAssemblies;
  TNDocVersion FNDocVersion = TNDocVersion::NDoc12;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;

private:
  bool AddAssemblies(ICommandLineBuilder& Builder);
  bool AddSearchFolder(ICommandLineBuilder& Builder);
  bool AddCommonEnd(ICommandLineBuilder& Builder, const std::string& Documenter);
};
