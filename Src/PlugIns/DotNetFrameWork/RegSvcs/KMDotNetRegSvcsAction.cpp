#include "KMDotNetRegSvcsAction.h"

#include "KMToolArguments.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

void TRegsvcsAction::DefineProperties(TKMPropertyList& P) const {
  TKMDotNetAction::DefineProperties(P);
  using T = TRegsvcsAction;
  P.Str("AssemblyFile", &T::FAssemblyFile);
  P.Str("AppRootDir", &T::FAppRootDir);
  P.Str("AppName", &T::FAppName);
  P.Enum("CreateMode", &T::FCreateMode, {"raFindCreate", "raFindExpect", "raCreate", "raUninstall"});
  P.Bool("ComponentsOnly", &T::FComponentsOnly);
  P.Bool("UseExistingTypeLibrary", &T::FUseExistingTypeLibrary);
  P.Bool("NoReconfigure", &T::FNoReconfigure);
  P.Str("PartitionName", &T::FPartitionName);
  P.Str("TlbFileName", &T::FTlbFileName);
  P.Bool("QuietMode", &T::FQuietMode);
}

std::string TRegsvcsAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FAssemblyFile);
}

bool TRegsvcsAction::Validate(IKMActionValidationError& Errors) {
  if (!FAssemblyFile.empty()) return true;
  Errors.AddError("Assembly File Name", "No Assembly specified to register.");
  return false;
}

std::string TRegsvcsAction::GetStartingDir(const std::string&) {
  // A relative type library is found next to the assembly. A value that
  // cannot be expanded is reported when the command line is built.
  try {
    return ExtractFileDir(UnquoteArgument(ExpandExpression(FAssemblyFile, true)));
  } catch (const EKMExpressionError&) {
    return {};
  }
}

bool TRegsvcsAction::AddApplicationSettings(ICommandLineBuilder& Builder) {
  if (FComponentsOnly) Builder.AddArgument("/componly", "", TQuoteMode::Verbatim);
  if (FUseExistingTypeLibrary) Builder.AddArgument("/extlb", "", TQuoteMode::Verbatim);
  if (FCreateMode != raCreate)
    Builder.AddArgument(FNoReconfigure ? "/noreconfig" : "/reconfig", "", TQuoteMode::Verbatim);
  return AddOptional(Builder, "/tlb", "TLB Filename", FTlbFileName);
}

bool TRegsvcsAction::GetCommandLine(ICommandLineBuilder& Builder) {
  switch (FCreateMode) {
  case raFindCreate: Builder.AddArgument("/fc", "", TQuoteMode::Verbatim); break;
  case raFindExpect:
    Builder.AddArgument("/fc", "", TQuoteMode::Verbatim);
    Builder.AddArgument("/exapp", "", TQuoteMode::Verbatim);
    break;
  case raCreate: Builder.AddArgument("/c", "", TQuoteMode::Verbatim); break;
  case raUninstall: Builder.AddArgument("/u", "", TQuoteMode::Verbatim); break;
  }
  Builder.SetSwitchSeparator(":");
  if (!AddOptional(Builder, "/appdir", "Application Root Directory", FAppRootDir)) return false;
  if (!AddOptional(Builder, "/appname", "Application Name", FAppName)) return false;
  if (!AddOptional(Builder, "/parname", "COM+ Partition Name", FPartitionName)) return false;
  if (FCreateMode != raUninstall && !AddApplicationSettings(Builder)) return false;
  if (FQuietMode) Builder.AddArgument("/q", "", TQuoteMode::Verbatim);
  std::string Assembly;
  if (!TryExpandExpression("Assembly File Path", FAssemblyFile, Assembly, true)) return false;
  Builder.AddArgument("",
                      PathArgument(Assembly, {"fc", "exapp", "c", "u", "appdir", "appname", "parname", "componly",
                                              "extlb", "noreconfig", "reconfig", "tlb", "q"}),
                      TQuoteMode::Always);
  return true;
}

void TRegsvcsAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  TKMDotNetAction::BeforeExecute(Executable, Builder);
  SendMessage("Command line : regsvcs " + Builder.GetCommandLineText());
}
