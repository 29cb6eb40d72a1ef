#include "KMDotNetGACAction.h"

#include "RtlStrings.h"

// ------------------------------------------------------------ TKMGACAction

TKMGACAction::TKMGACAction() = default;

void TKMGACAction::AfterConstruction() {
  TKMDotNetAction::AfterConstruction();
  // A new GAC action always starts on the default version.
  FOverrideSDKDefault = false;
  FReferenceCount = false;
  FForce = false;
}

void TKMGACAction::DefineProperties(TKMPropertyList& P) const {
  TKMDotNetAction::DefineProperties(P);
  P.Str("AssemblyName", &TKMGACAction::FAssemblyName);
  P.Str("AssemblyPath", &TKMGACAction::FAssemblyPath);
  P.Str("AssemblyListFile", &TKMGACAction::FAssemblyListFile);
  P.Bool("UseListFile", &TKMGACAction::FUseListFile);
  P.Bool("Force", &TKMGACAction::FForce);
  P.Bool("ReferenceCount", &TKMGACAction::FReferenceCount);
  P.Str("RefScheme", &TKMGACAction::FRefScheme);
  P.Str("RefID", &TKMGACAction::FRefID);
  P.Str("RefDescription", &TKMGACAction::FRefDescription);
}

bool TKMGACAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (FForce) Builder.AddArgument("/f", "", TQuoteMode::WhenNeeded);
  if (!FReferenceCount) return true;
  // "/r" and then the three values, each always quoted as its own argument.
  Builder.AddArgument("/r", "", TQuoteMode::WhenNeeded);
  const auto AddValue = [&](const char* Caption, const std::string& Value) {
    return AddExpandedArgument(Builder, "", Caption, Value, TQuoteMode::Always, TWhenEmpty::AddSwitch);
  };
  return AddValue("Scheme", FRefScheme) && AddValue("ID", FRefID) && AddValue("Description", FRefDescription);
}

// -------------------------------------------------------------- install

void TGACInstallAction::AfterConstruction() {
  TKMGACAction::AfterConstruction();
  FUseListFile = false;
}

bool TGACInstallAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (!TKMGACAction::GetCommandLine(Builder)) return false;
  if (FUseListFile) return AddPath(Builder, "/il", "Assembly Listfile", FAssemblyListFile);
  return AddPath(Builder, "/i", "Assembly Path", FAssemblyPath);
}

std::string TGACInstallAction::GetFormattedDescription() const {
  if (FUseListFile) return GetActionName() + Format(" [ Assembly List: %s ]", FAssemblyListFile);
  return GetActionName() + Format(" [ Assembly Path: %s ]", FAssemblyPath);
}

bool TGACInstallAction::Validate(IKMActionValidationError& Errors) {
  const bool Result = TKMGACAction::Validate(Errors);
  if (FUseListFile && FAssemblyListFile.empty()) {
    Errors.AddError("List File", "Assembly list file has not been set");
    return false;
  }
  if (!FUseListFile && FAssemblyPath.empty()) {
    Errors.AddError("Assembly Path", "Assembly path has not been set");
    return false;
  }
  return Result;
}

// ------------------------------------------------------------ uninstall

void TGACUninstallAction::AfterConstruction() {
  TKMGACAction::AfterConstruction();
  FUseAssemblyPath = false;
}

void TGACUninstallAction::DefineProperties(TKMPropertyList& P) const {
  TKMGACAction::DefineProperties(P);
  P.Bool("UseAssemblyPath", &TGACUninstallAction::FUseAssemblyPath);
}

bool TGACUninstallAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (!TKMGACAction::GetCommandLine(Builder)) return false;
  if (FUseListFile) return AddPath(Builder, "/ul", "Assembly Listfile", FAssemblyListFile);
  if (FUseAssemblyPath) return AddPath(Builder, "/u", "Assembly Path", FAssemblyPath);
  return AddPath(Builder, "/u", "Assembly", FAssemblyName);
}

std::string TGACUninstallAction::GetFormattedDescription() const {
  if (FUseListFile) return GetActionName() + Format(" [ Assembly List: %s ]", FAssemblyListFile);
  if (FUseAssemblyPath) return GetActionName() + Format(" [ Assembly Path: %s ]", FAssemblyPath);
  return GetActionName() + Format(" [ Assembly Name: %s ]", FAssemblyName);
}

bool TGACUninstallAction::Validate(IKMActionValidationError& Errors) {
  const bool Result = TKMGACAction::Validate(Errors);
  if (FUseListFile) {
    if (FAssemblyListFile.empty()) {
      Errors.AddError("List File", "Assembly list file has not been set");
      return false;
    }
  } else if (FUseAssemblyPath) {
    if (FAssemblyPath.empty()) {
      Errors.AddError("Assembly Path", "Assembly path has not been set");
      return false;
    }
  } else if (FAssemblyName.empty()) {
    Errors.AddError("Assembly Name", "Assembly name has not been set");
    return false;
  }
  return Result;
}

// -------------------------------------------------------- download cache

void TGACListAction::AfterConstruction() {
  TKMGACAction::AfterConstruction();
  FDeleteDownloadCache = false;
}

void TGACListAction::DefineProperties(TKMPropertyList& P) const {
  TKMGACAction::DefineProperties(P);
  P.Bool("DeleteDownloadCache", &TGACListAction::FDeleteDownloadCache);
}

bool TGACListAction::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.AddArgument(FDeleteDownloadCache ? "/cdl" : "/ldl", "", TQuoteMode::WhenNeeded);
  return true;
}

bool TGACListAction::Validate(IKMActionValidationError& Errors) { return TKMGACAction::Validate(Errors); }
