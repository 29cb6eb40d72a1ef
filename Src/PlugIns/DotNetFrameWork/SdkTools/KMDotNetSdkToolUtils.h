#pragma once
// Helpers shared by the SDK tool actions; a path given by position goes
// through PathArgument (KMToolArguments.h), so no tool reads it as a switch.

#include <string>

#include "KMAction.h"
#include "KMToolArguments.h"

// The expanded working folder of a tool ("Working Directory" in messages);
// "" with a warning when it cannot be expanded, and the run goes on.
std::string ExpandWorkingDirectory(TKMAction& Action, const std::string& Text);

// Option text written one or more options a line, added by
// AddCommandLineLines. Text without any argument gives the tool one empty
// argument.
void AddOptionLines(ICommandLineBuilder& Builder, const std::string& Options);
