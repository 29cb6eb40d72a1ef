#include "KMNGen20UpdateAction.h"

void TKMNGen20UpdateAction::DefineProperties(TKMPropertyList& P) const {
  TKMNGen20BaseAction::DefineProperties(P);
  P.Bool("Queued", &TKMNGen20UpdateAction::FQueued);
  P.Bool("Verbose", &TKMNGen20UpdateAction::FVerbose);
}

bool TKMNGen20UpdateAction::GetCommandLine(ICommandLineBuilder& Builder) {
  if (!TKMNGen20BaseAction::GetCommandLine(Builder)) return false;
  if (FQueued) Builder.AddArgument("/queue", "", TQuoteMode::WhenNeeded);
  if (FVerbose) Builder.AddArgument("/verbose", "", TQuoteMode::WhenNeeded);
  return true;
}
