// Lua 5.4's pattern functions (string.find, match, gmatch and gsub) with
// bounded work: the library's own run in C, where no hook can stop a search
// that backtracks for ever.
#pragma once

struct lua_State;

// Called with the matcher steps done since the last call; returns to go on,
// or raises a Lua error (lua_error) to end the search.
using TKMPatternCheck = void (*)(lua_State* L, int Steps);

// Matcher steps between two calls of the check.
constexpr int PatternCheckSteps = 1000;

// Replaces find, match, gmatch and gsub in the table at Index (the string
// library) with functions that give the results and errors of Lua 5.4's
// and call Check as they work.
void InstallPatternFunctions(lua_State* L, int Index, TKMPatternCheck Check);
