#include "KMVariables.h"

#include <cstdlib>

namespace {
// Names compare ignoring ASCII case.
std::string Key(const std::string& Name) {
  std::string R = Name;
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return R;
}
} // namespace

void TKMVariables::Set(const std::string& Name, const std::string& Value) {
  auto [It, Added] = FIndex.try_emplace(Key(Name), FItems.size());
  if (Added)
    FItems.emplace_back(Name, Value);
  else
    FItems[It->second].second = Value;
}

std::optional<std::string> TKMVariables::Get(const std::string& Name) const {
  auto It = FIndex.find(Key(Name));
  if (It == FIndex.end()) return std::nullopt;
  return FItems[It->second].second;
}

void TKMVariables::Remove(const std::string& Name) {
  auto It = FIndex.find(Key(Name));
  if (It == FIndex.end()) return;
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(It->second));
  FIndex.clear();
  for (size_t I = 0; I < FItems.size(); ++I) FIndex.emplace(Key(FItems[I].first), I);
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
