#pragma once
// Small pieces the obfuscator option objects and actions share.

#include <string>
#include <vector>

#include "KMProperties.h"
#include "Registry.h"
#include "RtlStringList.h"

// Opens Root\Key read-only and reads its string value Name into Value ("" when
// the value is missing); false, leaving Value alone, when the key does not open.
bool ReadKeyValue(HKEY Root, const std::string& Key, const std::string& Name, std::string& Value);

// "Return value is: $" and the exit code as eight upper-case hexadecimal digits.
std::string ReturnValueText(int ExitCode);

// Replaces the lines of List with copies of Lines.
void AssignLines(TStringList& List, const std::vector<std::string>& Lines);

// A string-list property kept in an owned list and written through its setter.
template <class T>
void StringListProperty(TKMPropertyList& P, const std::string& Name, TStringList T::*Field,
                        void (T::*Setter)(const std::vector<std::string>&)) {
  P.Custom<T>(
      Name, TKMPropertyKind::StringList, [Field](const T& O) { return TKMValue((O.*Field).ToStringArray()); },
      [Setter](T& O, const TKMValue& V) { (O.*Setter)(std::get<TKMStringVector>(V)); });
}
