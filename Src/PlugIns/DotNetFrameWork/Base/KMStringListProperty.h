#pragma once
// Publishes a string list field of an action as a string-list property.

#include <string>
#include <variant>

#include "KMProperties.h"
#include "RtlStringList.h"

template <class T> void StringListProperty(TKMPropertyList& P, const std::string& Name, TStringList T::*Field) {
  P.Custom<T>(
      Name, TKMPropertyKind::StringList, [Field](const T& O) { return TKMValue((O.*Field).ToStringArray()); },
      [Field](T& O, const TKMValue& V) {
        (O.*Field).Clear();
        (O.*Field).AddStrings(std::get<TKMStringVector>(V));
      });
}
