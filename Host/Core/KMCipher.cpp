/*
 * Enciphers strings to prefixed base64 text and back, with either the user's key or a key derived
 * from a key text. Enciphering goes from the key lookup to Seal; deciphering goes through Unwrap,
 * which checks prefix and length, then the key lookup, then Open, which authenticates. The user's
 * key comes from the installed provider or else from a key file, which is made on first
 * enciphering and checked for owner, mode and size at each read. The provider pointer and the
 * cache of derived keys are shared by the whole process, the first as an atomic, the second under
 * a mutex.
 */
#include "KMCipher.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "KMHostUtils.h"
#include "RtlPaths.h"

namespace {

constexpr size_t KeySize = crypto_secretbox_KEYBYTES;
const std::string UserPrefix = "KMC1:";
const std::string KeyedPrefix = "KMK1:";
// Salt of the keyed cipher's key derivation: fixed, so that a key text
// always gives the same key.
constexpr unsigned char KeyedSalt[crypto_pwhash_SALTBYTES] = {'K', 'M', 'H', 'o', 's', 't', '.', 'K',
                                                              'e', 'y', 'e', 'd', '.', 'v', '1', 0};
// The stored format and the texts that speak of 32 bytes or 64 digits rest on these sizes.
static_assert(KeySize == 32 && crypto_secretbox_NONCEBYTES == 24);

// The static runs sodium_init once, even with several threads; a failure is remembered and raised
// at each later call.
void EnsureSodium() {
  static const int Result = sodium_init();
  if (Result < 0) throw EKMCipherError("The cipher library cannot start");
}

std::string ErrorText(int Code) { return SysErrorMessage(Code); }

// Owns a descriptor and closes it on every way out, exceptions included. A negative one is
// allowed, so the result of open can be wrapped before it is checked.
class TFd {
public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

// Creates the missing folders of Dir with mode 0700.
void MakePrivateFolders(const std::string& Dir) {
  std::string Path;
  size_t Pos = 0;
  while (Pos != std::string::npos) {
    // For "/a/b" the first search finds position 2 and gives "/a"; the next finds nothing, so
    // substr takes the whole "/a/b" and the loop ends.
    size_t Next = Dir.find('/', Pos + 1);
    Path = Dir.substr(0, Next);
    Pos = Next;
    if (Path.empty() || Path == "/") continue;
    // A folder that already exists is accepted and keeps its mode; CheckKeyFolder judges the last
    // one afterwards.
    if (::mkdir(Path.c_str(), 0700) != 0 && errno != EEXIST)
      throw EKMCipherError("Cannot create the folder \"" + Path + "\" of the cipher key: " + ErrorText(errno));
  }
}

void WriteAll(int Fd, const unsigned char* Data, size_t Size, const std::string& Name) {
  // write may take fewer bytes than asked, so the loop goes on from where it stopped.
  while (Size > 0) {
    ssize_t N = ::write(Fd, Data, Size);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) throw EKMCipherError("Cannot write the cipher key file \"" + Name + "\": " + ErrorText(errno));
    Data += N;
    Size -= static_cast<size_t>(N);
  }
}

std::string ToBase64(const unsigned char* Data, size_t Size) {
  std::string Text(sodium_base64_ENCODED_LEN(Size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(Text.data(), Text.size(), Data, Size, sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the closing zero, which is cut off here: 32 bytes need a buffer of
  // 45 and leave 44 characters.
  Text.resize(std::strlen(Text.c_str()));
  return Text;
}

bool FromBase64(std::string_view Text, std::string& Bytes) {
  // Decoded bytes are never more than the characters they come from, so the text's size is enough
  // room. End must reach the text's end, or trailing characters that are not base64 would be
  // ignored.
  Bytes.assign(Text.size(), '\0');
  size_t Len = 0;
  const char* End = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(Bytes.data()), Bytes.size(), Text.data(), Text.size(),
                        nullptr, &Len, &End, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      End != Text.data() + Text.size())
    return false;
  Bytes.resize(Len);
  return true;
}

std::string Seal(const std::string& Value, const std::string& Key, const std::string& Prefix) {
  // Laid out as nonce, then tag and ciphertext. A 5-byte value gives 24 + 16 + 5 = 45 bytes, thus
  // 60 base64 characters after the prefix.
  std::string Sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + Value.size(), '\0');
  auto* Out = reinterpret_cast<unsigned char*>(Sealed.data());
  randombytes_buf(Out, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(Out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(Value.data()),
                        Value.size(), Out, reinterpret_cast<const unsigned char*>(Key.data()));
  return Prefix + ToBase64(Out, Sealed.size());
}

// The sealed bytes of Value, checked for the expected kind of key.
std::string Unwrap(const std::string& Value, const std::string& Prefix) {
  // The other kind's prefix is tested first, so that mixing up the two ciphers gets its own
  // message.
  const std::string& Other = Prefix == UserPrefix ? KeyedPrefix : UserPrefix;
  if (Value.rfind(Other, 0) == 0)
    throw EKMCipherError(Prefix == UserPrefix
                             ? "Cannot decipher the value: it was enciphered with a key text, not with the user's key"
                             : "Cannot decipher the value: it was enciphered with the user's key, not with a key text");
  if (Value.rfind(Prefix, 0) != 0)
    throw EKMCipherError("Cannot decipher the value: it is not text enciphered by this host");
  std::string Bytes;
  // At least 40 bytes, nonce and tag, must be there: Open subtracts both from the size, and a
  // shorter text would wrap around.
  if (!FromBase64(std::string_view(Value).substr(Prefix.size()), Bytes) ||
      Bytes.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    throw EKMCipherError("Cannot decipher the value: the enciphered text is damaged");
  return Bytes;
}

// Needs Bytes as Unwrap returns them. The tag is verified before any text is returned, so a wrong
// key and an altered text fail alike, with the caller's message.
std::string Open(const std::string& Bytes, const std::string& Key, const char* Failure) {
  const auto* In = reinterpret_cast<const unsigned char*>(Bytes.data());
  std::string Value(Bytes.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(Value.data()), In + crypto_secretbox_NONCEBYTES,
                                 Bytes.size() - crypto_secretbox_NONCEBYTES, In,
                                 reinterpret_cast<const unsigned char*>(Key.data())) != 0)
    throw EKMCipherError(Failure);
  return Value;
}

std::atomic<IKMCipherKeyProvider*> CurrentProvider{nullptr};

// The provider is looked up at each call and used without a lock, so it must outlive any call in
// progress. The default key file is not cached either: its checks run each time.
std::string UserKey(bool Create) {
  EnsureSodium();
  if (IKMCipherKeyProvider* Provider = CurrentProvider.load()) return Provider->GetKey(Create);
  return TKMCipherKeyFile(TKMCipherKeyFile::DefaultFileName()).GetKey(Create);
}

std::string DerivedKey(const std::string& KeyText) {
  if (KeyText.empty()) throw EKMCipherError("The cipher key text is empty");
  EnsureSodium();
  static std::mutex Lock;
  static std::map<std::string, std::string> Cache;
  // Held through the derivation too, so threads that bring the same new key text derive it once
  // and the others wait.
  std::lock_guard Guard(Lock);
  if (auto It = Cache.find(KeyText); It != Cache.end()) return It->second;
  std::string Key(KeySize, '\0');
  if (crypto_pwhash(reinterpret_cast<unsigned char*>(Key.data()), Key.size(), KeyText.data(), KeyText.size(),
                    KeyedSalt, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw EKMCipherError("Cannot derive the cipher key (not enough memory)");
  // Bounds the memory used; a key dropped here is simply derived again at its next use.
  if (Cache.size() >= 64) Cache.clear();
  Cache.emplace(KeyText, Key);
  return Key;
}

} // namespace

// ---------------------------------------------------------------- key file

std::string TKMCipherKeyFile::DefaultFileName() {
  const char* Env = std::getenv("KMHOST_CIPHER_KEY_FILE");
  // A variable set to the empty text counts as unset.
  if (Env && *Env) return Env;
  return TPathUtils::Combine(GetProductUserDir(), "cipher.key");
}

// The key's folder must be the user's and not writable by others: whoever
// may write there may swap the key for one of theirs.
void CheckKeyFolder(const std::string& FileName) {
  std::string Dir = ExtractFileDir(FileName);
  if (Dir.empty()) Dir = ".";
  struct stat Info {};
  if (::stat(Dir.c_str(), &Info) != 0)
    throw EKMCipherError("Cannot read the folder \"" + Dir + "\" of the cipher key file: " + ErrorText(errno));
  if (Info.st_uid != ::geteuid())
    throw EKMCipherError("The folder \"" + Dir + "\" of the cipher key file belongs to another user; refused");
  // Tests the write bits of group and others: 0755 passes, 0775 leaves 020 and is refused.
  if ((Info.st_mode & 022) != 0)
    throw EKMCipherError("The folder \"" + Dir +
                         "\" of the cipher key file may be written by other users; refused (make it private: chmod 700)");
}

std::string TKMCipherKeyFile::GetKey(bool Create) {
  EnsureSodium();
  const std::string Quoted = "\"" + FFileName + "\"";
  // Never through a link, and never waiting on a pipe.
  TFd Fd(::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (Fd.Get() < 0) {
    // Saved at once, since later calls may change errno.
    int Error = errno;
    if (Error == ELOOP) throw EKMCipherError("The cipher key file " + Quoted + " is a symbolic link; refused");
    if (Error != ENOENT) throw EKMCipherError("Cannot read the cipher key file " + Quoted + ": " + ErrorText(Error));
    if (!Create)
      throw EKMCipherError("The cipher key file " + Quoted +
                           " does not exist: values enciphered with another key cannot be deciphered here");
    return CreateKey();
  }
  struct stat Info {};
  // Asks the open descriptor, not the name, so the checks hold for the very file that is read
  // below, even if the name is replaced meanwhile.
  if (::fstat(Fd.Get(), &Info) != 0)
    throw EKMCipherError("Cannot read the cipher key file " + Quoted + ": " + ErrorText(errno));
  if (!S_ISREG(Info.st_mode)) throw EKMCipherError("The cipher key file " + Quoted + " is not a regular file");
  CheckKeyFolder(FFileName);
  if (Info.st_uid != ::geteuid())
    throw EKMCipherError("The cipher key file " + Quoted + " belongs to another user; refused");
  // Any bit for group or others refuses the file: 0600 leaves 0, 0640 leaves 040.
  if ((Info.st_mode & 077) != 0)
    throw EKMCipherError("The cipher key file " + Quoted +
                         " may be read or written by other users; refused (make it private: chmod 600)");
  if (Info.st_size != static_cast<off_t>(KeySize))
    throw EKMCipherError("The cipher key file " + Quoted + " is damaged: it must hold exactly 32 bytes");
  std::string Key(KeySize, '\0');
  size_t Done = 0;
  while (Done < KeySize) {
    ssize_t N = ::read(Fd.Get(), Key.data() + Done, KeySize - Done);
    if (N < 0 && errno == EINTR) continue;
    // Zero means the file ended early, having shrunk since its size was checked; a partial key is
    // never returned.
    if (N <= 0) throw EKMCipherError("Cannot read the cipher key file " + Quoted + ": " + ErrorText(errno));
    Done += static_cast<size_t>(N);
  }
  return Key;
}

// Written to a private temporary file and linked into place, so that two
// processes making the key at once end up with the same one.
std::string TKMCipherKeyFile::CreateKey() {
  std::string Dir = ExtractFileDir(FFileName);
  if (!Dir.empty()) MakePrivateFolders(Dir);
  CheckKeyFolder(FFileName);
  // In the key's own folder, because a hard link cannot cross file systems. mkostemp replaces the
  // X's in place, so Temp then holds the real name.
  std::string Temp = TPathUtils::Combine(Dir.empty() ? "." : Dir, ".cipher.key.XXXXXX");
  int Raw = ::mkostemp(Temp.data(), O_CLOEXEC);
  if (Raw < 0) throw EKMCipherError("Cannot create the cipher key file \"" + FFileName + "\": " + ErrorText(errno));
  std::array<unsigned char, KeySize> Key{};
  randombytes_buf(Key.data(), Key.size());
  {
    TFd Fd(Raw);
    try {
      ::fchmod(Fd.Get(), 0600);
      WriteAll(Fd.Get(), Key.data(), Key.size(), FFileName);
      // Flushed before the link, so that the final name does not appear ahead of the key's bytes.
      if (::fsync(Fd.Get()) != 0) throw EKMCipherError("Cannot write the cipher key file \"" + FFileName + "\"");
    } catch (...) {
      ::unlink(Temp.c_str());
      sodium_memzero(Key.data(), Key.size());
      throw;
    }
  }
  // link fails when the name exists, where rename would replace a key that another process has
  // just made and perhaps used.
  int Linked = ::link(Temp.c_str(), FFileName.c_str());
  int Error = errno;
  ::unlink(Temp.c_str());
  std::string Result(reinterpret_cast<const char*>(Key.data()), Key.size());
  sodium_memzero(Key.data(), Key.size());
  if (Linked == 0) return Result;
  // Another process was first, so its key is the valid one and ours is dropped. Passing false
  // keeps GetKey from coming back here.
  if (Error == EEXIST) return GetKey(false);
  throw EKMCipherError("Cannot create the cipher key file \"" + FFileName + "\": " + ErrorText(Error));
}

// ---------------------------------------------------------------- key setting

TKMCipherKeySetting::TKMCipherKeySetting(const std::string& Text) {
  EnsureSodium();
  std::string Bytes(KeySize, '\0');
  size_t Len = 0;
  const char* End = nullptr;
  // The two forms cannot be confused: 64 hexadecimal digits read as base64 would give 48 bytes,
  // and the base64 text of 32 bytes has 44 characters.
  if (Text.size() == 2 * KeySize &&
      sodium_hex2bin(reinterpret_cast<unsigned char*>(Bytes.data()), Bytes.size(), Text.data(), Text.size(), nullptr,
                     &Len, &End) == 0 &&
      Len == KeySize && End == Text.data() + Text.size()) {
    FKey = Bytes;
    return;
  }
  if (FromBase64(Text, Bytes) && Bytes.size() == KeySize) {
    FKey = Bytes;
    return;
  }
  throw EKMCipherError("The cipher key setting must be 64 hexadecimal digits or the base64 text of 32 bytes");
}

std::string TKMCipherKeySetting::NewKeyText() {
  EnsureSodium();
  std::array<unsigned char, KeySize> Key{};
  randombytes_buf(Key.data(), Key.size());
  // One more than the 64 digits, for the closing zero that sodium_bin2hex writes and pop_back
  // removes.
  std::string Text(2 * KeySize + 1, '\0');
  sodium_bin2hex(Text.data(), Text.size(), Key.data(), Key.size());
  Text.pop_back();
  return Text;
}

void SetCipherKeyProvider(IKMCipherKeyProvider* Provider) { CurrentProvider.store(Provider); }

// ---------------------------------------------------------------- the ciphers

std::string EncryptString(const std::string& Value) {
  if (Value.empty()) return {};
  // May create the key file; deciphering passes false, since a fresh key could not open older
  // values.
  return Seal(Value, UserKey(true), UserPrefix);
}

std::string DecryptString(const std::string& Value) {
  if (Value.empty()) return {};
  std::string Bytes = Unwrap(Value, UserPrefix);
  return Open(Bytes, UserKey(false),
              "Cannot decipher the value: it was enciphered with another key, or the text was altered");
}

std::string EncryptStringWithKey(const std::string& Value, const std::string& Key) {
  if (Value.empty()) return {};
  return Seal(Value, DerivedKey(Key), KeyedPrefix);
}

std::string DecryptStringWithKey(const std::string& Value, const std::string& Key) {
  if (Value.empty()) return {};
  // Comes before the key derivation, so text of the wrong form is refused without paying for
  // Argon2id.
  std::string Bytes = Unwrap(Value, KeyedPrefix);
  return Open(Bytes, DerivedKey(Key), "Cannot decipher the value: wrong key text, or the text was altered");
}

// Looks at the prefix alone: "KMC1:" with damaged base64 gives true, a "KMK1:" value or the empty
// string false.
bool IsEncryptedString(const std::string& Value) { return Value.rfind(UserPrefix, 0) == 0; }
