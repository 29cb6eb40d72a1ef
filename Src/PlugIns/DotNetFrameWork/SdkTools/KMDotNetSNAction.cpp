#include "KMDotNetSNAction.h"

#include "KMDotNetSdkToolUtils.h"
#include "KMValidation.h"

// ------------------------------------------------------------ TSNBaseAction

void TSNBaseAction::AfterConstruction() {
  TKMDotNetAction::AfterConstruction();
  // A new strong-name action always starts on the default version.
  FOverrideSDKDefault = false;
}

bool TSNBaseAction::GetCommandLine(ICommandLineBuilder&) { return true; }

// ------------------------------------------------------- generate key pair

void TSNGenerateKeyPair::DefineProperties(TKMPropertyList& P) const {
  TSNBaseAction::DefineProperties(P);
  P.Str("OutputFile", &TSNGenerateKeyPair::FOutputFile);
}

bool TSNGenerateKeyPair::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator(" ");
  std::string OutputFile;
  if (!TryExpandExpression("Output File", FOutputFile, OutputFile, true)) return false;
  Builder.AddArgument("-k", OutputFile, TQuoteMode::WhenNeeded);
  return true;
}

bool TSNGenerateKeyPair::Validate(IKMActionValidationError& Errors) {
  bool Result = TSNBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FOutputFile.empty(), "Output file", "Output filename has not been set");
  return Result;
}

// ------------------------------------------------------------------ verify

void TSNVerifyAssembly::DefineProperties(TKMPropertyList& P) const {
  TSNBaseAction::DefineProperties(P);
  P.Str("Assembly", &TSNVerifyAssembly::FAssembly);
  P.Bool("Force", &TSNVerifyAssembly::FForce);
  P.Bool("FailIfValid", &TSNVerifyAssembly::FFailIfValid);
}

bool TSNVerifyAssembly::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator(" ");
  std::string Assembly;
  if (!TryExpandExpression("Assembly", FAssembly, Assembly, true)) return false;
  Builder.AddArgument(FForce ? "-vf" : "-v", Assembly, TQuoteMode::WhenNeeded);
  return true;
}

bool TSNVerifyAssembly::InterpretResult(int ExitCode) { return (ExitCode == 0) != FFailIfValid; }

bool TSNVerifyAssembly::Validate(IKMActionValidationError& Errors) {
  bool Result = TSNBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FAssembly.empty(), "Assembly", "Assembly filename has not been set");
  return Result;
}

// -------------------------------------------------------- install key pair

void TSNInstallKeyPair::DefineProperties(TKMPropertyList& P) const {
  TSNBaseAction::DefineProperties(P);
  P.Str("KeyFile", &TSNInstallKeyPair::FKeyFile);
  P.Str("ContainerFile", &TSNInstallKeyPair::FContainerFile);
}

bool TSNInstallKeyPair::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator(" ");
  std::string KeyFile, Container;
  if (!TryExpandExpression("Key File", FKeyFile, KeyFile, true)) return false;
  if (!TryExpandExpression("Container File", FContainerFile, Container, true)) return false;
  Builder.AddArgument("-i", KeyFile, TQuoteMode::WhenNeeded);
  Builder.AddArgument("", Container, TQuoteMode::WhenNeeded);
  return true;
}

bool TSNInstallKeyPair::Validate(IKMActionValidationError& Errors) {
  bool Result = TSNBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FKeyFile.empty(), "Key file", "Key filename has not been set");
  return Result;
}

// ----------------------------------------------------------------- generic

void TSNGenericSN::DefineProperties(TKMPropertyList& P) const {
  TSNBaseAction::DefineProperties(P);
  P.Str("Options", &TSNGenericSN::FOptions);
  P.Str("StartDir", &TSNGenericSN::FStartDir);
}

bool TSNGenericSN::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator(" ");
  std::string Options;
  if (!TryExpandExpression("Options", FOptions, Options, false)) return false;
  AddOptionLines(Builder, Options);
  return true;
}

std::string TSNGenericSN::GetStartingDir(const std::string&) { return ExpandWorkingDirectory(*this, FStartDir); }

bool TSNGenericSN::Validate(IKMActionValidationError& Errors) {
  bool Result = TSNBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FStartDir.empty(), "Starting directory", "Starting directory has not been set");
  return Result;
}

// ------------------------------------------------------ extract public key

namespace {

const char* const ExtractFromNames[] = {"extractFromKeyFile", "extractFromAssembly", "extractFromContainer"};
const char* const ExtractToNames[] = {"extractToKeyFile", "extractToCSV", "extractToClipboard"};

struct TExtractForm {
  TSNExtractFromType From;
  TSNExtractToType To;
  const char* Switch;
  bool WithTarget;
};

// The source and target pairings sn.exe accepts, with their arguments.
const TExtractForm ExtractForms[] = {
    {extractFromAssembly, extractToKeyFile, "-e", true},
    {extractFromKeyFile, extractToCSV, "-o", true},
    {extractFromKeyFile, extractToClipboard, "-o", false},
    {extractFromKeyFile, extractToKeyFile, "-p", true},
    {extractFromContainer, extractToKeyFile, "-pc", true},
};

const TExtractForm* FindExtractForm(TSNExtractFromType From, TSNExtractToType To) {
  for (const auto& Form : ExtractForms)
    if (Form.From == From && Form.To == To) return &Form;
  return nullptr;
}

} // namespace

void TSNExtractPublicKey::DefineProperties(TKMPropertyList& P) const {
  TSNBaseAction::DefineProperties(P);
  P.Str("FromKeyFile", &TSNExtractPublicKey::FFromKeyFile);
  P.Str("FromAssembly", &TSNExtractPublicKey::FFromAssembly);
  P.Str("FromContainer", &TSNExtractPublicKey::FFromContainer);
  P.Str("ToKeyFile", &TSNExtractPublicKey::FToKeyFile);
  P.Str("ToCSV", &TSNExtractPublicKey::FToCSV);
  P.Enum("ExtractFromType", &TSNExtractPublicKey::FExtractFromType,
         {std::begin(ExtractFromNames), std::end(ExtractFromNames)});
  P.Enum("ExtractToType", &TSNExtractPublicKey::FExtractToType, {std::begin(ExtractToNames), std::end(ExtractToNames)});
}

bool TSNExtractPublicKey::GetCommandLine(ICommandLineBuilder& Builder) {
  const TExtractForm* Form = FindExtractForm(FExtractFromType, FExtractToType);
  if (!Form) {
    SendMessage("The options for the infile and outfile are not valid", stError);
    return false;
  }
  const std::string* From = FExtractFromType == extractFromAssembly    ? &FFromAssembly
                            : FExtractFromType == extractFromContainer ? &FFromContainer
                                                                       : &FFromKeyFile;
  std::string Source, Target;
  if (!TryExpandExpression("Extract From", *From, Source, true)) return false;
  if (FExtractToType == extractToKeyFile && !TryExpandExpression("Extract To", FToKeyFile, Target, true)) return false;
  if (FExtractToType == extractToCSV && !TryExpandExpression("Extract To", FToCSV, Target, false)) return false;
  Builder.AddArgument(Form->Switch, Source, TQuoteMode::WhenNeeded);
  if (Form->WithTarget) Builder.AddArgument("", Target, TQuoteMode::WhenNeeded);
  return true;
}

bool TSNExtractPublicKey::Validate(IKMActionValidationError& Errors) {
  bool Result = TSNBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FExtractFromType == extractFromKeyFile && FFromKeyFile.empty(), "Key File",
                       "Key file has not been set");
  Result &= CheckValue(Errors, FExtractFromType == extractFromAssembly && FFromAssembly.empty(), "Assembly",
                       "Assembly filename has not been set");
  Result &= CheckValue(Errors, FExtractFromType == extractFromContainer && FFromContainer.empty(), "Container",
                       "Container has not been set");
  Result &= CheckValue(Errors, FExtractToType == extractToKeyFile && FToKeyFile.empty(), "Key File",
                       "Extract to key filename has not been set");
  Result &= CheckValue(Errors, FExtractToType == extractToCSV && FToCSV.empty(), "CSV File",
                       "Extract to CSV filename has not been set");
  return Result;
}

// ----------------------------------------------------------------- re-sign

void TSNResignAssembly::DefineProperties(TKMPropertyList& P) const {
  TSNBaseAction::DefineProperties(P);
  P.Str("Assembly", &TSNResignAssembly::FAssembly);
  P.Str("KeyFile", &TSNResignAssembly::FKeyFile);
  P.Str("Container", &TSNResignAssembly::FContainer);
  P.Bool("UseKeyFile", &TSNResignAssembly::FUseKeyFile);
}

bool TSNResignAssembly::GetCommandLine(ICommandLineBuilder& Builder) {
  std::string Key, Assembly;
  const bool Expanded = FUseKeyFile ? TryExpandExpression("Key File", FKeyFile, Key, true)
                                    : TryExpandExpression("Container", FContainer, Key, true);
  if (!Expanded) return false;
  if (!TryExpandExpression("Assembly", FAssembly, Assembly, true)) return false;
  Builder.AddArgument(FUseKeyFile ? "-R" : "-Rc", Assembly, TQuoteMode::WhenNeeded);
  Builder.AddArgument("", Key, TQuoteMode::WhenNeeded);
  return true;
}

bool TSNResignAssembly::Validate(IKMActionValidationError& Errors) {
  bool Result = TSNBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FAssembly.empty(), "Assembly", "Assembly filename has not been set");
  Result &= CheckValue(Errors, FUseKeyFile && FKeyFile.empty(), "Key File", "Key file has not been set");
  Result &= CheckValue(Errors, !FUseKeyFile && FContainer.empty(), "Container", "Container has not been set");
  return Result;
}
