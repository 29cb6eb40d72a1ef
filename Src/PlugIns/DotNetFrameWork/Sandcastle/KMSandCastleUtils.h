#pragma once
// Pieces the three Sandcastle actions share.

#include <string>
#include <vector>

#include "KMAction.h"

// The folder (with its trailing delimiter) of File expanded under the
// caption "Working Directory"; "" when it does not expand.
std::string SandCastleWorkingDir(TKMAction& Action, const std::string& File);

// The full paths of the project file set Name, in the set's order. An object
// of another kind gives none; failures of the service pass to the caller.
std::vector<std::string> SandCastleFileSetFiles(TKMAction& Action, const std::string& Name);

// Adds (Caption, Message) when Failed; answers whether all is still well.
bool SandCastleCheck(IKMActionValidationError& Errors, bool Failed, const std::string& Caption,
                     const std::string& Message, bool Result);
