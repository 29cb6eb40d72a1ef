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
  switch (Mode) {
  case TResponseQuote::WhenNeeded:
    if (!Value.empty() && Value.find_first_of(" \t'") == std::string::npos) return Value;
    break;
  case TResponseQuote::Always: break;
  case TResponseQuote::Together:
  case TResponseQuote::WholeLine: return Value;
  }
  return '"' + Value + '"';
}

std::string ResponseLine(const std::string& Switch, const std::vector<std::string>& Values, TResponseQuote Mode,
                         const std::string& Joiner) {
  std::string Text;
  for (size_t I = 0; I < Values.size(); ++I) {
    if (I > 0) Text += Joiner;
    Text += QuoteResponseValue(Values[I], Mode);
  }
  if (Mode == TResponseQuote::Together) return Switch + '"' + Text + '"';
  if (Mode == TResponseQuote::WholeLine) return '"' + Switch + Text + '"';
  return Switch + Text;
}

std::string CompilerFileArgument(const std::string& Path) { return PathArgument(Path); }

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
