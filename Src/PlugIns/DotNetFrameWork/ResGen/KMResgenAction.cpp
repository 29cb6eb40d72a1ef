#include "KMResgenAction.h"

#include <vector>

#include "KMToolArguments.h"
#include "RtlStrings.h"

namespace {

// resgen splits the parts of "/str:" at commas.
bool HoldsComma(const std::string& Value) { return Value.find(',') != std::string::npos; }

std::string CommaMessage(const std::string& Property, const std::string& Value) {
  return Property + " holds a comma, which resgen reads as a separator : " + Value;
}

// A name given by position, spelt so that resgen never reads it as a switch.
std::string ResGenPath(const std::string& Path) { return PathArgument(Path, {"define", "str", "r"}); }

} // namespace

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
  if (FCreateClassFile) {
    const struct {
      const char* Property;
      const std::string& Value;
    } Parts[] = {{"ClassLanguage", FClassLanguage},
                 {"Namespace", FNamespace},
                 {"StrongClassName", FStrongClassName},
                 {"ClassFileName", FClassFileName}};
    for (const auto& Part : Parts)
      if (HoldsComma(Part.Value)) {
        Errors.AddError(Part.Property, CommaMessage(Part.Property, Part.Value));
        Result = false;
      }
  }
  return Result;
}

std::string TKMResGenAction::GetStartingDir(const std::string&) {
  return UnquoteArgument(ExpandExpression(FWorkingDirectory, false));
}

bool TKMResGenAction::IsSingleFileSDK() const {
  const std::string Version = GetSDKVersion();
  return Version == "v1.0" || Version == "v1.1";
}

bool TKMResGenAction::AddClassFile(ICommandLineBuilder& Builder) {
  // Each part may be in the user's own quotes.
  const std::string Language = UnquoteArgument(FClassLanguage);
  if (HoldsComma(Language)) {
    SendMessage(CommaMessage("ClassLanguage", Language), stError);
    return false;
  }
  std::string Text = "/str:" + Language;
  const struct {
    const char* Caption;
    const char* Property;
    const std::string& Value;
  } Parts[] = {{"Namespace", "Namespace", FNamespace},
               {"Class", "StrongClassName", FStrongClassName},
               {"Class Filename", "ClassFileName", FClassFileName}};
  for (const auto& Part : Parts) {
    std::string Expanded;
    if (!TryExpandExpression(Part.Caption, Part.Value, Expanded, false)) return false;
    Expanded = UnquoteArgument(Expanded);
    if (HoldsComma(Expanded)) {
      SendMessage(CommaMessage(Part.Property, Expanded), stError);
      return false;
    }
    if (!Expanded.empty()) Text += "," + Expanded;
  }
  Builder.AddArgument("", Text, TQuoteMode::WhenNeeded);
  return true;
}

bool TKMResGenAction::AddSingleFile(ICommandLineBuilder& Builder) {
  std::string Input;
  if (!TryExpandExpression("InputFiles", FInputFiles[0], Input, true)) return false;
  // One pair of quotes around a whole line is the user's own quoting.
  Builder.AddArgument("", ResGenPath(UnquoteArgument(Input)), TQuoteMode::WhenNeeded);
  std::string Output;
  if (!TryExpandExpression("OutputFile", FOutputFile, Output, false)) return false;
  if (!Output.empty()) Builder.AddArgument("", ResGenPath(Output), TQuoteMode::Always);
  for (int I = 1; I < FInputFiles.Count(); ++I)
    SendMessage("Input file not converted: " + FInputFiles[I] + " (resgen of SDK " + GetSDKVersion() +
                    " converts only the first input file)",
                stWarning);
  return true;
}

// Each line is an argument of its own after "/compile": a name, or resgen's
// own "source,target" pair.
bool TKMResGenAction::AddCompileList(ICommandLineBuilder& Builder) {
  std::vector<std::string> Inputs;
  for (const auto& Line : FInputFiles) {
    std::string Input;
    if (!TryExpandExpression("InputFiles", Line, Input, true)) return false;
    Inputs.push_back(ResGenPath(UnquoteArgument(Input)));
  }
  Builder.AddArgument("/compile", "", TQuoteMode::Verbatim);
  for (const auto& Input : Inputs) Builder.AddArgument("", Input, TQuoteMode::Always);
  return true;
}

bool TKMResGenAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (FCreateClassFile && !AddClassFile(Builder)) return false;
  if (FIsPublicClass) Builder.AddArgument("/publicClass", "", TQuoteMode::Verbatim);
  std::string TypeAssembly;
  if (!TryExpandExpression("Type Assembly File Name", FTypeAssemblyFileName, TypeAssembly, false)) return false;
  TypeAssembly = UnquoteArgument(TypeAssembly);
  if (!TypeAssembly.empty()) Builder.AddArgument("", "/r:" + TypeAssembly, TQuoteMode::WhenNeeded);
  if (FInputFiles.Empty()) return true;
  if (FInputFiles.Count() == 1 || IsSingleFileSDK()) return AddSingleFile(Builder);
  return AddCompileList(Builder);
}
