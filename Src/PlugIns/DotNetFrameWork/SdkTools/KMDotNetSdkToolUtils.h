#pragma once
// Helpers shared by the SDK tool actions.

#include <initializer_list>
#include <string>
#include <string_view>

#include "KMAction.h"

// The expanded working folder of a tool ("Working Directory" in messages);
// "" with a warning when it cannot be expanded, and the run goes on.
std::string ExpandWorkingDirectory(TKMAction& Action, const std::string& Text);

// Option text written one or more options a line: each line split by the
// command-line rules, each argument added whole. Text without any argument
// gives the tool one empty argument.
void AddOptionLines(ICommandLineBuilder& Builder, const std::string& Options);

// False, with the error logged, when Tool would read Path, given by
// position, as one of its switches.
bool CheckPositionalPath(TKMAction& Action, const std::string& Caption, const std::string& Tool,
                         const std::string& Path, std::initializer_list<std::string_view> ToolSwitches = {});
