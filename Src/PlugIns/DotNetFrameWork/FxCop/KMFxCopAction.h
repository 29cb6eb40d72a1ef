#pragma once
// Analyses .NET assemblies with FxCopCmd.exe, whose path comes from the FxCop
// option object. Runs like every tool action (abort, dry run); turns the
// bits of the exit code into error lines, logs the output after them, and
// reports the number of analysis messages as a metric. Paths may hold
// "$(FxCopDir)", the folder of FxCopCmd.exe.

#include <string>
#include <vector>

#include "KMAction.h"

class TKMFxCopAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMFxCopAction, "action.fxcop")
  TKMFxCopAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "FxCop"; }
  int GetHelpTopicID() const override { return 3820; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\FxCop.html"; }
  std::string GetFormattedDescription() const override;
  std::string GetCopyRight() const override;
  std::vector<std::string> GetHelpProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  bool Execute() override;

  // Errors may be nullptr: the problems are then logged.
  bool ExecuteValidate(IKMActionValidationError* Errors);
  // The parameter text as it is shown; false when a value does not expand
  // (Params then holds what was built so far). Sets the working folder afresh.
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

protected:
  std::string GetExecutable() override { return FExecutable; }
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;
  void OnExeNotFound(const std::string& Executable) override;
  void PrepareProcess(IProcess& Process) override;
  bool InterpretResult(int ExitCode) override;
  void OnSuccess(int ExitCode) override;
  void OnFailure(int ExitCode) override;
  void OnProcessOutput(const std::vector<std::string>& Lines) override;

private:
  std::string ReplaceFxCopDir(const std::string& S) const;
  // "$(FxCopDir)" replaced and expanded.
  std::string PathValue(const std::string& Value);
  std::string ProjectFolder();
  void AddList(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& List);
  // Logs an output line and the metric of a "Messages  : " line.
  void LogOutputLine(const std::string& Line);
  // The held output in the "Output" group.
  void LogHeldOutput();

  std::string FWorkingFolder;
  std::string FExecutable;
  // The output of the running tool, logged when it has ended.
  std::vector<std::string> FHeldOutput;
  // The tool of the current run, once it is about to start.
  IProcess* FToolProcess = nullptr;
};
