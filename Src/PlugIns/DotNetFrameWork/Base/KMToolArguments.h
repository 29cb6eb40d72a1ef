#pragma once
// Paths that a tool takes by position, checked against its switches.

#include <initializer_list>
#include <string>
#include <string_view>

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
