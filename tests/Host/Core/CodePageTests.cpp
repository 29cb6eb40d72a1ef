/*
 * Checks the display names of code pages and the enumeration that hands page numbers, as text, to
 * a callback. Both go with the table from KnownCodePages, and a failed enumeration leaves its
 * reason in GetLastError.
 */
#include "KMCodePages.h"
#include "KMHostUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The number is padded to six columns so that the names line up. Numbers without a name, even 0
// and -5, come back bare.
TEST(CodePageTest, NamesAreTheWindowsDisplayNames) {
  struct TCase {
    int Id;
    const char* Name;
  } Cases[] = {{1252, "1252  (ANSI - Latin I)"},       {65001, "65001 (UTF-8)"},
               {437, "437   (OEM - United States)"},   {37, "37    (IBM EBCDIC - U.S./Canada)"},
               {932, "932   (ANSI/OEM - Japanese Shift-JIS)"}, {28605, "28605 (ISO 8859-15 Latin 9)"},
               {1200, "1200"},                          {0, "0"},
               {-5, "-5"}};
  for (const auto& C : Cases) EXPECT_EQ(TUnicodeUtils::CodePageToString(C.Id), C.Name) << C.Id;
}

// The picker's lines: number, " - ", name, in enumeration order.
TEST(CodePageTest, EnumerationFeedsThePickerInOrder) {
  std::vector<std::string> Lines;
  ASSERT_TRUE(EnumSystemCodePagesW(
      [&](const std::string& Text) {
        int Id = std::stoi(Text);
        Lines.push_back(Text + " - " + TUnicodeUtils::CodePageToString(Id));
        return true;
      },
      CP_SUPPORTED));
  ASSERT_EQ(Lines.size(), KnownCodePages().size());
  EXPECT_EQ(Lines.front(), "37 - 37    (IBM EBCDIC - U.S./Canada)");
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), "65001 - 65001 (UTF-8)"), Lines.end());
  // The strict comparison rules out duplicate numbers as well as wrong order.
  for (size_t I = 1; I < KnownCodePages().size(); ++I)
    EXPECT_LT(KnownCodePages()[I - 1].Id, KnownCodePages()[I].Id) << "table must stay sorted for lookups";
}

TEST(CodePageTest, CallbackStopsAndBadFlagsFail) {
  int Calls = 0;
  // The callback returns true for calls 1 and 2 and false for call 3. Stopping that way still
  // counts as success.
  EXPECT_TRUE(EnumSystemCodePagesW([&](const std::string&) { return ++Calls < 3; }, CP_INSTALLED));
  EXPECT_EQ(Calls, 3);
  EXPECT_FALSE(EnumSystemCodePagesW([&](const std::string&) { return true; }, 4));
  EXPECT_EQ(GetLastError(), EINVAL);
  EXPECT_EQ("Unable to retrieve code pages : " + SysErrorMessage(GetLastError()),
            "Unable to retrieve code pages : Invalid argument");
}

} // namespace
