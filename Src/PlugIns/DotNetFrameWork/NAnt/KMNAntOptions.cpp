#include "KMNAntOptions.h"

namespace {
const char* const LocationKey = "NAntLocation";
}

void TKMNAntOptions::DefineProperties(TKMPropertyList& P) const {
  TKMOptionsObject::DefineProperties(P);
  P.StrRW("NAntLocation", &TKMNAntOptions::GetNAntLocation, &TKMNAntOptions::SetNAntLocation);
}

void TKMNAntOptions::SaveOptions(IKMOptionsWriter& Writer) {
  TKMOptionsObject::SaveOptions(Writer);
  Writer.WriteString(LocationKey, GetNAntLocation());
}

void TKMNAntOptions::LoadOptions(IKMOptionsReader& Reader) {
  TKMOptionsObject::LoadOptions(Reader);
  SetNAntLocation(Reader.ReadString(LocationKey, ""));
}

void TKMNAntOptions::SetNAntLocation(const std::string& Value) {
  if (Value == FNAntLocation) return;
  FNAntLocation = Value;
  SetModified(true);
}

IKMNAntOptions* NAntOptions() {
  return dynamic_cast<IKMNAntOptions*>(OptionsService().GetOptions("Build Tools", "NAnt"));
}
