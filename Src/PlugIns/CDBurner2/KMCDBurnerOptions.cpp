#include "KMCDBurnerOptions.h"

#include <algorithm>

#include "KMServices.h"

namespace {

constexpr int DefaultMaxImageSizeMB = 640;

std::string AliasKey(int Index) { return "BurnerAlias" + std::to_string(Index); }
std::string BurnerKey(int Index) { return "Burner" + std::to_string(Index); }

TKMValue ListValue(const TStringList& List) { return TKMValue(List.ToStringArray()); }

void AssignList(TStringList& List, const TKMValue& Value) {
  List.Clear();
  List.AddStrings(std::get<TKMStringVector>(Value));
}

} // namespace

void TKMCDOptions::DefineProperties(TKMPropertyList& P) const {
  TKMOptionsObject::DefineProperties(P);
  using T = TKMCDOptions;
  P.Bool("CaptureAllDebugMsgs", &T::FCaptureAllDebugMsgs);
  P.Custom<T>(
      "BurnerAliases", TKMPropertyKind::StringList, [](const T& O) { return ListValue(O.FBurnerAliases); },
      [](T& O, const TKMValue& V) { AssignList(O.FBurnerAliases, V); });
  P.Custom<T>(
      "BurnerList", TKMPropertyKind::StringList, [](const T& O) { return ListValue(O.FBurnerList); },
      [](T& O, const TKMValue& V) { AssignList(O.FBurnerList, V); });
  P.Int("DefaultMaxImageSize", &T::FDefaultMaxImageSize);
}

void TKMCDOptions::LoadOptions(IKMOptionsReader& Reader) {
  TKMOptionsObject::LoadOptions(Reader);
  FCaptureAllDebugMsgs = Reader.ReadBool("CaptureAllDebugMsgs", false);
  FDefaultMaxImageSize = Reader.ReadInteger("DefaultMaxImageSize", DefaultMaxImageSizeMB);
  FBurnerAliases.Clear();
  FBurnerList.Clear();
  // The table ends at the first pair with an empty alias or burner string.
  for (int I = 0;; ++I) {
    const std::string Alias = Reader.ReadString(AliasKey(I), "");
    const std::string Burner = Reader.ReadString(BurnerKey(I), "");
    if (Alias.empty() || Burner.empty()) break;
    FBurnerAliases.Add(Alias);
    FBurnerList.Add(Burner);
  }
}

void TKMCDOptions::SaveOptions(IKMOptionsWriter& Writer) {
  TKMOptionsObject::SaveOptions(Writer);
  // The key holds this object's values only: clearing it removes the pairs
  // of a longer table saved before.
  Writer.Clear();
  Writer.WriteBool("CaptureAllDebugMsgs", FCaptureAllDebugMsgs);
  Writer.WriteInteger("DefaultMaxImageSize", FDefaultMaxImageSize);
  // A pair with an empty side would end the table when it is read back and
  // hide the pairs after it, so such pairs are left out.
  const int Count = std::min(FBurnerAliases.Count(), FBurnerList.Count());
  int Stored = 0;
  for (int I = 0; I < Count; ++I) {
    if (FBurnerAliases[I].empty() || FBurnerList[I].empty()) continue;
    Writer.WriteString(AliasKey(Stored), FBurnerAliases[I]);
    Writer.WriteString(BurnerKey(Stored), FBurnerList[I]);
    ++Stored;
  }
}

void TKMCDOptions::SetBurnerAliases(const TStringList& Value) {
  FBurnerAliases.Clear();
  FBurnerAliases.AddStrings(Value.ToStringArray());
  SetModified(true);
}

void TKMCDOptions::SetBurnerList(const TStringList& Value) {
  FBurnerList.Clear();
  FBurnerList.AddStrings(Value.ToStringArray());
  SetModified(true);
}

void TKMCDOptions::SetCaptureAllDebugMsgs(bool Value) {
  if (Value == FCaptureAllDebugMsgs) return;
  FCaptureAllDebugMsgs = Value;
  SetModified(true);
}

void TKMCDOptions::SetDefaultMaxImageSize(int Value) {
  if (Value == FDefaultMaxImageSize) return;
  FDefaultMaxImageSize = Value;
  SetModified(true);
}

IKMCDOptions* CDOptions() {
  return dynamic_cast<IKMCDOptions*>(OptionsService().GetOptions("Other", "CD/DVD Burning"));
}

void RegisterOptions() { OptionsService().RegisterOptionsClass(OptionsClassOf<TKMCDOptions>(), "CDOPTIONS"); }
