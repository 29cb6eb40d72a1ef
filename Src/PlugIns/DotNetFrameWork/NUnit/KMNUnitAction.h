#pragma once
// Runs the NUnit console runner (2.6 or 3.0) over an NUnit project or test
// assemblies, reads its XML result file into the host's unit-test results
// and metrics, and under the Brenvale CI server asks the server to import
// the file.

#include <string>
#include <vector>

#include "KMAction.h"
#include "KMNUnitUtils.h"
#include "RtlDateTime.h"
#include "RtlStringList.h"

// Stored by ordinal.
enum class TNUnitCategoryMaskType : int { None, Include, Exclude };

class TKMNUnitAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMNUnitAction, "action.nunit.execute")
  TKMNUnitAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "NUnit"; }
  int GetHelpTopicID() const override { return 2610; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\NUnit.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  bool Execute() override;

  // The service message that asks the CI server to import ResultFile.
  std::string BrenvaleServiceMessage(const std::string& ResultFile) const;

  bool FUseProjectFile = true;
  std::string FProjectFile;
  TStringList FAssemblies;
  std::string FFixture;
  std::string FXMLOutputFile;
  std::string FTransformFile;
  bool FNoLogo = false;
  bool FXMLToConsole = false;
  std::string FProjectConfig;
  bool FFailIfNoTests = false;
  bool FNoThread = false;
  bool FSetFrameworkVer = false;
  std::string FFrameworkVer;
  bool FNoShadow = false;
  TNUnitVersion FNUnitVersion = TNUnitVersion::Version26;
  std::string FWhereExpression;
  std::string FCategoryMask;
  TNUnitCategoryMaskType FCategoryMaskType = TNUnitCategoryMaskType::None;
  bool FBrenvaleRegisterResults = false;
  bool FBrenvaleFailIfTestsFail = true;
  bool FBrenvaleFailIfTestsError = true;
  bool FBrenvaleQuiet = false;
  bool FBrenvaleVerbose = false;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override;

private:
  // The assembly lines that name something.
  std::vector<std::string> AssemblyLines() const;
  bool AddInputs(ICommandLineBuilder& Builder);
  bool ExpandFrameworkVersion(std::string& Version);
  bool ChooseResultFile();
  bool GetCommandLine26(ICommandLineBuilder& Builder);
  bool GetCommandLine30(ICommandLineBuilder& Builder);
  void RecordResults(const TKMArrayOfNUnitTestResult& Results);
  // Removes the temporary result file of a run that did not read it.
  void DiscardTemporaryResultFile();

  std::string FResultFile;
  bool FResultFileIsTemporary = false;
  TDateTime FRunStart = 0;
};
