#pragma once
// Pieces the three Sandcastle actions share.

#include <initializer_list>
#include <string>
#include <string_view>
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

// Whether Path, given to Tool by position, is taken as a file; when Tool
// would read it as a switch, the refusal naming Property is logged.
bool SandCastlePositionalPath(TKMAction& Action, const std::string& Property, const std::string& Tool,
                              const std::string& Path, std::initializer_list<std::string_view> ToolSwitches);
