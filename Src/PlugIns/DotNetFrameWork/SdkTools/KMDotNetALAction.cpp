#include "KMDotNetALAction.h"

#include "KMDotNetSdkToolUtils.h"
#include "KMValidation.h"

void TALBaseAction::AfterConstruction() {
  TKMDotNetAction::AfterConstruction();
  // A new linker action always starts on the default version.
  FOverrideSDKDefault = false;
}

bool TALBaseAction::GetCommandLine(ICommandLineBuilder&) { return true; }

void TALGenericAL::DefineProperties(TKMPropertyList& P) const {
  TALBaseAction::DefineProperties(P);
  P.Str("Options", &TALGenericAL::FOptions);
  P.Str("StartDir", &TALGenericAL::FStartDir);
}

bool TALGenericAL::GetCommandLine(ICommandLineBuilder& Builder) {
  std::string Options;
  if (!TryExpandExpression("Options", FOptions, Options, false)) return false;
  Builder.SetSwitchSeparator(" ");
  AddOptionLines(Builder, Options);
  return true;
}

std::string TALGenericAL::GetStartingDir(const std::string&) { return ExpandWorkingDirectory(*this, FStartDir); }

bool TALGenericAL::Validate(IKMActionValidationError& Errors) {
  bool Result = TALBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FStartDir.empty(), "Working folder", "Working folder has not been set");
  return Result;
}
