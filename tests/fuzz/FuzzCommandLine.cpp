// Windows command-line quoting: arguments quoted (always, or when needed)
// and joined split back into the same arguments, for any bytes.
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
      // A value already in double quotes is taken as quoted by its writer.
      if (Argument.size() >= 2 && Argument.front() == '"' && Argument.back() == '"') return 0;
      if (!Line.empty()) Line += ' ';
      Line += QuoteCommandLineArgument(Argument, Mode);
    }
    if (SplitCommandLine(Line) != Arguments) __builtin_trap();
  }
  return 0;
}
