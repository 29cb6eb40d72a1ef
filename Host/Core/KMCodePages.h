#pragma once
// The Windows code pages: their numbers and the names Windows gives them
// ("1252  (ANSI - Latin I)"), from a table of our own.

#include <functional>
#include <string>
#include <vector>

// Flags of EnumSystemCodePagesW.
inline constexpr unsigned CP_INSTALLED = 1;
inline constexpr unsigned CP_SUPPORTED = 2;

// Called with each code page number as decimal text; answering false stops
// the enumeration.
using TCodePageEnumProc = std::function<bool(const std::string& CodePage)>;

// Calls Proc for every code page of the table, in ascending order (the host
// can name them all, and treats all as installed). Answers false and sets
// the last error (EINVAL) when Flags is neither CP_INSTALLED nor
// CP_SUPPORTED or Proc is empty.
bool EnumSystemCodePagesW(const TCodePageEnumProc& Proc, unsigned Flags);

struct TKMCodePage {
  int Id;
  const char* Name;  // without the number: "ANSI - Latin I"
};
const std::vector<TKMCodePage>& KnownCodePages();

class TUnicodeUtils {
public:
  // The Windows display name: the number, padded with blanks to six
  // characters, then the name in parentheses ("65001 (UTF-8)"). The number
  // alone for a code page Windows does not know.
  static std::string CodePageToString(int CodePage);
};
