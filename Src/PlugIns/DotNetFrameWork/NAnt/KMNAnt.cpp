#include "KMNAnt.h"

#include <iterator>
#include <vector>

#include "KMFileVersion.h"
#include "KMNAntOptions.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const LogLevelNames[] = {"llQuiet", "llNormal", "llVerbose", "llDebug"};
const char* const IndentNames[] = {"iDefault", "i0", "i1", "i2", "i3", "i4", "i5", "i6"};

// The switch of a log level; "" for the normal level.
std::string LogLevelSwitch(TNAntLogLevel Level) {
  switch (Level) {
  case TNAntLogLevel::llQuiet: return "-quiet";
  case TNAntLogLevel::llVerbose: return "-verbose";
  case TNAntLogLevel::llDebug: return "-debug";
  default: return {};
  }
}

// "0" to "6" for i0 to i6; "" for the default and unknown values.
std::string IndentValue(TNAntIndent Indent) {
  const int Index = static_cast<int>(Indent);
  return Index >= 1 && Index <= 7 ? IntToStr(Index - 1) : std::string();
}

} // namespace

TNAntAction::TNAntAction() {
  SetLogOutput(true);
  SetCaptureStdStreams(true);
}

void TNAntAction::DefineProperties(TKMPropertyList& P) const {
  using A = TNAntAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Str("BuildFile", &A::FBuildFile);
  P.StrList("Properties", &A::FProperties);
  P.Str("PropFile", &A::FPropFile);
  P.Enum("LogLevel", &A::FLogLevel, {std::begin(LogLevelNames), std::end(LogLevelNames)});
  P.Bool("OutputToLog", &A::FOutputToLog);
  P.Str("LogFile", &A::FLogFile);
  P.Str("Targets", &A::FTargets);
  P.Enum("IndentLevel", &A::FIndentLevel, {std::begin(IndentNames), std::end(IndentNames)});
  P.Bool("NoLogo", &A::FNoLogo);
  P.Str("Framework", &A::FFramework);
}

std::string TNAntAction::GetFormattedDescription() const { return GetActionName() + " [ " + FBuildFile + " ]"; }

std::string TNAntAction::StoredLocation() {
  const IKMNAntOptions* Options = NAntOptions();
  return Options ? Options->GetNAntLocation() : std::string();
}

bool TNAntAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMExecuteAbstractAction::Validate(Errors);
  if (StoredLocation().empty()) {
    Errors.AddError("NAnt Options", "Path to nant.exe not defined", dynamic_cast<TKMOptionsObject*>(NAntOptions()));
    Result = false;
  }
  if (FBuildFile.empty()) {
    Errors.AddError("Build File", "Build file has not been set");
    Result = false;
  }
  return Result;
}

double TNAntAction::GetNAntVersion(const std::string& NAntExe) {
  TKMFileVersionInfo Info;
  if (!ReadFileVersionInfo(NAntExe, Info)) return 0;
  return StrToFloatDef(Format("%d.%d", Info.Major(), Info.Minor()), 0);
}

// The host starts the expanded location: one with a variable in it names
// no file until then.
std::string TNAntAction::GetExecutable() {
  const std::string Location = StoredLocation();
  try {
    return ExpandExpression(Location, true);
  } catch (const EKMExpressionError&) {
    return Location; // GetCommandLine reports it
  }
}

std::string TNAntAction::GetStartingDir(const std::string&) {
  std::string BuildFile;
  if (!TryExpandExpression("Starting Dir", FBuildFile, BuildFile, true)) return {};
  return ExtractFilePath(UnquoteArgument(BuildFile));
}

bool TNAntAction::AddProperties(ICommandLineBuilder& Builder) {
  for (int I = 0; I < FProperties.Count(); ++I) {
    const std::string RawName = FProperties.Names(I);
    if (Trim(RawName).empty()) continue;
    std::string Name, Value;
    if (!TryExpandExpression("Property", RawName, Name, true)) return false;
    if (!TryExpandExpression("Value", FProperties.Values(RawName), Value, true)) return false;
    // NAnt ends the name at the first "=".
    if (Name.find('=') != std::string::npos) {
      SendMessage("Properties: the name " + Name + " holds \"=\"", stError);
      return false;
    }
    Builder.AddSwitchValue("-D:", Name + "=" + Value);
  }
  return true;
}

bool TNAntAction::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator("");
  const std::string NAntExe = ExpandExpression(StoredLocation(), true);
  if (!FileExists(NAntExe)) {
    SendMessage(Format("[%s] not found, check location in Options", NAntExe), stError);
    return false;
  }
  const bool NewNAnt = IsNewNAnt(GetNAntVersion(NAntExe));
  const std::string Level = LogLevelSwitch(FLogLevel);
  if (!Level.empty()) Builder.AddArgument(Level);

  std::string Value;
  if (!TryExpandExpression("Build File", FBuildFile, Value, true)) return false;
  Value = UnquoteArgument(Value);
  if (!FileExists(Value)) {
    SendMessage("Build file does not exist : " + Value, stError);
    return false;
  }
  Builder.AddArgument("-buildfile:", Value);

  if (!TryExpandExpression("Target Framework", FFramework, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument(NewNAnt ? "-targetframework:" : "-defaultframework:", Value);

  if (!AddProperties(Builder)) return false;

  if (FOutputToLog) {
    if (!TryExpandExpression("Logfile", FLogFile, Value, true)) return false;
    Builder.AddArgument("-logfile:", Value);
  }
  if (FNoLogo) Builder.AddArgument("-nologo");
  const std::string Indent = IndentValue(FIndentLevel);
  if (!Indent.empty()) Builder.AddArgument("-indent:", Indent);

  // The user's own piece of NAnt's command line: several targets, and
  // -D: properties beside them, go as typed.
  if (!TryExpandExpression("Targets", FTargets, Value, false)) return false;
  if (!Trim(Value).empty()) Builder.AddArgument(Trim(Value));
  return true;
}
