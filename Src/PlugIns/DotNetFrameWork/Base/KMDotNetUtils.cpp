#include "KMDotNetUtils.h"

#include <cstdlib>

#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

// The default value of Key under Root, or nothing when the key does not open.
bool ReadDefaultValue(HKEY Root, const std::string& Key, std::string& Value) {
  try {
    TRegistry Registry(KEY_READ);
    Registry.SetRootKey(Root);
    if (!Registry.OpenKeyReadOnly(Key)) return false;
    Value = Registry.ReadString("");
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

std::string ReadValue(HKEY Root, const std::string& Key, const std::string& Name) {
  try {
    TRegistry Registry(KEY_READ);
    Registry.SetRootKey(Root);
    if (!Registry.OpenKeyReadOnly(Key) || !Registry.ValueExists(Name)) return {};
    return Registry.ReadString(Name);
  } catch (const ERegistryException&) {
    return {};
  }
}

} // namespace

bool ReadKeyValue(HKEY Root, const std::string& Key, const std::string& Name, std::string& Value) {
  try {
    TRegistry Registry(KEY_READ);
    Registry.SetRootKey(Root);
    if (!Registry.OpenKeyReadOnly(Key)) return false;
    Value = Registry.ValueExists(Name) ? Registry.ReadString(Name) : std::string();
  } catch (const ERegistryException&) {
    Value.clear(); // not a string value
  }
  return true;
}

std::string ShortHex(int Value) {
  std::string Hex = IntToHex(Value, 5);
  const size_t First = Hex.find_first_not_of('0');
  return First == std::string::npos ? "0" : Hex.substr(First);
}

std::string GetWindowsFolder() {
  for (const char* Name : {"WINDIR", "windir"})
    if (const char* Value = std::getenv(Name); Value && *Value) return Value;
  return {};
}

std::string FindTypLib(const std::string& GUID, int MajorVersion, int MinorVersion, int LCID) {
  const std::string Head = "TypeLib\\" + GUID + "\\";
  const std::string Tail = "\\" + ShortHex(LCID) + "\\win32";
  std::string Path;
  if (ReadDefaultValue(HKEY_CLASSES_ROOT, Head + ShortHex(MajorVersion) + "." + ShortHex(MinorVersion) + Tail, Path))
    return Path;
  if (ReadDefaultValue(HKEY_CLASSES_ROOT, Head + IntToStr(MajorVersion) + "." + IntToStr(MinorVersion) + Tail, Path))
    return Path;
  return {};
}

std::string GetGACFolder() {
  std::string Folder = ReadValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Fusion", "CacheLocation");
  if (!Folder.empty()) return Folder;
  const std::string Windows = GetWindowsFolder();
  if (Windows.empty()) return {};
  Folder = IncludeTrailingPathDelimiter(Windows) + "assembly" + PathDelim + "GAC" + PathDelim;
  return DirectoryExists(Folder) ? Folder : std::string();
}

std::string FindAssemblyKeyFolder(const std::string& AssemblyKey) {
  const size_t Slash = AssemblyKey.rfind('\\');
  if (Slash == std::string::npos) return {};
  const std::string Name = AssemblyKey.substr(Slash + 1);
  if (Name == "primary interop assemblies") {
    const std::string Delim(1, PathDelim);
    return ExtractFileDrive(GetWindowsFolder()) + Delim + "Program Files" + Delim + "Microsoft.NET" + Delim +
           "Primary Interop Assemblies" + Delim;
  }
  std::string Folder;
  if (ReadDefaultValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\" + Name, Folder))
    return Folder;
  return {};
}

std::string FindAssemblyPath(const std::string& SearchText, HKEY RootKey, const std::string& KeyPath) {
  std::vector<std::string> Names;
  try {
    TRegistry Registry(KEY_READ);
    Registry.SetRootKey(RootKey);
    if (!Registry.OpenKeyReadOnly(KeyPath)) return {};
    Names = Registry.GetKeyNames();
  } catch (const ERegistryException&) {
    return {};
  }
  const std::string Upper = AnsiUpperCase(SearchText);
  for (const auto& Name : Names)
    if (AnsiUpperCase(Name).find(Upper) != std::string::npos)
      return StringReplace(Name, "|", std::string(1, PathDelim), rfReplaceAll);
  return {};
}
