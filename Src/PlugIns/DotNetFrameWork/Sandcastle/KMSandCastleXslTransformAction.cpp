#include "KMSandCastleXslTransformAction.h"

#include "KMSandCastleOptions.h"
#include "KMSandCastleUtils.h"
#include "KMToolArguments.h"
#include "RtlStrings.h"

namespace {

// The line as the user wrote it, unexpanded: their own quotes are how a
// value with a blank is written (name="a b"). Quoted by the builder only
// where it would not be one argument, and then so that the tool receives it
// exactly.
void AddArgumentLine(ICommandLineBuilder& Builder, const std::string& Line) {
  const bool One = SplitCommandLine("/arg:" + Line + " -").size() == 2;
  Builder.AddSwitchValue("/arg:", One ? Line : QuoteCommandLineArgument(Line, TQuoteMode::WhenNeeded),
                         TQuoteMode::Verbatim);
}

} // namespace

void TKMSandCastleXslTransformAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMSandCastleXslTransformAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.StrList("Arguments", &A::FArguments);
  P.Str("InputFile", &A::FInputFile);
  P.Str("OutputFile", &A::FOutputFile);
  P.StrList("TransformFiles", &A::FTransformFiles);
}

std::string TKMSandCastleXslTransformAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FInputFile);
}

bool TKMSandCastleXslTransformAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMExecuteAbstractAction::Validate(Errors);
  Result = SandCastleCheck(Errors, FOutputFile.empty(), "Output File", "An output file must be specified", Result);
  Result = SandCastleCheck(Errors, FInputFile.empty(), "Input File", "An input file must be specified", Result);
  return SandCastleCheck(Errors, FTransformFiles.Empty(), "Transform Files",
                         "One or more transform files need to be specified", Result);
}

std::string TKMSandCastleXslTransformAction::GetExecutable() {
  const IKMSandCastleOptions* Options = SandCastleOptions();
  return Options ? Options->GetXslTransformPath() : std::string();
}

std::string TKMSandCastleXslTransformAction::GetStartingDir(const std::string&) {
  return SandCastleWorkingDir(*this, FInputFile);
}

bool TKMSandCastleXslTransformAction::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator(":");
  std::string Value;
  // A transform file that does not expand, or expands to nothing, is left out.
  for (const std::string& Line : FTransformFiles)
    if (TryExpandExpression("Transform File", Line, Value, false) && !Value.empty())
      Builder.AddArgument("/xsl", Value, TQuoteMode::Always);
  if (!TryExpandExpression("Input File", FInputFile, Value, false)) return false;
  Builder.AddArgument("", PathArgument(Value, {"xsl", "arg", "out"}), TQuoteMode::Always);
  for (const std::string& Line : FArguments)
    if (!Line.empty()) AddArgumentLine(Builder, Line);
  if (!TryExpandExpression("Output File", FOutputFile, Value, false)) return false;
  Builder.AddArgument("/out", Value, TQuoteMode::Always);
  SendMessage("Calling XslTransform with parameteres: " + Builder.GetCommandLineText(), stInformation);
  return true;
}
