#pragma once
// A registry file made of keys and string values, for the detection tests.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "KMTestSupport.h"
#include "Registry.h"

struct TRegKeyValues {
  std::string Key; // with its root: "HKEY_CURRENT_USER\\Software\\..."
  std::vector<std::pair<std::string, std::string>> Values = {};
};

inline std::string RegQuoted(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) Out += (C == '"' || C == '\\') ? std::string("\\") + C : std::string(1, C);
  return Out + "\"";
}

// Writes the keys into Folder/machine.reg and makes it the registry.
inline void UseRegistry(const std::filesystem::path& Folder, const std::vector<TRegKeyValues>& Keys) {
  std::string Text = "Windows Registry Editor Version 5.00\n\n";
  for (const auto& K : Keys) {
    Text += "[" + K.Key + "]\n";
    for (const auto& [Name, Value] : K.Values) Text += RegQuoted(Name) + "=" + RegQuoted(Value) + "\n";
    Text += "\n";
  }
  std::ofstream(Folder / "machine.reg", std::ios::binary) << Text;
  TRegistry::SetDefaultFile((Folder / "machine.reg").string());
}

// The installer's assembly key of a program: its path with "|" for each delimiter.
inline std::string InstallerAssemblyKey(const std::string& Root, const std::string& Path) {
  std::string Name = Path;
  for (char& C : Name)
    if (C == '/') C = '|';
  return Root + "\\" + Name;
}
