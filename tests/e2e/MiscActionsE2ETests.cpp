// The misc package through kmhost: spell checks against Debian's en_US
// dictionary (shipped as en_US.adm), a file-dependency container over a tree
// whose file times the test sets, and an encrypted package export read back.
#include <gmock/gmock.h>

#include <filesystem>

#include "KMActionPackage.h"
#include "KMCipher.h"
#include "KMTestSupport.h"
#include "RtlDateTime.h"
#include "RtlFiles.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string Fixtures = std::string(KM_SOURCE_DIR) + "/tests/Src/PlugIns/MiscActions/fixtures";

class MiscActionsE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    auto List = RunKmhost("list --packages " + std::string(KM_PACKAGE_DIR));
    if (List.Out.find("Misc\taction.spellcheck\tTKMSpellCheckAction\tHSPELL") == std::string::npos)
      GTEST_SKIP() << "the misc package is not built";
  }
  TToolRun Kmhost(const std::string& Project, const std::string& Name = "project.json") {
    return RunKmhost("run " + Dir.Write(Name, Project) + " --packages " + KM_PACKAGE_DIR);
  }
  static std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

  TTempFolder Dir;
};

// ------------------------------------------------------------ spell check

// One check per filter setting, each writing its own unknown-words file.
TEST_F(MiscActionsE2ETest, SpellCheckWithEachFilterOnAndOff) {
  const struct {
    const char* Name;
    bool HTML, URL, Numbers, Uppercase;
    std::vector<std::string> Unknown;
  } Cases[] = {
      {"none", false, false, false, false,
       {"2b3", "ACRONYMZ", "commment", "exampel", "helpp", "html", "https", "informaton", "jumpped", "R2D2",
        "Seperate", "suport", "Teh", "wierd", "www"}},
      {"html", true, false, false, false,
       {"2b3", "ACRONYMZ", "exampel", "helpp", "https", "informaton", "jumpped", "R2D2", "Seperate", "suport", "Teh",
        "wierd", "www"}},
      {"url", false, true, false, false,
       {"2b3", "ACRONYMZ", "commment", "html", "informaton", "jumpped", "R2D2", "Seperate", "Teh", "wierd"}},
      {"numbers", false, false, true, false,
       {"ACRONYMZ", "commment", "exampel", "helpp", "html", "https", "informaton", "jumpped", "Seperate", "suport",
        "Teh", "wierd", "www"}},
      {"uppercase", false, false, false, true,
       {"2b3", "commment", "exampel", "helpp", "html", "https", "informaton", "jumpped", "Seperate", "suport", "Teh",
        "wierd", "www"}},
      {"all", true, true, true, true, {"informaton", "jumpped", "Seperate", "Teh", "wierd"}},
  };
  std::string Actions;
  for (const auto& C : Cases) {
    if (!Actions.empty()) Actions += ",\n";
    Actions += R"({"action": "action.spellcheck", "properties": {"SourceFile": "%Fixtures%/spelling.html",
      "FailIfUnknownWordsFound": false, "WriteUnknownWordsToFile": true, "UnknownWordFile": "%Out%/)" +
               std::string(C.Name) + R"(.txt", "IgnoreHTML": )" + (C.HTML ? "true" : "false") +
               R"(, "IgnoreURL": )" + (C.URL ? "true" : "false") + R"(, "IgnoreNumbers": )" +
               (C.Numbers ? "true" : "false") + R"(, "IgnoreUppercase": )" + (C.Uppercase ? "true" : "false") +
               R"(, "Dictionaries": ["en_US.adm"]}})";
  }
  auto R = Kmhost(R"({"variables": {"Fixtures": )" + Quoted(Fixtures) + R"(, "Out": )" + Quoted(Dir.Path().string()) +
                  R"(}, "actions": [)" + Actions + "]}");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  for (const auto& C : Cases) {
    std::string Expected = "\xEF\xBB\xBF";
    for (const auto& Word : C.Unknown) Expected += Word + "\r\n";
    EXPECT_EQ(ReadFileText(Dir / (std::string(C.Name) + ".txt")), Expected) << C.Name;
    EXPECT_THAT(R.Out, HasSubstr(std::to_string(C.Unknown.size()) + " unknown words found")) << C.Name;
  }
}

TEST_F(MiscActionsE2ETest, UnknownWordsFailTheCheckAndAreLogged) {
  auto R = Kmhost(R"({"actions": [{"action": "action.spellcheck", "properties": {"Source": 2,
    "SourceText": "Recieve the <b>packge</b> tomorow.", "LogUnknownWords": true,
    "Dictionaries": ["en_US.adm"]}}]})");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Unknown word found: \"Recieve\""));
  EXPECT_THAT(R.Out, HasSubstr("Unknown word found: \"packge\""));
  EXPECT_THAT(R.Out, HasSubstr("Failing action because 3 unknown words found"));
}

// -------------------------------------------------------- file dependency

TEST_F(MiscActionsE2ETest, FileDependencyRunsOrSkipsItsChildren) {
  const TDateTime Old = EncodeDate(2010, 6, 1);
  for (const char* Name : {"tree/a.cs", "tree/sub/b.cs", "tree/.hidden/c.cs"}) {
    const std::string File = Dir.Write(Name, "class X {}");
    ASSERT_TRUE(FileSetDateTime(File, Old));
  }
  const std::string Project = R"({"variables": {"Tree": )" + Quoted(Dir / "tree") + R"(},
    "actions": [{"action": "action.file.dependency", "id": "sources",
                 "properties": {"FileNames": "%Tree%", "RecurseFolders": true},
                 "actions": [{"action": "action.spellcheck",
                              "properties": {"Source": 2, "SourceText": "Sources changed",
                                             "Dictionaries": ["en_US.adm"]}}]}]})";
  const std::string Ran = "Spell check complete - no unknown words found";

  auto First = Kmhost(Project);  // the first run compares with 2005
  ASSERT_EQ(First.ExitCode, 0) << First.Out;
  EXPECT_THAT(First.Out, HasSubstr("Comparing file dates to last run : 2005-01-01"));
  EXPECT_THAT(First.Out, HasSubstr("File " + Dir / "tree/sub/b.cs" + " is newer than dependency."));
  EXPECT_THAT(First.Out, Not(HasSubstr("c.cs")));
  EXPECT_THAT(First.Out, HasSubstr(Ran));
  EXPECT_TRUE(fs::exists(Dir / "project.values.json"));

  auto Second = Kmhost(Project);  // nothing changed since
  ASSERT_EQ(Second.ExitCode, 0) << Second.Out;
  EXPECT_THAT(Second.Out, HasSubstr("No files are newer than dependency"));
  EXPECT_THAT(Second.Out, Not(HasSubstr(Ran)));

  ASSERT_TRUE(FileSetDateTime(Dir / "tree/.hidden/c.cs", IncHour(Now(), 1)));  // hidden folders do not count
  auto Third = Kmhost(Project);
  EXPECT_THAT(Third.Out, Not(HasSubstr(Ran)));

  ASSERT_TRUE(FileSetDateTime(Dir / "tree/a.cs", IncHour(Now(), 1)));
  auto Fourth = Kmhost(Project);
  ASSERT_EQ(Fourth.ExitCode, 0) << Fourth.Out;
  EXPECT_THAT(Fourth.Out, HasSubstr("File " + Dir / "tree/a.cs" + " is newer than dependency."));
  EXPECT_THAT(Fourth.Out, HasSubstr(Ran));
}

// A values file that cannot be written fails the run instead of losing the
// last run time behind a success.
TEST_F(MiscActionsE2ETest, FileDependencyFailsWhenItsLastRunCannotBeStored) {
  const std::string Source = Dir.Write("src/main.cs", "class X {}");
  fs::create_directories(Dir / "project.values.json");
  auto R = Kmhost(R"({"actions": [{"action": "action.file.dependency", "properties": {"FileNames": )" +
                  Quoted(Source) + "}}]}");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Error : The last run time could not be stored: Cannot create file \"" +
                               Dir / "project.values.json" + "\""));
  EXPECT_THAT(R.Out, HasSubstr("Failed: 0 succeeded, 1 failed"));
}

TEST_F(MiscActionsE2ETest, FileDependencyAgainstTheNewestOutputFails) {
  const std::string Source = Dir.Write("src/main.cs", "class X {}"), Output = Dir.Write("bin/main.dll", "MZ");
  ASSERT_TRUE(FileSetDateTime(Source, EncodeDate(2020, 1, 1)));
  ASSERT_TRUE(FileSetDateTime(Output, EncodeDate(2021, 1, 1)));
  auto R = Kmhost(R"({"actions": [{"action": "action.file.dependency",
    "properties": {"FileNames": )" + Quoted(Dir / "src/*.cs") + R"(, "Fail": true, "MatchMode": 2,
                   "DateFileFolderPath": )" + Quoted(Dir / "bin") + R"(}}]})");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Newest comparison file found : " + Output));
  EXPECT_THAT(R.Out, HasSubstr("No files are newer than dependency"));
}

// ------------------------------------------------------ encrypted package

TEST_F(MiscActionsE2ETest, AnEncryptedPackageReadsBackWithItsPassword) {
  const std::string Package = Dir.Write("helpers.pkg", R"({"format": "kmhost-action-package", "version": 80,
    "name": "Build helpers", "actions": [{"name": "Stamp Version", "category": "Build",
    "properties": [{"name": "File", "type": "string", "default": "version.txt"}]}]})");
  const std::string Cookie = EncryptStringWithKey("open sesame", "qpmwrtx8kd2vzbn");
  auto R = Kmhost(R"({"actions": [{"action": "action.loomcraft.package.encrypt",
    "properties": {"ActionPackageFile": )" + Quoted(Package) + R"(, "OutputEncryptedFile": )" +
                  Quoted(Dir / "helpers.pkgx") + R"(, "PWDCookie": )" + Quoted(Cookie) + R"(}}]})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("ActionPackage encrypted to: " + Dir / "helpers.pkgx"));
  auto Def = ImportActionPackage(Dir / "helpers.pkgx", "open sesame");
  EXPECT_EQ(Def->Name(), "Build helpers");
  ASSERT_EQ(Def->Actions().size(), 1u);
  EXPECT_EQ(Def->Actions()[0].Properties.at(0).Default, "version.txt");
  EXPECT_THROW(ImportActionPackage(Dir / "helpers.pkgx", "wrong"), EKMActionPackageError);

  auto Missing = Kmhost(R"({"actions": [{"action": "action.loomcraft.package.encrypt",
    "properties": {"ActionPackageFile": )" + Quoted(Dir / "none.pkg") + R"(, "OutputEncryptedFile": "x.pkgx",
                   "PWDCookie": )" + Quoted(Cookie) + R"(}}]})", "missing.json");
  EXPECT_EQ(Missing.ExitCode, 1);
  EXPECT_THAT(Missing.Out, HasSubstr("Error loading action package: " + Dir / "none.pkg"));
}

} // namespace
