#pragma once
// Small pieces the obfuscator option objects and actions share.

#include <string>
#include <vector>

#include "KMToolArguments.h"
#include "KMProperties.h"
#include "KMDotNetUtils.h"
#include "RtlStringList.h"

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
