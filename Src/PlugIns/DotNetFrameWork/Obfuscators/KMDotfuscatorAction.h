#pragma once
// Runs the Dotfuscator command-line program on a configuration file made
// with the tool's own interface, optionally with extra properties for it.

#include <string>
#include <vector>

#include "KMAction.h"
#include "RtlStringList.h"

// Stored by ordinal.
enum class TKMDotfuscatorVerbosity : int { dvQuiet, dvNormal, dvVerbose };

class TKMDotfuscatorAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMDotfuscatorAction, "action.dotfuscator.execute")
  TKMDotfuscatorAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "Dotfuscator"; }
  int GetHelpTopicID() const override { return 3830; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\Dotfuscator.html"; }
  std::string GetFormattedDescription() const override;
  std::string GetCopyRight() const override;
  std::vector<std::string> GetHelpProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  // Copies the lines; the action keeps its own list.
  void SetProperties(const std::vector<std::string>& Lines);

  bool FInvestigateOnly = false;
  TStringList FProperties; // name=value lines for the configuration file
  std::string FConfigurationFile;
  TKMDotfuscatorVerbosity FVerbosity = TKMDotfuscatorVerbosity::dvNormal;
  // A console program shows no window here; the choice is kept for the project.
  bool FShowDotfuscatorWindow = false;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override;

private:
  // The lines longer than two characters, names and values expanded: Text
  // with each value in double quotes ("a=\"1\",b=\"2\""), Plain as the tool
  // reads it ("a=1,b=2"); false (and an error line) when a name or a value
  // would read as more than one property.
  bool PropertiesText(std::string& Text, std::string& Plain);
};
