#include "KMMSBuildAction.h"

#include <iterator>

#include "KMHostUtils.h"
#include "KMToolArguments.h"

#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const LogLevelNames[] = {"llQuiet", "llMinimal", "llNormal", "llDetailed", "llDiagnostic"};
const char* const VerbositySwitches[] = {"/v:quiet", "/v:minimal", "/v:normal", "/v:detailed", "/v:diagnostic"};
const char* const MSBuildVersionNames[] = {"v2", "v3", "v35", "v4", "v12", "v14", "v15", "v16", "v17", "vUnknown"};

const char* VerbositySwitch(TMSLogLevel Level) {
  const auto Index = static_cast<size_t>(Level);
  return Index < std::size(VerbositySwitches) ? VerbositySwitches[Index] : VerbositySwitches[llNormal];
}

// A name that stays one property of one argument: MSBuild splits its
// property switch at ";" and ",", and the name ends at the first "=".
bool IsValidPropertyName(const std::string& Name) {
  return Name.find_first_of(" \t\r\n\";,=") == std::string::npos;
}

// The count of a summary line ("\t 3 Warning(s)"): the text before the
// marker but its last character (the blank), trimmed; 0 when that is not a
// number (as in "Build succeeded. Total 5 Warning(s)"), -1 when the line
// holds no marker.
int SummaryCount(std::string_view Line, std::string_view Marker) {
  const size_t At = Line.find(Marker);
  if (At == std::string_view::npos) return -1;
  return StrToIntDef(Trim(Line.substr(0, At == 0 ? 0 : At - 1)), 0);
}

} // namespace

std::string QuoteMSBuildArg(const std::string& Value) {
  std::string_view Text = Value;
  if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"') Text = Text.substr(1, Text.size() - 2);
  std::string Result = "\"";
  Result.reserve(Text.size() + 8);
  for (char C : Text) {
    if (C == '"')
      Result += "%22";
    else if (C == ';')
      Result += "%3B";
    else
      Result += C;
  }
  // Before the closing quote every backslash is doubled, so that it stays one.
  size_t Trailing = 0;
  while (Trailing < Text.size() && Text[Text.size() - 1 - Trailing] == '\\') ++Trailing;
  Result.append(Trailing, '\\');
  Result += '"';
  return Result;
}

// ---------------------------------------------------------- TMSBuildAction

TMSBuildAction::TMSBuildAction() : FHelper(std::make_unique<TKMMSBuildStructuredOutputHelper>(*this)) {}

TMSBuildAction::~TMSBuildAction() = default;

void TMSBuildAction::AfterConstruction() {
  TKMDotNetAction::AfterConstruction();
  FOverrideSDKDefault = false;
}

void TMSBuildAction::DefineProperties(TKMPropertyList& P) const {
  TKMDotNetAction::DefineProperties(P);
  P.Str("BuildFile", &TMSBuildAction::FBuildFile);
  P.StrList("Properties", &TMSBuildAction::FProperties);
  P.Enum("LogLevel", &TMSBuildAction::FLogLevel, {std::begin(LogLevelNames), std::end(LogLevelNames)});
  P.Bool("OutputToLog", &TMSBuildAction::FOutputToLog);
  P.Str("Targets", &TMSBuildAction::FTargets);
  P.Bool("NoLogo", &TMSBuildAction::FNoLogo);
  P.Bool("StructuredLogging", &TMSBuildAction::FStructuredLogging);
  P.Int("MaxCPUCount", &TMSBuildAction::FMaxCPUCount);
  P.Bool("DesignTimeShowAllTargets", &TMSBuildAction::FDesignTimeShowAllTargets);
  P.Bool("DesignTimeShowAllProperties", &TMSBuildAction::FDesignTimeShowAllProperties);
  P.Bool("DisableNodeReuse", &TMSBuildAction::FDisableNodeReuse);
  P.Enum("MSBuildVersion", &TMSBuildAction::FMSBuildVersion,
         {std::begin(MSBuildVersionNames), std::end(MSBuildVersionNames)});
  P.Str("WorkingDirectory", &TMSBuildAction::FWorkingDirectory);
}

std::string TMSBuildAction::GetFormattedDescription() const { return GetActionName() + " [ " + FBuildFile + " ]"; }

bool TMSBuildAction::Validate(IKMActionValidationError& Errors) {
  const bool Result = TKMDotNetAction::Validate(Errors);
  if (FBuildFile.empty()) {
    Errors.AddError("Project File", "Project file has not been set");
    return false;
  }
  return Result;
}

std::vector<std::string> TMSBuildAction::GetAliasProperties() const {
  auto List = TKMDotNetAction::GetAliasProperties();
  List.insert(List.end(), {"[Extra Command Line Parameters]", "ExtraCmdLineParamsAtStart=Extra Params At Start",
                           "ExtraCmdLineParamsAtEnd=Extra Params At End", "[Logging]",
                           "LogProcessParameters=Log Process Parameters"});
  return List;
}

void TMSBuildAction::Loaded() {
  if (FMSBuildVersion == TMSBuildVersion::vUnknown)
    FMSBuildVersion = TMSBuildLocator::GetMSBuildVersionFromName(GetSDKVersion());
}

bool TMSBuildAction::Execute() {
  // An action that was never loaded from a project has no version yet either.
  Loaded();
  return TKMDotNetAction::Execute();
}

bool TMSBuildAction::GetLogProcessParameters() const { return !(FStructuredLogging && FLogLevel != llDiagnostic); }

bool TMSBuildAction::HasNodeSwitches() const {
  return FMSBuildVersion != TMSBuildVersion::v2 && FMSBuildVersion != TMSBuildVersion::v3;
}

std::string TMSBuildAction::GetExecutable() {
  std::string Path = TMSBuildLocator::Locate(FArchitecture, FMSBuildVersion);
  if (!Path.empty()) SendLogMessage("Using : " + Path);
  return Path;
}

std::string TMSBuildAction::GetStartingDir(const std::string&) {
  if (!Trim(FWorkingDirectory).empty()) return UnquoteArgument(ExpandString(FWorkingDirectory));
  // A project file that cannot be expanded is reported once, by GetCommandLine.
  std::string BuildFile;
  try {
    BuildFile = ExpandExpression(FBuildFile, true);
  } catch (const EKMExpressionError&) {
    return {};
  }
  BuildFile = UnquoteArgument(Trim(BuildFile));
  if (BuildFile.empty()) return {};
  const std::string Folder = ExtractFilePath(ExpandFileName(BuildFile));
  SendLogMessage("Working Folder : " + Folder);
  return Folder;
}

bool TMSBuildAction::AddProperties(ICommandLineBuilder& Builder) {
  std::vector<std::string> Logged;
  for (const std::string& Line : FProperties) {
    const size_t Eq = Line.find('=');
    if (Eq == std::string::npos || Trim(Line.substr(0, Eq)).empty()) continue;
    // Each line passes its own value: a name given twice reaches MSBuild
    // twice, in order, and MSBuild keeps the last.
    const std::string RawName = Line.substr(0, Eq);
    std::string Name, Value;
    if (!TryExpandExpression("Property name " + RawName, RawName, Name, true)) return false;
    Name = Trim(Name);
    if (!TryExpandExpression("Value of " + Name, Line.substr(Eq + 1), Value, false)) return false;
    if (Name.empty() || !IsValidPropertyName(Name)) {
      SendMessage("Invalid property name : \"" + Name + "\"", stError);
      return false;
    }
    Builder.AddArgument("/p:" + Name + "=", QuoteMSBuildArg(Value), TQuoteMode::Verbatim);
    Logged.push_back(Name + " : " + Value);
  }
  if (FStructuredLogging && !Logged.empty()) {
    OpenGroup("Setting Project Properties", 2, stInformation);
    for (const auto& Text : Logged) SendMessage(Text, stInformation);
    CloseGroup();
  }
  return true;
}

bool TMSBuildAction::AddTargets(ICommandLineBuilder& Builder) {
  std::string Targets;
  if (!TryExpandExpression("Targets", FTargets, Targets, false)) return false;
  Targets = Trim(Targets);
  if (Targets.empty()) return true;
  const std::string Value = StringReplace(Targets, ";", "\";\"", rfReplaceAll);
  // The quoted separators must leave one argument holding exactly the list.
  const auto Seen = SplitCommandLine("/target:" + Value);
  if (Targets.find('"') != std::string::npos || Seen.size() != 1 || Seen[0] != "/target:" + Targets) {
    SendMessage("Invalid target list : " + Targets, stError);
    return false;
  }
  Builder.AddArgument("/target:", Value, TQuoteMode::Verbatim);
  return true;
}

void TMSBuildAction::AddLoggers(ICommandLineBuilder& Builder) {
  const std::string Assembly =
      IncludeTrailingPathDelimiter(GetAppPath()) + TKMMSBuildStructuredOutputHelper::GetLoggerAssembly(FMSBuildVersion);
  // The class name, a comma, and the assembly path in quotes.
  Builder.AddSwitchValue("/logger:KestrelmondeLogger,", Assembly, TQuoteMode::Always);
  if (FLogLevel == llQuiet) Builder.AddSwitchValue("/logger:NullLogger,", Assembly, TQuoteMode::Always);
  Builder.AddArgument("/noconlog", "", TQuoteMode::WhenNeeded);
}

bool TMSBuildAction::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator("");
  Builder.AddArgument(VerbositySwitch(FLogLevel), "", TQuoteMode::WhenNeeded);
  if (FDisableNodeReuse && HasNodeSwitches()) Builder.AddArgument("/nr:false", "", TQuoteMode::WhenNeeded);
  if (!AddProperties(Builder)) return false;
  if (FNoLogo) Builder.AddArgument("/nologo", "", TQuoteMode::WhenNeeded);
  if (!AddTargets(Builder)) return false;
  if (FStructuredLogging) AddLoggers(Builder);

  std::string BuildFile;
  if (!TryExpandExpression("Project File", FBuildFile, BuildFile, true)) return false;
  BuildFile = UnquoteArgument(Trim(BuildFile));
  // Absolute, as MSBuild starts in the project's folder; a file of the root
  // folder is written so that MSBuild does not take it for a switch.
  const std::string Project = PathArgument(ExpandFileName(BuildFile));
  if (!FileExists(BuildFile)) {
    SendMessage("Project file does not exist : " + BuildFile, stError);
    return false;
  }
  if (HasNodeSwitches()) {
    if (FMaxCPUCount != 0)
      Builder.AddArgument("/m:", IntToStr(FMaxCPUCount), TQuoteMode::WhenNeeded);
    else
      Builder.AddArgument("/m", "", TQuoteMode::WhenNeeded);
  }
  Builder.AddArgument("", Project, TQuoteMode::Always);
  return true;
}

bool TMSBuildAction::AfterGetCommandLine(ICommandLineBuilder& Builder) {
  FHelper->Start(FBuildFile, FStructuredLogging);
  FOutputLines = TLineSplitter(true);
  return TKMDotNetAction::AfterGetCommandLine(Builder);
}

void TMSBuildAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  if (GetLogProcessParameters()) TKMDotNetAction::BeforeExecute(Executable, Builder);
}

void TMSBuildAction::OnStdOutData(IProcess& Process, std::string_view Data) {
  if (!FStructuredLogging) TKMDotNetAction::OnStdOutData(Process, Data);
  std::vector<std::string> Lines;
  FOutputLines.Add(Data, Lines);
  for (const auto& Line : Lines) HandleOutputLine(Line);
}

void TMSBuildAction::HandleOutputLine(std::string_view Line) {
  if (FStructuredLogging)
    FHelper->ProcessLine(Line);
  else
    ScanSummaryLine(Line);
}

void TMSBuildAction::ScanSummaryLine(std::string_view Line) {
  if (const int Warnings = SummaryCount(Line, "Warning(s)"); Warnings > 0) FHelper->AddWarnings(Warnings);
  if (const int Errors = SummaryCount(Line, "Error(s)"); Errors > 0) FHelper->AddErrors(Errors);
}

bool TMSBuildAction::InterpretResult(int ExitCode) {
  // The last line when the output did not end with a line end.
  std::vector<std::string> Lines;
  FOutputLines.Finish(Lines);
  for (const auto& Line : Lines) HandleOutputLine(Line);
  const bool Result = TKMDotNetAction::InterpretResult(ExitCode);
  SendMetricInt("Compiler", "Warnings", FHelper->WarningCount(), false);
  SendMetricInt("Compiler", "Errors", FHelper->ErrorCount(), false);
  return Result;
}

void TMSBuildAction::OnFailure(int ExitCode) {
  // Structured lines carry the build's errors; a failure that brought none
  // (MSBuild could not load the logger, say) still needs its error line.
  if (!FStructuredLogging || FHelper->ErrorCount() == 0) TKMDotNetAction::OnFailure(ExitCode);
}
