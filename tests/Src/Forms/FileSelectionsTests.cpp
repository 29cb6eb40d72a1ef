// File-selection entries and lists: the seven-field line, the pattern rule,
// selection strings, lookup, and the text files they are kept in.

#include "FileSelections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestUtils.h"
#include "RtlException.h"
#include "RtlStrings.h"

using ::testing::HasSubstr;

namespace {

// What a parsed line holds, field by field.
struct TExpected {
  bool IsFolder;
  // The size is free text that is kept as it stands, such as "12KB" or "1, 2 KB".
  std::string Size;
  std::string Path;
  std::string Pattern;  // the stored pattern, before the pattern rule
  bool Recurse;
  std::string Destination;
  bool IsRegExpr;
};

// Name is appended to the test's name, so it may hold only letters, digits and underscores and
// must not repeat.
struct TParseCase {
  const char* Name;
  std::string Line;
  TExpected Expected;
};

// Compares an entry with the expected fields without reading the pattern from Sel itself, since
// that read can change what is stored.
void ExpectFields(TFileSelection& Sel, const TExpected& E) {
  EXPECT_EQ(Sel.IsFolder(), E.IsFolder);
  EXPECT_EQ(Sel.Size(), E.Size);
  EXPECT_EQ(Sel.Path(), E.Path);
  EXPECT_EQ(Sel.Recurse(), E.Recurse);
  EXPECT_EQ(Sel.Destination(), E.Destination);
  EXPECT_EQ(Sel.IsRegExpr(), E.IsRegExpr);
  // Reading the pattern of a file entry clears it. The copy is turned into a folder before its
  // first read, so a pattern such as "*.x" on a FILE line can still be seen.
  TFileSelection AsFolder = Sel;  // the stored pattern, seen through a folder entry
  AsFolder.SetIsFolder(true);
  // A folder reports an empty pattern as "*.*", so this check cannot tell a stored "*.*" from an
  // empty one.
  EXPECT_EQ(AsFolder.GetRegExprPattern(), E.Pattern.empty() ? "*.*" : E.Pattern);
}

// In the raw strings a backslash is an ordinary character, so "\" is a field of one backslash. In
// "FILE"12,"/f" the text after the closing quote opens the second field, which makes Size "12" and
// still gives seven fields. A trailing comma after six fields adds an empty seventh, which counts
// as NO because it is not YES.
const std::vector<TParseCase> ParseCases = {
    {"FolderLine", R"("FOLDER","","C:\Data","*.txt","YES","\Data","NO")",
     {true, "", "C:\\Data", "*.txt", true, "\\Data", false}},
    {"FileLineKeepsRecursion", R"("FILE","12KB","/srv/a.txt","*.x","YES","\","NO")",
     {false, "12KB", "/srv/a.txt", "*.x", true, "\\", false}},
    {"KindIsCaseSensitive", R"("folder","","/d","*.*","NO","\","NO")", {false, "", "/d", "*.*", false, "\\", false}},
    {"AnyOtherKindIsAFile", R"("DIR","","/d","","NO","\","NO")", {false, "", "/d", "", false, "\\", false}},
    {"FlagsIgnoreCase", R"("FOLDER","","/d","x","yes","\","Yes")", {true, "", "/d", "x", true, "\\", true}},
    {"FlagOtherThanYesIsNo", R"("FOLDER","","/d","x","Y","\","TRUE")", {true, "", "/d", "x", false, "\\", false}},
    {"EmptyDestinationStaysEmpty", R"("FOLDER","","/d","x","NO","","NO")", {true, "", "/d", "x", false, "", false}},
    {"BlanksAndControlsAroundFields", " \t\"FOLDER\" ,\x01 \"\" ,\"/d\",\"x\",  \"NO\"\t,\"\\\",\"NO\"  ",
     {true, "", "/d", "x", false, "\\", false}},
    {"CommasAndBlanksInsideQuotes", R"("FOLDER","1, 2 KB","/my dir, old","*.a b","NO","\My Disc","NO")",
     {true, "1, 2 KB", "/my dir, old", "*.a b", false, "\\My Disc", false}},
    {"DoubledQuoteIsOneQuote", R"("FOLDER","","/d","a""b""","NO","\","NO")",
     {true, "", "/d", "a\"b\"", false, "\\", false}},
    {"UnquotedFields", R"(FOLDER,,/d,*.txt,YES,\x,NO)", {true, "", "/d", "*.txt", true, "\\x", false}},
    {"TrailingCommaAddsAnEmptyField", R"("FILE","","/f","","NO","\",)", {false, "", "/f", "", false, "\\", false}},
    {"UnclosedLastQuoteRunsToTheEnd", R"("FILE","","/f","","NO","\","YES)", {false, "", "/f", "", false, "\\", true}},
    {"TextAfterClosingQuoteStartsTheNextField", R"("FILE"12,"/f","","NO","\","NO")",
     {false, "12", "/f", "", false, "\\", false}},
    {"NonAsciiText", R"("FOLDER","3 Ko","/données/Bücher","*.txt","NO","\Bücher","NO")",
     {true, "3 Ko", "/données/Bücher", "*.txt", false, "\\Bücher", false}},
};

class ParseLine : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseLine, TakesEachField) {
  TFileSelection Sel(GetParam().Line);
  ExpectFields(Sel, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(FileSelection, ParseLine, ::testing::ValuesIn(ParseCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FileSelection, BadFieldCountQuotesTheLine) {
  // Each line misses the count of seven in another way. The unquoted "/my dir" becomes two fields,
  // making eight. A single blank is an error, whereas an entirely empty line gives a default
  // entry.
  const std::vector<std::string> Lines = {
      R"("FOLDER","","/d","*.*","NO","\")",                 // six
      R"("FOLDER","","/d","*.*","NO","\","NO","extra")",     // eight
      R"("FOLDER","","/d","*.*","NO","\","NO",)",            // trailing comma makes eight
      R"(FOLDER,,/my dir,*.*,NO,\,NO)",                       // an unquoted blank splits
      " ",                                                    // blanks only: no field
  };
  for (const std::string& Line : Lines) {
    try {
      TFileSelection Sel(Line);
      // ADD_FAILURE records the failure and lets the loop go on to the remaining lines.
      ADD_FAILURE() << "accepted: " << Line;
    } catch (const Exception& E) {
      // The message holds the line as given, without doubling the quotes inside it.
      EXPECT_EQ(E.Message(), "Invalid data, expecting 7 strings: \"" + Line + "\"");
    }
  }
}

TEST(FileSelection, DefaultsAndEmptyLine) {
  // An empty line must give the same entry as the default constructor.
  for (TFileSelection Sel : {TFileSelection(), TFileSelection("")}) {
    EXPECT_FALSE(Sel.IsFolder());
    EXPECT_FALSE(Sel.Recurse());
    EXPECT_FALSE(Sel.IsRegExpr());
    EXPECT_EQ(Sel.Path(), "");
    EXPECT_EQ(Sel.Size(), "");
    // A new entry starts with a backslash as destination, but an empty destination field in a
    // parsed line stays empty.
    EXPECT_EQ(Sel.Destination(), "\\");
    EXPECT_EQ(Sel.AsString(), R"("FILE","","","","NO","\","NO")");
  }
}

TEST(FileSelection, WritesTheSevenFields) {
  TFileSelection Sel;
  Sel.SetIsFolder(true);
  Sel.SetPath("C:\\Data");
  Sel.SetRegExprPattern("*.txt");
  Sel.SetRecurse(true);
  Sel.SetDestination("\\Data");
  EXPECT_EQ(Sel.AsString(), R"("FOLDER","","C:\Data","*.txt","YES","\Data","NO")");
  // Setters can be called again after the entry was written, and the next line shows the new
  // values.
  Sel.SetIsRegExpr(true);
  Sel.SetRecurse(false);
  Sel.SetSize("12KB");
  EXPECT_EQ(Sel.AsString(), R"("FOLDER","12KB","C:\Data","*.txt","NO","\Data","YES")");
}

TEST(FileSelection, FileLineWritesBackWithoutPattern) {
  TFileSelection Sel(R"("FILE","12KB","/srv/a.txt","*.x","YES","\","NO")");
  // Writing drops the pattern of a file entry but keeps its YES for recursion, although that flag
  // says nothing about a single file.
  EXPECT_EQ(Sel.AsString(), R"("FILE","12KB","/srv/a.txt","","YES","\","NO")");
  EXPECT_EQ(Sel.GetSelection(), "/srv/a.txt");
}

TEST(FileSelection, PatternRuleIsWrittenBack) {
  // A file entry loses its pattern for good once read.
  TFileSelection File(R"("FILE","","/f","*.x","NO","\","NO")");
  // This read is what discards "*.x". Turning the entry into a folder afterwards can therefore
  // only yield the default.
  EXPECT_EQ(File.RegExprPattern(), "");
  File.SetIsFolder(true);
  EXPECT_EQ(File.RegExprPattern(), "*.*");

  // A folder entry's empty pattern becomes "*.*" and stays so.
  TFileSelection Folder(R"("FOLDER","","/d","","NO","\","NO")");
  // Building the selection string reads the pattern, and that read stores "*.*" in the entry.
  EXPECT_EQ(Folder.GetSelection(), "/d <*.*>");
  // Nothing reads the pattern between the two switches, so the stored "*.*" survives the moment as
  // a file entry.
  Folder.SetIsFolder(false);
  Folder.SetIsFolder(true);
  EXPECT_EQ(Folder.AsString(), R"("FOLDER","","/d","*.*","NO","\","NO")");

  // An unread file entry keeps what was set until something reads it.
  TFileSelection Unread;
  // Set while the entry is still a file. The switch to a folder comes before the first read, so
  // the pattern is kept.
  Unread.SetRegExprPattern("*.keep");
  Unread.SetIsFolder(true);
  EXPECT_EQ(Unread.RegExprPattern(), "*.keep");
}

TEST(FileSelection, SelectionString) {
  EXPECT_EQ(TFileSelection::GenerateSelectionString("C:\\Data", "*.txt"), "C:\\Data <*.txt>");
  // An empty pattern leaves out the blank and the angle brackets, so a file's selection string is
  // its bare path.
  EXPECT_EQ(TFileSelection::GenerateSelectionString("/srv/a.txt", ""), "/srv/a.txt");
  // An empty path still leaves the blank in front of the bracket.
  EXPECT_EQ(TFileSelection::GenerateSelectionString("", "^a.*$"), " <^a.*$>");
}

TEST(FileSelection, QuotesInFieldsReadBackAsWritten) {
  TFileSelection Sel;
  Sel.SetIsFolder(true);
  Sel.SetPath("/odd \"name\"");
  Sel.SetRegExprPattern("^\"q\".*");
  Sel.SetIsRegExpr(true);
  Sel.SetDestination("\\x");
  const std::string Line = Sel.AsString();
  // Each quote inside a field is written twice; parsing turns the pair back into one, so the line
  // survives a round trip unchanged.
  EXPECT_EQ(Line, R"("FOLDER","","/odd ""name""","^""q"".*","NO","\x","YES")");
  TFileSelection Back(Line);
  EXPECT_EQ(Back.Path(), "/odd \"name\"");
  EXPECT_EQ(Back.RegExprPattern(), "^\"q\".*");
  EXPECT_EQ(Back.AsString(), Line);
}

// ------------------------------------------------------------------ lists

TStringList Lines(std::initializer_list<std::string> L) { return TStringList(L); }

// This line and the next share the selection string "/data <*.txt>" and differ in destination, so
// lookups need both parts to tell them apart.
const std::string FolderData = R"("FOLDER","","/data","*.txt","YES","\Data","NO")";
const std::string FolderDataRoot = R"("FOLDER","1KB","/data","*.txt","NO","\","NO")";
// The pattern is already empty, so this line is written back exactly as it stands and can serve as
// its own expected output.
const std::string FileA = R"("FILE","","/a.txt","","NO","\","NO")";

TEST(FileSelectionList, BuildsFromLinesInOrder) {
  TFileSelectionList List(Lines({FolderData, "", FileA}));
  ASSERT_EQ(List.SelectionCount(), 3);
  EXPECT_EQ(List.Selection(0).Path(), "/data");
  EXPECT_FALSE(List.Selection(1).IsFolder());  // the empty line is a default entry
  EXPECT_EQ(List.Selection(1).Path(), "");
  EXPECT_EQ(List.Selection(1).Destination(), "\\");
  // Both accessors must return the same object and not a copy, or changes made through one would
  // be lost to the other.
  EXPECT_EQ(&List.GetSelectionAtIndex(2), &List.Selection(2));

  // Saving replaces what the target list held, so "old" must be gone, unlike folder expansion,
  // which appends.
  TStringList Out({"old"});
  List.SaveSelections(Out);
  EXPECT_EQ(Out.ToStringArray(),
            (std::vector<std::string>{FolderData, R"("FILE","","","","NO","\","NO")", FileA}));
}

TEST(FileSelectionList, BadLineFailsTheWholeList) {
  try {
    // The constructor throws at the second line, so the valid first line does not leave a partly
    // filled list behind.
    TFileSelectionList List(Lines({FolderData, R"("FILE","x")", FileA}));
    FAIL() << "a list was built";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), R"(Invalid data, expecting 7 strings: ""FILE","x"")");
  }
}

TEST(FileSelectionList, AddSelectionAppendsAnOwnedEntry) {
  TFileSelectionList List;
  // The returned reference is to the entry inside the list, so the setters below change what
  // Selection(0) shows.
  TFileSelection& Sel = List.AddSelection("");
  Sel.SetPath("/p");
  Sel.SetIsFolder(true);
  TFileSelection& Parsed = List.AddSelection(FileA);
  ASSERT_EQ(List.GetSelectionCount(), 2);
  EXPECT_EQ(List.Selection(0).GetSelection(), "/p <*.*>");
  EXPECT_EQ(&List.Selection(1), &Parsed);
  // A line that cannot be parsed must leave the list as it was, without a half-made entry at its
  // end.
  EXPECT_THROW(List.AddSelection("bad"), Exception);
  EXPECT_EQ(List.GetSelectionCount(), 2);
}

TEST(FileSelectionList, IndexOutOfBounds) {
  TFileSelectionList List(Lines({FileA}));
  // With one entry only index 0 is valid; 1 is the first index past the end.
  for (int Index : {-1, 1, 1000}) {
    try {
      List.GetSelectionAtIndex(Index);
      ADD_FAILURE() << Index;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Index out of bounds");
    }
  }
  TFileSelectionList Empty;
  EXPECT_THROW(Empty.Selection(0), EListError);
}

TEST(FileSelectionList, FindsBySelectionStringAndDestination) {
  TFileSelectionList List(Lines({FolderData, FolderDataRoot, FileA, ""}));
  EXPECT_TRUE(List.DoesSelectionExist("/data <*.txt>", "\\Data"));
  // Found through the second entry, whose destination is a lone backslash.
  EXPECT_TRUE(List.DoesSelectionExist("/data <*.txt>", "\\"));  // same selection, other destination
  EXPECT_FALSE(List.DoesSelectionExist("/data <*.txt>", "\\Other"));
  EXPECT_FALSE(List.DoesSelectionExist("/data <*.TXT>", "\\Data"));  // case-sensitive
  EXPECT_FALSE(List.DoesSelectionExist("/data", "\\Data"));
  EXPECT_TRUE(List.DoesSelectionExist("/a.txt", "\\"));

  // The first entry has the same selection string but another destination, so the search must go
  // on to index 1.
  EXPECT_EQ(List.FindSelection("/data <*.txt>", "\\"), &List.Selection(1));
  EXPECT_EQ(List.FindSelection("/a.txt", "\\data"), nullptr);
  // An empty path never exists, but the entry holding it can be found.
  EXPECT_FALSE(List.DoesSelectionExist("", "\\"));
  // Code that uses DoesSelectionExist as a guard before FindSelection will therefore pass over
  // entries without a path.
  EXPECT_EQ(List.FindSelection("", "\\"), &List.Selection(3));
}

TEST(FileSelectionList, DeleteRemovesOnlyTheFirstMatch) {
  // The twin differs only in its size, which is not part of the lookup, so the size shows which of
  // the two was removed.
  const std::string Twin = R"("FOLDER","twin","/data","*.txt","YES","\Data","NO")";
  TFileSelectionList List(Lines({FileA, FolderData, Twin}));
  // Deleting a selection that is not there changes nothing and raises no error.
  List.DeleteSelection("/data <*.txt>", "\\Elsewhere");
  EXPECT_EQ(List.SelectionCount(), 3);
  List.DeleteSelection("/data <*.txt>", "\\Data");
  ASSERT_EQ(List.SelectionCount(), 2);
  EXPECT_EQ(List.Selection(0).Path(), "/a.txt");
  EXPECT_EQ(List.Selection(1).Size(), "twin");
  List.DeleteSelection("/a.txt", "\\");
  List.DeleteSelection("/data <*.txt>", "\\Data");
  EXPECT_EQ(List.SelectionCount(), 0);
}

TEST(FileSelectionList, CloneIsAnIndependentCopyThroughTheLine) {
  TFileSelectionList List(Lines({FolderData, R"("FILE","","/f","*.x","NO","\","NO")"}));
  // Copying goes through the written line, so the pattern rule applies on the way: the empty
  // folder pattern arrives as "*.*".
  List.Selection(0).SetRegExprPattern("");  // the copy gets "*.*"
  std::unique_ptr<TFileSelectionList> Copy = List.Clone();
  ASSERT_EQ(Copy->SelectionCount(), 2);
  EXPECT_NE(&Copy->Selection(0), &List.Selection(0));
  EXPECT_EQ(Copy->Selection(0).AsString(), R"("FOLDER","","/data","*.*","YES","\Data","NO")");
  // The file's "*.x" was dropped when its line was written, so the switch to a folder finds only
  // the default.
  Copy->Selection(1).SetIsFolder(true);  // the copied file entry has no pattern left
  EXPECT_EQ(Copy->Selection(1).RegExprPattern(), "*.*");
  Copy->Selection(0).SetPath("/changed");
  EXPECT_EQ(List.Selection(0).Path(), "/data");
}

// ------------------------------------------------------------------ files

struct TLoadCase {
  const char* Name;
  std::string Bytes;
};

// Two lines, "/Bücher" in the first, in each encoding a file may come in.
const std::string Utf8Body = "\"FOLDER\",\"\",\"/B\xC3\xBC" "cher\",\"*.txt\",\"NO\",\"\\\",\"NO\"\r\n" + FileA;

// Encodes text as UTF-16 bytes without a mark, which the callers put in front. The letter ü,
// U+00FC, becomes FC 00 in little-endian order and 00 FC in big-endian order.
std::string Utf16(const std::string& Utf8, bool BigEndian) {
  std::string R;
  for (char16_t C : Utf8ToUtf16(Utf8)) {
    const char Hi = static_cast<char>(C >> 8), Lo = static_cast<char>(C & 0xFF);
    R += BigEndian ? Hi : Lo;
    R += BigEndian ? Lo : Hi;
  }
  return R;
}

// Without a mark the bytes themselves must decide: C3 BC is valid UTF-8 for ü, while a lone FC is
// not and is read as Windows-1252. The cases also mix CR LF with LF, and a last line with and
// without a line end; each must give two entries.
const std::vector<TLoadCase> LoadCases = {
    {"Utf8Bom", "\xEF\xBB\xBF" + Utf8Body},
    {"Utf16LEBom", "\xFF\xFE" + Utf16(Utf8Body, false)},
    {"Utf16BEBom", "\xFE\xFF" + Utf16(Utf8Body, true)},
    {"Utf8NoBom", Utf8Body},
    {"Windows1252NoBom", "\"FOLDER\",\"\",\"/B\xFC" "cher\",\"*.txt\",\"NO\",\"\\\",\"NO\"\n" + FileA + "\n"},
};

class LoadFile : public ::testing::TestWithParam<TLoadCase> {};

TEST_P(LoadFile, DecodesByByteOrderMark) {
  TTempDir Dir;
  TFileSelectionList List(Dir.WriteFile("list.txt", GetParam().Bytes));
  ASSERT_EQ(List.SelectionCount(), 2);
  // The literal is split because "c" and "e" are hex digits and would otherwise be taken into the
  // \xBC escape.
  EXPECT_EQ(List.Selection(0).Path(), "/B\xC3\xBC" "cher");
  EXPECT_EQ(List.Selection(1).AsString(), FileA);
}

INSTANTIATE_TEST_SUITE_P(FileSelectionList, LoadFile, ::testing::ValuesIn(LoadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FileSelectionList, LoadFailures) {
  TTempDir Dir;
  // A file that cannot be opened raises EInOutError, unlike a bad line, which gives the parse
  // message.
  EXPECT_THROW(TFileSelectionList List(Dir / "missing.txt"), EInOutError);
  const std::string Bad = Dir.WriteFile("bad.txt", FileA + "\r\n\"FILE\",\"\"\r\n");
  try {
    TFileSelectionList List(Bad);
    FAIL();
  } catch (const Exception& E) {
    // The quoted line comes without its CR LF, as the line ends are removed before parsing.
    EXPECT_EQ(E.Message(), R"(Invalid data, expecting 7 strings: ""FILE",""")");
  }
}

TEST(FileSelectionList, SavesUtf16LEWithBomAndCrLfThenLoadsBack) {
  TTempDir Dir;
  // The empty folder pattern is saved as "*.*", so the expected text further down is taken from
  // SaveSelections and not from these literals.
  const std::string Books = "\"FOLDER\",\"\",\"/B\xC3\xBC" "cher\",\"\",\"NO\",\"\\\",\"YES\"";
  TFileSelectionList List(Lines({FolderData, Books, FileA}));
  List.AddSelection("");
  const std::string File = Dir / "saved.txt";
  List.SaveSelectionsToFile(File);

  const std::string Bytes = Dir.ReadFile("saved.txt");
  // The mark takes two bytes and the last CR LF four. Stopping here on a shorter file keeps the
  // substr below from starting before the beginning.
  ASSERT_GE(Bytes.size(), 6u);
  EXPECT_EQ(Bytes.substr(0, 2), "\xFF\xFE");
  // The explicit length is needed because the bytes contain zeros, at which a plain literal would
  // end.
  EXPECT_EQ(Bytes.substr(Bytes.size() - 4), std::string("\r\0\n\0", 4));
  TStringList Expected;
  List.SaveSelections(Expected);
  EXPECT_EQ(Bytes.substr(2), Utf16(Expected.Text(), false));  // every line ends in CR LF

  TFileSelectionList Back(File);
  TStringList Reread;
  Back.SaveSelections(Reread);
  EXPECT_TRUE(Reread.Equals(Expected));
}

TEST(FileSelectionList, SavesAnEmptyListAsTheMarkAlone) {
  TTempDir Dir;
  TFileSelectionList().SaveSelectionsToFile(Dir / "empty.txt");
  // No line end follows the mark, so loading the file back gives no entries and not one default
  // entry.
  EXPECT_EQ(Dir.ReadFile("empty.txt"), "\xFF\xFE");
  EXPECT_EQ(TFileSelectionList(Dir / "empty.txt").SelectionCount(), 0);
}

TEST(FileSelectionList, RefusesToSaveALineBreakAndKeepsTheOldFile) {
  TTempDir Dir;
  const std::string File = Dir.WriteFile("keep.txt", "old");
  TFileSelectionList List(Lines({FileA}));
  // Written out, this path would split its entry over two lines, and the file could not be loaded
  // again.
  List.AddSelection("").SetPath("/new\nline");
  try {
    List.SaveSelectionsToFile(File);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_THAT(E.Message(), HasSubstr("line break"));
  }
  // The refusal must come before the file is opened for writing, or the old content would already
  // be lost.
  EXPECT_EQ(Dir.ReadFile("keep.txt"), "old");
  // Saving does not create missing folders; it fails with EInOutError.
  EXPECT_THROW(TFileSelectionList(Lines({FileA})).SaveSelectionsToFile(Dir / "no/such/folder/list.txt"),
               EInOutError);
}

}  // namespace
