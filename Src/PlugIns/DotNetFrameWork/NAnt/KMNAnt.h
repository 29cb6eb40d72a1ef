#pragma once
// Runs the NAnt build tool on a build file with targets, properties and
// logging switches; the switch that names the target framework depends on
// the NAnt version read from nant.exe's version resource.

#include <string>

#include "KMAction.h"
#include "RtlStringList.h"

// Stored by ordinal.
enum class TNAntLogLevel : int { llQuiet, llNormal, llVerbose, llDebug };
enum class TNAntIndent : int { iDefault, i0, i1, i2, i3, i4, i5, i6 };

class TNAntAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TNAntAction, "action.nant.execute")
  TNAntAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "NAnt Project"; }
  int GetHelpTopicID() const override { return 2590; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\NAnt.html"; }
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  // major.minor of the file version of NAntExe as a number (0.85 for
  // 0.85.x.y); 0 when the file has no version resource.
  static double GetNAntVersion(const std::string& NAntExe);
  // From 0.85 on NAnt takes -targetframework: instead of -defaultframework:.
  static bool IsNewNAnt(double Version) { return Version >= 0.85; }

  std::string FBuildFile;
  TStringList FProperties;
  std::string FPropFile;
  TNAntLogLevel FLogLevel = TNAntLogLevel::llNormal;
  bool FOutputToLog = false;
  std::string FLogFile;
  std::string FTargets;
  TNAntIndent FIndentLevel = TNAntIndent::iDefault;
  bool FNoLogo = false;
  std::string FFramework;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;

private:
  // The location of the options, "" without an option object.
  static std::string StoredLocation();
  bool AddProperties(ICommandLineBuilder& Builder);
};
