#include "KMResgenAction.h"

#include "RtlStrings.h"

void TKMResGenAction::DefineProperties(TKMPropertyList& P) const {
  TKMDotNetAction::DefineProperties(P);
  using T = TKMResGenAction;
  P.StrList("InputFiles", &T::FInputFiles);
  P.Str("OutputFile", &T::FOutputFile);
  P.Str("TypeFile", &T::FTypeFile);
  P.Bool("CreateClassFile", &T::FCreateClassFile);
  P.Str("ClassLanguage", &T::FClassLanguage);
  P.Bool("IsPublicClass", &T::FIsPublicClass);
  P.Str("Namespace", &T::FNamespace);
  P.Str("StrongClassName", &T::FStrongClassName);
  P.Str("ClassFileName", &T::FClassFileName);
  P.Str("TypeAssemblyFileName", &T::FTypeAssemblyFileName);
  P.Str("WorkingDirectory", &T::FWorkingDirectory);
}

std::string TKMResGenAction::GetFormattedDescription() const {
  const int Count = FInputFiles.Count();
  if (Count >= 2) return GetActionName() + Format(" [ Input Files: %d ]", Count);
  if (Count == 1) return GetActionName() + Format(" [ %s ]", FInputFiles[0]);
  return GetActionName();
}

bool TKMResGenAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMDotNetAction::Validate(Errors);
  if (FInputFiles.Empty()) {
    Errors.AddError("Input files", "The input file(s) need to be specified");
    Result = false;
  }
  if (FCreateClassFile && FInputFiles.Count() > 1) {
    Errors.AddError("Input Files", "Creating Strongly-Typed Class Files is only allowed with a single input file");
    Result = false;
  }
  return Result;
}

std::string TKMResGenAction::GetStartingDir(const std::string&) { return ExpandExpression(FWorkingDirectory, false); }

bool TKMResGenAction::IsSingleFileSDK() const {
  const std::string Version = GetSDKVersion();
  return Version == "v1.0" || Version == "v1.1";
}

bool TKMResGenAction::AddClassFile(ICommandLineBuilder& Builder) {
  std::string Text = "/str:" + FClassLanguage;
  const struct {
    const char* Caption;
    const std::string& Value;
  } Parts[] = {{"Namespace", FNamespace}, {"Class", FStrongClassName}, {"Class Filename", FClassFileName}};
  for (const auto& Part : Parts) {
    std::string Expanded;
    if (!TryExpandExpression(Part.Caption, Part.Value, Expanded, false)) return false;
    if (!Expanded.empty()) Text += "," + Expanded;
  }
  // A blank (in a class file path) would split the text into two arguments;
  // a text the user quoted already is passed as it is.
  const bool Quote = Text.find_first_of(" \t") != std::string::npos && Text.find('"') == std::string::npos;
  Builder.AddArgument("", Text, Quote ? TQuoteMode::Always : TQuoteMode::Verbatim);
  return true;
}

bool TKMResGenAction::AddSingleFile(ICommandLineBuilder& Builder) {
  std::string Input;
  if (!TryExpandExpression("InputFiles", FInputFiles[0], Input, true)) return false;
  Builder.AddArgument("", Input, TQuoteMode::WhenNeeded);
  std::string Output;
  if (!TryExpandExpression("OutputFile", FOutputFile, Output, false)) return false;
  if (!Output.empty()) Builder.AddArgument("", Output, TQuoteMode::Always);
  for (int I = 1; I < FInputFiles.Count(); ++I)
    SendMessage("Input file not converted: " + FInputFiles[I] + " (resgen of SDK " + GetSDKVersion() +
                    " converts only the first input file)",
                stWarning);
  return true;
}

bool TKMResGenAction::AddCompileList(ICommandLineBuilder& Builder) {
  std::string Text;
  for (const auto& Line : FInputFiles) {
    std::string Input;
    if (!TryExpandExpression("InputFiles", Line, Input, true)) return false;
    Text += " " + DoubleQuoteString(Input);
  }
  Builder.AddArgument("/compile", Text, TQuoteMode::Verbatim);
  return true;
}

bool TKMResGenAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (FCreateClassFile && !AddClassFile(Builder)) return false;
  if (FIsPublicClass) Builder.AddArgument("/publicClass", "", TQuoteMode::Verbatim);
  std::string TypeAssembly;
  if (!TryExpandExpression("Type Assembly File Name", FTypeAssemblyFileName, TypeAssembly, false)) return false;
  if (!TypeAssembly.empty()) Builder.AddArgument("", "/r:" + TypeAssembly, TQuoteMode::WhenNeeded);
  if (FInputFiles.Empty()) return true;
  if (FInputFiles.Count() == 1 || IsSingleFileSDK()) return AddSingleFile(Builder);
  return AddCompileList(Builder);
}
