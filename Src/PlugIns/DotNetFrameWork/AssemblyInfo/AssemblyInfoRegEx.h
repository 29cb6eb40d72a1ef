#pragma once
// A compiled PCRE2 pattern (UTF-8, named groups, look-behind) with the
// groups of its last match.

#include <memory>
#include <string>
#include <string_view>

class TAssemblyInfoRegEx {
public:
  TAssemblyInfoRegEx();
  ~TAssemblyInfoRegEx();
  TAssemblyInfoRegEx(const TAssemblyInfoRegEx&) = delete;
  TAssemblyInfoRegEx& operator=(const TAssemblyInfoRegEx&) = delete;

  // Raises Exception naming the pattern when it does not compile. Compiling
  // the pattern already held (with the same option) does nothing.
  void Compile(const std::string& Pattern, bool IgnoreCase);
  bool Compiled() const;
  const std::string& Pattern() const { return FPattern; }

  // Searches Text from Offset; the groups below refer to Text, which must
  // outlive them. Raises Exception when the engine fails (a limit reached).
  bool Match(std::string_view Text, std::size_t Offset = 0);
  std::size_t MatchStart() const;
  std::size_t MatchEnd() const;
  // Whether group Index took part in the last match.
  bool GroupMatched(int Index) const;
  std::string Group(int Index) const;
  std::string Group(const char* Name) const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::string FPattern;
  bool FIgnoreCase = false;
};
