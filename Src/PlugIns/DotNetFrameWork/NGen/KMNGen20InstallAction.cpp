#include "KMNGen20InstallAction.h"

void TKMNGen20InstallAction::DefineProperties(TKMPropertyList& P) const {
  TKMNGen20BaseAction::DefineProperties(P);
  DefineAssemblyProperties(P);
  P.Int("QueuePriority", &TKMNGen20InstallAction::FQueuePriority);
  P.Bool("Verbose", &TKMNGen20InstallAction::FVerbose);
}

bool TKMNGen20InstallAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (!TKMNGen20BaseAction::GetCommandLine(Builder)) return false;
  AddAssembly(Builder);
  AddScenarios(Builder);
  AddConfiguration(Builder);
  if (FQueued) Builder.AddArgument("/queue", std::to_string(FQueuePriority), TQuoteMode::Verbatim);
  if (FVerbose) Builder.AddArgument("/verbose", "", TQuoteMode::WhenNeeded);
  return true;
}
