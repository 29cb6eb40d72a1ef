#include "KMSandCastleBuildAssemblerAction.h"

#include "KMSandCastleOptions.h"
#include "KMSandCastleUtils.h"
#include "KMToolArguments.h"
#include "RtlStrings.h"

void TKMSandCastleBuildAssemblerAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMSandCastleBuildAssemblerAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Str("ManifestFile", &A::FManifestFile);
  P.Str("ConfigFile", &A::FConfigFile);
}

std::string TKMSandCastleBuildAssemblerAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FManifestFile);
}

bool TKMSandCastleBuildAssemblerAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMExecuteAbstractAction::Validate(Errors);
  Result = SandCastleCheck(Errors, FManifestFile.empty(), "Manifest", "The Manifest file must be specified", Result);
  return SandCastleCheck(Errors, FConfigFile.empty(), "Configuration", "The Configuration file must be specified",
                         Result);
}

std::string TKMSandCastleBuildAssemblerAction::GetExecutable() {
  const IKMSandCastleOptions* Options = SandCastleOptions();
  return Options ? Options->GetBuildAssemblerPath() : std::string();
}

std::string TKMSandCastleBuildAssemblerAction::GetStartingDir(const std::string&) {
  return SandCastleWorkingDir(*this, FConfigFile);
}

// A value that does not expand stops the run: the tool never runs without it.
bool TKMSandCastleBuildAssemblerAction::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator(":");
  std::string Value;
  if (!TryExpandExpression("Manifest", FManifestFile, Value, true)) return false;
  Builder.AddArgument("", PathArgument(Value, {"config"}), TQuoteMode::Always);
  if (!TryExpandExpression("Configuration", FConfigFile, Value, true)) return false;
  Builder.AddArgument("/config", Value, TQuoteMode::Always);
  return true;
}
