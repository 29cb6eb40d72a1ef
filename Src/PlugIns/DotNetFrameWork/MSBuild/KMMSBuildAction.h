#pragma once
// Builds an MSBuild project or solution with msbuild.exe: targets, project
// properties, verbosity, node reuse and parallel builds, with the structured
// logger's lines turned into the log, or MSBuild's console output as it is.

#include <memory>
#include <string>
#include <vector>

#include "KMDotNetAction.h"
#include "KMMSBuildStructuredOuput.h"
#include "Orlix.MSBuild.Locator.h"
#include "RtlStringList.h"

// MSBuild verbosity, stored by ordinal.
enum TMSLogLevel : int { llQuiet, llMinimal, llNormal, llDetailed, llDiagnostic };

// Through it the project page hands the property names of the loaded project
// to the properties page; each list holds one name per line (CR LF).
class IKMMSBuildPropertyPage {
public:
  static constexpr const char* IID = "{83610CF3-DE09-4893-9484-A1650193797B}";
  virtual ~IKMMSBuildPropertyPage() = default;
  virtual void SetPropertyList(const std::string& PropsFromProject, const std::string& AllProperties) = 0;
};

class TMSBuildAction : public TKMDotNetAction {
  KM_DECLARE_ACTION(TMSBuildAction, "action.msbuild.execute")
  TMSBuildAction();
  ~TMSBuildAction() override;
  void AfterConstruction() override;
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "MSBuild Project"; }
  int GetHelpTopicID() const override { return 2600; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\MSBuild.html"; }
  std::string GetFormattedDescription() const override;
  std::string GetMinimumSDKVersion() const override { return "v1.2"; }
  TKMDotNetToolType GetDotNetToolType() const override { return dttFramework; }
  std::string GetDotNetTool() const override { return "msbuild.exe"; }
  bool Validate(IKMActionValidationError& Errors) override;
  std::vector<std::string> GetAliasProperties() const override;
  bool Execute() override;

  // After the project's properties are loaded: an action saved without an
  // MSBuild version takes the one its SDK version names (v4 for any other).
  void Loaded() override;
  // Whether the command line is logged before MSBuild starts.
  bool GetLogProcessParameters() const;
  // Structured logging opens its own groups.
  bool LogWithGroups() const override { return !FStructuredLogging; }
  TKMMSBuildStructuredOutputHelper& OutputHelper() { return *FHelper; }

  std::string FBuildFile;
  TStringList FProperties;
  TMSLogLevel FLogLevel = llNormal;
  bool FOutputToLog = false;
  std::string FTargets;
  bool FNoLogo = true;
  bool FStructuredLogging = true;
  int FMaxCPUCount = 0;
  bool FDesignTimeShowAllTargets = false;
  bool FDesignTimeShowAllProperties = false;
  bool FDisableNodeReuse = true;
  TMSBuildVersion FMSBuildVersion = TMSBuildVersion::vUnknown;
  std::string FWorkingDirectory;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  bool AfterGetCommandLine(ICommandLineBuilder& Builder) override;
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override;
  void OnFailure(int ExitCode) override;
  void OnStdOutData(IProcess& Process, std::string_view Data) override;

private:
  // /nr: and /m exist from MSBuild 3.5 on.
  bool HasNodeSwitches() const;
  bool AddProperties(ICommandLineBuilder& Builder);
  bool AddTargets(ICommandLineBuilder& Builder);
  void AddLoggers(ICommandLineBuilder& Builder);
  void HandleOutputLine(std::string_view Line);
  void ScanSummaryLine(std::string_view Line);

  std::unique_ptr<TKMMSBuildStructuredOutputHelper> FHelper;
  TLineSplitter FOutputLines{true};
};

// A property value as one command-line argument that MSBuild reads back as
// exactly that value: surrounding double quotes removed, quotes and
// semicolons written as MSBuild escapes (%22, %3B), trailing backslashes
// doubled, the whole in double quotes.
std::string QuoteMSBuildArg(const std::string& Value);
