#include "KMNDocOptions.h"

namespace {

const char* const LocationKey = "NDocLocation";
const char* const Location13Key = "NDoc13Location";
const char* const DefaultVersionKey = "DefaultVersion";

} // namespace

const std::vector<std::string> NDocVersionNames = {"NDoc12", "NDoc13"};

void TKMNDocOptions::DefineProperties(TKMPropertyList& P) const {
  using O = TKMNDocOptions;
  TKMOptionsObject::DefineProperties(P);
  P.Custom<O>(
      "DefaultNDocVer", TKMPropertyKind::Enumeration,
      [](const O& Object) { return TKMValue(static_cast<int64_t>(Object.GetDefaultNDocVer())); },
      [](O& Object, const TKMValue& V) { Object.SetDefaultNDocVer(static_cast<TNDocVersion>(std::get<int64_t>(V))); },
      NDocVersionNames);
  P.StrRW("NDocLocation", &O::GetNDocLocation, &O::SetNDocLocation);
  P.StrRW("NDoc13Location", &O::GetNDoc13Location, &O::SetNDoc13Location);
}

void TKMNDocOptions::SaveOptions(IKMOptionsWriter& Writer) {
  TKMOptionsObject::SaveOptions(Writer);
  Writer.WriteString(LocationKey, FNDocLocation);
  Writer.WriteString(Location13Key, FNDoc13Location);
  Writer.WriteInteger(DefaultVersionKey, static_cast<int>(FDefaultVersion));
}

void TKMNDocOptions::LoadOptions(IKMOptionsReader& Reader) {
  TKMOptionsObject::LoadOptions(Reader);
  FNDocLocation = Reader.ReadString(LocationKey, "");
  FNDoc13Location = Reader.ReadString(Location13Key, "");
  const int Version = Reader.ReadInteger(DefaultVersionKey, static_cast<int>(FDefaultVersion));
  // An ordinal outside the enumeration keeps the version held.
  if (Version >= 0 && Version < static_cast<int>(NDocVersionNames.size()))
    FDefaultVersion = static_cast<TNDocVersion>(Version);
}

void TKMNDocOptions::SetNDocLocation(const std::string& Value) {
  if (Value == FNDocLocation) return;
  FNDocLocation = Value;
  SetModified(true);
}

void TKMNDocOptions::SetNDoc13Location(const std::string& Value) {
  if (Value == FNDoc13Location) return;
  FNDoc13Location = Value;
  SetModified(true);
}

void TKMNDocOptions::SetDefaultNDocVer(TNDocVersion Value) {
  if (Value == FDefaultVersion) return;
  FDefaultVersion = Value;
  SetModified(true);
}

IKMNDocOptions* NDocOptions() {
  return dynamic_cast<IKMNDocOptions*>(OptionsService().GetOptions("Help Compilers", "NDoc"));
}
