#include "KMNGen20BaseAction.h"

#include "KMToolArguments.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

bool TKMNGen20BaseAction::Validate(IKMActionValidationError& Errors) { return TKMDotNetAction::Validate(Errors); }

void TKMNGen20BaseAction::DefineAssemblyProperties(TKMPropertyList& P) const {
  using T = TKMNGen20BaseAction;
  P.Str("AssemblyName", &T::FAssemblyName);
  P.Str("AssemblyPath", &T::FAssemblyPath);
  P.Bool("UseAssemblyName", &T::FUseAssemblyName);
  P.Bool("Debug", &T::FDebug);
  P.Bool("Profile", &T::FProfile);
  P.Bool("NoDep", &T::FNoDep);
  P.Bool("UseExecConfig", &T::FUseExecConfig);
  P.Str("ExeConfigPath", &T::FExeConfigPath);
  P.Bool("UseAppBase", &T::FUseAppBase);
  P.Str("AppBasePath", &T::FAppBasePath);
  P.Bool("Queued", &T::FQueued);
}

bool TKMNGen20BaseAction::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator(":");
  Builder.AddArgument(GetNGenCommand(), "", TQuoteMode::WhenNeeded);
  return true;
}

std::string TKMNGen20BaseAction::GetStartingDir(const std::string&) {
  if (FUseAssemblyName) return {};
  std::string Path;
  if (!TryExpandExpression("Assembly Path", FAssemblyPath, Path, true)) {
    SendMessage("Warning : Assembly Path could not be expanded.", stWarning);
    return {};
  }
  return ExtractFileDir(UnquoteArgument(Path));
}

void TKMNGen20BaseAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  TKMDotNetAction::BeforeExecute(Executable, Builder);
  SendMessage("Command line : ngen " + Builder.GetCommandLineText());
}

std::string TKMNGen20BaseAction::ExpandOrRaise(const std::string& Caption, const std::string& Value,
                                               const std::string& Message) {
  std::string Expanded;
  if (!TryExpandExpression(Caption, Value, Expanded, true)) throw Exception(Message);
  return Expanded;
}

void TKMNGen20BaseAction::AddAssembly(ICommandLineBuilder& Builder) {
  const std::string Caption = FUseAssemblyName ? "Assembly Name" : "Assembly Path";
  std::string Assembly =
      ExpandOrRaise(Caption, FUseAssemblyName ? FAssemblyName : FAssemblyPath, Caption + " could not be expanded.");
  // A value the user enclosed in double quotes (and holding none inside) is
  // taken without them; any other quote is part of the one argument.
  Assembly = UnquoteArgument(Assembly);
  const std::initializer_list<std::string_view> Switches = {"Debug",   "Profile", "NoDependencies", "ExeConfig",
                                                            "AppBase", "queue",   "verbose"};
  // A file can be written so that it is never read as a switch; a display name cannot.
  if (!FUseAssemblyName)
    Assembly = PathArgument(Assembly, Switches);
  else if (IsReadAsSwitch(Assembly, Switches))
    throw Exception(ReadAsSwitchMessage(Caption, GetDotNetTool(), Assembly));
  Builder.AddArgument("", Assembly, TQuoteMode::WhenNeeded);
}

void TKMNGen20BaseAction::AddScenarios(ICommandLineBuilder& Builder) {
  if (FDebug) Builder.AddArgument("/Debug", "", TQuoteMode::WhenNeeded);
  if (FProfile) Builder.AddArgument("/Profile", "", TQuoteMode::WhenNeeded);
  if (FNoDep) Builder.AddArgument("/NoDependencies", "", TQuoteMode::WhenNeeded);
}

void TKMNGen20BaseAction::AddConfiguration(ICommandLineBuilder& Builder) {
  if (FUseExecConfig)
    Builder.AddArgument("/ExeConfig", ExpandOrRaise("Exe Config Path", FExeConfigPath, "Exe Config Path is invalid."),
                        TQuoteMode::Always);
  if (FUseAppBase)
    Builder.AddArgument("/AppBase", ExpandOrRaise("App base path", FAppBasePath, "App base path is invalid."),
                        TQuoteMode::Always);
}

std::string TKMNGen20BaseAction::AssemblyDescription() const {
  return GetActionName() + Format(" [ %s ]", FUseAssemblyName ? FAssemblyName : FAssemblyPath);
}
