#include "KMDotNetAction.h"

#include "KMDotNetInfo.h"
#include "RtlFiles.h"
#include "RtlPaths.h"

namespace {
const char* const ArchitectureNames[] = {"dav32Bit", "dav64Bit"};
}

std::string GetDefaultSDKVersion() {
  const auto& Service = DotNetFrameWorkInfoService();
  if (const auto* Entry = Service.FindFramework(CLROptions().GetDefaultCLRVersion()))
    if (!Entry->GetSDKDir32().empty()) return Entry->GetVersionName();
  for (int I = Service.GetFrameworkCount() - 1; I >= 0; --I)
    if (!Service.GetFramework(I)->GetSDKDir32().empty()) return Service.GetFramework(I)->GetVersionName();
  return "None";
}

std::string GetDefaultFrameworkVersion() {
  if (const auto* Entry = DotNetFrameWorkInfoService().FindFramework(CLROptions().GetDefaultCLRVersion()))
    return Entry->GetVersionName();
  return "None";
}

TKMDotNetAction::TKMDotNetAction() {
  SetLogOutput(true);
  SetCaptureStdStreams(true);
}

void TKMDotNetAction::AfterConstruction() {
  TKMExecuteAbstractAction::AfterConstruction();
  FOverrideSDKDefault = false;
  const std::string Default = GetSDKVersion();
  if (IsValidSDKVersion(Default)) {
    FSDKVersion = Default;
  } else {
    FOverrideSDKDefault = true;
    FSDKVersion = GetMinimumSDKVersion();
  }
}

void TKMDotNetAction::DefineProperties(TKMPropertyList& P) const {
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Bool("OverrideSDKDefault", &TKMDotNetAction::FOverrideSDKDefault);
  P.Enum("Architecture", &TKMDotNetAction::FArchitecture,
         {std::begin(ArchitectureNames), std::end(ArchitectureNames)});
  P.StrRW("SDKVersion", &TKMDotNetAction::GetSDKVersion, &TKMDotNetAction::SetSDKVersion);
}

std::string TKMDotNetAction::GetSDKVersion() const {
  if (FOverrideSDKDefault) return FSDKVersion;
  return GetDotNetToolType() == dttSDK ? GetDefaultSDKVersion() : GetDefaultFrameworkVersion();
}

void TKMDotNetAction::SetSDKVersion(const std::string& Value) {
  if (FOverrideSDKDefault) FSDKVersion = Value;
}

bool TKMDotNetAction::IsValidSDKVersion(const std::string& Version) const {
  return VersionToBigInt(GetMinimumSDKVersion()) <= VersionToBigInt(Version);
}

std::string TKMDotNetAction::GetFrameWorkPath() const {
  const auto* Entry = DotNetFrameWorkInfoService().FindFramework(GetSDKVersion());
  if (!Entry) return {};
  return FArchitecture == dav64Bit ? Entry->GetFrameworkDir64() : Entry->GetFrameworkDir32();
}

std::string TKMDotNetAction::GetSDKPath() const {
  const auto* Entry = DotNetFrameWorkInfoService().FindFramework(GetSDKVersion());
  if (!Entry) return {};
  return FArchitecture == dav64Bit ? Entry->GetSDKDir64() : Entry->GetSDKDir32();
}

std::string TKMDotNetAction::GetExecutable() {
  const auto* Entry = DotNetFrameWorkInfoService().FindFramework(GetSDKVersion());
  if (!Entry) return {};
  const TKMDotNetToolType ToolType = GetDotNetToolType();
  switch (ToolType) {
  case dttPlain: return GetDotNetTool();
  case dttFramework:
  case dttSDK: return Entry->GetToolPath(GetDotNetTool(), ToolType, FArchitecture);
  case dttFrameworkWithSDKFallback: {
    std::string Path = Entry->GetToolPath(GetDotNetTool(), dttFramework, FArchitecture);
    if (!FileExists(Path)) Path = Entry->GetToolPath(GetDotNetTool(), dttSDK, FArchitecture);
    return Path;
  }
  }
  return {};
}

std::string TKMDotNetAction::GetStartingDir(const std::string& Executable) { return ExtractFilePath(Executable); }

bool TKMDotNetAction::BeforeGetCommandLine(ICommandLineBuilder&) {
  const std::string Version = GetSDKVersion();
  if (!IsValidSDKVersion(Version)) {
    SendMessage("The current SDK version (" + Version + ") is less than the minimum version required (" +
                    GetMinimumSDKVersion() + ")",
                stError);
    return false;
  }
  const TKMDotNetToolType ToolType = GetDotNetToolType();
  if (ToolType == dttPlain) return true;
  std::string Folder;
  switch (ToolType) {
  case dttFramework: Folder = GetFrameWorkPath(); break;
  case dttSDK: Folder = GetSDKPath(); break;
  default:
    Folder = GetFrameWorkPath();
    if (Folder.empty()) Folder = GetSDKPath();
    break;
  }
  if (!Folder.empty()) return true;
  const std::string Text = Version + (FArchitecture == dav64Bit ? " 64-bit" : "");
  const char* const Tail =
      ") is not installed. Change the version in the action properties or the default in the Kestrelmonde Options.";
  if (ToolType == dttFramework)
    SendMessage("The .NET Framework version you are trying to use (" + Text + Tail, stError);
  else if (ToolType == dttSDK)
    SendMessage("The .NET SDK version you are trying to use (" + Text + Tail, stError);
  else
    SendMessage("The .NET Framework or SDK version you are trying to use (" + Text + Tail, stError);
  return false;
}

bool TKMDotNetAction::AfterGetCommandLine(ICommandLineBuilder&) { return true; }

bool TKMDotNetAction::InterpretResult(int ExitCode) { return ExitCode == 0; }

bool TKMDotNetAction::AddExpandedArgument(ICommandLineBuilder& Builder, const std::string& Switch,
                                          const std::string& Caption, const std::string& Value, TQuoteMode QuoteMode,
                                          TWhenEmpty WhenEmpty) {
  std::string Expanded;
  if (!TryExpandExpression(Caption, Value, Expanded, false)) return false;
  if (!Expanded.empty() || WhenEmpty == TWhenEmpty::AddSwitch) Builder.AddArgument(Switch, Expanded, QuoteMode);
  return true;
}

bool TKMDotNetAction::Validate(IKMActionValidationError& Errors) {
  const bool Result = TKMExecuteAbstractAction::Validate(Errors);
  if (GetDotNetToolType() == dttSDK && GetDefaultSDKVersion() == "None") {
    Errors.AddError(".NET SDK", "No .NET SDKs are currently installed. You will need to install at least one .NET "
                                "Framework SDK in order to use this action.");
    return false;
  }
  return Result;
}

std::vector<std::string> TKMDotNetAction::GetHiddenProperties() const {
  auto List = TKMExecuteAbstractAction::GetHiddenProperties();
  List.push_back("SDKVersion");
  return List;
}
