#include <gtest/gtest.h>

#include "RtlMasks.h"

TEST(RtlMasks, WindowsRules) {
  struct Case {
    const char* Name;
    const char* Mask;
    bool Match;
  } Cases[] = {
      {"a.txt", "*.txt", true},
      {"A.TXT", "*.txt", true},
      {"a.txt.bak", "*.txt", false},
      {"a.b.txt", "*.txt", true},
      {"readme", "*.*", true},
      {"a.txt", "*.*", true},
      {"readme", "*", true},
      {"readme", "*.", true},
      {"a.txt", "*.", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"file.txt", "file?.txt", true},
      {"file1.txt", "file?.txt", true},
      {"file12.txt", "file?.txt", false},
      {"abc", "abc.*", true},
      {"abc.d", "abc.*", true},
      {"abcd", "abc.*", false},
      {"x[1].txt", "x[1].txt", true},
      {"x1.txt", "x[1].txt", false},
      {"Ärger.TXT", "ä*.txt", true},
      {"a.dll", "*.exe", false},
      {".", "*", true},
      {"..", "*.*", true},
      {"a b.cs", "* *.cs", true},
      {"ab", "a*b*", true},
      {"x", "", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Match) << C.Name << " ~ " << C.Mask;
}

TEST(RtlMasks, MaskLists) {
  EXPECT_TRUE(MatchesMaskList("a.cs", "*.vb; *.cs"));
  EXPECT_TRUE(MatchesMaskList("a.vb", "*.vb;*.cs"));
  EXPECT_FALSE(MatchesMaskList("a.dll", "*.vb;*.cs"));
  EXPECT_FALSE(MatchesMaskList("a.dll", ""));
  EXPECT_TRUE(TMask("*.DLL").Matches("x.dll"));
}
