#pragma once
// Paths that a tool takes by position, checked against its switches, and
// text in the tool's own spelling.

#include <initializer_list>
#include <string>
#include <string_view>

#include "KMCommandLineBuilder.h"

// Whether a tool reads Argument, given by position, as a switch rather than a
// file, by the rule of Mono's tools: "-" first; or "/" first and no other "/"
// from the third character on ("/test.resx" is a switch, "/home/test.resx" a
// file); or "/" followed by one of the tool's own switch names (any case)
// and then ":", "=" or the end ("/doc:/tmp/x.xml" for a compiler that knows
// "doc").
bool IsReadAsSwitch(std::string_view Argument, std::initializer_list<std::string_view> ToolSwitches = {});

// The message that refuses such a path: "<Caption> would be read as a switch
// by <Tool> : <Path>".
std::string ReadAsSwitchMessage(const std::string& Caption, const std::string& Tool, const std::string& Path);

// Path, without the user's own quotes (UnquoteArgument), as an argument by
// position that no tool reads as a switch or a response file, naming the
// same file: "./" goes before a name that starts with "-" or "@", "/."
// before a rooted path that IsReadAsSwitch (with ToolSwitches) or whose
// first part holds ":" or "=" ("/tests.dll" becomes "/./tests.dll",
// "-old.dll" "./-old.dll"). Any other path as it is.
std::string PathArgument(const std::string& Path, std::initializer_list<std::string_view> ToolSwitches = {});

// Switch followed by Text, the tool's own spelling of Value (a list with
// quoted items, as the action writes it), as one argument when the Windows
// rules read it as exactly Switch + Value; otherwise Switch + Value, quoted
// so that the tool receives Value exactly, whatever quotes it holds.
void AddSwitchText(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& Text,
                   const std::string& Value);
