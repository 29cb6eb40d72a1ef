#include "KMCompilerArguments.h"

#include "KMToolArguments.h"

std::string ResponseValueProblem(std::string_view Value, std::string_view SplitAt) {
  if (Value.find('"') != std::string_view::npos)
    return "a double quote, which cannot be passed in the compiler response file";
  if (Value.find_first_of("\r\n") != std::string_view::npos)
    return "a line break, which cannot be passed in the compiler response file";
  const size_t Split = Value.find_first_of(SplitAt);
  if (Split != std::string_view::npos)
    return "the separator '" + std::string(1, Value[Split]) + "', at which the compiler splits the value";
  return {};
}

std::string QuoteResponseValue(const std::string& Value, TResponseQuote Mode) {
  if (Mode == TResponseQuote::WhenNeeded && !Value.empty() && Value.find_first_of(" \t'") == std::string::npos)
    return Value;
  return '"' + Value + '"';
}

std::string UnquoteValue(const std::string& Value) {
  if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"' &&
      Value.find('"', 1) == Value.size() - 1)
    return Value.substr(1, Value.size() - 2);
  return Value;
}

std::string CompilerFileArgument(const std::string& Path) {
  if (Path.empty()) return Path;
  if (Path[0] == '-' || Path[0] == '@') return "./" + Path;
  if (Path[0] != '/') return Path;
  // Every switch that takes a value has a colon before it: a first part with
  // one is taken for a switch as well as what the compiler's rule reads so.
  const std::string_view First = std::string_view(Path).substr(0, Path.find('/', 1));
  if (IsReadAsSwitch(Path) || First.find(':') != std::string_view::npos) return "/." + Path;
  return Path;
}

std::vector<std::string> SplitListEntries(std::string_view Text, std::string_view Separators) {
  std::vector<std::string> Entries;
  std::string Current;
  bool Quoted = false;
  for (const char C : Text) {
    if (C == '"') Quoted = !Quoted;
    if (!Quoted && Separators.find(C) != std::string_view::npos) {
      Entries.push_back(std::move(Current));
      Current.clear();
      continue;
    }
    Current += C;
  }
  Entries.push_back(std::move(Current));
  return Entries;
}

std::string ListEntry(const std::string& Value) {
  const bool EdgeBlank = !Value.empty() && (Value.front() == ' ' || Value.back() == ' ' || Value.front() == '\t' ||
                                            Value.back() == '\t');
  if (EdgeBlank || Value.find_first_of(";,=") != std::string::npos) return '"' + Value + '"';
  return Value;
}

std::string VisibleLineBreaks(std::string_view Value) {
  std::string Result;
  for (const char C : Value) {
    if (C == '\r')
      Result += "\\r";
    else if (C == '\n')
      Result += "\\n";
    else
      Result += C;
  }
  return Result;
}
