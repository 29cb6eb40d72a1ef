/*
 * Pins down how TStringList reads and writes delimited text, splits lines, sorts, looks up names,
 * owns objects, raises change events and goes through files. Most expectations compare the whole
 * content through Items, so that order and empty strings count as well as the values. Several
 * tests reuse one list across steps, and there the settings and items left by earlier steps decide
 * what later lines expect. Only the file test touches the disk, in a TTempDir.
 */
#include <gtest/gtest.h>

#include "RtlFiles.h"
#include "RtlStringList.h"
#include "RtlTestTempDir.h"

namespace {

// Copies the content into a plain vector, which gtest can compare and print item by item.
std::vector<std::string> Items(const TStringList& L) { return L.ToStringArray(); }

TStringList Make(std::initializer_list<std::string> Lines) { return TStringList(Lines); }

}  // namespace

// ------------------------------------------------------------ CommaText ----
TEST(RtlStringList, CommaTextWriting) {
  // An item is quoted when it holds a blank, tab, comma or double quote, and inner quotes are
  // doubled. A single empty item also needs quotes, since bare empty text reads back as no items
  // at all; two empty items are told apart by the comma alone.
  struct Case {
    std::vector<std::string> Items;
    const char* Text;
  } Cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a b"}, "\"a b\""},
      {{"a,b"}, "\"a,b\""},
      {{"a\"b"}, "\"a\"\"b\""},
      {{"a", "", "b"}, "a,,b"},
      {{"", ""}, ","},
      {{"tab\tx"}, "\"tab\tx\""},
      {{"a;b", "'q'", "ä"}, "a;b,'q',ä"},
      {{"C:\\Program Files\\x", "y"}, "\"C:\\Program Files\\x\",y"},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.AddStrings(C.Items);
    EXPECT_EQ(L.CommaText(), C.Text);
    L.SetStrictDelimiter(true);  // CommaText ignores the list's settings
    L.SetDelimiter(';');
    EXPECT_EQ(L.CommaText(), C.Text);
  }
}

TEST(RtlStringList, CommaTextReading) {
  // Blanks outside quotes separate items just as commas do, and blanks around a comma are
  // swallowed. A final comma adds an empty item ("a," gives two), but a comma followed by a blank
  // does not ("a, " gives one). An unclosed quote runs to the end of the text.
  struct Case {
    const char* Text;
    std::vector<std::string> Items;
  } Cases[] = {
      {"", {}},
      {"\"\"", {""}},
      {"a,b", {"a", "b"}},
      {"a b", {"a", "b"}},
      {" a , b ", {"a", "b"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},
      {"a,,b", {"a", "", "b"}},
      {"a, ,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,b,", {"a", "b", ""}},
      {"\"a b\",c", {"a b", "c"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"a\"b", {"a", "b"}},
      {"\"abc", {"abc"}},
      {"\"\",\"\"", {"", ""}},
      {"x\ty", {"x", "y"}},
      {"\"x\"  ,  \"y z\"", {"x", "y z"}},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetCommaText(C.Text);
    EXPECT_EQ(Items(L), C.Items) << "[" << C.Text << "]";
  }
}

TEST(RtlStringList, CommaTextRoundTrip) {
  // Covers the items that would change without quoting: leading and trailing blanks, embedded
  // delimiters and quotes, and a list holding one empty string.
  const std::vector<std::vector<std::string>> Lists = {
      {"a", "b c", "", "d\"e", "f,g", " lead", "trail "}, {""}, {"", "x"}, {"\"quoted\""}};
  for (const auto& Items : Lists) {
    TStringList L;
    L.AddStrings(Items);
    TStringList R;
    R.SetCommaText(L.CommaText());
    EXPECT_EQ(R.ToStringArray(), Items) << L.CommaText();
  }
}

TEST(RtlStringList, DelimitedTextStrict) {
  TStringList L;
  L.SetDelimiter(';');
  L.SetStrictDelimiter(true);
  // In strict mode only the delimiter separates, so blanks belong to the items. Text right after a
  // closing quote starts a new item: "x" followed by " y" gives two items.
  struct Case {
    const char* Text;
    std::vector<std::string> Items;
  } Cases[] = {
      {"a b;c", {"a b", "c"}},
      {" a ;b", {" a ", "b"}},
      {"a;;b", {"a", "", "b"}},
      {"a;", {"a", ""}},
      {"\"x;y\";z", {"x;y", "z"}},
      {"\"x\" y;z", {"x", " y", "z"}},
      {"a,b", {"a,b"}},
  };
  for (const auto& C : Cases) {
    // Each assignment replaces the previous content, so one list serves every case while keeping
    // its delimiter settings.
    L.SetDelimitedText(C.Text);
    EXPECT_EQ(Items(L), C.Items) << C.Text;
  }
  L.Clear();
  L.AddStrings(std::vector<std::string>{"a b", "c;d", "e\"f", ""});
  // Strict writing leaves "a b" unquoted because a blank no longer separates. The final empty item
  // shows only as the closing semicolon.
  EXPECT_EQ(L.DelimitedText(), "a b;\"c;d\";\"e\"\"f\";");
}

TEST(RtlStringList, DelimitedTextNotStrictCustomDelimiter) {
  TStringList L;
  L.SetDelimiter(';');
  // Without strict mode a blank still separates beside the custom delimiter, which is why writing
  // "a b" below needs quotes while "c,d" does not.
  L.SetDelimitedText("a b;c");
  EXPECT_EQ(Items(L), (std::vector<std::string>{"a", "b", "c"}));
  L.Clear();
  L.AddStrings(std::vector<std::string>{"a b", "c,d"});
  EXPECT_EQ(L.DelimitedText(), "\"a b\";c,d");
}

TEST(RtlStringList, CustomQuoteChar) {
  TStringList L;
  L.SetDelimiter('|');
  L.SetQuoteChar('\'');
  L.AddStrings(std::vector<std::string>{"a b", "it's", "x|y", "q\"q"});
  // Only the chosen quote character is doubled and forces quoting; the double quote in the last
  // item passes through bare.
  EXPECT_EQ(L.DelimitedText(), "'a b'|'it''s'|'x|y'|q\"q");
  TStringList R;
  R.SetDelimiter('|');
  R.SetQuoteChar('\'');
  R.SetDelimitedText(L.DelimitedText());
  EXPECT_EQ(Items(R), Items(L));
  // The double quote is an ordinary character here.
  R.SetDelimitedText("\"a|b\"");
  EXPECT_EQ(Items(R), (std::vector<std::string>{"\"a", "b\""}));
}

// ----------------------------------------------------------------- Text ----
TEST(RtlStringList, TextJoinAndSplit) {
  TStringList L = Make({"a", "b"});
  EXPECT_EQ(L.Text(), "a\r\nb\r\n");
  EXPECT_EQ(TStringList().Text(), "");
  EXPECT_EQ(Make({""}).Text(), "\r\n");
  // CR LF, LF and CR each end a line. A break at the very end adds no extra item, so "a\r\nb\r\n"
  // gives two, whereas LF followed by CR counts as two breaks and leaves an empty item.
  struct Case {
    const char* Text;
    std::vector<std::string> Items;
  } Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
  };
  for (const auto& C : Cases) {
    L.SetText(C.Text);
    EXPECT_EQ(Items(L), C.Items);
  }
  // Once the line break is set to LF, only LF splits, and the CR of a CR LF pair stays in the item
  // as "b\r".
  L.SetLineBreak("\n");
  L.SetText("a\nb\r\nc");
  EXPECT_EQ(Items(L), (std::vector<std::string>{"a", "b\r", "c"}));
  EXPECT_EQ(L.Text(), "a\nb\r\nc\n");
  // Affects only the break after the last item; those between items remain.
  L.SetTrailingLineBreak(false);
  EXPECT_EQ(L.Text(), "a\nb\r\nc");
}

// --------------------------------------------------------------- sorting ----
TEST(RtlStringList, SortedIgnoresDuplicatesIgnoringCase) {
  TStringList L;
  L.SetSorted(true);
  EXPECT_EQ(L.Duplicates(), dupIgnore);
  EXPECT_EQ(L.Add("zebra"), 0);
  EXPECT_EQ(L.Add("apple"), 0);
  EXPECT_EQ(L.Add("Zebra"), 1);  // already there: its index
  EXPECT_EQ(L.Add("mango"), 1);
  EXPECT_EQ(Items(L), (std::vector<std::string>{"apple", "mango", "zebra"}));
  int Index = -1;
  EXPECT_TRUE(L.Find("MANGO", Index));
  EXPECT_EQ(Index, 1);
  // A failed search still sets Index to the place where the string would be inserted: "banana"
  // belongs between "apple" at 0 and "mango" at 1.
  EXPECT_FALSE(L.Find("banana", Index));
  EXPECT_EQ(Index, 1);
  EXPECT_EQ(L.IndexOf("ZEBRA"), 2);
  EXPECT_EQ(L.IndexOf("kiwi"), -1);
}

TEST(RtlStringList, SortedErrors) {
  TStringList L;
  L.SetSorted(true);
  L.SetDuplicates(dupError);
  L.Add("a");
  try {
    // Differs only in case from the stored "a", which makes it a duplicate because the list is not
    // case-sensitive by default.
    L.Add("A");
    FAIL();
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.Message(), "String list does not allow duplicates");
  }
  try {
    L.Insert(0, "b");
    FAIL();
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.Message(), "Operation not allowed on sorted list");
  }
  // Overwriting an item could break the order, so it is refused on a sorted list just like Insert.
  EXPECT_THROW(L.Put(0, "c"), EStringListError);
  try {
    (void)L[5];
    FAIL();
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (5)");
  }
  EXPECT_THROW(L.Delete(-1), EStringListError);
}

TEST(RtlStringList, SortedAcceptAndCaseSensitive) {
  TStringList L;
  // Set before sorting and adding so that the repeated "b" is kept.
  L.SetDuplicates(dupAccept);
  L.AddStrings(std::vector<std::string>{"b", "B", "a", "A", "b"});
  L.SetCaseSensitive(true);
  L.SetSorted(true);
  // The order is linguistic rather than by byte value: a lowercase letter comes directly before
  // its capital, and both come before the next letter.
  EXPECT_EQ(Items(L), (std::vector<std::string>{"a", "A", "b", "b", "B"}));
  EXPECT_EQ(L.IndexOf("B"), 4);
  L.SetCaseSensitive(false);  // re-sorts, still five items
  EXPECT_EQ(L.Count(), 5);
  // Ignoring case, "a" and "A" are equal and may take either order, so index 0 or 1 is accepted;
  // both give 0 when halved.
  EXPECT_EQ(L.IndexOf("a") / 2, 0);
}

TEST(RtlStringList, UnsortedIndexOfAndCustomSort) {
  TStringList L = Make({"One", "two", "Three"});
  EXPECT_EQ(L.IndexOf("ONE"), 0);
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("ONE"), -1);
  // The comparison gets item indexes, not strings. "One" and "two" tie at length 3, so only the
  // place of "Three" is checked afterwards.
  L.CustomSort([](TStringList& List, int A, int B) {
    return static_cast<int>(List[A].size()) - static_cast<int>(List[B].size());
  });
  EXPECT_EQ(L[2], "Three");
  L.Sort();
  EXPECT_EQ(Items(L), (std::vector<std::string>{"One", "Three", "two"}));
  // Sort orders the items once and does not switch the list to staying sorted.
  EXPECT_FALSE(L.Sorted());
}

// ------------------------------------------------------- names and values ----
TEST(RtlStringList, NamesAndValues) {
  TStringList L = Make({"a=1", "B=2=3", "plain", "=empty"});
  // Names match without regard to case and end at the first separator, so the value of "B=2=3" is
  // "2=3".
  EXPECT_EQ(L.Values("b"), "2=3");
  EXPECT_EQ(L.Values("x"), "");
  EXPECT_EQ(L.Names(0), "a");
  EXPECT_EQ(L.Names(2), "");
  EXPECT_EQ(L.ValueFromIndex(2), "");
  EXPECT_EQ(L.ValueFromIndex(3), "empty");
  EXPECT_EQ(L.IndexOfName("A"), 0);
  // "plain" has no separator and therefore no name to match, while "=empty" has an empty name;
  // hence 3 and not 2.
  EXPECT_EQ(L.IndexOfName(""), 3);
  L.SetValues("c", "3");
  EXPECT_EQ(L[4], "c=3");
  L.SetValues("a", "9");
  EXPECT_EQ(L[0], "a=9");
  // Assigning an empty value deletes the entry, which takes the count from five to four and moves
  // "B=2=3" to index 0.
  L.SetValues("A", "");
  EXPECT_EQ(L.IndexOfName("a"), -1);
  EXPECT_EQ(L.Count(), 4);
  L.SetValueFromIndex(0, "x");
  EXPECT_EQ(L[0], "B=x");
  L.AddPair("k", "v");
  EXPECT_EQ(L.Values("k"), "v");
  L.SetNameValueSeparator(':');
  L.Add("n:v");
  EXPECT_EQ(L.Values("n"), "v");
  // The separator is applied at lookup time, so "k=v", stored earlier, has no name once the
  // separator is a colon.
  EXPECT_EQ(L.Values("k"), "");
}

// ----------------------------------------------------------- item editing ----
TEST(RtlStringList, InsertDeleteMoveExchange) {
  TStringList L = Make({"a", "b", "c"});
  L.Insert(1, "x");
  EXPECT_EQ(Items(L), (std::vector<std::string>{"a", "x", "b", "c"}));
  // An index equal to the count appends. The list then holds five items, so 6 is out of range.
  L.Insert(4, "end");
  EXPECT_THROW(L.Insert(6, "bad"), EStringListError);
  L.Delete(0);
  // The target index applies after removal: "x", "b", "c", "end" becomes "b", "c", "x", "end".
  L.Move(0, 2);
  EXPECT_EQ(Items(L), (std::vector<std::string>{"b", "c", "x", "end"}));
  L.Exchange(0, 3);
  EXPECT_EQ(Items(L), (std::vector<std::string>{"end", "c", "x", "b"}));
  L.Put(1, "C");
  EXPECT_EQ(L.Strings(1), "C");
  std::string Joined;
  for (const auto& S : L) Joined += S;
  EXPECT_EQ(Joined, "endCxb");
  L.Clear();
  EXPECT_TRUE(L.Empty());
}

namespace {
// Counts destructions in a variable of the test, which must outlive the object because only a
// reference is held.
struct TCounted : TObject {
  explicit TCounted(int& Counter) : FCounter(Counter) {}
  ~TCounted() override { ++FCounter; }
  int& FCounter;
};
}  // namespace

TEST(RtlStringList, ObjectsOwnedOrNot) {
  int Freed = 0;
  {
    // Declared before the list and thus destroyed after it, so the list's pointer stays valid for
    // the list's whole life.
    TCounted A(Freed);
    TStringList L;
    L.AddObject("a", &A);
    EXPECT_EQ(L.Objects(0), &A);
    EXPECT_EQ(L.IndexOfObject(&A), 0);
  }
  EXPECT_EQ(Freed, 1);  // only A's own destruction
  Freed = 0;
  {
    // Passing true makes the list owner of its objects: Delete frees one at once and the list's
    // destructor frees the other.
    TStringList L(true);
    L.AddObject("a", new TCounted(Freed));
    L.AddObject("b", new TCounted(Freed));
    L.Delete(0);
    EXPECT_EQ(Freed, 1);
  }
  EXPECT_EQ(Freed, 2);
}

TEST(RtlStringList, AssignAndAddStrings) {
  TStringList Src = Make({"b", "a"});
  Src.SetDelimiter(';');
  Src.SetSorted(true);
  TStringList Dst;
  Dst.Add("old");
  // Replaces the old item and also takes over settings such as the sorted flag and delimiter.
  Dst.Assign(Src);
  EXPECT_EQ(Items(Dst), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Dst.Sorted());
  EXPECT_EQ(Dst.Delimiter(), ';');
  TStringList More = Make({"c"});
  More.AddStrings(Dst);
  EXPECT_EQ(Items(More), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(More.Equals(Make({"c", "a", "b"})));
  TStringList Moved = std::move(More);
  EXPECT_EQ(Moved.Count(), 3);
}

TEST(RtlStringList, ChangeEvents) {
  TStringList L;
  int Changes = 0;
  int Changings = 0;
  L.OnChange = [&] { ++Changes; };
  L.OnChanging = [&] { ++Changings; };
  L.Add("a");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Changings, 1);
  // Three edits between BeginUpdate and EndUpdate are reported as one change, raised by EndUpdate.
  // The bulk setters below likewise report once, however many items they replace.
  L.BeginUpdate();
  L.Add("b");
  L.Add("c");
  L.Delete(0);
  EXPECT_EQ(Changes, 1);
  L.EndUpdate();
  EXPECT_EQ(Changes, 2);
  L.SetCommaText("x,y,z");
  EXPECT_EQ(Changes, 3);
  L.SetText("1\r\n2");
  EXPECT_EQ(Changes, 4);
}

// ----------------------------------------------------------------- files ----
TEST(RtlStringList, SaveAndLoad) {
  TTempDir Dir;
  TStringList L = Make({"één", "two"});
  L.SaveToFile(Dir / "plain.txt");
  EXPECT_EQ(ReadFileBytes(Dir / "plain.txt"), "één\r\ntwo\r\n");
  L.SaveToFile(Dir / "bom.txt", TTextEncoding::Utf8, true);
  EXPECT_EQ(ReadFileBytes(Dir / "bom.txt"), "\xEF\xBB\xBF" "één\r\ntwo\r\n");
  L.SaveToFile(Dir / "utf16.txt", TTextEncoding::Utf16LE);
  TStringList R;
  R.LoadFromFile(Dir / "utf16.txt");
  EXPECT_EQ(R.Encoding(), TTextEncoding::Utf16LE);
  EXPECT_TRUE(R.Equals(L));
  R.LoadFromFile(Dir / "bom.txt");
  EXPECT_TRUE(R.Equals(L));
  // The byte E9 before a line feed is not valid UTF-8, so loading falls back to Windows-1252,
  // where it is "é".
  WriteFileAtomic(Dir / "ansi.txt", "caf\xE9\nx");
  R.LoadFromFile(Dir / "ansi.txt");
  EXPECT_EQ(R.Encoding(), TTextEncoding::Windows1252);
  EXPECT_EQ(Items(R), (std::vector<std::string>{"café", "x"}));
  EXPECT_THROW(R.LoadFromFile(Dir / "missing.txt"), EFOpenError);
  try {
    R.LoadFromFile(Dir / "missing.txt");
  } catch (const EInOutError& E) {
    EXPECT_NE(E.Message().find("missing.txt"), std::string::npos);
  }
}
