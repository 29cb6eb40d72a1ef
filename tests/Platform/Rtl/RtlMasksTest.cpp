/*
 * Checks file-name matching by Windows wildcard rules, for single masks and for lists separated by
 * semicolons, and then bounds the time that awkward masks may take.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RtlMasks.h"

TEST(RtlMasks, WindowsRules) {
  // "*.*" also matches names without a dot, and "*." only those without an extension. "?" may
  // match nothing right before a dot, so "file?.txt" takes file.txt, but "a?c" does not take "ac".
  // Brackets are ordinary characters, and case is ignored beyond ASCII too.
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
      {"a.b", "**", true},
  };
  for (const auto& C : Cases) EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Match) << C.Name << " ~ " << C.Mask;
}

TEST(RtlMasks, MaskLists) {
  // Blanks around a semicolon do not count, and an empty list matches nothing.
  EXPECT_TRUE(MatchesMaskList("a.cs", "*.vb; *.cs"));
  EXPECT_TRUE(MatchesMaskList("a.vb", "*.vb;*.cs"));
  EXPECT_FALSE(MatchesMaskList("a.dll", "*.vb;*.cs"));
  EXPECT_FALSE(MatchesMaskList("a.dll", ""));
  EXPECT_TRUE(TMask("*.DLL").Matches("x.dll"));
}

// Masks that make a backtracking matcher try every way of splitting the name.
TEST(RtlMasks, MatchingTimeGrowsWithTheInputNotExponentially) {
  const std::string Name60(60, 'a');
  const std::string Stars5000 = std::string(5000, '*') + "b";
  struct Case {
    std::string Name;
    std::string Mask;
    bool Match;
  } Cases[] = {
      {Name60, "*a*a*a*a*a*a*a*b", false},
      {Name60 + "b", "*a*a*a*a*a*a*a*b", true},
      {Name60, "**********b", false},
      {Name60, Stars5000, false},
      {Name60 + "b", Stars5000, true},
      {Name60 + ".txt", "*a*a*a*a*a*a*a*.t?t", true},
      {Name60 + ".txt", "*a*a*a*a*a*a*a*.b??", false},
  };
  const auto Start = std::chrono::steady_clock::now();
  for (const auto& C : Cases) EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Match) << C.Mask;
  // The limit is loose enough for slow machines, while a matcher that tries every split of 60
  // letters among eight stars would go far beyond it.
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2));
}
