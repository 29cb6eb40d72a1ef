#include "KMRegEx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RtlException.h"

namespace {

using ::testing::HasSubstr;

TEST(RegExTest, GroupsByNumberAndNameOfTheLastMatch) {
  TKMRegEx RegEx(R"((?<major>\d+)\.(\d+)(?:\.(\d+))?)");
  const std::string Text = "v 12.3 and 4.5.6";
  ASSERT_TRUE(RegEx.Match(Text));
  EXPECT_EQ(RegEx.MatchStart(), 2u);
  EXPECT_EQ(RegEx.MatchEnd(), 6u);
  EXPECT_EQ(RegEx.Group("major"), "12");
  EXPECT_EQ(RegEx.Group(2), "3");
  EXPECT_FALSE(RegEx.GroupMatched(3));  // the optional group did not take part
  EXPECT_EQ(RegEx.Group(3), "");
  EXPECT_EQ(RegEx.Group(9), "");
  EXPECT_EQ(RegEx.Group("missing"), "");

  ASSERT_TRUE(RegEx.Match(Text, 6));  // a search from an offset
  EXPECT_EQ(RegEx.Group(0), "4.5.6");
  EXPECT_TRUE(RegEx.GroupMatched(3));

  EXPECT_FALSE(RegEx.Match("no digits"));
  EXPECT_FALSE(RegEx.GroupMatched(0));
  EXPECT_EQ(RegEx.Group("major"), "");
}

TEST(RegExTest, CaseAndRecompiling) {
  TKMRegEx RegEx;
  EXPECT_FALSE(RegEx.Compiled());
  EXPECT_THROW(RegEx.Match("x"), Exception);
  RegEx.Compile("^ä+\\.TXT$", true);
  EXPECT_TRUE(RegEx.Match("ÄäÄ.txt"));
  RegEx.Compile("^ä+\\.TXT$", false);
  EXPECT_FALSE(RegEx.Match("ÄäÄ.txt"));
  // Bytes that are not UTF-8 match nothing but do not stop the search.
  RegEx.Compile("ä+\\.TXT$");
  EXPECT_TRUE(RegEx.Match("\xff\xfe" "ää.TXT"));
  EXPECT_FALSE(RegEx.Match("\xff.TXT"));
}

TEST(RegExTest, ErrorsNameThePattern) {
  try {
    TKMRegEx RegEx("a(b");
    FAIL() << "an unbalanced group compiled";
  } catch (const Exception& E) {
    EXPECT_THAT(E.Message(), HasSubstr("Invalid regular expression \"a(b\""));
    EXPECT_THAT(E.Message(), HasSubstr("at offset 3"));
  }
  // An engine limit is an error, not a failed match.
  TKMRegEx Runaway("^(a+)+$");
  try {
    Runaway.Match(std::string(40, 'a') + "!");
    FAIL() << "the match limit was not reported";
  } catch (const Exception& E) {
    EXPECT_THAT(E.Message(), HasSubstr("Regular expression \"^(a+)+$\" failed on"));
  }
}

}  // namespace
