#pragma once
// Helpers shared by the SDK tool actions.

#include <string>

#include "KMAction.h"

// The expanded working folder of a tool ("Working Directory" in messages);
// "" with a warning when it cannot be expanded, and the run goes on.
std::string ExpandWorkingDirectory(TKMAction& Action, const std::string& Text);
