#include "KMDotfuscatorAction.h"

#include <iterator>

#include "KMDotfuscatorOptions.h"
#include "KMObfuscatorUtils.h"
#include "KMToolArguments.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const VerbosityNames[] = {"dvQuiet", "dvNormal", "dvVerbose"};

// The stored program, "" without an option object.
std::string StoredExe() {
  const IKMDotfuscatorOptions* Options = DotfuscatorOptions();
  return Options ? Options->GetDotfuscatorExe() : std::string();
}

} // namespace

TKMDotfuscatorAction::TKMDotfuscatorAction() {
  SetLogOutput(true);
  SetCaptureStdStreams(true);
}

void TKMDotfuscatorAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMDotfuscatorAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Bool("InvestigateOnly", &A::FInvestigateOnly);
  StringListProperty(P, "Properties", &A::FProperties, &A::SetProperties);
  P.Str("ConfigurationFile", &A::FConfigurationFile);
  P.Enum("Verbosity", &A::FVerbosity, {std::begin(VerbosityNames), std::end(VerbosityNames)});
  P.Bool("ShowDotfuscatorWindow", &A::FShowDotfuscatorWindow);
}

void TKMDotfuscatorAction::SetProperties(const std::vector<std::string>& Lines) { AssignLines(FProperties, Lines); }

std::string TKMDotfuscatorAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FConfigurationFile);
}

std::string TKMDotfuscatorAction::GetCopyRight() const {
  return HostCopyrightText() + "\r\n" + "Dotfuscator action for kmhost. Copyright (c) Orlix. All rights reserved.";
}

std::vector<std::string> TKMDotfuscatorAction::GetAliasProperties() const {
  auto List = TKMExecuteAbstractAction::GetAliasProperties();
  List.insert(List.end(), {"[Dotfuscator]", "InvestigateOnly=Investigate Only", "Properties=Properties",
                           "ConfigurationFile=Configuration File", "Verbosity=Verbosity",
                           "ShowDotfuscatorWindow=Show Dotfuscator Window"});
  return List;
}

std::vector<std::string> TKMDotfuscatorAction::GetHelpProperties() const {
  auto List = TKMExecuteAbstractAction::GetHelpProperties();
  List.insert(
      List.end(),
      {"InvestigateOnly=If activated, Dotfuscator runs without writing anything to the output. For testing only",
       "Properties=List of additional properties needéd to configure the configuration file. Optional",
       "ConfigurationFile=THe file containing the configuration for the obfuscation. This file should be created in "
       "the Dotfuscator GUI. Required",
       "Verbosity=Sets the analysis report level.",
       "ShowDotfuscatorWindow=Show Dotfuscator window, useful for community edition as it pops up a dialog"});
  return List;
}

bool TKMDotfuscatorAction::Validate(IKMActionValidationError& Errors) {
  bool Result = true;
  if (StoredExe().empty()) {
    Errors.AddError("Dotfuscation Option", "Dotfuscator Executable path not set",
                    dynamic_cast<TKMOptionsObject*>(DotfuscatorOptions()));
    Result = false;
  }
  if (FConfigurationFile.empty()) {
    Errors.AddError("Configuration File", "Configuration file is not set");
    Result = false;
  }
  return Result;
}

std::string TKMDotfuscatorAction::GetExecutable() { return StoredExe(); }

std::string TKMDotfuscatorAction::GetStartingDir(const std::string&) {
  std::string File;
  if (!TryExpandExpression("Configuration File", FConfigurationFile, File, true)) return {};
  return ExtractFilePath(UnquoteArgument(File));
}

// The tool reads one list: a comma ends a property and the first equals sign
// ends its name. A value the user quoted is taken without its quotes.
bool TKMDotfuscatorAction::PropertiesText(std::string& Text, std::string& Plain) {
  Text.clear();
  Plain.clear();
  for (int I = 0; I < FProperties.Count(); ++I) {
    if (FProperties[I].size() <= 2) continue;
    const std::string Name = ExpandExpression(FProperties.Names(I), true);
    const std::string Value = UnquoteArgument(ExpandExpression(FProperties.ValueFromIndex(I), true));
    if (Name.find_first_of(",=") != std::string::npos) {
      SendMessage("Properties: the property name \"" + Name + "\" cannot hold a comma or an equals sign", stError);
      return false;
    }
    if (Value.find(',') != std::string::npos) {
      SendMessage("Properties: the value of \"" + Name + "\" cannot hold a comma", stError);
      return false;
    }
    Text += Name + "=" + DoubleQuoteString(Value) + ",";
    Plain += Name + "=" + Value + ",";
  }
  if (!Text.empty()) Text.pop_back();
  if (!Plain.empty()) Plain.pop_back();
  return true;
}

bool TKMDotfuscatorAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (FVerbosity == TKMDotfuscatorVerbosity::dvQuiet) Builder.AddArgument("/q", "", TQuoteMode::WhenNeeded);
  if (FVerbosity == TKMDotfuscatorVerbosity::dvVerbose) Builder.AddArgument("/v", "", TQuoteMode::WhenNeeded);
  if (FInvestigateOnly) Builder.AddArgument("/i", "", TQuoteMode::WhenNeeded);
  std::string Text, Plain;
  if (!PropertiesText(Text, Plain)) return false;
  if (!Plain.empty()) AddSwitchText(Builder, "/p=", Text, Plain);

  std::string File;
  if (!TryExpandExpression("Configuration File", FConfigurationFile, File, true)) return false;
  File = UnquoteArgument(File);
  if (!FileExists(File)) {
    SendMessage("Error: Configuration file does not exists or not specified", stError);
    return false;
  }
  Builder.AddArgument("", File, TQuoteMode::WhenNeeded);
  if (FVerbosity != TKMDotfuscatorVerbosity::dvQuiet)
    SendMessage("Using commandline: " + Builder.GetCommandLineText(), stInformation);
  return true;
}

bool TKMDotfuscatorAction::InterpretResult(int ExitCode) {
  if (ExitCode == 0 && FVerbosity == TKMDotfuscatorVerbosity::dvQuiet)
    SendMessage("Done", stSuccess);
  else
    SendMessage(ReturnValueText(ExitCode), ExitCode == 0 ? stSuccess : stError);
  return ExitCode == 0;
}
