#pragma once
// The host's regular expressions: a compiled PCRE2 pattern (UTF-8, named
// groups, look-behind) with the groups of its last match. Text that is not
// valid UTF-8 is searched as well; its invalid bytes match nothing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TKMRegEx {
public:
  TKMRegEx();
  // Compiles Pattern at once; raises as Compile does.
  explicit TKMRegEx(const std::string& Pattern, bool IgnoreCase = false);
  ~TKMRegEx();
  TKMRegEx(const TKMRegEx&) = delete;
  TKMRegEx& operator=(const TKMRegEx&) = delete;

  // Raises Exception naming the pattern when it does not compile. Compiling
  // the pattern already held (with the same option) does nothing.
  void Compile(const std::string& Pattern, bool IgnoreCase = false);
  bool Compiled() const;
  const std::string& Pattern() const { return FPattern; }

  // Searches Text from Offset; the groups below refer to Text, which must
  // outlive them. Raises Exception when the engine fails (a limit reached),
  // so that a failure is never taken for "no match".
  bool Match(std::string_view Text, std::size_t Offset = 0);
  std::size_t MatchStart() const;
  std::size_t MatchEnd() const;
  // Whether group Index took part in the last match.
  bool GroupMatched(int Index) const;
  // The group's text, or "" when it did not take part or does not exist.
  std::string Group(int Index) const;
  std::string Group(const char* Name) const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::string FPattern;
  bool FIgnoreCase = false;
};
