#include "KMToolArguments.h"

#include <algorithm>
#include <cctype>

namespace {
bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
         });
}
}  // namespace

bool IsReadAsSwitch(std::string_view Argument, std::initializer_list<std::string_view> ToolSwitches) {
  if (Argument.empty()) return false;
  if (Argument[0] == '-') return true;
  if (Argument[0] != '/') return false;
  if (Argument.size() <= 2 || Argument.find('/', 2) == std::string_view::npos) return true;
  // The switch name runs to the first ":" or "=", or to the end.
  const std::string_view Name = Argument.substr(1).substr(0, Argument.substr(1).find_first_of(":="));
  return std::any_of(ToolSwitches.begin(), ToolSwitches.end(),
                     [&](std::string_view Switch) { return SameText(Name, Switch); });
}

std::string ReadAsSwitchMessage(const std::string& Caption, const std::string& Tool, const std::string& Path) {
  return Caption + " would be read as a switch by " + Tool + " : " + Path;
}

std::string PathArgument(const std::string& Given, std::initializer_list<std::string_view> ToolSwitches) {
  const std::string Path = UnquoteArgument(Given);
  if (Path.empty()) return Path;
  if (Path[0] == '-' || Path[0] == '@') return "./" + Path;
  if (Path[0] != '/') return Path;
  // A switch that takes a value has ":" or "=" before it: a first part with
  // either is taken for a switch as well as what the tool's rule reads so.
  const std::string_view First = std::string_view(Path).substr(0, Path.find('/', 1));
  if (IsReadAsSwitch(Path, ToolSwitches) || First.find_first_of(":=") != std::string_view::npos) return "/." + Path;
  return Path;
}

void AddSwitchText(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& Text,
                   const std::string& Value) {
  // The trailing argument shows a quote left open.
  const auto Read = SplitCommandLine(Switch + Text + " -");
  if (Read.size() == 2 && Read[0] == Switch + Value)
    Builder.AddSwitchValue(Switch, Text, TQuoteMode::Verbatim);
  else
    Builder.AddSwitchValue(Switch, QuoteCommandLineArgument(Value, TQuoteMode::WhenNeeded), TQuoteMode::Verbatim);
}
