/*
 * Tests the word parser alone, then the Hunspell-based speller, and finally both together against
 * the hunspell command. The parser tests collect words through WordsOf and compare whole lists.
 * The speller tests share a fixture that gives each one a fresh speller and a scratch folder for
 * dictionaries. Tests using English words need the en_US files in the system dictionary folder,
 * and the last one also runs the hunspell program, skipping itself if that yields nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "HunspellSpeller.h"
#include "RtlEncoding.h"
#include "RtlFiles.h"
#include "SpellParser.h"

namespace fs = std::filesystem;

namespace {

const std::string DictionaryDir = "/usr/share/hunspell";
const std::string EnglishDic = DictionaryDir + "/en_US.dic";

// Drains the parser into a list. An empty view marks the end of the text, and each view is copied
// into a string of its own.
std::vector<std::string> WordsOf(std::string_view Text, TSpellIgnoreOptions Options = {}) {
  TSpellTextParser Parser(Options);
  Parser.Init(Text);
  std::vector<std::string> Words;
  for (std::string_view W = Parser.NextWord(); !W.empty(); W = Parser.NextWord()) Words.emplace_back(W);
  return Words;
}

using TWords = std::vector<std::string>;

// ------------------------------------------------------------------ parser ---

TEST(SpellTextParserTest, SplitsTextIntoWords) {
  // An apostrophe, straight or curly, belongs to a word only between letters: "don't" stays whole,
  // while "'quoted'" and "students'" lose theirs. Hyphens and dots split, so "4.5" gives two
  // words.
  const struct {
    std::string Text;
    TWords Expected;
  } Cases[] = {
      {"Hello, world! don't stop-gap it’s 'quoted' students' end.Next",
       {"Hello", "world", "don't", "stop", "gap", "it’s", "quoted", "students", "end", "Next"}},
      {"Grüße – naïve 日本語 café… Ωμέγα", {"Grüße", "naïve", "日本語", "café", "Ωμέγα"}},
      {"3rd abc123 42 4.5", {"3rd", "abc123", "42", "4", "5"}},
      {"ab\xFF" "cd \xE2\x82", {"ab", "cd"}},  // invalid bytes separate
      {"", {}},
      {" ... -- '' ", {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(WordsOf(C.Text), C.Expected) << C.Text;
}

TEST(SpellTextParserTest, IgnoreOptionsSkipWhatTheyName) {
  // Holds the awkward forms: a tag inside a comment, a bare "&" and "<" that are plain text, and a
  // tag left open at the end, which is skipped as well.
  const std::string Html = "<p class=\"x\">Helo</p> &amp; &#169; AT&T <!-- secret <b> words --> a < b <i";
  // Mixes complete addresses, which are skipped, with fragments that are not: "://x" still yields
  // "x", "end@" yields "end", and "user@host", with no dot in its domain, yields two words.
  const std::string Urls =
      "see http://www.exampel.com/foo?x=1, mail john.doe@exampel.org or www.Test.org (https://a.b/c) "
      "mailto:x@y.z ://x end@ user@host";
  const std::string Mixed = "NASA Nasa nasa ÉTÉ été X11 R2D2 r2d2 42";
  TSpellIgnoreOptions HtmlOnly;
  HtmlOnly.HTML = true;
  TSpellIgnoreOptions UrlOnly;
  UrlOnly.URL = true;
  TSpellIgnoreOptions Numbers;
  Numbers.Numbers = true;
  TSpellIgnoreOptions Uppercase;
  Uppercase.Uppercase = true;
  TSpellIgnoreOptions Both = Numbers;
  Both.Uppercase = true;

  EXPECT_EQ(WordsOf(Html, HtmlOnly), (TWords{"Helo", "AT", "T", "a", "b"}));
  EXPECT_EQ(WordsOf(Html), (TWords{"p", "class", "x", "Helo", "p", "amp", "169", "AT", "T", "secret", "b", "words",
                                   "a", "b", "i"}));
  EXPECT_EQ(WordsOf(Urls, UrlOnly), (TWords{"see", "mail", "or", "x", "end", "user", "host"}));
  EXPECT_EQ(WordsOf(Urls).at(1), "http");
  EXPECT_EQ(WordsOf(Mixed, Numbers), (TWords{"NASA", "Nasa", "nasa", "ÉTÉ", "été"}));
  // A word with digits counts as uppercase when its letters are capitals, so "X11" and "R2D2" go.
  // "42" has no letters and stays.
  EXPECT_EQ(WordsOf(Mixed, Uppercase), (TWords{"Nasa", "nasa", "été", "r2d2", "42"}));
  EXPECT_EQ(WordsOf(Mixed, Both), (TWords{"Nasa", "nasa", "été"}));
}

TEST(SpellTextParserTest, ALongRunWithoutBlanksIsReadInLinearTime) {
  std::string Text;
  // Builds 300,000 characters without a blank. Rescanning the whole run for an address at each of
  // the 100,000 words would take quadratic time, which would show in the running time rather than
  // in the count.
  for (int I = 0; I < 100000; ++I) Text += "ab.";
  TSpellIgnoreOptions UrlOnly;
  UrlOnly.URL = true;
  EXPECT_EQ(WordsOf(Text, UrlOnly).size(), 100000u);
}

// ----------------------------------------------------------------- speller ---

class SpellerTest : public ::testing::Test {
protected:
  void SetUp() override {
    char Template[] = "/tmp/SpellerTests.XXXXXX";
    // mkdtemp fills in the X characters of the array, which is then the real folder name. A failed
    // ASSERT in SetUp keeps the test body from running.
    ASSERT_NE(::mkdtemp(Template), nullptr);
    FDir = Template;
  }
  void TearDown() override {
    std::error_code Ec;
    fs::remove_all(FDir, Ec);
  }
  // Returns the full path, so the result can go straight to the speller.
  std::string Write(const std::string& Name, const std::string& Bytes) const {
    const std::string Path = FDir + "/" + Name;
    WriteFileAtomic(Path, Bytes);
    return Path;
  }

  std::string FDir;
  THunspellSpeller Speller;
};

TEST_F(SpellerTest, TheEnglishDictionaryJudgesWords) {
  EXPECT_FALSE(Speller.CheckWord("hello"));  // no dictionary: nothing is acceptable
  Speller.AddMainDictionary(EnglishDic);
  const struct {
    const char* Word;
    bool Acceptable;
  } Cases[] = {
      {"hello", true}, {"Hello", true},   {"HELLO", true},     {"hELLO", false}, {"helo", false},
      {"don't", true}, {"it’s", true},    {"1234", true},      {"3rd", true},    {"colour", false},
      {"recieve", false}, {"Munich", true},  {"naïve", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(Speller.CheckWord(C.Word), C.Acceptable) << C.Word;
  // Returns the speller to its initial state, in which even correct words are refused.
  Speller.ClearDictionaries();
  EXPECT_FALSE(Speller.CheckWord("hello"));
}

TEST_F(SpellerTest, MainDictionariesAreNamedByEitherFileAndFoundInFolders) {
  Speller.AddMainDictionary(DictionaryDir + "/en_US.aff");
  EXPECT_TRUE(Speller.CheckWord("spelling"));
  THunspellSpeller Other;
  // This folder is empty and is added first, so the lookup has to go on to the second one.
  Other.AddDictionaryFolder(FDir);
  Other.AddDictionaryFolder(DictionaryDir);
  Other.AddMainDictionary("en_US.dic");
  EXPECT_TRUE(Other.CheckWord("spelling"));
}

TEST_F(SpellerTest, DictionariesThatCannotBeLoadedRaise) {
  const std::string Lonely = Write("lonely.dic", "1\nword\n");
  const std::string Missing = FDir + "/missing.dic";
  const struct {
    std::string File;
    bool Main;
    // Text the error message must contain. For a missing or lonely .dic loaded as a main
    // dictionary, that is the absent .aff file, not the file passed in.
    std::string Named;
  } Cases[] = {
      {Missing, true, FDir + "/missing.aff"},
      {Lonely, true, FDir + "/lonely.aff"},
      {FDir + "/words.txt", true, FDir + "/words.txt"},
      {Missing, false, Missing},
      {FDir, false, FDir},
  };
  for (const auto& C : Cases) {
    try {
      C.Main ? Speller.AddMainDictionary(C.File) : Speller.AddCustomDictionary(C.File);
      // Reached only if nothing was thrown. ADD_FAILURE records the failure and lets the remaining
      // cases run, where FAIL would leave the test.
      ADD_FAILURE() << C.File << " loaded";
    } catch (const ESpellerError& E) {
      EXPECT_NE(E.Message().find(C.Named), std::string::npos) << E.Message();
    }
  }
}

TEST_F(SpellerTest, CustomWordsFollowHunspellsCaseRules) {
  // UTF-16 with BOM and CR LF: any text file will do.
  const std::string Words = Write(
      "custom.txt", EncodeText("kestrelmonde\r\nQuendrel\r\n\r\n  Orlix  \r\nété\r\n", TTextEncoding::Utf16LE, true));
  Speller.AddCustomDictionary(Words);
  // A word listed in lowercase is also accepted with an initial capital or in all capitals, but
  // not in mixed case. A word listed with a capital is refused in lowercase. "Orlix" also shows
  // that blanks around a listed word are dropped.
  const struct {
    const char* Word;
    bool Acceptable;
  } Cases[] = {
      {"kestrelmonde", true}, {"Kestrelmonde", true}, {"KESTRELMONDE", true}, {"KestrelMonde", false},
      {"Quendrel", true},     {"QUENDREL", true},     {"quendrel", false},    {"Orlix", true},
      {"orlix", false},       {"été", true},          {"Été", true},          {"ÉTÉ", true},
      {"hello", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(Speller.CheckWord(C.Word), C.Acceptable) << C.Word;
  // Loading a main dictionary afterwards must leave the custom words in force.
  Speller.AddMainDictionary(EnglishDic);
  EXPECT_TRUE(Speller.CheckWord("hello"));
  EXPECT_TRUE(Speller.CheckWord("Kestrelmonde"));
}

TEST_F(SpellerTest, AddedWordsGoToTheActiveCustomDictionary) {
  const std::string First = Write("first.txt", "alpha\n");
  // Has no final line break, so adding a word must first end the "Gamma" line or the two would run
  // together.
  const std::string SecondText = "beta\r\nGamma";
  const std::string Second = Write("second.txt", EncodeText(SecondText, TTextEncoding::Utf16LE, true));
  Speller.AddCustomDictionary(First);
  Speller.AddCustomDictionary(Second);
  Speller.SetActiveCustomDictionary(Second);
  EXPECT_EQ(Speller.ActiveCustomDictionary(), Second);
  EXPECT_TRUE(Speller.CheckWord("alpha"));
  EXPECT_TRUE(Speller.CheckWord("beta"));

  Speller.AddWord("zyxwv");
  Speller.AddWord("Gamma");  // listed already
  EXPECT_TRUE(Speller.CheckWord("zyxwv"));
  EXPECT_EQ(ReadFileBytes(First), "alpha\n");
  // The new word appears once, "Gamma" is not repeated, and the file keeps its UTF-16 encoding,
  // byte order mark and CR LF breaks.
  EXPECT_EQ(ReadFileBytes(Second), EncodeText(SecondText + "\r\nzyxwv\r\n", TTextEncoding::Utf16LE, true));

  // A new active dictionary is created by the first added word.
  THunspellSpeller Other;
  Other.AddDictionaryFolder(FDir);
  // A bare name resolves to the added folder even though the file does not exist yet.
  Other.SetActiveCustomDictionary("new.txt");
  EXPECT_EQ(Other.ActiveCustomDictionary(), FDir + "/new.txt");
  EXPECT_FALSE(FileExists(FDir + "/new.txt"));
  Other.AddWord("Straße");
  // A newly created list is written as UTF-8 without a byte order mark and with LF breaks.
  EXPECT_EQ(ReadFileBytes(FDir + "/new.txt"), "Straße\n");
  THunspellSpeller Reader;
  Reader.AddCustomDictionary(FDir + "/new.txt");
  EXPECT_TRUE(Reader.CheckWord("Straße"));

  // Without an active dictionary the word lives in memory only.
  THunspellSpeller Session;
  Session.AddWord("qqqq");
  EXPECT_TRUE(Session.CheckWord("qqqq"));
}

TEST_F(SpellerTest, AWordThatCannotBeSavedRaisesAndLeavesTheFile) {
  const std::string Locked = Write("locked.txt", "alpha\n");
  ASSERT_TRUE(FileSetReadOnly(Locked, true));
  Speller.SetActiveCustomDictionary(Locked);
  EXPECT_THROW(Speller.AddWord("beta"), ESpellerError);
  EXPECT_EQ(ReadFileBytes(Locked), "alpha\n");
  // A Windows-1252 word list that receives a word it cannot hold turns UTF-8.
  const std::string Ansi = Write("ansi.txt", "caf\xE9\n");
  THunspellSpeller Other;
  // Making a list active also loads its words, as the check for "café" shows.
  Other.SetActiveCustomDictionary(Ansi);
  EXPECT_TRUE(Other.CheckWord("café"));
  Other.AddWord("日本");
  // The file is rewritten as a whole, so the old word is converted too, and a byte order mark now
  // identifies the encoding. The literal is split because the "c" of "café" would otherwise be
  // read as part of the hex escape.
  EXPECT_EQ(ReadFileBytes(Ansi), "\xEF\xBB\xBF" "café\n日本\n");
}

TEST_F(SpellerTest, ADictionaryInAnotherEncodingGetsItsOwnCharacters) {
  // The SET line declares the encoding of the word list. The speller takes UTF-8 words, so they
  // have to be converted before they can match the single bytes E9 and EF.
  Write("latin.aff", "SET ISO8859-1\n");
  const std::string Dic = Write("latin.dic", "2\ncaf\xE9\nna\xEFve\n");
  Speller.AddMainDictionary(Dic);
  EXPECT_TRUE(Speller.CheckWord("café"));
  EXPECT_TRUE(Speller.CheckWord("naïve"));
  EXPECT_FALSE(Speller.CheckWord("cafe"));
  EXPECT_FALSE(Speller.CheckWord("日本"));  // no such characters in the dictionary
}

TEST(IsMainDictionaryFileTest, AdmFilesAreMainDictionaries) {
  // The extension is matched without regard to case and needs its dot: the bare name "adm" below
  // does not qualify.
  for (const char* Name : {"main.adm", "x/EN_US.ADM"}) EXPECT_TRUE(IsMainDictionaryFile(Name)) << Name;
  for (const char* Name : {"en_US.dic", "en_US.aff", "words.txt", "user.adu", "adm"})
    EXPECT_FALSE(IsMainDictionaryFile(Name)) << Name;
}

TEST_F(SpellerTest, AnAdmFileIsTheWordListWithItsAffixFileBeside) {
  // Only the word list is copied at first, so loading has to fail and name the missing "en.aff".
  WriteFileAtomic(FDir + "/en.adm", ReadFileBytes(EnglishDic));
  const std::string Adm = FDir + "/en.adm";
  try {
    Speller.AddMainDictionary(Adm);
    ADD_FAILURE() << "loaded without its affix file";
  } catch (const ESpellerError& E) {
    EXPECT_NE(E.Message().find(FDir + "/en.aff"), std::string::npos) << E.Message();
  }
  WriteFileAtomic(FDir + "/en.aff", ReadFileBytes(DictionaryDir + "/en_US.aff"));
  // A fresh speller keeps the failed attempt above from influencing the result.
  THunspellSpeller Other;
  Other.AddDictionaryFolder(FDir);
  Other.AddMainDictionary("en.adm");
  EXPECT_TRUE(Other.CheckWord("spelling"));
  EXPECT_FALSE(Other.CheckWord("speling"));
}

// The parser and the speller together find what hunspell's own checker finds.
TEST_F(SpellerTest, UnknownWordsMatchHunspellOnPlainText) {
  const std::string Text =
      "Teh quick brown fox jumps over the lazzy dog. It's a well-known sentence; don't\n"
      "mispell it, or the recieved copy will look unprofessional (seperately noted).\n"
      "Numbers like 42 and 3rd are fine, CAPITALS TOO, but Wrold isn't.\n";
  const std::string File = Write("text.txt", Text);
  // With -l hunspell prints only the words it does not know, one per line, which makes its output
  // directly comparable.
  const std::string Command = "hunspell -l -d " + DictionaryDir + "/en_US " + File + " 2>/dev/null";
  FILE* Pipe = ::popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  // A set, since only which words are unknown matters, not their order or how often they occur.
  std::set<std::string> Expected;
  char Line[256];
  while (std::fgets(Line, sizeof Line, Pipe)) {
    std::string W = Line;
    while (!W.empty() && (W.back() == '\n' || W.back() == '\r')) W.pop_back();
    Expected.insert(W);
  }
  // A failing command with no output is taken to mean that the program is absent, and the test is
  // skipped rather than failed.
  if (::pclose(Pipe) != 0 && Expected.empty()) GTEST_SKIP() << "hunspell is not installed";

  Speller.AddMainDictionary(EnglishDic);
  TSpellTextParser Parser;
  Parser.Init(Text);
  std::set<std::string> Unknown;
  for (std::string_view W = Parser.NextWord(); !W.empty(); W = Parser.NextWord())
    if (!Speller.CheckWord(W)) Unknown.emplace(W);
  EXPECT_EQ(Unknown, Expected);
  // Fixes the result itself, so that both checkers agreeing on a wrong list, such as an empty one,
  // does not pass.
  EXPECT_EQ(Unknown, (std::set<std::string>{"Teh", "lazzy", "mispell", "recieved", "seperately", "Wrold"}));
}

}  // namespace
