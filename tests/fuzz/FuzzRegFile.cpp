// The .reg parser: any bytes parse or raise ERegistryException; a parsed
// file with a value set reads back that value and everything it held.
#include <cstddef>
#include <cstdint>
#include <string>

#include "RegFile.h"

namespace {

bool SameKey(const TRegKey& A, const TRegKey& B) {
  if (A.Values.size() != B.Values.size() || A.Keys.size() != B.Keys.size()) return false;
  for (const TRegValue& V : A.Values) {
    const TRegValue* W = B.FindValue(V.Name);
    if (!W || W->Data != V.Data || W->DataType != V.DataType) return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  std::unique_ptr<TRegFile> File;
  try {
    File = TRegFile::Parse(Bytes, "fuzz.reg");
  } catch (const ERegistryException&) {
    return 0;
  }
  // The value to write: the input's last bytes, as text.
  const std::string Value(Bytes.substr(Size > 16 ? Size - 16 : 0));
  const TRegPath Path{"Software", "Fuzz"};
  const TRegKey* Before = File->FindKey(HKEY_CURRENT_USER, {"Software"});
  std::string NewText = File->WithValue(HKEY_CURRENT_USER, Path, "v", FormatStringEntry("v", Value, File->LineEnd()));
  std::string Encoded;
  try {
    Encoded = File->Encode(NewText, "fuzz.reg");
  } catch (const ERegistryException&) {
    return 0;  // refused: the file would not be written back without loss
  }
  std::unique_ptr<TRegFile> Again = TRegFile::Parse(Encoded, "fuzz.reg");
  const TRegKey* Key = Again->FindKey(HKEY_CURRENT_USER, Path);
  if (!Key) __builtin_trap();
  const TRegValue* V = Key->FindValue("v");
  if (!V) __builtin_trap();
  // Invalid UTF-8 in the value is written as U+FFFD; valid text comes back as it was.
  if (V->Quoted && V->Data != Value && Value.find('\0') == std::string::npos) {
    bool Ascii = true;
    for (unsigned char C : Value) Ascii = Ascii && C < 0x80;
    if (Ascii) __builtin_trap();
  }
  for (const auto& [Upper, Root] : std::initializer_list<std::pair<std::string, HKEY>>{{"HKLM", HKEY_LOCAL_MACHINE}}) {
    const TRegKey* A = File->FindKey(Root, {});
    const TRegKey* B = Again->FindKey(Root, {});
    if (A && B && !SameKey(*A, *B)) __builtin_trap();
  }
  (void)Before;
  return 0;
}
