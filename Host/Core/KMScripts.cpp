#include "KMScripts.h"

#include "KMProperties.h"

void TKMScriptEvent::DeclareParam(const std::string& Name, bool ByReference) {
  if (auto* P = FindParam(Name)) {
    P->ByReference = ByReference;
    return;
  }
  FParams.push_back({Name, ByReference, {}});
}

TKMScriptParam* TKMScriptEvent::FindParam(const std::string& Name) {
  for (auto& P : FParams)
    if (P.Name == Name) return &P;
  return nullptr;
}

void TKMScriptEvent::SetParam(const std::string& Name, TKMScriptValue Value) {
  if (auto* P = FindParam(Name))
    P->Value = std::move(Value);
  else
    throw EKMScriptError("Script event " + FName + " has no parameter \"" + Name + "\"");
}

TKMScriptValue TKMScriptEvent::GetParam(const std::string& Name) const {
  for (const auto& P : FParams)
    if (P.Name == Name) return P.Value;
  return {};
}

std::string TKMScriptEvent::GetParamText(const std::string& Name) const {
  TKMScriptValue V = GetParam(Name);
  if (auto* S = std::get_if<std::string>(&V)) return *S;
  if (auto* I = std::get_if<int64_t>(&V)) return std::to_string(*I);
  if (auto* B = std::get_if<bool>(&V)) return *B ? "True" : "False";
  if (auto* D = std::get_if<double>(&V)) return std::to_string(*D);
  return {};
}
