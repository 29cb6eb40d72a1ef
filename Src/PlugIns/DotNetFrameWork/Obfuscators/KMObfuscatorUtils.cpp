#include "KMObfuscatorUtils.h"

#include "RtlStrings.h"

bool ReadKeyValue(HKEY Root, const std::string& Key, const std::string& Name, std::string& Value) {
  try {
    TRegistry Registry(KEY_READ);
    Registry.SetRootKey(Root);
    if (!Registry.OpenKeyReadOnly(Key)) return false;
    Value = Registry.ValueExists(Name) ? Registry.ReadString(Name) : std::string();
    return true;
  } catch (const ERegistryException&) {
    Value.clear(); // not a string value: nothing to read
    return true;
  }
}

std::string ReturnValueText(int ExitCode) { return "Return value is: $" + IntToHex(ExitCode, 8); }

void AssignLines(TStringList& List, const std::vector<std::string>& Lines) {
  List.Clear();
  List.AddStrings(Lines);
}
