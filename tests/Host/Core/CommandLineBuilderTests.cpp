/*
 * Checks how switches and values become one command line, and how such a line splits back into
 * arguments by the Windows rules. Tables pin exact texts, while the larger tests go round: the
 * builder quotes a value and SplitCommandLine must return exactly that value, with its neighbours
 * intact. The builder gives out two texts for the same arguments, one with secrets for the process
 * and one with asterisks for display. Separators set on a builder hold for later arguments until
 * changed.
 */
#include "KMCommandLineBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TArgs = std::vector<std::string>;

// The case names below speak of modes 0, 2 and 4, which stand for Verbatim, WhenNeeded and Always
// in that order.
constexpr TQuoteMode Verbatim = TQuoteMode::Verbatim;
constexpr TQuoteMode Always = TQuoteMode::Always;
constexpr TQuoteMode WhenNeeded = TQuoteMode::WhenNeeded;

// One call on the builder. The defaults let a table row name just a switch and a value.
struct TAdd {
  std::string Switch;
  std::string Value;
  TQuoteMode Mode = TQuoteMode::WhenNeeded;
  bool Secret = false;
  // When set, the switch separator is changed before this argument.
  const char* SwitchSeparator = nullptr;
};

// One builder run with its two expected texts. Shown defaults to "=" rather than to an empty
// string, so that a row without secrets need not repeat its text.
struct TBuilderCase {
  const char* Name;
  std::vector<TAdd> Adds;
  std::string Text;         // GetSecretCommandLineText
  std::string Shown = "=";  // GetCommandLineText; "=" means the same as Text
  const char* ArgumentSeparator = nullptr;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const TBuilderCase& Case, std::ostream* Out) { *Out << Case.Name; }

class CommandLineBuilderCases : public ::testing::TestWithParam<TBuilderCase> {};

TEST_P(CommandLineBuilderCases, BuildsText) {
  const auto& Case = GetParam();
  auto Builder = NewCommandLineBuilder();
  // Null leaves the builder's own default in place, whereas an empty string is a separator in its
  // own right.
  if (Case.ArgumentSeparator) Builder->SetArgumentSeparator(Case.ArgumentSeparator);
  for (const auto& Add : Case.Adds) {
    // The change stays in force for the following rows of the same case too, so a row that needs
    // another separator must set it.
    if (Add.SwitchSeparator) Builder->SetSwitchSeparator(Add.SwitchSeparator);
    if (Add.Secret)
      Builder->AddSecretArgument(Add.Switch, Add.Value, Add.Mode);
    else
      Builder->AddArgument(Add.Switch, Add.Value, Add.Mode);
  }
  EXPECT_EQ(Builder->GetSecretCommandLineText(), Case.Text);
  EXPECT_EQ(Builder->GetCommandLineText(), Case.Shown == "=" ? Case.Text : Case.Shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CommandLineBuilderCases, ::testing::Values(
  TBuilderCase{"Mode2PlainValue", {{"/out", "a.dll"}}, "/out a.dll"},
  TBuilderCase{"Mode2ValueWithBlank", {{"/out", "my file.dll"}}, R"(/out "my file.dll")"},
  TBuilderCase{"Mode2ValueWithTab", {{"", "a\tb"}}, "\"a\tb\""},
  TBuilderCase{"Mode4PlainValue", {{"/out", "a.dll", Always}}, R"(/out "a.dll")"},
  TBuilderCase{"Mode0ValueAsItIs", {{"/out", R"("my file")", Verbatim}}, R"(/out "my file")"},
  TBuilderCase{"ColonSeparator", {{"/out", R"(C:\x y)", WhenNeeded, false, ":"}}, R"(/out:"C:\x y")"},
  TBuilderCase{"EmptySeparator", {{"-out:", "a b", WhenNeeded, false, ""}}, R"(-out:"a b")"},
  TBuilderCase{"SwitchAloneEachMode", {{"/f", "", Verbatim}, {"/g", "", WhenNeeded}, {"/h", "", Always}}, "/f /g /h"},
  TBuilderCase{"ValueAlone", {{"", "ab"}, {"", "a b"}, {"", "ab", Always}}, R"(ab "a b" "ab")"},
  TBuilderCase{"BothEmptyMode2And4GiveEmptyArgument", {{"", "", WhenNeeded}, {"", "", Always}}, R"("" "")"},
  TBuilderCase{"BothEmptyMode0AddsNothing", {{"a", ""}, {"", "", Verbatim}, {"b", ""}}, "a b"},
  TBuilderCase{"BothEmptyMode0First", {{"", "", Verbatim}, {"a", ""}}, "a"},
  TBuilderCase{"QuotesThatDoNotEncloseTheValueAreItsCharacters", {{"", R"(x" /u "Victim)"}, {"", R"("a" "b")"}},
               R"("x\" /u \"Victim" "\"a\" \"b\"")"},
  TBuilderCase{"UsersOwnQuotesTakenOffMode2",
               {{"", R"("/srv/my tests.dll")"}, {"/o:", R"("a.dll")", WhenNeeded, false, ""}},
               R"("/srv/my tests.dll" /o:a.dll)"},
  TBuilderCase{"UsersOwnQuotesTakenOffMode4", {{"/p", R"("C:\keys\")", Always}}, R"(/p "C:\keys\\")"},
  TBuilderCase{"UsersOwnQuotesTakenOffSecret", {{"-Password", R"("p w")", WhenNeeded, true}}, R"(-Password "p w")",
               "-Password ********"},
  TBuilderCase{"TrailingBackslashOfAValueThatNeedsNoQuotes", {{"/k", R"(C:\keys\)", Always}}, R"(/k "C:\keys\\")"},
  TBuilderCase{"InnerQuoteEscaped", {{"", R"(say "hi")"}}, R"("say \"hi\"")"},
  TBuilderCase{"LoneQuote", {{"", "\""}}, R"("\"")"},
  TBuilderCase{"TrailingBackslashDoubledWhenQuoted", {{"/out", R"(C:\my dir\)"}}, R"(/out "C:\my dir\\")"},
  TBuilderCase{"TrailingBackslashKeptWhenUnquoted", {{"/out", R"(C:\dir\)"}}, R"(/out C:\dir\)"},
  TBuilderCase{"BackslashesBeforeQuote", {{"", R"(a\"b)", Always}}, R"("a\\\"b")"},
  TBuilderCase{"InnerBackslashesLiteral", {{"", R"(a\\b c)", Always}}, R"("a\\b c")"},
  TBuilderCase{"SwitchNeverQuoted", {{"-New Application", ""}}, "-New Application"},
  TBuilderCase{"ResponseFileSwitch", {{R"(@"/tmp/my dir/kmresp.rsp")", ""}}, R"(@"/tmp/my dir/kmresp.rsp")"},
  TBuilderCase{"SeparatorAppliesFromItsChangeOn",
               {{"/fc", "", Verbatim}, {"/base", "100", Verbatim, false, "="}, {"/debug", "", Verbatim, false, ""},
                {"/key", "k", Always, false, ":"}},
               R"(/fc /base=100 /debug /key:"k")"},
  TBuilderCase{"ArgumentSeparator", {{"a", ""}, {"", "", Verbatim}, {"b", ""}, {"", "c"}}, "a,b,c", "=", ","},
  TBuilderCase{"SecretHidden", {{"/v", "1"}, {"-Password", "p w", WhenNeeded, true}}, R"(/v 1 -Password "p w")",
               "/v 1 -Password ********"},
  TBuilderCase{"SecretWithSeparator", {{"/pw", "x", WhenNeeded, true, ":"}}, "/pw:x", "/pw:********"},
  TBuilderCase{"SecretWithoutSwitch", {{"", "s3cret", Always, true}}, R"("s3cret")", "********"}
));
// clang-format on

TEST(CommandLineBuilder, EmptyUntilSomethingVisibleIsAddedAndAfterClear) {
  auto Builder = NewCommandLineBuilder();
  EXPECT_TRUE(Builder->IsEmpty());
  // In Verbatim mode an empty switch with an empty value leaves no trace; the other modes would
  // add an empty argument, written as two quotes.
  Builder->AddArgument("", "", TQuoteMode::Verbatim);
  EXPECT_TRUE(Builder->IsEmpty());
  Builder->SetSwitchSeparator(":");
  Builder->AddArgument("/a", "1");
  EXPECT_FALSE(Builder->IsEmpty());
  Builder->Clear();
  EXPECT_TRUE(Builder->IsEmpty());
  EXPECT_EQ(Builder->GetCommandLineText(), "");
  Builder->AddArgument("/b", "2");
  EXPECT_EQ(Builder->GetCommandLineText(), "/b:2");  // separators survive Clear
}

TEST(CommandLineBuilder, UnknownQuotingModeIsRefused) {
  auto Builder = NewCommandLineBuilder();
  EXPECT_THROW(Builder->AddArgument("/a", "b", static_cast<TQuoteMode>(3)), ECommandLineError);
  // The mode is checked even with an empty value, where no quoting would take place.
  EXPECT_THROW(Builder->AddSecretArgument("/a", "", static_cast<TQuoteMode>(1)), ECommandLineError);
  // A refused call must leave nothing behind, so that the caller can go on with the same builder.
  EXPECT_TRUE(Builder->IsEmpty());
}

// Every string over a small alphabet of the characters that matter, up to
// six long: the builder's text splits back into exactly the value, or what
// lies between the quotes of a value enclosed in one pair.
TEST(CommandLineBuilder, QuotedValuesSplitBackExactly) {
  // A plain letter, the two separators, the quote and the backslash: the characters that the
  // splitting rules treat differently.
  const std::string Alphabet = std::string("a \t\"\\");
  std::vector<std::string> Values = {""};
  // Each pass extends only the strings of the previous length, found between Begin and End.
  // Lengths 0 to 6 give 1 + 5 + 25 + 125 + 625 + 3125 + 15625 = 19531 values.
  for (size_t Begin = 0, Length = 1; Length <= 6; ++Length) {
    // Fixed before the loop, because Values grows inside it; indexes stay valid when the vector
    // reallocates, iterators would not.
    const size_t End = Values.size();
    for (size_t I = Begin; I < End; ++I)
      for (char C : Alphabet) Values.push_back(Values[I] + C);
    Begin = End;
  }
  for (std::string Extra :
       {R"(C:\Program Files\)", R"(C:\a b\\)", "x\ny", R"(\\server\share\)", "\xC3\xA9t\xC3\xA9 \"\""})
    Values.push_back(Extra);

  size_t Checked = 0;
  for (const auto& Value : Values) {
    for (TQuoteMode Mode : {TQuoteMode::WhenNeeded, TQuoteMode::Always}) {
      // The builder takes off one pair of quotes that encloses the whole value, so the expected
      // argument is the value without them, not the value as typed.
      const std::string Given = UnquoteArgument(Value);
      auto Alone = NewCommandLineBuilder();
      Alone->AddArgument("", Value, Mode);
      // Stops at the first failure, since one mistake in quoting could otherwise report thousands
      // of values.
      ASSERT_EQ(SplitCommandLine(Alone->GetCommandLineText()), TArgs{Given})
          << "[" << Value << "] mode " << static_cast<int>(Mode);

      // The same value between two neighbours: a quote left open would swallow "last", and a wrong
      // escape would cut the value in two.
      auto Joined = NewCommandLineBuilder();
      Joined->SetSwitchSeparator(":");
      Joined->AddArgument("/first", "");
      Joined->AddArgument("/x", Value, Mode);
      Joined->AddArgument("last", "");
      // With nothing left to add, the switch stands alone and its separator is left out too.
      const TArgs Expected = {"/first", Given.empty() ? "/x" : "/x:" + Given, "last"};
      ASSERT_EQ(SplitCommandLine(Joined->GetCommandLineText()), Expected)
          << "[" << Value << "] mode " << static_cast<int>(Mode);
      ++Checked;
    }
  }
  // 19531 generated values and 5 extra ones in two modes make 39072 checks. The bound catches a
  // generator that silently stops producing.
  EXPECT_GT(Checked, 20000u);
}

// A switch followed directly by its value: only the value is quoted, or the
// whole argument when the switch itself needs quotes.
TEST(CommandLineBuilder, SwitchValueIsOneArgumentWhateverTheSeparator) {
  auto Builder = NewCommandLineBuilder();
  // A blank here would split switch and value in AddArgument; AddSwitchValue must not use it.
  Builder->SetSwitchSeparator(" ");
  Builder->AddSwitchValue("/out:", R"(C:\my dir\)");
  // Each inner quote gets a backslash, so the blanks around /evil stay within the one quoted
  // value.
  Builder->AddSwitchValue("/p=", "Name=x\" /evil \"y");
  // The switch itself holds a blank, so the opening quote moves in front of /p and encloses switch
  // and value together.
  Builder->AddSwitchValue("/p=my name=", "v", TQuoteMode::Always);
  Builder->AddSwitchValue("/nologo", "");
  // Only the value is masked in the displayed text; the switch stays readable.
  Builder->AddSecretSwitchValue("-Password:", "p\"w d");
  EXPECT_EQ(Builder->GetSecretCommandLineText(),
            R"(/out:"C:\my dir\\" /p="Name=x\" /evil \"y" "/p=my name=v" /nologo -Password:"p\"w d")");
  EXPECT_EQ(Builder->GetCommandLineText(),
            R"(/out:"C:\my dir\\" /p="Name=x\" /evil \"y" "/p=my name=v" /nologo -Password:********)");
  EXPECT_EQ(SplitCommandLine(Builder->GetSecretCommandLineText()),
            (TArgs{R"(/out:C:\my dir\)", "/p=Name=x\" /evil \"y", "/p=my name=v", "/nologo", "-Password:p\"w d"}));
}

// The caller's switch text goes in as it is; a verbatim value that would not
// be exactly one argument is refused, whatever the separator.
TEST(CommandLineBuilder, VerbatimValueThatWouldSplitIsRefused) {
  auto Builder = NewCommandLineBuilder();
  // Splits into two arguments on purpose: switch text is not quoted or checked the way values are.
  Builder->AddArgument("-New Application", "");
  Builder->AddArgument("/queue", "3", TQuoteMode::Verbatim);
  // Accepted because the blank lies within the value's own quotes, so the value is still one
  // argument.
  Builder->AddArgument("/logger:", R"(L,"C:\a b.dll")", TQuoteMode::Verbatim);
  EXPECT_EQ(SplitCommandLine(Builder->GetCommandLineText()),
            (TArgs{"-New", "Application", "/queue", "3", "/logger:", R"(L,C:\a b.dll)"}));
  // Each value has a blank or tab outside quotes or leaves a quote open. The last one would be a
  // single argument by itself, but its open quote would run on into whatever follows.
  for (const char* Value : {"my file", R"("x" /evil "y")", "a\t/b", R"(x"" "y)", R"(open" quote)"}) {
    EXPECT_THROW(Builder->AddArgument("/out", Value, TQuoteMode::Verbatim), ECommandLineError) << Value;
    EXPECT_THROW(Builder->AddSwitchValue("/out:", Value, TQuoteMode::Verbatim), ECommandLineError) << Value;
    EXPECT_THROW(Builder->AddArgument("", Value, TQuoteMode::Verbatim), ECommandLineError) << Value;
  }
  Builder->SetSwitchSeparator(":");
  EXPECT_THROW(Builder->AddArgument("/arg", "p=a b", TQuoteMode::Verbatim), ECommandLineError);
  // The same value in its own quotes passes, and the quotes are gone after splitting.
  Builder->AddArgument("/arg", R"("p=a b")", TQuoteMode::Verbatim);
  EXPECT_EQ(SplitCommandLine(Builder->GetCommandLineText()).back(), "/arg:p=a b");
}

TEST(CommandLineBuilder, OptionLinesSplitEachOnItsOwn) {
  // Each line is split separately, so empty lines add no argument and blanks around a line do not
  // count.
  EXPECT_EQ(SplitCommandLineLines("/nologo\r\n/title:\"KM title\"\r\n\r\n  m.netmodule \r\n"),
            (TArgs{"/nologo", "/title:KM title", "m.netmodule"}));
  // A quote left open ends with its line; LF and CR alone end lines too.
  EXPECT_EQ(SplitCommandLineLines("/a:\"x y\n/b\r/c \"\""), (TArgs{"/a:x y", "/b", "/c", ""}));
  EXPECT_EQ(SplitCommandLineLines(""), TArgs{});
}

// Lines as typed where each reads the same on its own; a line that leaves a
// quote open is rebuilt, so that it cannot swallow the next one.
TEST(CommandLineBuilder, OptionLinesGoAsTypedUnlessAQuoteIsLeftOpen) {
  // Line is the expected text and Args what it must split into. The row "lines" keeps /title:"KM
  // title" as typed, while /a:"x y, with its open quote, is rebuilt as "/a:x y" with the quote
  // moved to the front.
  const struct {
    const char* Name;
    std::string Text;
    std::string Line;
    TArgs Args;
  } Cases[] = {
      {"typed", "/out:\"/opt/my dir/x.dll\" /keyfile:k.snk m.netmodule",
       "/out:\"/opt/my dir/x.dll\" /keyfile:k.snk m.netmodule",
       {"/out:/opt/my dir/x.dll", "/keyfile:k.snk", "m.netmodule"}},
      {"lines", "/nologo\r\n  /title:\"KM title\"  \r\n\r\nm.netmodule\n/x\r/y",
       "/nologo /title:\"KM title\" m.netmodule /x /y", {"/nologo", "/title:KM title", "m.netmodule", "/x", "/y"}},
      {"escaped quote", R"(/d:"say \"hi\"" a\\b)", R"(/d:"say \"hi\"" a\\b)", {"/d:say \"hi\"", R"(a\\b)"}},
      {"quote left open", "/a:\"x y\r\n/b", R"("/a:x y" /b)", {"/a:x y", "/b"}},
      {"blank at the end of a quote left open", "/a:\"x y \n/b", R"("/a:x y " /b)", {"/a:x y ", "/b"}},
      // An escaped quote leaves the quoted part open.
      {"backslash before the closing quote", "/out:\"C:\\dir\\\"\n/b", R"("/out:C:\dir\"" /b)",
       {"/out:C:\\dir\"", "/b"}},
      {"nothing", " \r\n\t\r\n", "", {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Builder = NewCommandLineBuilder();
    // The result tells whether any argument was added, so text of blanks and line ends alone gives
    // false.
    EXPECT_EQ(AddCommandLineLines(*Builder, C.Text), !C.Args.empty());
    EXPECT_EQ(Builder->GetCommandLineText(), C.Line);
    EXPECT_EQ(SplitCommandLine(Builder->GetCommandLineText()), C.Args);
  }
}

// Any list of arguments, added in each form the builder offers, splits back.
TEST(CommandLineBuilder, EveryFormSplitsBackIntoItsArguments) {
  const std::vector<std::string> Values = {"", "plain", "a b", "\t", "x\" /evil \"y", R"(ends with backslash\)",
                                           R"(a\" /evil \"b)", R"(\\server\)", "\"\"", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"};
  // Ten values in both positions make 100 builders, each with six arguments added in different
  // forms.
  for (const auto& A : Values) {
    for (const auto& B : Values) {
      auto Builder = NewCommandLineBuilder();
      Builder->AddArgument("", A, TQuoteMode::WhenNeeded);
      Builder->AddSwitchValue("/o:", B);
      // A is part of the switch here, so it goes in with its own quotes, whereas the same text
      // given as a value may lose a pair.
      Builder->AddSwitchValue("/p=" + A + "=", B);
      Builder->AddSecretArgument("-pw", B, TQuoteMode::Always);
      Builder->AddArgument("", B, TQuoteMode::Always);
      // A value in one pair of quotes is given without them; a switch is the caller's text.
      const std::string U = UnquoteArgument(A), V = UnquoteArgument(B);
      TArgs Expected = {U, "/o:" + V, "/p=" + A + "=" + V, "-pw", V, V};
      // Index 4 is the value after "-pw". The last V stays even when empty, because without a
      // switch Always writes it as an empty argument.
      if (V.empty()) Expected.erase(Expected.begin() + 4);  // an empty value adds the switch alone
      ASSERT_EQ(SplitCommandLine(Builder->GetSecretCommandLineText()), Expected) << "[" << A << "] [" << B << "]";
    }
  }
}

// Args is what Text must split into; an empty list means no argument at all, unlike a list with
// one empty string.
struct TSplitCase {
  const char* Name;
  std::string Text;
  TArgs Args;
};

void PrintTo(const TSplitCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SplitCommandLineCases : public ::testing::TestWithParam<TSplitCase> {};

// Backslashes matter only before a quote: in a\\\"b three of them give one backslash and a literal
// quote, while in a\\\\"b c" four give two and the quote opens a quoted part. Inside quotes a
// doubled quote is a literal one and the part stays open, so "a""b c" is the single argument a"b
// c. A line feed does not separate arguments here, which is why option lines have a splitter of
// their own.
TEST_P(SplitCommandLineCases, FollowsWindowsRules) { EXPECT_EQ(SplitCommandLine(GetParam().Text), GetParam().Args); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SplitCommandLineCases, ::testing::Values(
  TSplitCase{"Empty", "", {}},
  TSplitCase{"BlanksOnly", " \t  ", {}},
  TSplitCase{"LeadingAndTrailingBlanks", "  a   b\t ", {"a", "b"}},
  TSplitCase{"TabSeparates", "a\tb", {"a", "b"}},
  TSplitCase{"NewlineDoesNotSeparate", "a\nb", {"a\nb"}},
  TSplitCase{"QuotedBlankAndTab", "\"a b\" \"c\td\"", {"a b", "c\td"}},
  TSplitCase{"QuotesInsideWord", R"(a"b c"d e)", {"ab cd", "e"}},
  TSplitCase{"BackslashesWithoutQuoteLiteral", R"(a\\b\c\)", {R"(a\\b\c\)"}},
  TSplitCase{"EvenBackslashesThenQuote", R"(a\\\\"b c")", {R"(a\\b c)"}},
  TSplitCase{"OddBackslashesThenQuote", R"(a\\\"b)", {R"(a\"b)"}},
  TSplitCase{"OneBackslashThenQuote", R"(\"a b\")", {"\"a", "b\""}},
  TSplitCase{"QuotedTrailingBackslashes", R"("a\\" b)", {R"(a\)", "b"}},
  TSplitCase{"EmptyQuotes", R"("" "" x)", {"", "", "x"}},
  TSplitCase{"DoubledQuoteInsideQuotedPartIsLiteral", R"("a""b c")", {"a\"b c"}},
  TSplitCase{"DoubledQuotesKeepTheQuotedPartOpen", R"("x"" /evil ""y" z)", {"x\" /evil \"y", "z"}},
  TSplitCase{"DoubledQuoteOutsideQuotedPartIsEmpty", R"(a""b "")", {"ab", ""}},
  TSplitCase{"QuoteAfterEvenBackslashesInsideQuotedPart", R"("a\\"" b")", {"a\\\" b"}},
  TSplitCase{"TripledQuotes", R"("""a""" b)", {"\"a\"", "b"}},
  TSplitCase{"UnterminatedQuote", R"(x "a b)", {"x", "a b"}},
  TSplitCase{"QuotedPartJoinsNeighbours", R"(/out:"C:\my dir\\")", {R"(/out:C:\my dir\)"}}
));
// clang-format on

}  // namespace
