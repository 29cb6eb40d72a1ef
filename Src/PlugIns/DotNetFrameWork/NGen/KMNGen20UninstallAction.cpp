#include "KMNGen20UninstallAction.h"

void TKMNGen20UninstallAction::DefineProperties(TKMPropertyList& P) const {
  TKMNGen20BaseAction::DefineProperties(P);
  DefineAssemblyProperties(P);
  P.Bool("Verbose", &TKMNGen20UninstallAction::FVerbose);
}

bool TKMNGen20UninstallAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (!TKMNGen20BaseAction::GetCommandLine(Builder)) return false;
  AddAssembly(Builder);
  AddScenarios(Builder);
  AddConfiguration(Builder);
  if (FQueued) Builder.AddArgument("/queue", "", TQuoteMode::WhenNeeded);
  if (FVerbose) Builder.AddArgument("/verbose", "", TQuoteMode::WhenNeeded);
  return true;
}
