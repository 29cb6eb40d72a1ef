/*
 * Pins down the string helpers: case and comparison, number conversion, one-based searching,
 * quoting, UTF-16 conversion and token splitting. Each test is independent and works on literals,
 * so a failure points at a single rule. Many cases come in pairs that differ in one detail, such
 * as ASCII against accented letters or a leading against a trailing blank, and the difference
 * marks the boundary of the rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "RtlStrings.h"

TEST(RtlStrings, CaseAndCompare) {
  // UpperCase changes ASCII letters only and leaves "é" alone; the Ansi versions also map
  // accented, Greek and Cyrillic letters.
  EXPECT_EQ(UpperCase("abcÄé"), "ABCÄé");
  EXPECT_EQ(AnsiUpperCase("abcäéœ"), "ABCÄÉŒ");
  EXPECT_EQ(AnsiLowerCase("ÄÉÖ ЖΣ"), "äéö жσ");
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("Hello", "Hell"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  // CompareStr goes by character code, where "A" (65) precedes "a" (97). AnsiCompareStr below uses
  // linguistic order: "a", "A", "b".
  EXPECT_LT(CompareStr("ABC", "abc"), 0);
  EXPECT_LT(AnsiCompareStr("a", "A"), 0);
  EXPECT_LT(AnsiCompareStr("A", "b"), 0);
  EXPECT_EQ(AnsiCompareText("Straße", "STRASSE") != 0, true);
  EXPECT_EQ(AnsiCompareText("éa", "ÉA"), 0);
}

TEST(RtlStrings, Trim) {
  EXPECT_EQ(Trim("  \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  // Control characters are trimmed along with blanks.
  EXPECT_EQ(TrimRight("  a \x01"), "  a");
  EXPECT_EQ(Trim(""), "");
}

TEST(RtlStrings, StrToInt) {
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_EQ(StrToInt("-42"), -42);
  EXPECT_EQ(StrToInt("+7"), 7);
  EXPECT_EQ(StrToInt(" 12"), 12);
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_EQ(StrToInt("0x10"), 16);
  // Hexadecimal input may fill all 32 bits and wraps to a negative value, while the decimal
  // 2147483648 below is rejected as too large.
  EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
  // Written as a subtraction because 2147483648 alone does not fit an int literal.
  EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  for (const char* Bad : {"", "12 ", "abc", "1.5", "2147483648", "-", "$"}) {
    EXPECT_THROW(StrToInt(Bad), EConvertError) << Bad;
  }
  try {
    StrToInt("12 ");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'12 ' is not a valid integer value");
  }
  EXPECT_EQ(StrToIntDef("x", 5), 5);
  int V = 0;
  EXPECT_TRUE(TryStrToInt("17", V));
  EXPECT_EQ(V, 17);
  EXPECT_FALSE(TryStrToInt("17x", V));
}

TEST(RtlStrings, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(255, 1), "FF");
  // The digit count is a minimum, so a negative number shows the full width of its type: 8 digits
  // for 32 bits, 16 for 64.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(static_cast<std::int64_t>(-1), 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(static_cast<unsigned char>(10), 0), "A");
  // Without a digit count the width follows the argument type, 8 digits for int and 4 for a 16-bit
  // value.
  EXPECT_EQ(IntToHex(255), "000000FF");
  EXPECT_EQ(IntToHex(static_cast<std::uint16_t>(0xAB)), "00AB");
}

TEST(RtlStrings, FloatToStr) {
  // Plain notation holds for 1e14 and 0.0001; the exponent form takes over at 1e15 and 0.00001.
  struct Case {
    double V;
    const char* S;
  } Cases[] = {
      {0, "0"},         {1.5, "1.5"},         {-2.5, "-2.5"},     {100, "100"},
      {0.1, "0.1"},     {1e14, "100000000000000"}, {1e15, "1E15"}, {0.0001, "0.0001"},
      {0.00001, "1E-5"}, {1.5e-10, "1.5E-10"}, {1.0 / 3, "0.3333333333333333"}, {123456.789, "123456.789"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FloatToStr(C.V), C.S);
}

TEST(RtlStrings, FloatRoundTripIsExact) {
  // The fixed seed yields the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 Rng(1234);
  std::uniform_real_distribution<double> Dist(-100000, 100000);
  for (int I = 0; I < 2000; ++I) {
    const double V = Dist(Rng);
    EXPECT_EQ(StrToFloat(FloatToStr(V)), V);
  }
  // Includes the extremes of double: 5e-324 is the smallest positive value and
  // 1.7976931348623157e308 the largest finite one.
  for (double V : {1e-300, 5e-324, 1.7976931348623157e308, 45000.123456789012}) EXPECT_EQ(StrToFloat(FloatToStr(V)), V);
}

TEST(RtlStrings, StrToFloat) {
  EXPECT_EQ(StrToFloat("1.5"), 1.5);
  // Blanks are accepted at both ends here, unlike StrToInt, which rejects a trailing one.
  EXPECT_EQ(StrToFloat(" -2.5e3 "), -2500);
  EXPECT_EQ(StrToFloat(".5"), 0.5);
  EXPECT_EQ(StrToFloat("+5."), 5);
  EXPECT_EQ(StrToFloat("1E5"), 100000);
  for (const char* Bad : {"", "1,5", "abc", "1e", "1.2.3", "."}) EXPECT_THROW(StrToFloat(Bad), EConvertError) << Bad;
  try {
    StrToFloat("1,5");
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'1,5' is not a valid floating point value");
  }
}

TEST(RtlStrings, BoolConversions) {
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false, true), "False");
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_TRUE(StrToBool("-1"));
  EXPECT_THROW(StrToBool("maybe"), EConvertError);
}

TEST(RtlStrings, PosAndCopy) {
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(Pos("b", "abcb"), 2);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(PosEx("b", "abcb", 3), 4);
  EXPECT_EQ(PosEx("b", "abcb", 5), 0);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  // A start below 1 is treated as 1, with the count unchanged.
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
  EXPECT_EQ(Copy("abcdef", 3), "cdef");
  // Finds the last occurrence of either listed character; in "a/b\c" that is the backslash at
  // position 4.
  EXPECT_EQ(LastDelimiter("/\\", "a/b\\c"), 4);
}

TEST(RtlStrings, Replace) {
  // Without flags the search respects case and stops after one match, so the capital X is passed
  // over.
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", 0), "aXb-c");
  EXPECT_EQ(StringReplace("axbxc", "x", "-", 0), "a-bxc");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase), "a-b-c");
  EXPECT_EQ(StringReplace("abc", "", "-", rfReplaceAll), "abc");
  EXPECT_EQ(FastReplace("v2.0v", "v", ""), "2.0");
  EXPECT_EQ(FastReplace("V2.0v", "v", "", false), "2.0");
  // Inserted text is not searched again; otherwise replacing "a" with "aa" would never end.
  EXPECT_EQ(FastReplace("aaa", "a", "aa"), "aaaaaa");
}

TEST(RtlStrings, Quotes) {
  EXPECT_EQ(DoubleQuoteString("a b"), "\"a b\"");
  EXPECT_EQ(DoubleQuoteString("\"a b\""), "\"a b\"");
  EXPECT_EQ(DoubleQuoteString(""), "\"\"");
  // One quote character is not a quoted string, so it is wrapped like any other text and gives
  // three quotes.
  EXPECT_EQ(DoubleQuoteString("\""), "\"\"\"");
  EXPECT_EQ(StripQuotes("\"a\""), "a");
  EXPECT_EQ(StripQuotes("'a'"), "a");
  EXPECT_EQ(StripQuotes("\"a'"), "\"a'");
  EXPECT_EQ(StripQuotes("\""), "\"");
  // Only the outermost pair goes.
  EXPECT_EQ(StripQuotes("\"\"x\"\""), "\"x\"");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  EXPECT_EQ(AnsiDequotedStr("\"a\"\"b\"", '"'), "a\"b");
  EXPECT_EQ(AnsiDequotedStr("abc", '"'), "abc");
  EXPECT_EQ(AnsiDequotedStr("\"abc", '"'), "\"abc");
  const std::string Src = "\"a\"\"b\" rest";
  const char* P = Src.c_str();
  // Moves P just past the closing quote, so the caller can continue with the remaining text. P
  // points into Src, which must stay alive and unchanged.
  EXPECT_EQ(AnsiExtractQuotedStr(P, '"'), "a\"b");
  EXPECT_STREQ(P, " rest");
  EXPECT_EQ(EnsureLastCharNot("C:\\dir\\\\", '\\'), "C:\\dir");
  EXPECT_EQ(EnsureLastCharNot("abc", '\\'), "abc");
  EXPECT_EQ(EnsureLastChar("abc", '/'), "abc/");
}

TEST(RtlStrings, StrUtils) {
  EXPECT_TRUE(StartsText("AB", "abc"));
  EXPECT_FALSE(StartsText("abcd", "abc"));
  EXPECT_TRUE(EndsText(".EXE", "tool.exe"));
  EXPECT_TRUE(ContainsText("Hello World", "o w"));
  EXPECT_TRUE(StartsStr("ab", "abc"));
  EXPECT_FALSE(StartsStr("AB", "abc"));
  EXPECT_TRUE(EndsStr("bc", "abc"));
  EXPECT_TRUE(ContainsStr("abc", "b"));
  EXPECT_EQ(IndexText("B", {"a", "b"}), 1);
  EXPECT_EQ(SplitString("a,,b;c", ",;"), (std::vector<std::string>{"a", "", "b", "c"}));
  EXPECT_TRUE(SplitString("", ",").empty());
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
  // The two bytes of "é" stay together; reversing byte by byte would give invalid UTF-8.
  EXPECT_EQ(ReverseString("aé"), "éa");
}

TEST(RtlStrings, Utf16) {
  // The characters take 1, 2, 3 and 4 bytes in UTF-8, and the last needs a surrogate pair in
  // UTF-16. Utf8Length counts code points, hence 4.
  const std::string S = "aé€😀";
  const std::u16string W = Utf8ToUtf16(S);
  EXPECT_EQ(W, u"aé€😀");
  EXPECT_EQ(Utf16ToUtf8(W), S);
  // Input that cannot be converted, an invalid byte or a lone surrogate, becomes the replacement
  // character U+FFFD.
  EXPECT_EQ(Utf8ToUtf16("\xFF"), u"\uFFFD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_TRUE(IsValidUtf8(S));
  EXPECT_FALSE(IsValidUtf8("a\xE9"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
  EXPECT_EQ(Utf8Length(S), 4);
}

// The reading rules of CommaText, one item at a time.
TEST(RtlStrings, TokenizeQuotedCommaList) {
  struct Case {
    const char* Text;
    std::vector<std::string> Items;
  } Cases[] = {
      {"", {}},
      {"a,b", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"\"Interop.X, Version=1\",  y", {"Interop.X, Version=1", "y"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},
      {",a", {"", "a"}},
      {"\"\"", {""}},
      {"\"a\"\"b\"", {"a\"b"}},
  };
  for (const auto& C : Cases) EXPECT_EQ(TokenizeQuotedCommaList(C.Text), C.Items) << C.Text;
  TStringTokenizer T("x;\"y;z\"", ';');
  EXPECT_TRUE(T.HasMoreTokens());
  EXPECT_EQ(T.NextToken(), "x");
  EXPECT_EQ(T.NextToken(), "y;z");
  EXPECT_FALSE(T.HasMoreTokens());
  // Reading past the end returns an empty string, which an empty item would too, so callers need
  // HasMoreTokens to tell them apart.
  EXPECT_EQ(T.NextToken(), "");
}
