#include "KMVariables.h"

#include <cstdlib>
#include <strings.h>

namespace {
bool SameName(const std::string& A, const std::string& B) {
  return A.size() == B.size() && strcasecmp(A.c_str(), B.c_str()) == 0;
}
} // namespace

void TKMVariables::Set(const std::string& Name, const std::string& Value) {
  for (auto& Item : FItems)
    if (SameName(Item.first, Name)) {
      Item.second = Value;
      return;
    }
  FItems.emplace_back(Name, Value);
}

std::optional<std::string> TKMVariables::Get(const std::string& Name) const {
  for (const auto& Item : FItems)
    if (SameName(Item.first, Name)) return Item.second;
  return std::nullopt;
}

void TKMVariables::Remove(const std::string& Name) {
  std::erase_if(FItems, [&](const auto& Item) { return SameName(Item.first, Name); });
}

std::vector<std::string> TKMVariables::Names() const {
  std::vector<std::string> Result;
  Result.reserve(FItems.size());
  for (const auto& Item : FItems) Result.push_back(Item.first);
  return Result;
}

std::string ExpandVariables(std::string_view Text, const TKMVariableLookup& Lookup) {
  std::string Result;
  Result.reserve(Text.size());
  size_t I = 0;
  while (I < Text.size()) {
    size_t Start = Text.find('%', I);
    if (Start == std::string_view::npos) {
      Result.append(Text.substr(I));
      break;
    }
    Result.append(Text.substr(I, Start - I));
    size_t End = Text.find('%', Start + 1);
    if (End == std::string_view::npos)
      throw EKMExpressionError("Unbalanced '%' in \"" + std::string(Text) + "\"");
    if (End == Start + 1) {
      Result += '%';
    } else {
      std::string Name(Text.substr(Start + 1, End - Start - 1));
      auto Value = Lookup ? Lookup(Name) : std::nullopt;
      if (!Value) throw EKMExpressionError("Undefined variable \"" + Name + "\"");
      Result += *Value;
    }
    I = End + 1;
  }
  return Result;
}

std::optional<std::string> LookupVariable(const TKMVariables& Variables, const std::string& Name) {
  if (auto Value = Variables.Get(Name)) return Value;
  if (const char* Env = std::getenv(Name.c_str())) return std::string(Env);
  return std::nullopt;
}
