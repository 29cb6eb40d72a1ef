#include "Orlix.SafeArray.Utils.h"

void DecodeSafeArrayStrings(const std::vector<std::string>& Array, TStringList& Strings) {
  for (const std::string& Element : Array) Strings.Add(Element);
}
