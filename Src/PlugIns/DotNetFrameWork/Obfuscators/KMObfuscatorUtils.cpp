#include "KMObfuscatorUtils.h"

#include "RtlStrings.h"

std::string ReturnValueText(int ExitCode) { return "Return value is: $" + IntToHex(ExitCode, 8); }

void AddSwitchText(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& Text,
                   const std::string& Value) {
  // The trailing argument shows a quote left open.
  const auto Read = SplitCommandLine(Switch + Text + " -");
  if (Read.size() == 2 && Read[0] == Switch + Value)
    Builder.AddSwitchValue(Switch, Text, TQuoteMode::Verbatim);
  else
    Builder.AddSwitchValue(Switch, Value, TQuoteMode::WhenNeeded);
}

void AssignLines(TStringList& List, const std::vector<std::string>& Lines) {
  List.Clear();
  List.AddStrings(Lines);
}
