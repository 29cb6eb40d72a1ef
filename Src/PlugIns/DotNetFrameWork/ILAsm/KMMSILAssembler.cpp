#include "KMMSILAssembler.h"

#include "KMToolArguments.h"
#include "RtlStringList.h"
#include "RtlStrings.h"

void TKMMSILAssemblerAction::DefineProperties(TKMPropertyList& P) const {
  TKMDotNetAction::DefineProperties(P);
  using T = TKMMSILAssemblerAction;
  P.Str("SourceFile", &T::FSourceFile);
  P.Bool("OverrideFileAlignment", &T::FOverrideFileAlignment);
  P.Int("FileAlignment", &T::FFileAlignment);
  P.Bool("OverrideImageBase", &T::FOverrideImageBase);
  P.Int("ImageBase", &T::FImageBase);
  P.Bool("OverrideImageFlags", &T::FOverrideImageFlags);
  P.Int("ImageFlags", &T::FImageFlags);
  P.Bool("OverrideImageSubsystem", &T::FOverrideImageSubsystem);
  P.Int("ImageSubsystem", &T::FImageSubsystem);
  P.Bool("UseKey", &T::FUseKey);
  P.Str("Key", &T::FKey);
  P.Str("ResourceFile", &T::FResourceFile);
  P.Str("OutputFile", &T::FOutputFile);
  P.Bool("BuildDLL", &T::FBuildDLL);
  P.Bool("Debug", &T::FDebug);
  P.Bool("Quiet", &T::FQuiet);
}

std::string TKMMSILAssemblerAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FSourceFile);
}

bool TKMMSILAssemblerAction::Validate(IKMActionValidationError& Errors) {
  const bool Result = TKMDotNetAction::Validate(Errors);
  if (FSourceFile.empty()) {
    Errors.AddError("Source File(s)", "No source file specified.");
    return false;
  }
  return Result;
}

void TKMMSILAssemblerAction::AddImageSettings(ICommandLineBuilder& Builder) const {
  Builder.SetSwitchSeparator("=");
  const struct {
    bool Override;
    const char* Switch;
    int Value;
  } Settings[] = {{FOverrideFileAlignment, "/alignment", FFileAlignment},
                  {FOverrideImageBase, "/base", FImageBase},
                  {FOverrideImageSubsystem, "/subsystem", FImageSubsystem},
                  {FOverrideImageFlags, "/flags", FImageFlags}};
  for (const auto& S : Settings)
    if (S.Override) Builder.AddArgument(S.Switch, std::to_string(S.Value), TQuoteMode::Verbatim);
  Builder.SetSwitchSeparator("");
  if (FDebug) Builder.AddArgument("/debug", "", TQuoteMode::Verbatim);
  Builder.AddArgument(FBuildDLL ? "/dll" : "/exe", "", TQuoteMode::Verbatim);
  if (FQuiet) Builder.AddArgument("/quiet", "", TQuoteMode::Verbatim);
}

bool TKMMSILAssemblerAction::AddFiles(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator(":");
  std::string Value;
  if (FUseKey) {
    if (!TryExpandExpression("Key File/Key Source", FKey, Value, true)) return false;
    Builder.AddArgument("/key", Value, TQuoteMode::Always);
  }
  if (!TryExpandExpression("Resource File", FResourceFile, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("/res", Value, TQuoteMode::Always);
  if (!TryExpandExpression("Output file name", FOutputFile, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("/output", Value, TQuoteMode::Always);
  return true;
}

bool TKMMSILAssemblerAction::AddSources(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator("");
  std::string Sources;
  if (!TryExpandExpression("Source file", FSourceFile, Sources, true)) return false;
  TStringList Lines;
  Lines.SetText(Sources);
  for (const auto& Line : Lines) {
    if (Line.empty()) continue;
    Builder.AddArgument("",
                        PathArgument(Line, {"output", "exe", "dll", "debug", "key", "noautoinherit", "res", "alignment",
                                            "base", "subsystem", "flags", "quiet"}),
                        TQuoteMode::Always);
  }
  return true;
}

bool TKMMSILAssemblerAction::GetCommandLine(ICommandLineBuilder& Builder) {
  AddImageSettings(Builder);
  return AddFiles(Builder) && AddSources(Builder);
}

void TKMMSILAssemblerAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  TKMDotNetAction::BeforeExecute(Executable, Builder);
  SendMessage("Command line : ilasm " + Builder.GetCommandLineText());
}
