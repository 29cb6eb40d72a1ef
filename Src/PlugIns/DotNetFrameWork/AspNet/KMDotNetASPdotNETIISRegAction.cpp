#include "KMDotNetASPdotNETIISRegAction.h"

#include <algorithm>
#include <iterator>

namespace {

// What Aspnet_regiis.exe prints when it rejects its options.
const std::string_view UsageMarkers[] = {"Invalid arguments", "ASP.NET REGISTRATION OPTIONS"};

bool HoldsUsageMarker(std::string_view Text) {
  return std::any_of(std::begin(UsageMarkers), std::end(UsageMarkers),
                     [&](std::string_view Marker) { return Text.find(Marker) != std::string_view::npos; });
}

// A line longer than this keeps only its tail, enough to join a marker.
constexpr size_t MaxPendingLine = 64 * 1024;

} // namespace

bool TASPIISRegBaseAction::GetCommandLine(ICommandLineBuilder&) { return true; }

// ---------------------------------------------------------- TASPIISRegGeneric

TASPIISRegGeneric::TASPIISRegGeneric() { SetCaptureStdStreams(true); }

void TASPIISRegGeneric::DefineProperties(TKMPropertyList& P) const {
  TASPIISRegBaseAction::DefineProperties(P);
  P.Str("Options", &TASPIISRegGeneric::FOptions);
  P.Str("StartDir", &TASPIISRegGeneric::FStartDir);
}

bool TASPIISRegGeneric::GetCommandLine(ICommandLineBuilder& Builder) {
  std::string Options;
  if (!TryExpandExpression("Options", FOptions, Options, false)) return false;
  Builder.SetSwitchSeparator(" ");
  // The page stores one or more options a line; no text gives one empty argument.
  if (!AddCommandLineLines(Builder, Options)) Builder.AddArgument("", "", TQuoteMode::WhenNeeded);
  FOutputOk = true;
  FOutputLine.clear();
  return true;
}

std::string TASPIISRegGeneric::GetStartingDir(const std::string&) {
  std::string Result;
  if (!TryExpandExpression("Working Directory", FStartDir, Result, true))
    SendMessage("Warning: working directory is blank", stWarning);
  return UnquoteArgument(Result);
}

bool TASPIISRegGeneric::InterpretResult(int ExitCode) { return ExitCode == 0 && FOutputOk; }

void TASPIISRegGeneric::OnStdOutData(IProcess& Process, std::string_view Data) {
  TASPIISRegBaseAction::OnStdOutData(Process, Data);
  if (Data.empty()) return;
  FOutputLine.append(Data);
  if (HoldsUsageMarker(FOutputLine)) FOutputOk = false;
  const size_t LineEnd = FOutputLine.find_last_of("\r\n");
  if (LineEnd != std::string::npos) FOutputLine.erase(0, LineEnd + 1);
  if (FOutputLine.size() > MaxPendingLine) FOutputLine.erase(0, FOutputLine.size() - MaxPendingLine / 2);
}

void TASPIISRegGeneric::OnStdErrData(IProcess& Process, std::string_view Data) {
  TASPIISRegBaseAction::OnStdErrData(Process, Data);
  FOutputOk = false;
}

bool TASPIISRegGeneric::Validate(IKMActionValidationError& Errors) {
  const bool Result = TASPIISRegBaseAction::Validate(Errors);
  if (FStartDir.empty()) {
    Errors.AddError("Working folder", "Working folder has not been set");
    return false;
  }
  return Result;
}
