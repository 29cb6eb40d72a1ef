// The file-selection line: what parses writes a line that parses to the
// same line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FileSelections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Line(reinterpret_cast<const char*>(Data), Size);
  std::string Written;
  try {
    TFileSelection Selection(Line);
    Written = Selection.AsString();
  } catch (const Exception&) {
    return 0;
  }
  TFileSelection Again(Written);
  if (Again.AsString() != Written) __builtin_trap();
  return 0;
}
