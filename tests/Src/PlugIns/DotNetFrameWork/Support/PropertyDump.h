#pragma once
// An object's published properties as text.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "KMProperties.h"

// "Name=value" for each published property, in declaration order.
inline std::vector<std::string> PropertyDump(const TKMPersistent& Object) {
  std::vector<std::string> Result;
  for (const auto& Info : Object.Properties().Items()) {
    const TKMValue Value = Object.GetPropertyValue(Info.Name);
    std::string Text;
    if (const auto* B = std::get_if<bool>(&Value)) Text = *B ? "true" : "false";
    else if (const auto* I = std::get_if<int64_t>(&Value)) Text = std::to_string(*I);
    else if (const auto* S = std::get_if<std::string>(&Value)) Text = *S;
    else if (const auto* L = std::get_if<TKMStringVector>(&Value))
      for (const auto& Item : *L) Text += (Text.empty() ? "" : "|") + Item;
    Result.push_back(Info.Name + "=" + Text);
  }
  return Result;
}

// The published property names, in declaration order.
inline std::vector<std::string> PropertyNames(const TKMPersistent& Object) {
  std::vector<std::string> Names;
  for (const auto& Info : Object.Properties().Items()) Names.push_back(Info.Name);
  return Names;
}
