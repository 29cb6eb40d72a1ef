#include "KMSandCastleMRefBuilderAction.h"

#include "KMSandCastleOptions.h"
#include "KMSandCastleUtils.h"
#include "KMToolArguments.h"
#include "RtlStrings.h"

TKMSandCastleMRefBuilderAction::TKMSandCastleMRefBuilderAction() { FIncludeNamespace = true; }

void TKMSandCastleMRefBuilderAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMSandCastleMRefBuilderAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Bool("UseInputFileSet", &A::FUseInputFileSet);
  P.Str("InputFileSetName", &A::FInputFileSetName);
  P.StrList("Assemblies", &A::FAssemblies);
  P.Str("OutputFile", &A::FOutputFile);
  P.StrList("DependencyAssemblies", &A::FDependencyAssemblies);
  P.Bool("UseDependencyFileSet", &A::FUseDependencyFileSet);
  P.Str("DependencyFileSetName", &A::FDependencyFileSetName);
  P.Bool("IncludeInternal", &A::FIncludeInternal);
  P.Bool("IncludeNamespace", &A::FIncludeNamespace);
}

std::string TKMSandCastleMRefBuilderAction::GetFormattedDescription() const {
  if (FUseInputFileSet) return GetActionName() + Format(" [ %s ]", FInputFileSetName);
  return GetActionName() + Format(" [ Assemblies: %s ]", IntToStr(FAssemblies.Count()));
}

bool TKMSandCastleMRefBuilderAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMExecuteAbstractAction::Validate(Errors);
  Result = SandCastleCheck(Errors, !FUseInputFileSet && FAssemblies.Empty(), "Assemblies",
                           "One or more input assemblies must be specified", Result);
  Result = SandCastleCheck(Errors, FUseInputFileSet && FInputFileSetName.empty(), "Input File Set",
                           "The file set to retrieve the input assemblies from must be specified", Result);
  return SandCastleCheck(Errors, FOutputFile.empty(), "Output File", "An output file must be specified", Result);
}

std::string TKMSandCastleMRefBuilderAction::GetExecutable() {
  const IKMSandCastleOptions* Options = SandCastleOptions();
  return Options ? Options->GetMRefBuilderPath() : std::string();
}

std::string TKMSandCastleMRefBuilderAction::GetStartingDir(const std::string&) {
  return SandCastleWorkingDir(*this, FOutputFile);
}

bool TKMSandCastleMRefBuilderAction::GetCommandLine(ICommandLineBuilder& Builder) {
  std::string Value;
  const auto AddAssembly = [&](const std::string& File) {
    Builder.AddArgument("", PathArgument(File, {"dep", "out", "internal"}), TQuoteMode::Always);
  };
  // A list line that does not expand is left out.
  if (FUseInputFileSet) {
    for (const std::string& File : SandCastleFileSetFiles(*this, FInputFileSetName)) AddAssembly(File);
  } else {
    for (const std::string& Line : FAssemblies)
      if (TryExpandExpression("Assembly", Line, Value, false)) AddAssembly(Value);
  }
  Builder.SetSwitchSeparator(":");
  if (FUseDependencyFileSet) {
    for (const std::string& File : SandCastleFileSetFiles(*this, FDependencyFileSetName))
      Builder.AddArgument("/dep", File, TQuoteMode::Always);
  } else {
    for (const std::string& Line : FDependencyAssemblies)
      if (TryExpandExpression("Dependency Assembly", Line, Value, false))
        Builder.AddArgument("/dep", Value, TQuoteMode::Always);
  }
  if (!TryExpandExpression("Output File", FOutputFile, Value, false)) return false;
  Builder.AddArgument("/out", Value, TQuoteMode::Always);
  Builder.AddArgument(FIncludeInternal ? "/internal+" : "/internal-", "", TQuoteMode::Verbatim);
  SendMessage("Calling MRefBuilder with parameters: " + Builder.GetCommandLineText(), stInformation);
  return true;
}
