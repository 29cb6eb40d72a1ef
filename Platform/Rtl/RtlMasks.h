#pragma once
// Windows wildcard masks (as FindFirstFile reads them): case-insensitive,
// '*' any run, '?' one character, "*.*" every name (also names without a
// dot), "*." names without an extension, "name.*" also "name"; '?' before a
// dot or at the end may match nothing ("file?.txt" matches "file.txt");
// '[' and every other character are literals.

#include <string>
#include <string_view>

bool MatchesMask(std::string_view FileName, std::string_view Mask);
// Masks separated by ';' (blanks around each are ignored; empty masks skipped).
bool MatchesMaskList(std::string_view FileName, std::string_view Masks);

class TMask {
public:
  explicit TMask(std::string Mask);
  bool Matches(std::string_view FileName) const;

private:
  std::string FMask;
};
