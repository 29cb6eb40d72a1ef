/*
 * Exercises enciphering of strings under a key that comes from a replaceable provider: a key file,
 * a key given as a setting, or, apart from providers, a key text passed with the call. The fixture
 * gives each test its own temporary folder and installs a provider for a key file that does not
 * exist yet, so the first EncryptString of a test makes the key. The installed provider is state
 * shared by all callers, held through a plain pointer, so tests that replace it rely on TearDown
 * to reset it. Errors are compared by message text, which pins what the user gets to read.
 */
#include "KMCipher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Masks off the file type, so the result compares directly with modes such as 0600. Info starts
// zeroed, so a path that cannot be read gives 0, which matches no mode expected here.
int ModeOf(const fs::path& Path) {
  struct stat Info {};
  ::stat(Path.c_str(), &Info);
  return Info.st_mode & 0777;
}

// Catches EKMCipherError alone; another exception type passes through and fails the test. A body
// that does not throw gives a text that no expected message matches.
std::string MessageOf(const std::function<void()>& Body) {
  try {
    Body();
  } catch (const EKMCipherError& E) {
    return E.Message();
  }
  return "(no error)";
}

// Sets an environment variable for the life of the object.
class TEnvVar {
public:
  TEnvVar(const char* Name, const std::string& Value) : FName(Name) {
    // Both assignments hang on the if through the comma. The old value is copied before setenv,
    // which may invalidate the pointer from getenv.
    if (const char* Old = std::getenv(Name)) FOld = Old, FHad = true;
    ::setenv(Name, Value.c_str(), 1);
  }
  ~TEnvVar() {
    if (FHad)
      ::setenv(FName, FOld.c_str(), 1);
    else
      ::unsetenv(FName);
  }

private:
  // Keeps the pointer, not a copy, so the name must outlive the object; callers pass literals.
  const char* FName;
  std::string FOld;
  // Tells a variable that was unset from one set to empty, so that the destructor removes the
  // former.
  bool FHad = false;
};

class CipherTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name keep test processes running side by side out of each other's
    // folders.
    Dir = fs::temp_directory_path() / ("kmcipher-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    // The folders conf/kmhost are deliberately not made here: making them with the right modes is
    // part of what first use must do.
    KeyFile = std::make_unique<TKMCipherKeyFile>((Dir / "conf" / "kmhost" / "cipher.key").string());
    SetCipherKeyProvider(KeyFile.get());
  }
  void TearDown() override {
    // Must come before KeyFile is destroyed with the fixture, or the next test would start with a
    // dangling provider.
    SetCipherKeyProvider(nullptr);
    fs::remove_all(Dir);
  }

  fs::path Dir;
  std::unique_ptr<TKMCipherKeyFile> KeyFile;
};

TEST_F(CipherTest, ValuesDecipherToWhatWasEnciphered) {
  // The explicit length 5 keeps the bytes after the NUL; built from the literal alone, the string
  // would end at "a".
  for (std::string Value : {std::string("secret"), std::string("pässwörd ✓"), std::string("a\0b\r\n", 5),
                            std::string(5000, 'x')}) {
    std::string Text = EncryptString(Value);
    EXPECT_THAT(Text, StartsWith("KMC1:"));
    EXPECT_EQ(Text.find(Value), std::string::npos);
    // The base64 alphabet, plus the colon that ends the prefix.
    EXPECT_EQ(Text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=:"),
              std::string::npos);
    EXPECT_EQ(DecryptString(Text), Value);
  }
  // Equal values give different texts, so enciphered values cannot be compared without deciphering
  // them.
  EXPECT_NE(EncryptString("same"), EncryptString("same"));
  EXPECT_EQ(EncryptString(""), "");
  EXPECT_EQ(DecryptString(""), "");
}

TEST_F(CipherTest, KeyFileIsMadeOnFirstUsePrivateAndKept) {
  ASSERT_FALSE(fs::exists(KeyFile->FileName()));
  std::string Text = EncryptString("secret");
  ASSERT_TRUE(fs::exists(KeyFile->FileName()));
  EXPECT_EQ(fs::file_size(KeyFile->FileName()), 32u);
  EXPECT_EQ(ModeOf(KeyFile->FileName()), 0600);
  EXPECT_EQ(ModeOf(Dir / "conf" / "kmhost"), 0700);
  // Another process (here: another provider) reads the same key.
  TKMCipherKeyFile Again(KeyFile->FileName());
  // A second provider object shares no memory with the first, so success proves that the key came
  // from the disk.
  SetCipherKeyProvider(&Again);
  EXPECT_EQ(DecryptString(Text), "secret");
  EXPECT_EQ(fs::directory_iterator(Dir / "conf" / "kmhost")->path().filename(), "cipher.key");
}

TEST_F(CipherTest, DecipheringNeverMakesAKey) {
  // The text carries the right prefix, so the error is about the missing key and not about the
  // format.
  EXPECT_THAT(MessageOf([] { DecryptString("KMC1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"); }),
              HasSubstr("does not exist"));
  EXPECT_FALSE(fs::exists(KeyFile->FileName()));
}

TEST_F(CipherTest, UnsafeOrDamagedKeyFilesAreRefused) {
  EncryptString("x");
  // The same provider has already used this key, so the refusal also shows that the file is
  // checked on each use.
  fs::permissions(KeyFile->FileName(), fs::perms(0644));
  EXPECT_THAT(MessageOf([] { EncryptString("x"); }), HasSubstr("may be read or written by other users; refused"));
  // Restores the mode first; otherwise the mode error would hide the size error. The file then
  // holds 32 + 5 = 37 bytes.
  fs::permissions(KeyFile->FileName(), fs::perms(0600));
  std::ofstream(KeyFile->FileName(), std::ios::app) << "extra";
  EXPECT_THAT(MessageOf([] { EncryptString("x"); }), HasSubstr("must hold exactly 32 bytes"));
  fs::remove(KeyFile->FileName());
  // A new folder is usually readable by others, so this message also needs the type to be tested
  // before the mode.
  fs::create_directory(KeyFile->FileName());
  EXPECT_THAT(MessageOf([] { EncryptString("x"); }), HasSubstr("is not a regular file"));
}

TEST_F(CipherTest, KeysInFoldersOthersMayWriteOrBehindLinksAreRefused) {
  const std::string Secret = EncryptString("x");
  const fs::path Folder = fs::path(KeyFile->FileName()).parent_path();
  // The key file itself stays at 0600. Write access to the folder is enough to swap the file for
  // another.
  fs::permissions(Folder, fs::perms(0777));
  EXPECT_THAT(MessageOf([&] { DecryptString(Secret); }),
              HasSubstr("of the cipher key file may be written by other users; refused"));
  // A key not made yet is not made there either.
  fs::rename(KeyFile->FileName(), Dir / "moved.key");
  EXPECT_THAT(MessageOf([] { EncryptString("x"); }), HasSubstr("may be written by other users"));
  EXPECT_FALSE(fs::exists(KeyFile->FileName()));
  fs::permissions(Folder, fs::perms(0700));
  // The link leads to the genuine key with its private mode, in a folder that is private again, so
  // the link alone causes the refusal.
  fs::create_symlink(Dir / "moved.key", KeyFile->FileName());
  EXPECT_THAT(MessageOf([&] { DecryptString(Secret); }), HasSubstr("is a symbolic link; refused"));
  fs::remove(KeyFile->FileName());
  fs::rename(Dir / "moved.key", KeyFile->FileName());
  EXPECT_EQ(DecryptString(Secret), "x");
}

TEST_F(CipherTest, BadTextGivesAClearErrorNeverGarbage) {
  std::string Text = EncryptString("secret");
  std::string Altered = Text;
  // Index 10 lies past the five characters of "KMC1:", and A and B are both base64 characters. The
  // text still decodes, so only the check of its integrity can fail.
  Altered[10] = Altered[10] == 'A' ? 'B' : 'A';
  std::string Keyed = EncryptStringWithKey("secret", "qpmwrtx8kd2vzbn");
  // Cutting to 20 characters leaves 15 after the prefix, not a whole number of base64 groups of
  // four, and "!" is outside the alphabet; both count as damage, not as a wrong key.
  struct TCase {
    std::string Text;
    const char* Message;
  } Cases[] = {
      {"secret", "Cannot decipher the value: it is not text enciphered by this host"},
      {Altered, "Cannot decipher the value: it was enciphered with another key, or the text was altered"},
      {Text.substr(0, 20), "Cannot decipher the value: the enciphered text is damaged"},
      {Text + "!", "Cannot decipher the value: the enciphered text is damaged"},
      {Keyed, "Cannot decipher the value: it was enciphered with a key text, not with the user's key"},
  };
  for (const auto& C : Cases) EXPECT_EQ(MessageOf([&] { DecryptString(C.Text); }), C.Message) << C.Text;
  EXPECT_EQ(MessageOf([&] { DecryptStringWithKey(Text, "k"); }),
            "Cannot decipher the value: it was enciphered with the user's key, not with a key text");

  // Another user's key.
  TKMCipherKeyFile Other((Dir / "other.key").string());
  // Makes the second key now, since deciphering never makes one and would report a missing file
  // instead.
  Other.GetKey(true);
  SetCipherKeyProvider(&Other);
  EXPECT_EQ(MessageOf([&] { DecryptString(Text); }),
            "Cannot decipher the value: it was enciphered with another key, or the text was altered");
}

TEST_F(CipherTest, DefaultKeyFileFollowsTheEnvironment) {
  SetCipherKeyProvider(nullptr);
  {
    TEnvVar Config("XDG_CONFIG_HOME", (Dir / "xdg").string());
    // An empty override counts as not set, and this also masks a value from the environment the
    // tests run in.
    TEnvVar NoOverride("KMHOST_CIPHER_KEY_FILE", "");
    EXPECT_EQ(TKMCipherKeyFile::DefaultFileName(), (Dir / "xdg" / "kmhost" / "cipher.key").string());
    EXPECT_EQ(DecryptString(EncryptString("v")), "v");
    EXPECT_TRUE(fs::exists(Dir / "xdg" / "kmhost" / "cipher.key"));
  }
  // The default provider was already used with the other path, so this shows that it follows later
  // changes of the environment.
  TEnvVar Override("KMHOST_CIPHER_KEY_FILE", (Dir / "ci.key").string());
  EXPECT_EQ(DecryptString(EncryptString("v")), "v");
  EXPECT_TRUE(fs::exists(Dir / "ci.key"));
}

TEST_F(CipherTest, ConcurrentFirstUseMakesOneKey) {
  std::string A, B;
  // Each thread has its own provider object, so the two meet only in the file system, as two
  // processes would.
  std::thread T1([&] { A = TKMCipherKeyFile(KeyFile->FileName()).GetKey(true); });
  std::thread T2([&] { B = TKMCipherKeyFile(KeyFile->FileName()).GetKey(true); });
  T1.join();
  T2.join();
  EXPECT_EQ(A.size(), 32u);
  EXPECT_EQ(A, B);
  // One entry means that neither thread left a temporary file beside the key.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "conf" / "kmhost"), fs::directory_iterator()), 1);
}

TEST_F(CipherTest, KeySettingTakesHexOrBase64) {
  std::string Hex = TKMCipherKeySetting::NewKeyText();
  ASSERT_EQ(Hex.size(), 64u);
  TKMCipherKeySetting Setting(Hex);
  SetCipherKeyProvider(&Setting);
  std::string Text = EncryptString("from a setting");
  // 44 base64 characters with one padding sign and 64 hex digits both spell the same 32 bytes.
  TKMCipherKeySetting Base64("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
  TKMCipherKeySetting SameAsBase64("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  EXPECT_EQ(Base64.GetKey(false), SameAsBase64.GetKey(false));
  EXPECT_EQ(DecryptString(Text), "from a setting");
  EXPECT_FALSE(fs::exists(KeyFile->FileName()));
  // The last text has 64 characters but is not hex, and read as base64 it would give 48 bytes
  // instead of 32.
  for (const char* Bad : {"", "short", "zz0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"})
    EXPECT_THROW(TKMCipherKeySetting{Bad}, EKMCipherError) << Bad;
}

TEST_F(CipherTest, KeyedCipherReadsBackWithTheSameKeyText) {
  const std::string Key = "qpmwrtx8kd2vzbn";
  std::string Text = EncryptStringWithKey("p@ssw0rd", Key);
  EXPECT_THAT(Text, StartsWith("KMK1:"));
  EXPECT_EQ(DecryptStringWithKey(Text, Key), "p@ssw0rd");
  EXPECT_EQ(MessageOf([&] { DecryptStringWithKey(Text, "another15charkey"); }),
            "Cannot decipher the value: wrong key text, or the text was altered");
  EXPECT_EQ(DecryptStringWithKey("", Key), "");
  EXPECT_EQ(EncryptStringWithKey("", Key), "");
  EXPECT_THROW(EncryptStringWithKey("x", ""), EKMCipherError);
  // No key file is involved.
  EXPECT_FALSE(fs::exists(KeyFile->FileName()));
}

// Saved projects hold values enciphered by earlier runs: the key derived
// from a key text must never change.
TEST_F(CipherTest, KeyedCipherReadsValuesOfEarlierRuns) {
  // A fixed text is needed: round trips would still pass if enciphering and deciphering changed
  // together.
  EXPECT_EQ(DecryptStringWithKey("KMK1:jHP/oUlKO7a37ms4MtFhJC5sYJ+Ahl10FmiZEj1rq7NfV4hFyS0zJhDeOggFy32l", "qpmwrtx8kd2vzbn"), "p@ssw0rd");
}

} // namespace
