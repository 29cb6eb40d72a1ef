/*
 * Checks Format, which fills Delphi-style placeholders from typed arguments, by comparing whole
 * result strings. The tests go by kind of argument, then cover how arguments are picked by index
 * or "*", and end with the messages for formats that do not fit their arguments.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RtlStrings.h"

TEST(RtlFormat, Strings) {
  EXPECT_EQ(Format(" [ %s ]", std::string("app.config")), " [ app.config ]");
  EXPECT_EQ(Format("%s-%s", "a", 'b'), "a-b");
  EXPECT_EQ(Format("%10s|", "abc"), "       abc|");
  EXPECT_EQ(Format("%-10s|", "abc"), "abc       |");
  EXPECT_EQ(Format("%.2s", "abc"), "ab");
  // Precision and width count characters, not bytes: "é" is two bytes but one character, so width
  // 3 adds two blanks.
  EXPECT_EQ(Format("%.1s", "éa"), "é");
  EXPECT_EQ(Format("%3s|", "é"), "  é|");
  EXPECT_EQ(Format("100%%"), "100%");
  EXPECT_EQ(Format("no args"), "no args");
  EXPECT_EQ(Format("[%s]", static_cast<const char*>(nullptr)), "[]");
  std::string_view View = "view";
  EXPECT_EQ(Format("%S", View), "view");
}

TEST(RtlFormat, Integers) {
  EXPECT_EQ(Format("%d", 42), "42");
  EXPECT_EQ(Format("%5d|", 42), "   42|");
  EXPECT_EQ(Format("%-5d|", 42), "42   |");
  EXPECT_EQ(Format("%.3d", 7), "007");
  // For integers the precision is the least number of digits, and the sign comes on top.
  EXPECT_EQ(Format("%.5d", -12), "-00012");
  EXPECT_EQ(Format("%d", std::int64_t(1) << 40), "1099511627776");
  // A negative int is shown as its 32-bit pattern: 4294967296 - 2 = 4294967294.
  EXPECT_EQ(Format("%u", -2), "4294967294");
  EXPECT_EQ(Format("%x", 255), "FF");
  EXPECT_EQ(Format("%.4x", 255), "00FF");
  EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
  EXPECT_EQ(Format("%d", true), "1");
}

TEST(RtlFormat, IndexAndStar) {
  EXPECT_EQ(Format("%1:d %0:d", 12, 13), "13 12");
  // An index picks any argument, even one already used.
  EXPECT_EQ(Format("%d %d %d %0:d %3:d", 1, 2, 3, 4), "1 2 3 1 4");
  // "*" takes the width from the argument list, ahead of the value itself.
  EXPECT_EQ(Format("%*d|", 5, 42), "   42|");
  EXPECT_EQ(Format("%-*d|", 5, 42), "42   |");
  EXPECT_EQ(Format("%.*f", 1, 2.25), "2.3");
  EXPECT_EQ(Format("%0:s%0:s", "ab"), "abab");
  EXPECT_EQ(Format("%0:-4s|", "ab"), "ab  |");
}

TEST(RtlFormat, Floats) {
  EXPECT_EQ(Format("%f", 1.5), "1.50");
  // Halves round away from zero, where printf would give "0". 1.005 below is stored slightly under
  // that value, so it gives 1.00.
  EXPECT_EQ(Format("%.0f", 0.5), "1");
  EXPECT_EQ(Format("%.2f", 1.005), "1.00");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(Format("%.2f", -0.001), "0.00");
  EXPECT_EQ(Format("%8.2f|", 123.456), "  123.46|");
  EXPECT_EQ(Format("%.1f", 9.96), "10.0");
  // For %e the precision counts all digits, with 15 as the default, so "%.3e" gives 1.23.
  EXPECT_EQ(Format("%e", 1234.5), "1.23450000000000E+003");
  EXPECT_EQ(Format("%.3e", 1234.5), "1.23E+003");
  EXPECT_EQ(Format("%.3e", -0.000123456), "-1.23E-004");
  EXPECT_EQ(Format("%e", 0.0), "0.00000000000000E+000");
  EXPECT_EQ(Format("%g", 2.2), "2.2");
  // Two digits cannot hold the three before the point, so the result turns to exponent form.
  EXPECT_EQ(Format("%8.2g|", 123.456), "   1.2E2|");
  EXPECT_EQ(Format("%g", 1e20), "1E20");
  EXPECT_EQ(Format("%g", 0.00001), "1E-5");
  EXPECT_EQ(Format("%g", 0.0001), "0.0001");
  EXPECT_EQ(Format("%g", 100.0), "100");
  EXPECT_EQ(Format("%n", 4552.2176), "4,552.22");
  EXPECT_EQ(Format("%.0n", 1234567.0), "1,234,567");
  // Rounding comes before grouping: 999.999 becomes 1000.00 and then gets its comma.
  EXPECT_EQ(Format("%n", -999.999), "-1,000.00");
  EXPECT_EQ(Format("%m", 1234.5), "$1,234.50");
  EXPECT_EQ(Format("%m", -3.0), "-$3.00");
  EXPECT_EQ(Format("%f", 1.5f), "1.50");
}

TEST(RtlFormat, Pointer) {
  int X = 0;
  const std::string S = Format("%p", static_cast<void*>(&X));
  // Two hex digits for each byte, padded with zeros.
  EXPECT_EQ(S.size(), sizeof(void*) * 2);
  EXPECT_EQ(Format("%p", static_cast<void*>(nullptr)), std::string(sizeof(void*) * 2, '0'));
}

TEST(RtlFormat, Errors) {
  // An integer is not converted for %f, nor a number for %s. A wrong type and a missing argument
  // give different messages.
  struct Case {
    std::function<std::string()> Call;
    const char* Message;
  } Cases[] = {
      {[] { return Format("%d", "x"); }, "Format '%d' invalid or incompatible with argument"},
      {[] { return Format("%s", 1); }, "Format '%s' invalid or incompatible with argument"},
      {[] { return Format("%f", 1); }, "Format '%f' invalid or incompatible with argument"},
      {[] { return Format("%d %d", 1); }, "No argument for format '%d %d'"},
      {[] { return Format("%y", 1); }, "Format '%y' invalid or incompatible with argument"},
      {[] { return Format("abc %"); }, "Format 'abc %' invalid or incompatible with argument"},
      {[] { return Format("%5:d", 1); }, "No argument for format '%5:d'"},
  };
  for (const auto& C : Cases) {
    try {
      C.Call();
      ADD_FAILURE() << C.Message;
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  // Long formats are named by their first 31 characters.
  try {
    Format("0123456789012345678901234567890123456789 %d");
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "No argument for format '0123456789012345678901234567890'");
  }
}
