#include "KMASPNetCompilerAction.h"

#include "KMToolArguments.h"

void TASPNetCompilerAction::DefineProperties(TKMPropertyList& P) const {
  TKMDotNetAction::DefineProperties(P);
  using T = TASPNetCompilerAction;
  P.Enum("UsePathSpecifier", &T::FUsePathSpecifier, {"apVirtual", "apMetabase", "apVirtualPhysical"});
  P.Str("FullMetabasePath", &T::FFullMetabasePath);
  P.Str("VirtualDirPath", &T::FVirtualDirPath);
  P.Str("PhysicalDirPath", &T::FPhysicalDirPath);
  P.Bool("MakeUpdatable", &T::FMakeUpdatable);
  P.Bool("Overwrite", &T::FOverwrite);
  P.Bool("Debug", &T::FDebug);
  P.Bool("UseTargetDir", &T::FUseTargetDir);
  P.Str("TargetDirPath", &T::FTargetDirPath);
  P.Bool("FullRebuild", &T::FFullRebuild);
  P.Enum("UseStrongName", &T::FUseStrongName, {"snNone", "snKeyFile", "snKeyContainer"});
  P.Str("KeyFilePath", &T::FKeyFilePath);
  P.Str("KeyContainerName", &T::FKeyContainerName);
  P.Bool("AllowPartiallyTrusted", &T::FAllowPartiallyTrusted);
  P.Bool("DelaySigning", &T::FDelaySigning);
  P.Bool("FixedNames", &T::FFixedNames);
  P.Bool("ErrorStack", &T::FErrorStack);
  P.Str("StartingDirectory", &T::FStartingDirectory);
}

std::string TASPNetCompilerAction::GetFormattedDescription() const {
  // The metabase form shows the path it passes to the tool.
  const std::string& Shown = FUsePathSpecifier == apMetabase ? FFullMetabasePath : FVirtualDirPath;
  return GetActionName() + " [ " + Shown + " ]";
}

bool TASPNetCompilerAction::Validate(IKMActionValidationError&) { return true; }

std::string TASPNetCompilerAction::GetStartingDir(const std::string&) {
  std::string Result;
  TryExpandExpression("Starting Directory", FStartingDirectory, Result, false);
  return UnquoteArgument(Result);
}

bool TASPNetCompilerAction::AddValue(ICommandLineBuilder& Builder, const std::string& Switch,
                                     const std::string& Caption, const std::string& Value) {
  std::string Expanded;
  if (!TryExpandExpression(Caption, Value, Expanded, true)) return false;
  Builder.AddArgument(Switch, Expanded, TQuoteMode::Always);
  return true;
}

bool TASPNetCompilerAction::AddApplication(ICommandLineBuilder& Builder) {
  if (FUsePathSpecifier == apMetabase) return AddValue(Builder, "-m", "Full IIS Metabase Path", FFullMetabasePath);
  if (!AddValue(Builder, "-v", "Virtual Directory Path", FVirtualDirPath)) return false;
  if (FUsePathSpecifier == apVirtualPhysical)
    return AddValue(Builder, "-p", "Physical Directory Path", FPhysicalDirPath);
  return true;
}

bool TASPNetCompilerAction::AddOutput(ICommandLineBuilder& Builder) {
  if (!FUseTargetDir) {
    if (FFullRebuild) Builder.AddArgument("-c", "", TQuoteMode::WhenNeeded);
    return true;
  }
  if (FMakeUpdatable) Builder.AddArgument("-u", "", TQuoteMode::WhenNeeded);
  if (FOverwrite) Builder.AddArgument("-f", "", TQuoteMode::WhenNeeded);
  if (FDebug) Builder.AddArgument("-d", "", TQuoteMode::WhenNeeded);
  // The target folder is the tool's only argument given by position.
  std::string Target;
  if (!TryExpandExpression("Target Directory Path", FTargetDirPath, Target, true)) return false;
  Builder.AddArgument("",
                      PathArgument(Target, {"v", "p", "m", "u", "f", "d", "c", "fixednames", "keyfile", "keycontainer",
                                            "aptca", "delaysign", "errorstack", "nologo"}),
                      TQuoteMode::Always);
  if (FFixedNames) Builder.AddArgument("-fixednames", "", TQuoteMode::WhenNeeded);
  return true;
}

bool TASPNetCompilerAction::AddStrongName(ICommandLineBuilder& Builder) {
  switch (FUseStrongName) {
  case snKeyFile: return AddValue(Builder, "-keyfile", "Key File Path", FKeyFilePath);
  case snKeyContainer:
    if (!AddValue(Builder, "-keycontainer", "Key Container Name", FKeyContainerName)) return false;
    if (FAllowPartiallyTrusted) Builder.AddArgument("-aptca", "", TQuoteMode::WhenNeeded);
    if (FDelaySigning) Builder.AddArgument("-delaySign", "", TQuoteMode::WhenNeeded);
    return true;
  case snNone: break;
  }
  return true;
}

bool TASPNetCompilerAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (!AddApplication(Builder) || !AddOutput(Builder)) return false;
  if (FErrorStack) Builder.AddArgument("-errorstack", "", TQuoteMode::WhenNeeded);
  return AddStrongName(Builder);
}

void TASPNetCompilerAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  TKMDotNetAction::BeforeExecute(Executable, Builder);
  SendMessage("Command Line: " + GetDotNetTool() + " " + Builder.GetCommandLineText());
}
