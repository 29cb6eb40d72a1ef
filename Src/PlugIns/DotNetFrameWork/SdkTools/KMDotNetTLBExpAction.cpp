#include "KMDotNetTLBExpAction.h"

#include "KMDotNetSdkToolUtils.h"
#include "KMValidation.h"
#include "RtlStrings.h"

bool TTLBExportBaseAction::GetCommandLine(ICommandLineBuilder&) { return true; }

void TTLBExportAction::DefineProperties(TKMPropertyList& P) const {
  TTLBExportBaseAction::DefineProperties(P);
  P.Str("OutputFile", &TTLBExportAction::FOutputFile);
  P.Str("AssemblyName", &TTLBExportAction::FAssemblyName);
  P.Bool("NoLogo", &TTLBExportAction::FNoLogo);
  P.Bool("Silent", &TTLBExportAction::FSilent);
  P.Str("NamesCaseFile", &TTLBExportAction::FNamesCaseFile);
}

bool TTLBExportAction::GetCommandLine(ICommandLineBuilder& Builder) {
  // Switches carry their own colon.
  Builder.SetSwitchSeparator("");
  std::string Value;
  if (!TryExpandExpression("AssemblyName", FAssemblyName, Value, true)) return false;
  Builder.AddArgument("", PathArgument(Value, {"out", "nologo", "silent", "names"}), TQuoteMode::WhenNeeded);
  if (!TryExpandExpression("OutputFile", FOutputFile, Value, true)) return false;
  if (!Value.empty()) Builder.AddArgument("/out:", Value, TQuoteMode::WhenNeeded);
  if (FNoLogo) Builder.AddArgument("/nologo", "", TQuoteMode::WhenNeeded);
  if (FSilent) Builder.AddArgument("/silent", "", TQuoteMode::WhenNeeded);
  if (!TryExpandExpression("NamesCaseFile", FNamesCaseFile, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("/names:", Value, TQuoteMode::WhenNeeded);
  return true;
}

std::string TTLBExportAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FAssemblyName);
}

bool TTLBExportAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TTLBExportBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FOutputFile.empty(), "Output filename", "Output filename has not been set");
  Result &= CheckValue(Errors, FAssemblyName.empty(), "Assembly", "Assembly name has not been set");
  return Result;
}
