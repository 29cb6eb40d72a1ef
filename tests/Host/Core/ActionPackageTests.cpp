/*
 * Checks the life of an action package: JSON text is loaded into a definition, written back as
 * text, exported to a password-protected file and imported again. The tests start from one shared
 * JSON text and work in a temporary directory of their own, which the fixture creates and removes.
 * Failures show up in two ways: the load calls return false and fill an error string, while
 * SetVersion, export and import throw. Round trips are judged by comparing the text of the two
 * definitions.
 */
#include "KMActionPackage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RtlFiles.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The "json" delimiter is needed because the script contains a parenthesis followed by a quote,
// which would end a plain raw string. Tests below search for exact fragments, so a change in
// spelling or spacing here must be repeated there.
const std::string Package = R"json({
  "format": "kmhost-action-package",
  "version": 80,
  "name": "Build helpers",
  "description": "Actions for the nightly build",
  "actions": [
    {"name": "Stamp Version", "category": "Build",
     "properties": [{"name": "File", "type": "string", "default": "version.txt"},
                    {"name": "Major", "type": "integer", "default": 2},
                    {"name": "Force", "type": "boolean"}],
     "scripts": {"OnExecute": "print('stamping ' .. File)"}},
    {"name": "Clean Logs", "description": "Removes old logs"}
  ]
})json";

class ActionPackageTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep tests that run in parallel processes out of each
    // other's directories.
    Dir = fs::temp_directory_path() / ("kmpkg-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Write(const std::string& Name, const std::string& Text) {
    std::string Path = (Dir / Name).string();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is returned. Binary mode keeps byte offsets exact for the tests that alter single
    // bytes.
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }
  std::unique_ptr<TKMActionPackageDef> Loaded() {
    auto Def = NewActionPackageDef("");
    std::string Error;
    // EXPECT is used because ASSERT needs a function returning void. After a failed load the test
    // therefore goes on with an unloaded definition.
    EXPECT_TRUE(Def->LoadFromFile(Write("helpers.pkg", Package), Error)) << Error;
    return Def;
  }
  // Turns the exception into text that can be matched. An import that succeeds gives "(no error)",
  // which contains none of the expected messages and so fails the check; exceptions of other types
  // pass through to the test.
  std::string ImportError(const std::string& File, const std::string& Password) {
    try {
      ImportActionPackage(File, Password);
    } catch (const EKMActionPackageError& E) {
      return E.Message();
    }
    return "(no error)";
  }
  fs::path Dir;
};

TEST_F(ActionPackageTest, PackageFileLoadsIntoTheDefinition) {
  auto Def = Loaded();
  EXPECT_TRUE(Def->Loaded());
  EXPECT_EQ(Def->Name(), "Build helpers");
  EXPECT_EQ(Def->Description(), "Actions for the nightly build");
  ASSERT_EQ(Def->Actions().size(), 2u);
  const TKMPackageAction& Stamp = Def->Actions()[0];
  EXPECT_EQ(Stamp.Category, "Build");
  ASSERT_EQ(Stamp.Properties.size(), 3u);
  EXPECT_EQ(Stamp.Properties[0].Default, "version.txt");
  // Defaults are kept as text whatever the property's type: the number 2 becomes "2", and the
  // boolean without a default becomes "false".
  EXPECT_EQ(Stamp.Properties[1].Default, "2");
  EXPECT_EQ(Stamp.Properties[2].Default, "false");
  ASSERT_EQ(Stamp.Scripts.size(), 1u);
  EXPECT_EQ(Stamp.Scripts[0].Event, "OnExecute");
  EXPECT_EQ(Def->Actions()[1].Description, "Removes old logs");

  // Its text reads back to the same definition.
  auto Again = NewActionPackageDef("");
  std::string Error;
  ASSERT_TRUE(Again->LoadFromText(Def->AsText(), Error)) << Error;
  EXPECT_EQ(Again->AsText(), Def->AsText());
}

TEST_F(ActionPackageTest, InvalidPackagesGiveTheLoadersErrorAndChangeNothing) {
  // Changes the first match only. The fragment must occur in Package, otherwise find returns npos
  // and replace throws out_of_range.
  auto Replace = [](std::string From, std::string To) {
    std::string Text = Package;
    Text.replace(Text.find(From), From.size(), To);
    return Text;
  };
  // Each case breaks one rule and names part of the expected message. Positions in messages count
  // from 0, so actions[1] is "Clean Logs" and properties[2] is "Force". The "stamp version" case
  // shows that action names differing only in case count as duplicates.
  struct TCase {
    std::string Text;
    const char* Error;
  } Cases[] = {
      {"{ \"format\": ", "The package: malformed JSON at line 1, column"},
      {"[]", "an object is expected"},
      {Replace("kmhost-action-package", "other"), "not an action package"},
      {Replace("\"version\": 80", "\"version\": 81"), "the package's format version 81 is newer than this host reads (80)"},
      {Replace("\"version\": 80,", ""), "\"version\" must be a format version number"},
      {Replace("\"name\": \"Clean Logs\"", "\"name\": \" \""), "actions[1]: \"name\" is empty"},
      {Replace("\"name\": \"Clean Logs\"", "\"name\": \"stamp version\""), "actions[1]: action \"stamp version\" is listed twice"},
      {Replace("\"category\": \"Build\"", "\"colour\": \"Build\""), "actions[0]: unknown key \"colour\""},
      {Replace("\"type\": \"boolean\"", "\"type\": \"date\""), "actions[0].properties[2]: \"type\" must be string"},
      {Replace("\"default\": 2", "\"default\": \"2\""), "actions[0].properties[1]: \"default\" must be a value of type integer"},
      {Replace("\"OnExecute\": \"print('stamping ' .. File)\"", "\"OnExecute\": 5"), "the script must be a string"},
  };
  for (const auto& C : Cases) {
    // The name given at creation must survive the failed load, which shows that nothing was taken
    // over from the rejected text.
    auto Def = NewActionPackageDef("kept");
    std::string Error;
    EXPECT_FALSE(Def->LoadFromText(C.Text, Error)) << C.Error;
    EXPECT_THAT(Error, HasSubstr(C.Error));
    EXPECT_FALSE(Def->Loaded());
    EXPECT_EQ(Def->Name(), "kept");
  }
  auto Def = NewActionPackageDef("");
  std::string Error;
  EXPECT_FALSE(Def->LoadFromFile((Dir / "missing.pkg").string(), Error));
  EXPECT_THAT(Error, HasSubstr("missing.pkg"));
}

TEST_F(ActionPackageTest, FormatVersionBoundsWhatLoads) {
  auto Def = NewActionPackageDef("");
  EXPECT_EQ(Def->Version(), 80);
  // The definition's version is both the highest format it accepts and the one it writes. At 70
  // the package of version 80 is refused, while one of version 60 loads and is written back as 70.
  Def->SetVersion(70);
  std::string Error;
  EXPECT_FALSE(Def->LoadFromText(Package, Error));
  EXPECT_THAT(Error, HasSubstr("newer than this host reads (70)"));
  std::string Older = Package;
  // 13 is the length of the text being replaced, quotes, colon and blank included.
  Older.replace(Older.find("\"version\": 80"), 13, "\"version\": 60");
  EXPECT_TRUE(Def->LoadFromText(Older, Error)) << Error;
  EXPECT_THAT(Def->AsText(), HasSubstr("\"version\": 70"));
  // 0 and 81 lie just outside what can be set: 80, the version a new definition starts with, is
  // also the highest.
  EXPECT_THROW(Def->SetVersion(0), EKMActionPackageError);
  EXPECT_THROW(Def->SetVersion(81), EKMActionPackageError);
}

TEST_F(ActionPackageTest, ExportReadsBackOnlyWithItsPassword) {
  auto Def = Loaded();
  std::string Out = (Dir / "helpers.pkgx").string();
  ExportActionPackage(*Def, "correct horse", Out, true);
  std::string Bytes = ReadFileBytes(Out);
  EXPECT_EQ(Bytes.substr(0, 6), "KMPKGX");
  // Neither an action's name nor its script may be readable in the exported bytes.
  EXPECT_EQ(Bytes.find("Stamp Version"), std::string::npos);
  EXPECT_EQ(Bytes.find("stamping"), std::string::npos);
  // The two entries are helpers.pkg, written by Loaded, and the export itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2) << "no temporary file left";

  bool ForHost = false;
  auto Back = ImportActionPackage(Out, "correct horse", &ForHost);
  EXPECT_TRUE(ForHost);
  EXPECT_EQ(Back->AsText(), Def->AsText());
  EXPECT_EQ(Back->Name(), "Build helpers");

  ExportActionPackage(*Def, "correct horse", Out, false);
  // ForHost still holds true from the first import, so the import has to write false and not
  // merely leave it alone.
  ImportActionPackage(Out, "correct horse", &ForHost);
  EXPECT_FALSE(ForHost);
  EXPECT_NE(ReadFileBytes(Out), Bytes) << "a new salt and nonce each time";
}

TEST_F(ActionPackageTest, WrongPasswordOrAlteredFileIsRefused) {
  auto Def = Loaded();
  std::string Out = (Dir / "helpers.pkgx").string();
  ExportActionPackage(*Def, "correct horse", Out, false);
  std::string Good = ReadFileBytes(Out);
  // Only the case of one letter differs, so passwords are compared case-sensitively.
  EXPECT_THAT(ImportError(Out, "Correct horse"), HasSubstr("Wrong password, or the package file"));

  // Bytes 0, 6 and 23 have messages of their own. A change to the flags, format version, salt or
  // nonce is reported just like a wrong password, so these header fields are protected along with
  // the cipher text.
  struct TCase {
    size_t At;
    const char* Error;
  } Cases[] = {
      {0, "is not an encrypted action package"},
      {6, "was written by a newer host"},
      {8, "Wrong password, or the package file"},   // flags
      {12, "Wrong password, or the package file"},  // format version
      {30, "Wrong password, or the package file"},  // salt
      {50, "Wrong password, or the package file"},  // nonce
      {100, "Wrong password, or the package file"}, // cipher text
      {Good.size() - 1, "Wrong password, or the package file"},  // tag
      {23, "is damaged"},                           // memory limit
  };
  for (const auto& C : Cases) {
    std::string Bad = Good;
    // XOR with a single bit guarantees that the byte changes. Byte 23 gets bit 6 instead of bit 0,
    // for the case that expects the memory limit itself to be refused.
    Bad[C.At] = static_cast<char>(Bad[C.At] ^ (C.At == 23 ? 0x40 : 0x01));
    std::string Path = Write("bad.pkgx", Bad);
    EXPECT_THAT(ImportError(Path, "correct horse"), HasSubstr(C.Error)) << "byte " << C.At;
  }
  // Cutting the file to 70 bytes leaves its beginning intact, so it is recognized as an export but
  // reported as damaged.
  EXPECT_THAT(ImportError(Write("short.pkgx", Good.substr(0, 70)), "correct horse"), HasSubstr("is damaged"));
  EXPECT_THAT(ImportError(Write("plain.pkgx", Package), "correct horse"),
              HasSubstr("is not an encrypted action package"));
}

TEST_F(ActionPackageTest, FailedExportWritesNothing) {
  auto Def = Loaded();
  // The target already exists, so the test can tell that a refused export leaves the earlier
  // content untouched.
  std::string Out = Write("existing.pkgx", "previous export");
  EXPECT_THROW(ExportActionPackage(*Def, "", Out, false), EKMActionPackageError);
  // The password is valid here; the export is refused because the definition has nothing loaded.
  EXPECT_THROW(ExportActionPackage(*NewActionPackageDef(""), "pw", Out, false), EKMActionPackageError);
  EXPECT_EQ(ReadFileBytes(Out), "previous export");
  // A missing target directory is a file error of a different type, and the export must not create
  // the directory.
  EXPECT_THROW(ExportActionPackage(*Def, "pw", (Dir / "no" / "such" / "out.pkgx").string(), false), EInOutError);
  EXPECT_FALSE(fs::exists(Dir / "no"));
}

} // namespace
