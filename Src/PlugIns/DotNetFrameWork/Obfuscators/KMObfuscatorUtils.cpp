#include "KMObfuscatorUtils.h"

#include "RtlStrings.h"

std::string ReturnValueText(int ExitCode) { return "Return value is: $" + IntToHex(ExitCode, 8); }

void AssignLines(TStringList& List, const std::vector<std::string>& Lines) {
  List.Clear();
  List.AddStrings(Lines);
}
