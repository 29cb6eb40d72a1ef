/*
 * Reads and writes action packages as JSON text and wraps that text in a password-encrypted file.
 * LoadFromText checks the whole document through ReadAction and ReadProperty before it changes the
 * definition, and AsText writes the same structure back. ExportActionPackage builds a header,
 * derives a key from the password and the header's salt, and encrypts the output of AsText;
 * ImportActionPackage reverses this and ends in LoadFromText. The header carries the salt, nonce
 * and key costs, so the password is all the importer has to supply.
 */
#include "KMActionPackage.h"

#include <sodium.h>

#include <array>
#include <cstring>

#include "KMJson.h"
#include "RtlFiles.h"
#include "RtlStrings.h"

namespace {

using TJson = nlohmann::json;
using TOrderedJson = nlohmann::ordered_json;

// AsText writes this marker and LoadFromText refuses a text without it, so changing it makes
// existing packages unreadable.
const char* const FormatName = "kmhost-action-package";
// A type added here also needs a branch in DefaultText, which refuses values of types it does not
// handle, and in WriteAction, which writes them as strings.
const char* const PropertyTypes[] = {"string", "integer", "boolean", "float"};

// ---------------------------------------------------------------- package file

[[noreturn]] void Bad(const std::string& Where, const std::string& What) {
  // An empty Where stands for the top level of the document and leaves out the prefix.
  throw EKMActionPackageError(Where.empty() ? What : Where + ": " + What);
}

// Refusing unknown keys turns a misspelt optional key into an error instead of a silently missing
// value. The check for an object comes first, so the readers can look up keys afterwards.
void CheckKeys(const TJson& Object, const std::string& Where, std::initializer_list<const char*> Known) {
  if (!Object.is_object()) Bad(Where, "an object is expected");
  for (const auto& Item : Object.items()) {
    bool Found = false;
    for (const char* Key : Known) Found = Found || Item.key() == Key;
    if (!Found) Bad(Where, "unknown key \"" + Item.key() + "\"");
  }
}

// An absent optional key gives an empty string, but one of the wrong type is still an error. Trim
// serves only the test for blanks: "  " is refused when required, while " x " is returned with its
// blanks.
std::string StringOf(const TJson& Object, const char* Key, const std::string& Where, bool Required) {
  auto It = Object.find(Key);
  if (It == Object.end()) {
    if (Required) Bad(Where, std::string("\"") + Key + "\" is missing");
    return {};
  }
  if (!It->is_string()) Bad(Where, std::string("\"") + Key + "\" must be a string");
  std::string Value = It->get<std::string>();
  if (Required && Trim(Value).empty()) Bad(Where, std::string("\"") + Key + "\" is empty");
  return Value;
}

// Turns a typed JSON value into the text form kept in the definition. For "integer" 5 is accepted
// and 5.0 refused, because the parser stores the latter as floating point; "float" takes both. Bad
// does not return, so no value is needed at the end.
std::string DefaultText(const TJson& Value, const std::string& Type, const std::string& Where) {
  if (Type == "string" && Value.is_string()) return Value.get<std::string>();
  if (Type == "integer" && Value.is_number_integer()) return Value.dump();
  if (Type == "boolean" && Value.is_boolean()) return Value.get<bool>() ? "true" : "false";
  if (Type == "float" && Value.is_number()) return FloatToStr(Value.get<double>());
  Bad(Where, "\"default\" must be a value of type " + Type);
}

TKMPackageProperty ReadProperty(const TJson& Item, const std::string& Where) {
  CheckKeys(Item, Where, {"name", "type", "default"});
  TKMPackageProperty P;
  P.Name = StringOf(Item, "name", Where, true);
  P.Type = StringOf(Item, "type", Where, true);
  bool Known = false;
  for (const char* T : PropertyTypes) Known = Known || P.Type == T;
  if (!Known) Bad(Where, "\"type\" must be string, integer, boolean or float");
  // Without a default, a boolean starts as "false", a number as "0" and a string as empty.
  if (auto It = Item.find("default"); It != Item.end())
    P.Default = DefaultText(*It, P.Type, Where);
  else if (P.Type != "string")
    P.Default = P.Type == "boolean" ? "false" : "0";
  return P;
}

TKMPackageAction ReadAction(const TJson& Item, const std::string& Where) {
  CheckKeys(Item, Where, {"name", "category", "description", "properties", "scripts"});
  TKMPackageAction A;
  A.Name = StringOf(Item, "name", Where, true);
  A.Category = StringOf(Item, "category", Where, false);
  A.Description = StringOf(Item, "description", Where, false);
  if (auto It = Item.find("properties"); It != Item.end()) {
    if (!It->is_array()) Bad(Where, "\"properties\" must be an array");
    for (size_t I = 0; I < It->size(); ++I) {
      std::string At = Where + ".properties[" + std::to_string(I) + "]";
      TKMPackageProperty P = ReadProperty((*It)[I], At);
      // Names are compared with SameText rather than ==, and the error points to the later of the
      // two entries.
      for (const auto& Other : A.Properties)
        if (SameText(Other.Name, P.Name)) Bad(At, "property \"" + P.Name + "\" is listed twice");
      A.Properties.push_back(std::move(P));
    }
  }
  if (auto It = Item.find("scripts"); It != Item.end()) {
    if (!It->is_object()) Bad(Where, "\"scripts\" must be an object of event names and script texts");
    // TJson keeps its keys sorted, so the scripts arrive in order of event name, not in the order
    // of the file.
    for (const auto& Script : It->items()) {
      if (Trim(Script.key()).empty()) Bad(Where + ".scripts", "an event name is empty");
      if (!Script.value().is_string()) Bad(Where + ".scripts." + Script.key(), "the script must be a string");
      A.Scripts.push_back({Script.key(), Script.value().get<std::string>()});
    }
  }
  return A;
}

// Uses ordered JSON so that keys come out in the order they are set here. Empty optional parts are
// left out, which ReadAction reads back as empty.
TOrderedJson WriteAction(const TKMPackageAction& A) {
  TOrderedJson Item;
  Item["name"] = A.Name;
  if (!A.Category.empty()) Item["category"] = A.Category;
  if (!A.Description.empty()) Item["description"] = A.Description;
  if (!A.Properties.empty()) {
    TOrderedJson Properties = TOrderedJson::array();
    for (const auto& P : A.Properties) {
      TOrderedJson Property;
      Property["name"] = P.Name;
      Property["type"] = P.Type;
      // Defaults are held as text and have to become real JSON values again, since DefaultText
      // would refuse "12" in quotes for an integer. Text that is not a number is written as 0, and
      // only the exact text "true" gives true.
      if (P.Type == "integer")
        Property["default"] = StrToInt64Def(P.Default, 0);
      else if (P.Type == "boolean")
        Property["default"] = P.Default == "true";
      else if (P.Type == "float")
        Property["default"] = StrToFloatDef(P.Default, 0);
      else
        Property["default"] = P.Default;
      Properties.push_back(std::move(Property));
    }
    Item["properties"] = std::move(Properties);
  }
  if (!A.Scripts.empty()) {
    TOrderedJson Scripts = TOrderedJson::object();
    for (const auto& S : A.Scripts) Scripts[S.Event] = S.Text;
    Item["scripts"] = std::move(Scripts);
  }
  return Item;
}

// ---------------------------------------------------------------- encrypted export

// Header of an export, all numbers little-endian; the header is the
// associated data of the cipher, so no byte of it can change unnoticed.
const unsigned char Magic[6] = {'K', 'M', 'P', 'K', 'G', 'X'};
constexpr uint16_t ContainerVersion = 1;
constexpr uint16_t FlagForHost = 1;
// Layout: magic at 0, container version at 6, flags at 8, package format version at 12, the two
// key costs at 16 and 20, salt at 24 and nonce at 40. The assertions below tie these offsets to
// the library's sizes: 24 + 16 = 40 and 40 + 24 = 64, where the ciphertext starts.
constexpr size_t SaltOffset = 24, NonceOffset = 40, HeaderSize = 64;
static_assert(crypto_pwhash_SALTBYTES == 16 && crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == 24);
static_assert(NonceOffset + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == HeaderSize);

// The caller must have sized S to hold the bytes already. Writing byte by byte gives the same file
// on any processor: PutU32 stores 0x12345678 as 78 56 34 12.
void PutU16(std::string& S, size_t At, uint32_t V) {
  S[At] = char(V & 0xFF);
  S[At + 1] = char((V >> 8) & 0xFF);
}
void PutU32(std::string& S, size_t At, uint32_t V) {
  PutU16(S, At, V & 0xFFFF);
  PutU16(S, At + 2, V >> 16);
}
// The cast to unsigned char comes first because plain char may be signed: a byte FF would
// otherwise widen to FFFFFFFF and spoil the upper bits.
uint32_t GetU16(const std::string& S, size_t At) {
  return uint32_t(static_cast<unsigned char>(S[At])) | uint32_t(static_cast<unsigned char>(S[At + 1])) << 8;
}
uint32_t GetU32(const std::string& S, size_t At) { return GetU16(S, At) | GetU16(S, At + 2) << 16; }

const unsigned char* Bytes(const std::string& S, size_t At = 0) {
  return reinterpret_cast<const unsigned char*>(S.data()) + At;
}

// Must run before other library calls. The static runs sodium_init once, even with several
// threads; it answers 1 when the library was already started, so only a negative result is an
// error.
void EnsureSodium() {
  static const int Result = sodium_init();
  if (Result < 0) throw EKMActionPackageError("The cipher library cannot start");
}

// The same password, salt and costs always give the same key, which is why import passes the costs
// read from the file and not its own defaults. The memory cost is kept in KiB to fit the 32-bit
// header field and is turned back into bytes here.
std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>
PasswordKey(const std::string& Password, const std::string& Header, uint32_t OpsLimit, uint32_t MemKiB) {
  std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> Key{};
  if (crypto_pwhash(Key.data(), Key.size(), Password.data(), Password.size(), Bytes(Header, SaltOffset), OpsLimit,
                    size_t(MemKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw EKMActionPackageError("Cannot derive the package key (not enough memory)");
  return Key;
}

} // namespace

// ---------------------------------------------------------------- TKMActionPackageDef

void TKMActionPackageDef::SetVersion(int Value) {
  if (Value < 1 || Value > KMActionPackageVersion)
    throw EKMActionPackageError("Package format version " + std::to_string(Value) + " is not supported (1 to " +
                                std::to_string(KMActionPackageVersion) + ")");
  FVersion = Value;
}

bool TKMActionPackageDef::LoadFromFile(const std::string& FileName, std::string& ErrorText) {
  std::string Text;
  try {
    Text = ReadFileBytes(FileName);
  } catch (const Exception& E) {
    ErrorText = E.Message();
    return false;
  }
  return LoadFromText(Text, ErrorText);
}

// Either everything is taken over or nothing: entries are collected in a local list, and the
// members change only after the last check. On failure the definition keeps its earlier content.
bool TKMActionPackageDef::LoadFromText(const std::string& Text, std::string& ErrorText) {
  try {
    TJson Root = ParseJsonText(Text, "The package");
    CheckKeys(Root, "", {"format", "version", "name", "description", "actions"});
    if (StringOf(Root, "format", "", false) != FormatName)
      Bad("", std::string("not an action package (\"format\" must be \"") + FormatName + "\")");
    auto Version = Root.find("version");
    if (Version == Root.end() || !Version->is_number_integer() || Version->get<int64_t>() < 1)
      Bad("", "\"version\" must be a format version number");
    // The limit is the definition's own version, which SetVersion may have put below the host's
    // highest. The comparison uses 64 bits; cut down to 32, a version of 4294967297 would pass as
    // 1.
    if (Version->get<int64_t>() > FVersion)
      Bad("", "the package's format version " + Version->dump() + " is newer than this host reads (" +
                  std::to_string(FVersion) + ")");
    auto Actions = Root.find("actions");
    if (Actions == Root.end() || !Actions->is_array()) Bad("", "\"actions\" must be an array");
    std::vector<TKMPackageAction> Read;
    for (size_t I = 0; I < Actions->size(); ++I) {
      std::string Where = "actions[" + std::to_string(I) + "]";
      TKMPackageAction A = ReadAction((*Actions)[I], Where);
      for (const auto& Other : Read)
        if (SameText(Other.Name, A.Name)) Bad(Where, "action \"" + A.Name + "\" is listed twice");
      Read.push_back(std::move(A));
    }
    std::string Name = StringOf(Root, "name", "", false);
    FDescription = StringOf(Root, "description", "", false);
    // A text without a name keeps the name given at construction, whereas a missing description
    // clears the old one.
    if (!Name.empty()) FName = Name;
    FActions = std::move(Read);
    FLoaded = true;
    return true;
  } catch (const Exception& E) {
    ErrorText = E.Message();
    return false;
  }
}

std::string TKMActionPackageDef::AsText() const {
  TOrderedJson Root;
  Root["format"] = FormatName;
  // Writes the definition's version, not the one in the text that was loaded.
  Root["version"] = FVersion;
  if (!FName.empty()) Root["name"] = FName;
  if (!FDescription.empty()) Root["description"] = FDescription;
  Root["actions"] = TOrderedJson::array();
  for (const auto& A : FActions) Root["actions"].push_back(WriteAction(A));
  return Root.dump(2) + "\n";
}

std::unique_ptr<TKMActionPackageDef> NewActionPackageDef(const std::string& Name) {
  return std::make_unique<TKMActionPackageDef>(Name);
}

// ---------------------------------------------------------------- export and import

void ExportActionPackage(const TKMActionPackageDef& Def, const std::string& Password, const std::string& OutputFile,
                         bool EncryptForQuendrel) {
  // The arguments are checked before the costly key derivation, and the output file is not touched
  // until the encryption is done.
  if (!Def.Loaded()) throw EKMActionPackageError("The package definition is empty: no package was loaded");
  if (Password.empty()) throw EKMActionPackageError("The package password is empty");
  if (OutputFile.empty()) throw EKMActionPackageError("No output file was given for the encrypted package");
  EnsureSodium();
  const uint32_t OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  // Bytes to KiB: the library's interactive limit of 64 MiB is stored as 65536.
  const uint32_t MemKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
  std::string Header(HeaderSize, '\0');
  std::memcpy(Header.data(), Magic, sizeof Magic);
  PutU16(Header, 6, ContainerVersion);
  PutU16(Header, 8, EncryptForQuendrel ? FlagForHost : 0);
  PutU32(Header, 12, static_cast<uint32_t>(Def.Version()));
  PutU32(Header, 16, OpsLimit);
  PutU32(Header, 20, MemKiB);
  // Fresh random values for every export, so the same package and password give a different file
  // each time. A nonce must not be used twice with one key.
  randombytes_buf(Header.data() + SaltOffset, crypto_pwhash_SALTBYTES);
  randombytes_buf(Header.data() + NonceOffset, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  auto Key = PasswordKey(Password, Header, OpsLimit, MemKiB);

  std::string Plain = Def.AsText();
  std::string Output = Header;
  // Leaves room for the authentication tag that the cipher appends: 100 bytes of text make 64 +
  // 100 + 16 = 180.
  Output.resize(HeaderSize + Plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  unsigned long long Length = 0;
  // The header has to be complete by now, because it is authenticated along with the text; a field
  // changed afterwards would make the import fail.
  crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(Output.data()) + HeaderSize, &Length,
                                             Bytes(Plain), Plain.size(), Bytes(Header), HeaderSize, nullptr,
                                             Bytes(Header, NonceOffset), Key.data());
  sodium_memzero(Key.data(), Key.size());
  Output.resize(HeaderSize + Length);
  WriteFileAtomic(OutputFile, Output);
}

std::unique_ptr<TKMActionPackageDef> ImportActionPackage(const std::string& FileName, const std::string& Password,
                                                         bool* EncryptForQuendrel) {
  EnsureSodium();
  std::string Data;
  try {
    Data = ReadFileBytes(FileName);
  } catch (const Exception& E) {
    throw EKMActionPackageError(E.Message());
  }
  const std::string Name = "\"" + FileName + "\"";
  // The size test stands first so that memcmp and the header reads below stay inside the data.
  if (Data.size() < HeaderSize || std::memcmp(Data.data(), Magic, sizeof Magic) != 0)
    throw EKMActionPackageError(Name + " is not an encrypted action package");
  if (GetU16(Data, 6) != ContainerVersion)
    throw EKMActionPackageError(Name + " was written by a newer host (container version " +
                                std::to_string(GetU16(Data, 6)) + ")");
  uint32_t OpsLimit = GetU32(Data, 16), MemKiB = GetU32(Data, 20);
  // The costs come from a header that is not authenticated yet, so they are held to the library's
  // range before they decide how much memory and time the key takes. The size test keeps the
  // subtraction for Plain from wrapping: 80 bytes is the least and leaves an empty text.
  if (Data.size() < HeaderSize + crypto_aead_xchacha20poly1305_ietf_ABYTES || OpsLimit < crypto_pwhash_OPSLIMIT_MIN ||
      OpsLimit > crypto_pwhash_OPSLIMIT_SENSITIVE || size_t(MemKiB) * 1024 < crypto_pwhash_MEMLIMIT_MIN ||
      size_t(MemKiB) * 1024 > crypto_pwhash_MEMLIMIT_SENSITIVE)
    throw EKMActionPackageError(Name + " is damaged");
  std::string Header = Data.substr(0, HeaderSize);
  auto Key = PasswordKey(Password, Header, OpsLimit, MemKiB);
  std::string Plain(Data.size() - HeaderSize - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long Length = 0;
  // Decryption checks the tag over header and ciphertext. A wrong password and a changed byte fail
  // in the same way, which is why the message names both.
  int Result = crypto_aead_xchacha20poly1305_ietf_decrypt(
      reinterpret_cast<unsigned char*>(Plain.data()), &Length, nullptr, Bytes(Data, HeaderSize),
      Data.size() - HeaderSize, Bytes(Header), HeaderSize, Bytes(Header, NonceOffset), Key.data());
  sodium_memzero(Key.data(), Key.size());
  if (Result != 0) throw EKMActionPackageError("Wrong password, or the package file " + Name + " was altered");
  Plain.resize(Length);

  auto Def = NewActionPackageDef({});
  // Read after decryption, so the number is known to be the one that was exported. It is compared
  // while still unsigned, before the cast to int could make a large value negative.
  uint32_t Version = GetU32(Data, 12);
  if (Version < 1 || Version > KMActionPackageVersion)
    throw EKMActionPackageError(Name + " holds package format version " + std::to_string(Version) +
                                ", which this host does not read");
  // Has to come before LoadFromText, which takes this version as its limit: a header saying 1
  // around a text saying 2 is refused.
  Def->SetVersion(static_cast<int>(Version));
  std::string Error;
  if (!Def->LoadFromText(Plain, Error)) throw EKMActionPackageError(Name + ": " + Error);
  // Set only when the import succeeded; after an exception the caller's variable is unchanged.
  // Null means the caller does not want the flag.
  if (EncryptForQuendrel) *EncryptForQuendrel = (GetU16(Data, 8) & FlagForHost) != 0;
  return Def;
}
