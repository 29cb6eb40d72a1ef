#pragma once
// Analyses .NET assemblies with FxCopCmd.exe, whose path comes from the FxCop
// option object. The action runs the program itself: it builds the parameter
// text, collects the output, turns the bits of the exit code into error lines
// and reports the number of analysis messages as a metric. Paths may hold
// "$(FxCopDir)", the folder of FxCopCmd.exe.

#include <string>
#include <vector>

#include "KMAction.h"

class TKMFxCopAction : public TKMAction {
  KM_DECLARE_ACTION(TKMFxCopAction, "action.fxcop")
  TKMFxCopAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "FxCop"; }
  int GetHelpTopicID() const override { return 3820; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\FxCop.html"; }
  std::string GetFormattedDescription() const override;
  std::vector<std::string> GetHelpProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  bool Execute() override;

  // Errors may be nullptr: the problems are then logged.
  bool ExecuteValidate(IKMActionValidationError* Errors);
  // The parameter text; false when a value does not expand (Params then
  // holds what was built so far). Sets the working folder afresh.
  bool GetParams(std::string& Params);
  // Logs the error bits of ExitCode; answers whether it is 0.
  bool SendErrorMessage(int ExitCode);
  // The folder of the project file of the last parameter build; "" without one.
  std::string WorkingFolder() const { return FWorkingFolder; }

  // Lists hold comma text.
  std::string FProjectFile;
  std::string FTargets;
  std::string FRules;
  std::string FDirectories;
  std::string FOutputFilename;
  std::string FImportReports;
  std::string FPlatformFolder;
  std::string FAnalyzeTypes;
  std::string FTransformationXSL;
  std::string FOutXSL;
  bool FIgnoreGenerated = false;
  std::string FCulture;
  bool FCaptureOutput = true;
  bool FSummaryReport = false;
  bool FVerboseReport = false;
  bool FUpdateProjectFile = false;
  bool FApplyXSLToReport = false;
  std::string FAdditionalCommandLineArgs;
  std::string FExludeRules;
  bool FSearchGac = false;

private:
  std::string ReplaceFxCopDir(const std::string& S) const;
  // "$(FxCopDir)" replaced, expanded and double-quoted.
  std::string Quoted(const std::string& Value);
  void AddList(std::string& Params, const std::string& Switch, const std::string& List);
  void LogOutput(const std::vector<std::string>& Lines);

  std::string FWorkingFolder;
};
