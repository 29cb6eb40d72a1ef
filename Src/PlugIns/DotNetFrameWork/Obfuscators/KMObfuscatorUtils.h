#pragma once
// Small pieces the obfuscator option objects and actions share.

#include <string>
#include <vector>

#include "KMCommandLineBuilder.h"
#include "KMProperties.h"
#include "KMDotNetUtils.h"
#include "RtlStringList.h"

// "Return value is: $" and the exit code as eight upper-case hexadecimal digits.
std::string ReturnValueText(int ExitCode);

// Switch followed by Text, the tool's own spelling of Value (a list with
// quoted items), as one argument when the Windows rules read it as exactly
// Switch + Value; otherwise Switch + Value, quoted by the builder.
void AddSwitchText(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& Text,
                   const std::string& Value);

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
