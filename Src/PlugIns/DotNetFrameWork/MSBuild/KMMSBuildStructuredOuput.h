#pragma once
// Turns the tagged lines of the structured MSBuild logger ("|NN|text") into
// the action's log: plain, warning and error lines and nested log groups,
// counting warnings and errors for the run. The file keeps the unit's
// established name, "Ouput" included, which other units refer to.

#include <string>
#include <string_view>

#include "Orlix.MSBuild.Locator.h"

class TKMAction;

class TKMMSBuildStructuredOutputHelper {
public:
  explicit TKMMSBuildStructuredOutputHelper(TKMAction& AAction) : FAction(AAction) {}

  // Before MSBuild starts: clears the counts and records the settings of the run.
  void Start(const std::string& ABuildFile, bool AStructuredOutput);
  // Decodes one line of the logger's output.
  void ProcessLine(std::string_view Line);
  // The logger assembly's file name for an MSBuild version ("" for vUnknown).
  static std::string GetLoggerAssembly(TMSBuildVersion MSBuildVersion);

  int WarningCount() const { return FWarningCount; }
  int ErrorCount() const { return FErrorCount; }
  // For counts read from MSBuild's own summary lines.
  void AddWarnings(int Count) { FWarningCount += Count; }
  void AddErrors(int Count) { FErrorCount += Count; }
  bool StructuredOutput() const { return FStructuredOutput; }
  const std::string& BuildFile() const { return FBuildFile; }

private:
  TKMAction& FAction;
  bool FStructuredOutput = false;
  int FWarningCount = 0;
  int FErrorCount = 0;
  std::string FBuildFile;
};

// The tag of a logger line: two characters read as a decimal number, 0 when
// they are none.
int StructuredLineTag(std::string_view TagText);
