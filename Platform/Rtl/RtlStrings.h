#pragma once
// String routines of the Delphi runtime (SysUtils, StrUtils) over UTF-8
// std::string. Positions and lengths are byte positions, 1-based where
// Delphi's are (Pos, Copy). "Ansi" routines are UTF-8 aware for Latin,
// Greek and Cyrillic letters; the others touch ASCII only.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "RtlException.h"

// ---------------------------------------------------------------- case ----
std::string UpperCase(std::string_view S);      // ASCII a-z only
std::string LowerCase(std::string_view S);      // ASCII A-Z only
std::string AnsiUpperCase(std::string_view S);  // UTF-8, Latin/Greek/Cyrillic
std::string AnsiLowerCase(std::string_view S);

// ---------------------------------------------------------- comparison ----
bool SameText(std::string_view A, std::string_view B);      // ASCII case-insensitive
bool SameStr(std::string_view A, std::string_view B);
int CompareText(std::string_view A, std::string_view B);    // ASCII folded to upper, ordinal
int CompareStr(std::string_view A, std::string_view B);     // ordinal (bytes)
bool AnsiSameText(std::string_view A, std::string_view B);
bool AnsiSameStr(std::string_view A, std::string_view B);
// Linguistic-like comparisons used by TStringList: AnsiCompareText folds
// letters (UTF-8 aware) and compares code points; AnsiCompareStr compares
// the same way and breaks ties lower case before upper case ("a" < "A" < "b"),
// as the Windows collation does.
int AnsiCompareText(std::string_view A, std::string_view B);
int AnsiCompareStr(std::string_view A, std::string_view B);

// ---------------------------------------------------------------- trim ----
// Delphi: remove every character <= ' ' (blanks and control characters).
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);

// ---------------------------------------------------------- conversion ----
// StrToInt: decimal with optional sign, or hex with "$", "0x" or "0X"; as
// Delphi's Val, leading blanks are skipped (" 12" is 12) and trailing ones
// are not allowed ("12 " fails), and out-of-range values fail.
// Raises EConvertError "'%s' is not a valid integer value".
int StrToInt(const std::string& S);
std::int64_t StrToInt64(const std::string& S);
int StrToIntDef(const std::string& S, int Default);
std::int64_t StrToInt64Def(const std::string& S, std::int64_t Default);
bool TryStrToInt(const std::string& S, int& Value);
bool TryStrToInt64(const std::string& S, std::int64_t& Value);

std::string IntToStr(std::int64_t Value);
std::string UIntToStr(std::uint64_t Value);
// Upper-case hex of the value's two's complement in its own width
// (IntToHex(-1, 2) == "FFFFFFFF" for an int), at least Digits digits;
// without Digits, all the digits of the width (IntToHex(255) == "000000FF").
std::string IntToHexBits(std::uint64_t Bits, int ByteWidth, int Digits);
template <std::integral T>
std::string IntToHex(T Value, int Digits = -1) {
  using U = std::make_unsigned_t<T>;
  return IntToHexBits(static_cast<std::uint64_t>(static_cast<U>(Value)), static_cast<int>(sizeof(T)), Digits);
}

// Floats in the C locale ('.' decimal separator, no thousands separator).
// FloatToStr writes the shortest text that reads back to the same double
// (so stored TDateTime values survive a round trip), in Delphi's general
// layout: plain digits for decimal exponents -4..14, else "1.5E20", "1E-5".
std::string FloatToStr(double Value);
// Accepts optional blanks around, sign, digits with '.', exponent E/e.
// Raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const std::string& S);
double StrToFloatDef(const std::string& S, double Default);
bool TryStrToFloat(const std::string& S, double& Value);

// Delphi: BoolToStr(True) is "-1" unless UseBoolStrs ("True"/"False").
std::string BoolToStr(bool B, bool UseBoolStrs = false);
// Accepts "True"/"False" (any case) and numbers (0 false, others true).
bool StrToBool(const std::string& S);
bool StrToBoolDef(const std::string& S, bool Default);
bool TryStrToBool(const std::string& S, bool& Value);

// -------------------------------------------------------------- Format ----
// One argument of Format, like Delphi's TVarRec: integers, floats, strings
// (and characters), pointers.
class TFormatArg {
public:
  enum class TKind { Int, UInt, Float, String, Pointer };

  template <typename T>
  TFormatArg(const T& Value) {  // NOLINT: implicit by design
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
      Kind = TKind::Int;
      I = Value ? 1 : 0;
      Bits = 32;
    } else if constexpr (std::is_same_v<D, char>) {
      Kind = TKind::String;
      S.assign(1, Value);
    } else if constexpr (std::is_integral_v<D>) {
      Bits = sizeof(D) * 8;
      if constexpr (std::is_signed_v<D>) {
        Kind = TKind::Int;
        I = static_cast<std::int64_t>(Value);
      } else {
        Kind = TKind::UInt;
        U = static_cast<std::uint64_t>(Value);
      }
    } else if constexpr (std::is_enum_v<D>) {
      Kind = TKind::Int;
      I = static_cast<std::int64_t>(Value);
      Bits = 32;
    } else if constexpr (std::is_floating_point_v<D>) {
      Kind = TKind::Float;
      F = static_cast<double>(Value);
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      Kind = TKind::String;
      // Through a local: optimised builds know a reference is never null.
      const char* Text = Value;
      if (Text) S = Text;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      Kind = TKind::String;
      S = std::string(std::string_view(Value));
    } else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) {
      Kind = TKind::Pointer;
      P = static_cast<const void*>(Value);
    } else {
      static_assert(std::is_void_v<T> && !std::is_void_v<T>, "Format: unsupported argument type");
    }
  }

  TKind Kind = TKind::Int;
  std::int64_t I = 0;
  std::uint64_t U = 0;
  double F = 0;
  std::string S;
  const void* P = nullptr;
  int Bits = 64;  // width of the integer the caller passed (for %u and %x of negatives)
};

// Delphi Format: "%" ["index:"] ["-"] [width] ["." prec] type, with type one
// of d u e f g n m p s x (any case); index, width and precision may be "*"
// (taken from the arguments); "%%" is a percent sign. Floats use the C
// locale; %m writes "$1,234.50" (negative "-$1,234.50"). Raises
// EConvertError "Format '%s' invalid or incompatible with argument" or
// "No argument for format '%s'".
std::string FormatArgs(std::string_view Fmt, const std::vector<TFormatArg>& Args);

template <typename... TArgs>
std::string Format(std::string_view Fmt, const TArgs&... Args) {
  return FormatArgs(Fmt, std::vector<TFormatArg>{TFormatArg(Args)...});
}

// ------------------------------------------------------ search and cut ----
// 1-based byte position of SubStr in S at or after Offset; 0 when absent
// (also for an empty SubStr or an Offset outside S).
int Pos(std::string_view SubStr, std::string_view S, int Offset = 1);
int PosEx(std::string_view SubStr, std::string_view S, int Offset = 1);
// Delphi Copy: Index < 1 counts as 1; past the end or Count <= 0 gives "".
std::string Copy(std::string_view S, int Index, int Count);
std::string Copy(std::string_view S, int Index);  // to the end
// 1-based position of the last character of S that is one of Delimiters; 0 if none.
int LastDelimiter(std::string_view Delimiters, std::string_view S);

enum TReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
using TReplaceFlags = unsigned;
// Replaces the first occurrence of OldPattern (all with rfReplaceAll); with
// rfIgnoreCase the search ignores ASCII case. An empty OldPattern changes nothing.
std::string StringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                          TReplaceFlags Flags = 0);
// The host's FastReplace: replaces every occurrence.
std::string FastReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                        bool CaseSensitive = true);
std::string ReplaceStr(std::string_view AText, std::string_view AFromText, std::string_view AToText);
std::string ReplaceText(std::string_view AText, std::string_view AFromText, std::string_view AToText);

// ---------------------------------------------------------------- quotes ----
// The host's DoubleQuoteString: S in double quotes, unless S is already
// enclosed in them (length >= 2, first and last characters '"').
std::string DoubleQuoteString(std::string_view S);
// The host's StripQuotes: removes one surrounding pair of double quotes or
// of single quotes (both ends the same quote); anything else unchanged.
std::string StripQuotes(std::string_view S);
// 'S' with inner apostrophes doubled.
std::string QuotedStr(std::string_view S);
// Quote + S + Quote with inner Quote characters doubled.
std::string AnsiQuotedStr(std::string_view S, char Quote);
// Delphi AnsiExtractQuotedStr over a NUL-terminated text: when *Src is
// Quote, reads the quoted text (doubled quotes become one), leaves Src just
// after the closing quote (or at the end when there is none) and returns the
// text; otherwise returns "" and leaves Src alone.
std::string AnsiExtractQuotedStr(const char*& Src, char Quote);
// Delphi AnsiDequotedStr: the unquoted text when S is a proper quoted
// string, else S unchanged.
std::string AnsiDequotedStr(std::string_view S, char Quote);
// The host's EnsureLastCharNot: S without its trailing Ch characters.
std::string EnsureLastCharNot(std::string_view S, char Ch);
// S with Ch appended unless it already ends with Ch.
std::string EnsureLastChar(std::string_view S, char Ch);

// ----------------------------------------------------------- StrUtils ----
// Argument order as in Delphi: StartsXxx(ASubText, AText),
// EndsXxx(ASubText, AText), ContainsXxx(AText, ASubText). "Text" ignores
// case (UTF-8 aware), "Str" is exact.
bool StartsText(std::string_view ASubText, std::string_view AText);
bool EndsText(std::string_view ASubText, std::string_view AText);
bool ContainsText(std::string_view AText, std::string_view ASubText);
bool StartsStr(std::string_view ASubText, std::string_view AText);
bool EndsStr(std::string_view ASubText, std::string_view AText);
bool ContainsStr(std::string_view AText, std::string_view ASubText);
// Index of AText in AValues ignoring case, -1 when absent.
int IndexText(std::string_view AText, std::initializer_list<std::string_view> AValues);
int IndexStr(std::string_view AText, std::initializer_list<std::string_view> AValues);
bool MatchText(std::string_view AText, std::initializer_list<std::string_view> AValues);
// Delphi SplitString: splits at every character that is one of Delimiters;
// empty parts are kept ("a,,b" gives a, "", b); "" gives no parts.
std::vector<std::string> SplitString(std::string_view S, std::string_view Delimiters);
std::string StringOfChar(char Ch, int Count);
std::string DupeString(std::string_view S, int Count);
std::string LeftStr(std::string_view S, int Count);
std::string RightStr(std::string_view S, int Count);
std::string ReverseString(std::string_view S);

// -------------------------------------------------------------- UTF-16 ----
// Invalid UTF-8 sequences become U+FFFD; unpaired surrogates likewise.
std::u16string Utf8ToUtf16(std::string_view S);
std::string Utf16ToUtf8(std::u16string_view S);
bool IsValidUtf8(std::string_view S);
// Number of code points (invalid bytes count one each).
int Utf8Length(std::string_view S);

// ----------------------------------------------------------- tokeniser ----
// Reads a delimited list by the rules of Delphi's TStrings.DelimitedText
// (CommaText with the defaults): the delimiter separates items; unless
// StrictDelimiter, blanks and control characters separate items too and are
// skipped around them; a QuoteChar groups an item (blanks and delimiters
// inside are kept, a doubled QuoteChar is one QuoteChar, the quotes are
// removed); a trailing delimiter gives a final empty item.
class TStringTokenizer {
public:
  explicit TStringTokenizer(std::string Text, char Delimiter = ',', char QuoteChar = '"',
                            bool StrictDelimiter = false);
  bool HasMoreTokens() const;
  std::string NextToken();  // "" and no effect when no tokens are left
  std::vector<std::string> AllTokens();  // the remaining tokens

private:
  void ReadAhead();
  std::string FText;
  char FDelimiter;
  char FQuoteChar;
  bool FStrictDelimiter;
  std::size_t FPos = 0;
  bool FPendingEmpty = false;
  bool FStarted = false;
};

// CommaText reading: commas and blanks separate, double quotes group.
std::vector<std::string> TokenizeQuotedCommaList(const std::string& Text);
