// Windows command-line quoting: arguments quoted (always, or when needed)
// and joined split back into the same arguments, for any bytes; option
// lines keep their arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KMCommandLineBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Arguments are the input's pieces between zero bytes.
  std::vector<std::string> Arguments(1);
  for (size_t I = 0; I < Size; ++I) {
    if (Data[I] == 0)
      Arguments.emplace_back();
    else
      Arguments.back() += static_cast<char>(Data[I]);
  }
  for (TQuoteMode Mode : {TQuoteMode::WhenNeeded, TQuoteMode::Always}) {
    std::string Line;
    for (const auto& Argument : Arguments) {
      if (!Line.empty()) Line += ' ';
      Line += QuoteCommandLineArgument(Argument, Mode);
    }
    if (SplitCommandLine(Line) != Arguments) __builtin_trap();
  }
  // Switch-with-value forms: each piece after the first is the value of a
  // switch made of the first piece, so a hostile switch text is tried too.
  // A value in one pair of double quotes is given without them.
  auto Builder = NewCommandLineBuilder();
  std::vector<std::string> Expected;
  for (size_t I = 1; I < Arguments.size(); ++I) {
    const std::string Switch = "/p=" + Arguments[0] + "=";
    if (I % 2) {
      Builder->AddSwitchValue(Switch, Arguments[I], TQuoteMode::WhenNeeded);
    } else {
      // A secret with a line break is refused (a tool would echo it over two lines).
      try {
        Builder->AddSecretSwitchValue(Switch, Arguments[I], TQuoteMode::Always);
      } catch (const ECommandLineError&) {
        if (UnquoteArgument(Arguments[I]).find_first_of("\r\n") == std::string::npos) __builtin_trap();
        continue;
      }
    }
    const std::string Value = UnquoteArgument(Arguments[I]);
    // An empty value adds the switch alone.
    Expected.push_back(Switch + Value);
  }
  if (SplitCommandLine(Builder->GetSecretCommandLineText()) != Expected) __builtin_trap();
  // Option lines, as typed or rebuilt, give each line's own arguments.
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  auto Lines = NewCommandLineBuilder();
  AddCommandLineLines(*Lines, Text);
  if (SplitCommandLine(Lines->GetCommandLineText()) != SplitCommandLineLines(Text)) __builtin_trap();
  // Verbatim text is refused or stays one argument.
  for (const auto& Argument : Arguments) {
    auto Verbatim = NewCommandLineBuilder();
    try {
      Verbatim->AddArgument("/x", Argument, TQuoteMode::Verbatim);
      Verbatim->AddArgument("last");
    } catch (const ECommandLineError&) {
      continue;
    }
    const auto Split = SplitCommandLine(Verbatim->GetCommandLineText());
    if (!Argument.empty() && (Split.size() != 3 || Split.back() != "last")) __builtin_trap();
  }
  return 0;
}
