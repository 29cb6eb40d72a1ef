#include <gmock/gmock.h>

#include "HunspellSpeller.h"
#include "KMSpellCheckAction.h"
#include "MiscTestSupport.h"
#include "RtlStringList.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

const std::string English = "en_US.adm";  // the shipped dictionary, found in the application's folder

// The real speller, with every call written down.
class TRecordingSpeller : public ISpeller {
public:
  explicit TRecordingSpeller(std::vector<std::string>& Calls) : FCalls(Calls) {}
  void AddDictionaryFolder(const std::string& Folder) override { FInner.AddDictionaryFolder(Folder); }
  void ClearDictionaries() override {
    FCalls.push_back("clear");
    FInner.ClearDictionaries();
  }
  void AddMainDictionary(const std::string& FileName) override {
    FCalls.push_back("main " + FileName);
    FInner.AddMainDictionary(FileName);
  }
  void AddCustomDictionary(const std::string& FileName) override {
    FCalls.push_back("custom " + FileName);
    FInner.AddCustomDictionary(FileName);
  }
  void SetActiveCustomDictionary(const std::string& FileName) override {
    FCalls.push_back("active " + FileName);
    FInner.SetActiveCustomDictionary(FileName);
  }
  std::string ActiveCustomDictionary() const override { return FInner.ActiveCustomDictionary(); }
  bool CheckWord(std::string_view Word) override { return FInner.CheckWord(Word); }
  void AddWord(const std::string& Word) override { FInner.AddWord(Word); }

private:
  std::vector<std::string>& FCalls;
  THunspellSpeller FInner;
};

class TRecordedSpellCheck : public TKMSpellCheckAction {
public:
  std::vector<std::string> Calls;

protected:
  std::unique_ptr<ISpeller> NewSpeller() override { return std::make_unique<TRecordingSpeller>(Calls); }
};

// A file set that lists what a test gives it.
class TListedFileSet : public TKMFileSet {
public:
  TListedFileSet(const std::string& SetName, std::vector<std::string> Files) : FFiles(std::move(Files)) {
    Name = SetName;
  }
  std::vector<std::string> GetFiles() const override { return FFiles; }

private:
  std::vector<std::string> FFiles;
};

class SpellCheckTest : public TMiscFixture {
protected:
  TKMSpellCheckAction& TextCheck(const std::string& Text, std::vector<std::string> Dictionaries = {English}) {
    auto& A = Add<TKMSpellCheckAction>();
    A.FSource = scText;
    A.FSourceText = Text;
    A.SetDictionaries(Dictionaries);
    return A;
  }
  // The unknown-words file's lines, after its byte-order mark.
  std::vector<std::string> WordsInFile(const std::string& File) {
    const std::string Bytes = ReadFileText(File);
    EXPECT_EQ(Bytes.substr(0, 3), "\xEF\xBB\xBF");
    TStringList Lines;
    Lines.SetText(Bytes.substr(3));
    return Lines.ToStringArray();
  }
};

TEST_F(SpellCheckTest, AWordInThreeLetterCasesIsOneUnknownWordLoggedOnce) {
  auto& A = TextCheck("Helo there, helo again. HELO!");
  A.FLogUnknownWords = true;
  EXPECT_FALSE(A.Run());
  EXPECT_THAT(Errors(), ElementsAre("Unknown word found: \"Helo\"", "Failing action because 1 unknown words found"));
}

TEST_F(SpellCheckTest, IgnoredWordsAreNeverReportedInAnyCase) {
  auto& A = TextCheck("Teh TEH teh wrold Wrold zzyzzx");
  A.FIgnoreWordsInText = true;
  A.FIgnoreWordsText = "teh\r\n\r\n";
  A.FIgnoreWordsInFile = true;
  A.FIgnoreWordsFile = Dir.Write("ignore.txt", "  WROLD  \n");
  A.FLogUnknownWords = true;
  A.FFailIfUnknownWordsFound = false;
  EXPECT_TRUE(A.Run());
  EXPECT_THAT(Errors(), ElementsAre("Unknown word found: \"zzyzzx\""));
  EXPECT_THAT(Log.Messages(stWarning), ElementsAre("1 unknown words found"));
}

TEST_F(SpellCheckTest, WithoutDictionariesEveryWordIsUnknown) {
  auto& A = TextCheck("hello world 42", {});
  A.FFailIfUnknownWordsFound = false;
  EXPECT_TRUE(A.Run());
  EXPECT_THAT(Log.Messages(stWarning), ElementsAre("2 unknown words found"));
}

TEST_F(SpellCheckTest, MainAndCustomDictionariesLoadAndTheLastCustomOneIsActive) {
  const std::string First = Dir.Write("first.txt", "zorblax\n"), Second = Dir.Write("second.dic", "quuxly\n");
  auto Owned = NewAction<TRecordedSpellCheck>();
  auto& A = static_cast<TRecordedSpellCheck&>(Project.AddAction(std::move(Owned)));
  Project.Variables().Set("Words", Dir.Path().string());
  A.FSource = scText;
  A.FSourceText = "Zorblax quuxly spelling";
  A.SetDictionaries(std::vector<std::string>{"%Words%/first.txt", English, Second});
  EXPECT_TRUE(A.Run());
  EXPECT_THAT(A.Calls, ElementsAre("clear", "custom " + First, "active " + First,
                                   "main " + GetAppDictionaryFolder() + "/en_US.adm", "custom " + Second,
                                   "active " + Second));
  EXPECT_TRUE(Logged("Spell check complete - no unknown words found"));
}

TEST_F(SpellCheckTest, TheFourFiltersSkipWhatTheyName) {
  const std::string Text =
      "Helo <em class=\"klass\">wrold</em> at www.exampel.com or jon@exampel.org with abc123 and XYZZY.";
  const std::vector<std::string> All = {"abc123", "exampel", "Helo", "jon", "klass", "wrold", "www", "XYZZY"};
  const struct {
    bool HTML, URL, Numbers, Uppercase;
    std::vector<std::string> Unknown;
  } Cases[] = {
      {false, false, false, false, All},
      {true, false, false, false, {"abc123", "exampel", "Helo", "jon", "wrold", "www", "XYZZY"}},
      {false, true, false, false, {"abc123", "Helo", "klass", "wrold", "XYZZY"}},
      {false, false, true, false, {"exampel", "Helo", "jon", "klass", "wrold", "www", "XYZZY"}},
      {false, false, false, true, {"abc123", "exampel", "Helo", "jon", "klass", "wrold", "www"}},
      {true, true, true, true, {"Helo", "wrold"}},
  };
  int Index = 0;
  for (const auto& C : Cases) {
    auto& A = TextCheck(Text);
    A.FIgnoreHTML = C.HTML;
    A.FIgnoreURL = C.URL;
    A.FIgnoreNumbers = C.Numbers;
    A.FIgnoreUppercase = C.Uppercase;
    A.FFailIfUnknownWordsFound = false;
    A.FWriteUnknownWordsToFile = true;
    A.FUnknownWordFile = Dir / ("unknown" + std::to_string(Index++) + ".txt");
    ASSERT_TRUE(A.Run());
    EXPECT_THAT(WordsInFile(A.FUnknownWordFile), ElementsAreArray(C.Unknown)) << Index;
  }
}

TEST_F(SpellCheckTest, UnknownWordsMergeIntoTheFileSortedWithoutDuplicates) {
  const std::string File = Dir.Write("unknown.txt", "zebra\r\n\r\n");
  auto& A = TextCheck("apple Zebra", {});
  A.FFailIfUnknownWordsFound = false;
  A.FWriteUnknownWordsToFile = true;
  Project.Variables().Set("Out", Dir.Path().string());
  A.FUnknownWordFile = "%Out%/unknown.txt";
  ASSERT_TRUE(A.Run());
  EXPECT_EQ(ReadFileText(File), "\xEF\xBB\xBF" "apple\r\nZebra\r\n");
  EXPECT_THAT(Log.Messages(stSuccess), ElementsAre("Added unknown words to file " + File));
}

TEST_F(SpellCheckTest, WithoutUnknownWordsTheFileIsLeftAlone) {
  auto& A = TextCheck("All is well.");
  A.FWriteUnknownWordsToFile = true;
  A.FUnknownWordFile = Dir / "unknown.txt";
  ASSERT_TRUE(A.Run());
  EXPECT_THAT(Log.Messages(), ElementsAre("Spell check complete - no unknown words found",
                                          "No unknown words found - file not updated"));
  EXPECT_FALSE(FileExists(A.FUnknownWordFile));
}

// A file that cannot be read is reported, the others are checked, and the
// run fails.
TEST_F(SpellCheckTest, AnUnreadableFileOfAFileSetFailsTheRunAfterTheOthers) {
  const std::string Good1 = Dir.Write("one.txt", "hello wrold"), Good2 = Dir.Write("two.txt", "speling");
  const std::string Missing = Dir / "gone.txt";
  Project.Objects().FileSets().push_back(std::make_unique<TListedFileSet>(
      "Docs", std::vector<std::string>{Good1, Missing, Good2}));
  auto& A = Add<TKMSpellCheckAction>();
  A.FSource = scFileSet;
  A.FSourceFileSet = "Docs";
  A.SetDictionaries(std::vector<std::string>{English});
  A.FFailIfUnknownWordsFound = false;
  EXPECT_FALSE(A.Run());
  for (const std::string& File : {Good1, Missing, Good2}) EXPECT_TRUE(Logged("Spell checking file: " + File));
  const auto Failures = Errors();
  ASSERT_EQ(Failures.size(), 2u);
  EXPECT_THAT(Failures[0], HasSubstr("Error in ProcessFile : "));
  EXPECT_THAT(Failures[0], HasSubstr(Missing));
  EXPECT_EQ(Failures[1], "Failing action because 1 file(s) of the file set could not be read");
  EXPECT_THAT(Log.Messages(stWarning), ElementsAre("2 unknown words found"));
  EXPECT_EQ(Project.Objects().AcquiredCount(), 0);
}

TEST_F(SpellCheckTest, ASingleSourceFileIsReadWithItsEncoding) {
  auto& A = Add<TKMSpellCheckAction>();
  A.FSourceFile = Dir.Write("utf16.txt", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0 \0z\0z\0q\0", 18));
  A.SetDictionaries(std::vector<std::string>{English, Dir.Write("french.txt", "café\n")});
  A.FLogUnknownWords = true;
  EXPECT_FALSE(A.Run());
  EXPECT_THAT(Errors(), ElementsAre("Unknown word found: \"zzq\"", "Failing action because 1 unknown words found"));
}

TEST_F(SpellCheckTest, ChecksBeforeTheRunReportEveryProblem) {
  Project.Objects().FileSets().push_back(std::make_unique<TListedFileSet>("Docs", std::vector<std::string>{}));
  const struct {
    TSpellCheckSource Source;
    std::string SourceName;  // the file or the file set
    std::vector<std::string> Dictionaries;
    std::string IgnoreFile;
    std::vector<std::string> Expected;
  } Cases[] = {
      {scFile, Dir / "none.txt", {}, "", {"Source file not found: " + Dir / "none.txt"}},
      {scFileSet, "", {}, "", {"FileSet name not set"}},
      {scFileSet, "Other", {}, "", {"File set object not found: Other"}},
      {scFileSet, "Docs", {"nothere.adm", English}, Dir / "no-ignore.txt",
       {"Unable to find Dictionary file: nothere.adm", "Unable to find Ignore Words file: " + Dir / "no-ignore.txt"}},
  };
  for (const auto& C : Cases) {
    Log.Clear();
    auto& A = Add<TKMSpellCheckAction>();
    A.FSource = C.Source;
    (C.Source == scFile ? A.FSourceFile : A.FSourceFileSet) = C.SourceName;
    A.SetDictionaries(C.Dictionaries);
    A.FIgnoreWordsInFile = !C.IgnoreFile.empty();
    A.FIgnoreWordsFile = C.IgnoreFile;
    EXPECT_FALSE(A.Run());
    EXPECT_THAT(Errors(), ElementsAreArray(C.Expected));
    EXPECT_FALSE(Logged("Spell check"));
  }
}

TEST_F(SpellCheckTest, AnExpressionThatDoesNotExpandStopsTheRun) {
  auto& A = TextCheck("%Undefined% text");
  EXPECT_FALSE(A.Run());
  EXPECT_THAT(Errors(), Contains(HasSubstr("Source Text")));
}

TEST_F(SpellCheckTest, PropertiesAndDefaults) {
  Register<TKMSpellCheckAction>();
  Project.LoadFromText(R"({"actions": [{"action": "action.spellcheck",
    "properties": {"Source": 2, "SourceText": "x", "Dictionaries": ["a.adm", "b.txt"], "IgnoreUppercase": true}}]})",
                       "project.json");
  auto* A = dynamic_cast<TKMSpellCheckAction*>(Project.Actions().at(0).get());
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->FSource, scText);
  EXPECT_EQ(A->Dictionaries().ToStringArray(), (std::vector<std::string>{"a.adm", "b.txt"}));
  EXPECT_TRUE(A->FIgnoreUppercase);
  EXPECT_TRUE(A->FFailIfUnknownWordsFound);
  EXPECT_TRUE(A->FIgnoreHTML && A->FIgnoreURL && A->FIgnoreNumbers);
  EXPECT_FALSE(A->FWriteUnknownWordsToFile || A->FLogUnknownWords || A->FIgnoreWordsInText || A->FIgnoreWordsInFile);
  TKMValidationErrors Errors;
  EXPECT_TRUE(A->Validate(Errors));
  EXPECT_EQ(A->GetActionName(), "Spelling Check");
  EXPECT_EQ(A->GetHelpTopicID(), 7940);
  EXPECT_EQ(A->GetQuickHelpFilename(), "Plugins\\SpellCheck.html");
}

} // namespace
