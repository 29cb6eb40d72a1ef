#pragma once
// The host's string cipher (libsodium secretbox: XSalsa20 with Poly1305,
// a random nonce per value). Enciphered text is plain ASCII, so that it
// sits in a JSON project as any other string:
//   "KMC1:" + base64(nonce[24] + box)   EncryptString, the user's key
//   "KMK1:" + base64(nonce[24] + box)   EncryptStringWithKey, a key text
// The empty string stays empty both ways. A value that does not decipher
// raises EKMCipherError; it never yields garbage.

#include <string>

#include "RtlException.h"

class EKMCipherError : public Exception {
public:
  using Exception::Exception;
};

// Where the key of EncryptString and DecryptString comes from.
class IKMCipherKeyProvider {
public:
  virtual ~IKMCipherKeyProvider() = default;
  // The 32-byte key. Create: a missing key may be made now (enciphering);
  // deciphering never makes one. Raises EKMCipherError.
  virtual std::string GetKey(bool Create) = 0;
};

// The per-user key file: 32 random bytes, created on first use with mode
// 0600 in a folder created with mode 0700. A key file that group or others
// may read or write, that another user owns, that is not a regular file or
// that is not 32 bytes long is refused (fix it with chmod 600).
class TKMCipherKeyFile : public IKMCipherKeyProvider {
public:
  explicit TKMCipherKeyFile(std::string FileName) : FFileName(std::move(FileName)) {}
  std::string GetKey(bool Create) override;
  const std::string& FileName() const { return FFileName; }
  // $KMHOST_CIPHER_KEY_FILE, else cipher.key in the per-user product folder.
  static std::string DefaultFileName();

private:
  std::string CreateKey();
  std::string FFileName;
};

// A key kept as a setting: 64 hexadecimal digits, or the base64 text of 32
// bytes. Raises EKMCipherError for any other text.
class TKMCipherKeySetting : public IKMCipherKeyProvider {
public:
  explicit TKMCipherKeySetting(const std::string& Text);
  std::string GetKey(bool) override { return FKey; }
  // A new random key in the setting's text form (hexadecimal).
  static std::string NewKeyText();

private:
  std::string FKey;
};

// nullptr: the default key file (TKMCipherKeyFile::DefaultFileName, looked
// up at each use). The provider is borrowed.
void SetCipherKeyProvider(IKMCipherKeyProvider* Provider);

std::string EncryptString(const std::string& Value);
std::string DecryptString(const std::string& Value);
// True when Value has the form EncryptString gives (whether or not this
// user's key deciphers it).
bool IsEncryptedString(const std::string& Value);

// The keyed cipher: the key is derived from Key with Argon2id (libsodium's
// interactive limits, a fixed salt of this cipher) and kept in memory for
// the process, so only the first use of a key text pays for it.
std::string EncryptStringWithKey(const std::string& Value, const std::string& Key);
std::string DecryptStringWithKey(const std::string& Value, const std::string& Key);
