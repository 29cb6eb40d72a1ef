/*
 * Works on text held as UTF-8 bytes: case mapping, comparison, trimming, number and boolean
 * conversion, searching, quoting, UTF-16 conversion and the reading of delimited lists. The
 * routines that understand letters beyond ASCII decode with NextCodePoint and write back with
 * AppendUtf8, and these two agree on an escape form that carries invalid bytes through unchanged.
 * In the conversions, the Try functions do the parsing and report failure as false; the raising
 * and the Def variants only wrap them. The free functions keep no state between calls, while
 * TStringTokenizer remembers its place in its own copy of the text and uses AnsiExtractQuotedStr
 * for quoted items.
 */
#include "RtlStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "RtlUnicode.h"

// ============================================================ Unicode ====
namespace RtlInternal {

// Decodes the code point at Pos and moves Pos past it. Pos must be below S.size(), since the first
// byte is read without a check. Progress is at least one byte per call, which is what ends the
// callers' loops.
char32_t NextCodePoint(std::string_view S, std::size_t& Pos, bool* Valid) {
  const auto B0 = static_cast<unsigned char>(S[Pos]);
  auto Invalid = [&]() -> char32_t {
    if (Valid) *Valid = false;
    ++Pos;
    // Invalid bytes are 0x80 or above, so the result lies in 0xDC80..0xDCFF. Decoded sequences
    // can't give such a value because surrogates are refused below, so AppendUtf8 can tell the
    // escape apart and restore the byte.
    return 0xDC00 + B0;
  };
  if (Valid) *Valid = true;
  if (B0 < 0x80) {
    ++Pos;
    return B0;
  }
  int Len;
  char32_t Cp;
  char32_t Min;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII,
  // and those above 0xF4 because they would exceed 0x10FFFF.
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Len = 2; Cp = B0 & 0x1F; Min = 0x80;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Len = 3; Cp = B0 & 0x0F; Min = 0x800;
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Len = 4; Cp = B0 & 0x07; Min = 0x10000;
  } else {
    return Invalid();
  }
  // A sequence cut off by the end of the text gives up its first byte only; the bytes after it are
  // then decoded, and escaped, one by one.
  if (Pos + Len > S.size()) return Invalid();
  for (int I = 1; I < Len; ++I) {
    const auto B = static_cast<unsigned char>(S[Pos + I]);
    if ((B & 0xC0) != 0x80) return Invalid();
    Cp = (Cp << 6) | (B & 0x3F);
  }
  // Min refuses overlong forms: E0 80 80 passes the continuation test but gives 0, which is below
  // 0x800. Pos has not moved yet, so Invalid still skips just the lead byte.
  if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return Invalid();
  Pos += Len;
  return Cp;
}

void AppendUtf8(std::string& Out, char32_t Cp) {
  if (Cp >= 0xDC80 && Cp <= 0xDCFF) {  // an escaped invalid byte goes back as it was
    Out += static_cast<char>(Cp - 0xDC00);
    return;
  }
  // The remaining surrogates and values past the Unicode range have no UTF-8 form, so U+FFFD is
  // written in their place.
  if ((Cp >= 0xD800 && Cp <= 0xDFFF) || Cp > 0x10FFFF) Cp = 0xFFFD;
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    // For example 0x20AC splits into 0x2, 0x02 and 0x2C and is written as E2 82 AC.
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Cp >> 18));
    Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

std::u32string ToCodePoints(std::string_view S) {
  std::u32string R;
  // A code point takes at least one byte, so the byte count is an upper bound and the string
  // doesn't grow while it is filled.
  R.reserve(S.size());
  std::size_t Pos = 0;
  while (Pos < S.size()) R += NextCodePoint(S, Pos);
  return R;
}

std::string FromCodePoints(std::u32string_view S) {
  std::string R;
  R.reserve(S.size());
  for (char32_t C : S) AppendUtf8(R, C);
  return R;
}

// Maps one code point to one code point, so mappings that need several letters are not made: 0xDF
// stays as it is. Values outside the handled ranges, including the escapes for invalid bytes, come
// back unchanged.
char32_t ToUpperCp(char32_t C) {
  if (C < 0x80) return (C >= 'a' && C <= 'z') ? C - 32 : C;
  // 0xF7 is the division sign, which sits among the letters but has no case.
  if ((C >= 0xE0 && C <= 0xFE && C != 0xF7)) return C - 32;
  if (C == 0xFF) return 0x178;
  if (C >= 0x100 && C <= 0x17F) {
    // In these stretches the capital is even and its small letter is the next odd value, so
    // clearing the low bit turns 0x101 into 0x100. 0x130 and 0x131, the dotted capital and dotless
    // small i, are not a pair and are kept.
    if ((C <= 0x137 || (C >= 0x14A && C <= 0x177)) && C != 0x130 && C != 0x131) return C & ~char32_t(1);
    // Here the parity is reversed, with capitals odd: 0x13A becomes 0x139.
    if ((C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E)) return (C % 2 == 0) ? C - 1 : C;
    return C;
  }
  // The final sigma 0x3C2 shares its capital with 0x3C3. Subtracting 32 would give 0x3A2, which is
  // not a letter.
  if (C >= 0x3B1 && C <= 0x3C9) return C == 0x3C2 ? 0x3A3 : C - 32;
  if (C == 0x3AC) return 0x386;
  if (C >= 0x3AD && C <= 0x3AF) return C - 37;
  if (C == 0x3CC) return 0x38C;
  if (C == 0x3CD || C == 0x3CE) return C - 63;
  if (C >= 0x430 && C <= 0x44F) return C - 32;
  if (C >= 0x450 && C <= 0x45F) return C - 80;
  return C;
}

// Mirrors the ranges of ToUpperCp, but a round trip can lose a distinction: the final sigma 0x3C2
// goes up to 0x3A3 and comes back down as 0x3C3.
char32_t ToLowerCp(char32_t C) {
  if (C < 0x80) return (C >= 'A' && C <= 'Z') ? C + 32 : C;
  if ((C >= 0xC0 && C <= 0xDE && C != 0xD7)) return C + 32;
  if (C == 0x178) return 0xFF;
  if (C >= 0x100 && C <= 0x17F) {
    if ((C <= 0x137 || (C >= 0x14A && C <= 0x177)) && C != 0x130 && C != 0x131) return C | 1;
    if ((C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E)) return (C % 2 == 1) ? C + 1 : C;
    return C;
  }
  // 0x3A2 is an unassigned gap between the Greek capitals, so it is not shifted.
  if (C >= 0x391 && C <= 0x3A9 && C != 0x3A2) return C + 32;
  if (C == 0x386) return 0x3AC;
  if (C >= 0x388 && C <= 0x38A) return C + 37;
  if (C == 0x38C) return 0x3CC;
  if (C == 0x38E || C == 0x38F) return C + 63;
  if (C >= 0x410 && C <= 0x42F) return C + 32;
  if (C >= 0x400 && C <= 0x40F) return C + 80;
  return C;
}

}  // namespace RtlInternal

using namespace RtlInternal;

namespace {

// Bytes of multi-byte UTF-8 sequences are outside a..z whether char is signed or not, so working
// byte by byte leaves them intact.
char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }
char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C; }

// Applies Map to each code point. Invalid bytes survive as long as Map returns their escape values
// unchanged, as ToUpperCp and ToLowerCp do. An ASCII result is cast straight to char, so Map must
// keep ASCII within ASCII.
template <typename F>
std::string MapCodePoints(std::string_view S, F Map) {
  std::string R;
  R.reserve(S.size());
  std::size_t Pos = 0;
  while (Pos < S.size()) {
    const auto Byte = static_cast<unsigned char>(S[Pos]);
    if (Byte < 0x80) {  // ASCII maps to ASCII
      R += static_cast<char>(Map(Byte));
      ++Pos;
    } else {
      AppendUtf8(R, Map(NextCodePoint(S, Pos)));
    }
  }
  return R;
}

int Sign(long long V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

// Case-insensitive search (ASCII) of Sub in S from byte From.
std::size_t FindIgnoreCase(std::string_view S, std::string_view Sub, std::size_t From) {
  // An empty Sub matches right at From, as std::string_view::find does.
  if (Sub.empty()) return From <= S.size() ? From : std::string_view::npos;
  if (S.size() < Sub.size()) return std::string_view::npos;
  for (std::size_t I = From; I + Sub.size() <= S.size(); ++I) {
    std::size_t J = 0;
    while (J < Sub.size() && AsciiUpper(S[I + J]) == AsciiUpper(Sub[J])) ++J;
    if (J == Sub.size()) return I;
  }
  return std::string_view::npos;
}

}  // namespace

// ================================================================ case ====
std::string UpperCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = AsciiUpper(C);
  return R;
}

std::string LowerCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = AsciiLower(C);
  return R;
}

std::string AnsiUpperCase(std::string_view S) { return MapCodePoints(S, ToUpperCp); }
std::string AnsiLowerCase(std::string_view S) { return MapCodePoints(S, ToLowerCp); }

// ========================================================== comparison ====
bool SameText(std::string_view A, std::string_view B) { return CompareText(A, B) == 0; }
bool SameStr(std::string_view A, std::string_view B) { return A == B; }

// Folding to upper case decides where the characters between 'Z' and 'a' fall: "_" (0x5F) sorts
// after "a", which is compared as 0x41. The unsigned casts put bytes from 0x80 up after ASCII.
int CompareText(std::string_view A, std::string_view B) {
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    const auto CA = static_cast<unsigned char>(AsciiUpper(A[I]));
    const auto CB = static_cast<unsigned char>(AsciiUpper(B[I]));
    if (CA != CB) return CA < CB ? -1 : 1;
  }
  // With an equal common part the shorter text comes first. The sizes are made signed before
  // subtracting because an unsigned difference would wrap instead of going negative.
  return Sign(static_cast<long long>(A.size()) - static_cast<long long>(B.size()));
}

int CompareStr(std::string_view A, std::string_view B) {
  // compare promises only the sign of its result, so it is reduced to -1, 0 or 1.
  const int C = A.compare(B);
  return C < 0 ? -1 : (C > 0 ? 1 : 0);
}

bool AnsiSameText(std::string_view A, std::string_view B) { return AnsiCompareText(A, B) == 0; }
bool AnsiSameStr(std::string_view A, std::string_view B) { return A == B; }

int AnsiCompareText(std::string_view A, std::string_view B) {
  std::size_t PA = 0, PB = 0;
  while (PA < A.size() && PB < B.size()) {
    const char32_t CA = FoldCp(NextCodePoint(A, PA));
    const char32_t CB = FoldCp(NextCodePoint(B, PB));
    if (CA != CB) return CA < CB ? -1 : 1;
  }
  // All shared code points fold alike, so the text with something left over is the greater one.
  if (PA < A.size()) return 1;
  if (PB < B.size()) return -1;
  return 0;
}

int AnsiCompareStr(std::string_view A, std::string_view B) {
  const int C = AnsiCompareText(A, B);
  if (C != 0) return C;
  // Equal but for case: the first difference decides, lower case first.
  std::size_t PA = 0, PB = 0;
  // A zero from AnsiCompareText means that both texts have the same number of code points, so this
  // loop reaches both ends together and no length check is needed after it.
  while (PA < A.size() && PB < B.size()) {
    const char32_t CA = NextCodePoint(A, PA);
    const char32_t CB = NextCodePoint(B, PB);
    if (CA != CB) {
      // A code point counts as lower case when ToLowerCp leaves it alone, so "a" against "A" gives
      // -1. If both or neither count as lower, the code point values decide.
      const bool LowerA = ToLowerCp(CA) == CA;
      const bool LowerB = ToLowerCp(CB) == CB;
      if (LowerA != LowerB) return LowerA ? -1 : 1;
      return CA < CB ? -1 : 1;
    }
  }
  return 0;
}

// ================================================================ trim ====
std::string Trim(std::string_view S) { return TrimLeft(TrimRight(S)); }

// The unsigned cast matters: with a signed char, bytes from 0x80 up would be negative and be
// trimmed as blanks. The result is a copy, so Trim can pass in a view of TrimRight's temporary
// string.
std::string TrimLeft(std::string_view S) {
  std::size_t I = 0;
  while (I < S.size() && static_cast<unsigned char>(S[I]) <= ' ') ++I;
  return std::string(S.substr(I));
}

std::string TrimRight(std::string_view S) {
  std::size_t N = S.size();
  while (N > 0 && static_cast<unsigned char>(S[N - 1]) <= ' ') --N;
  return std::string(S.substr(0, N));
}

// ========================================================== conversion ====
namespace {

// Delphi's Val for integers of the given range. Hex values may use the full
// unsigned range of the width (and wrap to negative), as Delphi allows.
bool ValInteger(std::string_view S, std::int64_t Min, std::int64_t Max, std::uint64_t HexMax, std::int64_t& Out) {
  // Only spaces are skipped; a leading tab makes the text fail at the digit loop.
  std::size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  bool Neg = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
    Neg = S[I] == '-';
    ++I;
  }
  bool Hex = false;
  if (I < S.size() && (S[I] == '$' || S[I] == 'x' || S[I] == 'X')) {
    Hex = true;
    ++I;
  } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  // A sign or hex prefix without digits after it fails here, as does an empty or blank text.
  if (I >= S.size()) return false;
  std::uint64_t V = 0;
  // V collects the magnitude, so Limit is the largest magnitude allowed. Min is negated in two
  // steps because -Min would overflow for the lowest 64-bit value; for a 32-bit Min this gives
  // 2147483648, one more than Max.
  const std::uint64_t Limit = Hex ? HexMax : (Neg ? static_cast<std::uint64_t>(-(Min + 1)) + 1 : static_cast<std::uint64_t>(Max));
  for (; I < S.size(); ++I) {
    const char C = S[I];
    int D;
    if (C >= '0' && C <= '9') D = C - '0';
    else if (Hex && C >= 'a' && C <= 'f') D = C - 'a' + 10;
    else if (Hex && C >= 'A' && C <= 'F') D = C - 'A' + 10;
    else return false;
    const unsigned Base = Hex ? 16 : 10;
    // Tests V * Base + D against Limit before computing it, so V can't wrap. With Limit 2147483647
    // and V 214748364, the digit 7 passes (2147483640 / 10 is 214748364) and 8 fails (2147483639 /
    // 10 is 214748363).
    if (V > (Limit - static_cast<std::uint64_t>(D)) / Base) return false;
    V = V * Base + static_cast<std::uint64_t>(D);
  }
  std::int64_t R;
  // "$FFFFFFFF" becomes -1 for the 32-bit width but 4294967295 for the 64-bit one, where only the
  // top bit of 64 makes the value negative.
  if (Hex) {
    // Wrap into the signed range of the width.
    if (HexMax == 0xFFFFFFFFull) R = static_cast<std::int32_t>(static_cast<std::uint32_t>(V));
    else R = static_cast<std::int64_t>(V);
    if (Neg) R = -R;
  } else {
    // Negating as unsigned lets a magnitude of 2^63 turn into the lowest 64-bit value without
    // signed overflow.
    R = Neg ? static_cast<std::int64_t>(0 - V) : static_cast<std::int64_t>(V);
  }
  // Out is written on success only, so TryStrToInt64, which passes its Value straight through,
  // leaves it untouched on failure.
  Out = R;
  return true;
}

[[noreturn]] void RaiseInvalidInteger(const std::string& S) {
  throw EConvertError("'" + S + "' is not a valid integer value");
}

}  // namespace

bool TryStrToInt(const std::string& S, int& Value) {
  std::int64_t V;
  if (!ValInteger(S, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0xFFFFFFFFull, V))
    return false;
  Value = static_cast<int>(V);
  return true;
}

bool TryStrToInt64(const std::string& S, std::int64_t& Value) {
  return ValInteger(S, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                    ~0ull, Value);
}

int StrToInt(const std::string& S) {
  int V;
  if (!TryStrToInt(S, V)) RaiseInvalidInteger(S);
  return V;
}

std::int64_t StrToInt64(const std::string& S) {
  std::int64_t V;
  if (!TryStrToInt64(S, V)) RaiseInvalidInteger(S);
  return V;
}

int StrToIntDef(const std::string& S, int Default) {
  int V;
  // V is not initialised and is set only when the Try function returns true, so it must not be
  // read in the other case. The sibling wrappers rely on the same rule.
  return TryStrToInt(S, V) ? V : Default;
}

std::int64_t StrToInt64Def(const std::string& S, std::int64_t Default) {
  std::int64_t V;
  return TryStrToInt64(S, V) ? V : Default;
}

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }
std::string UIntToStr(std::uint64_t Value) { return std::to_string(Value); }

std::string IntToHexBits(std::uint64_t Bits, int ByteWidth, int Digits) {
  // Drops bits beyond the width. Eight bytes are left out because shifting a 64-bit value by 64 is
  // undefined.
  if (ByteWidth < 8) Bits &= (1ull << (ByteWidth * 8)) - 1;
  if (Digits < 0) Digits = ByteWidth * 2;
  static const char Hex[] = "0123456789ABCDEF";
  std::string R;
  // Digits come out lowest first and are reversed at the end. Testing after the first round gives
  // zero its "0" even when Digits is 0. Digits only pads: 0x1234 with Digits 2 is still "1234".
  do {
    R += Hex[Bits & 0xF];
    Bits >>= 4;
  } while (Bits != 0);
  while (static_cast<int>(R.size()) < Digits) R += '0';
  std::reverse(R.begin(), R.end());
  return R;
}

std::string FloatToStr(double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  // Also catches negative zero, which is therefore written without its sign.
  if (Value == 0) return "0";
  char Buf[64];
  // Without a precision argument, to_chars writes the fewest digits that read back to the same
  // double. The code below only rearranges those digits and never rounds.
  auto Res = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific);
  std::string Sci(Buf, Res.ptr);
  // Sci: [-]d[.ddd]e[+-]XX
  std::string R;
  std::size_t I = 0;
  if (Sci[0] == '-') {
    R += '-';
    I = 1;
  }
  const std::size_t EPos = Sci.find('e');
  std::string Digits;
  for (std::size_t J = I; J < EPos; ++J)
    if (Sci[J] != '.') Digits += Sci[J];
  // The exponent counts from the first digit: 1234.5 arrives as "1.2345e+03", giving Digits
  // "12345" and Exp 3.
  const int Exp = std::stoi(Sci.substr(EPos + 1));
  while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
  if (Exp >= -4 && Exp <= 14) {
    if (Exp < 0) {
      R += "0.";
      // 0.001 has Digits "1" and Exp -3, so two zeros go between the point and the digit.
      R.append(static_cast<std::size_t>(-Exp - 1), '0');
      R += Digits;
    } else if (static_cast<int>(Digits.size()) <= Exp + 1) {
      R += Digits;
      R.append(static_cast<std::size_t>(Exp + 1) - Digits.size(), '0');
    } else {
      // With Digits "12345" and Exp 3, the first four digits form the whole part, giving "1234.5".
      R += Digits.substr(0, static_cast<std::size_t>(Exp + 1));
      R += '.';
      R += Digits.substr(static_cast<std::size_t>(Exp + 1));
    }
  } else {
    R += Digits[0];
    if (Digits.size() > 1) {
      R += '.';
      R += Digits.substr(1);
    }
    R += 'E';
    R += std::to_string(Exp);
  }
  return R;
}

bool TryStrToFloat(const std::string& S, double& Value) {
  std::string_view T(S);
  while (!T.empty() && T.front() == ' ') T.remove_prefix(1);
  while (!T.empty() && T.back() == ' ') T.remove_suffix(1);
  // The text is checked here and copied into Clean for from_chars, which refuses a leading '+' and
  // would accept words such as "inf" and "nan". FloatToStr's "NAN" and "INF" therefore do not read
  // back.
  std::string Clean;
  std::size_t I = 0;
  if (I < T.size() && (T[I] == '+' || T[I] == '-')) {
    if (T[I] == '-') Clean += '-';
    ++I;
  }
  bool AnyDigit = false;
  while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
    Clean += T[I++];
    AnyDigit = true;
  }
  if (I < T.size() && T[I] == '.') {
    Clean += T[I++];
    while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
      Clean += T[I++];
      AnyDigit = true;
    }
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, "." alone does not.
  if (!AnyDigit) return false;
  if (I < T.size() && (T[I] == 'e' || T[I] == 'E')) {
    Clean += 'e';
    ++I;
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) Clean += T[I++];
    bool ExpDigit = false;
    while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
      Clean += T[I++];
      ExpDigit = true;
    }
    if (!ExpDigit) return false;
  }
  if (I != T.size()) return false;
  double V = 0;
  auto Res = std::from_chars(Clean.data(), Clean.data() + Clean.size(), V);
  // A value beyond the range of a double, such as "1E999", fails here. Value is assigned only
  // after this test, so a failed call leaves it alone.
  if (Res.ec != std::errc() || Res.ptr != Clean.data() + Clean.size()) return false;
  Value = V;
  return true;
}

double StrToFloat(const std::string& S) {
  double V;
  if (!TryStrToFloat(S, V)) throw EConvertError("'" + S + "' is not a valid floating point value");
  return V;
}

double StrToFloatDef(const std::string& S, double Default) {
  double V;
  return TryStrToFloat(S, V) ? V : Default;
}

std::string BoolToStr(bool B, bool UseBoolStrs) {
  if (UseBoolStrs) return B ? "True" : "False";
  return B ? "-1" : "0";
}

bool TryStrToBool(const std::string& S, bool& Value) {
  if (SameText(S, "True")) {
    Value = true;
    return true;
  }
  if (SameText(S, "False")) {
    Value = false;
    return true;
  }
  double D;
  // Numbers take the float route, so "-1" from BoolToStr reads back as true, and " 0 " is accepted
  // although the words must match without blanks.
  if (TryStrToFloat(S, D)) {
    Value = D != 0;
    return true;
  }
  return false;
}

bool StrToBool(const std::string& S) {
  bool V;
  if (!TryStrToBool(S, V)) throw EConvertError("'" + S + "' is not a valid boolean value");
  return V;
}

bool StrToBoolDef(const std::string& S, bool Default) {
  bool V;
  return TryStrToBool(S, V) ? V : Default;
}

// ====================================================== search and cut ====
int Pos(std::string_view SubStr, std::string_view S, int Offset) {
  // This also makes every search in an empty S return 0, since Offset 1 is already past its end.
  if (SubStr.empty() || Offset < 1 || static_cast<std::size_t>(Offset) > S.size()) return 0;
  const std::size_t P = S.find(SubStr, static_cast<std::size_t>(Offset - 1));
  return P == std::string_view::npos ? 0 : static_cast<int>(P) + 1;
}

int PosEx(std::string_view SubStr, std::string_view S, int Offset) { return Pos(SubStr, S, Offset); }

std::string Copy(std::string_view S, int Index, int Count) {
  // Raising Index does not shorten Count: Copy("abcd", -1, 2) is "ab".
  if (Index < 1) Index = 1;
  // Index has to be checked here because substr throws when the start is past the end. A Count
  // that is too large needs no check, as substr stops at the end.
  if (Count <= 0 || static_cast<std::size_t>(Index) > S.size()) return {};
  return std::string(S.substr(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count)));
}

std::string Copy(std::string_view S, int Index) { return Copy(S, Index, std::numeric_limits<int>::max()); }

int LastDelimiter(std::string_view Delimiters, std::string_view S) {
  // Delimiters is a set of single bytes, so a multi-byte character in it would match on any of its
  // bytes.
  const std::size_t P = S.find_last_of(Delimiters);
  return P == std::string_view::npos ? 0 : static_cast<int>(P) + 1;
}

std::string StringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                          TReplaceFlags Flags) {
  if (OldPattern.empty()) return std::string(S);
  const bool All = (Flags & rfReplaceAll) != 0;
  const bool IgnoreCase = (Flags & rfIgnoreCase) != 0;
  std::string R;
  std::size_t From = 0;
  while (From <= S.size()) {
    const std::size_t P = IgnoreCase ? FindIgnoreCase(S, OldPattern, From) : S.find(OldPattern, From);
    if (P == std::string_view::npos) break;
    R.append(S.substr(From, P - From));
    R.append(NewPattern);
    // The search resumes after the matched text in S, never in the inserted text, so replacing "a"
    // with "aa" ends. Matches don't overlap: replacing "aa" with "b" in "aaa" gives "ba".
    From = P + OldPattern.size();
    if (!All) break;
  }
  // Adds the text after the last match, or all of S when nothing matched.
  if (From <= S.size()) R.append(S.substr(From));
  return R;
}

std::string FastReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                        bool CaseSensitive) {
  return StringReplace(S, OldPattern, NewPattern, rfReplaceAll | (CaseSensitive ? 0u : unsigned(rfIgnoreCase)));
}

std::string ReplaceStr(std::string_view AText, std::string_view AFromText, std::string_view AToText) {
  return StringReplace(AText, AFromText, AToText, rfReplaceAll);
}

std::string ReplaceText(std::string_view AText, std::string_view AFromText, std::string_view AToText) {
  return StringReplace(AText, AFromText, AToText, rfReplaceAll | rfIgnoreCase);
}

// ============================================================== quotes ====
std::string DoubleQuoteString(std::string_view S) {
  // The length test keeps a lone quote character from counting as both ends. Quotes inside S are
  // not doubled, unlike in AnsiQuotedStr.
  if (S.size() >= 2 && S.front() == '"' && S.back() == '"') return std::string(S);
  std::string R;
  R.reserve(S.size() + 2);
  R += '"';
  R += S;
  R += '"';
  return R;
}

std::string StripQuotes(std::string_view S) {
  // Only the outer pair goes; doubled quotes inside stay doubled.
  if (S.size() >= 2 && S.front() == S.back() && (S.front() == '"' || S.front() == '\''))
    return std::string(S.substr(1, S.size() - 2));
  return std::string(S);
}

std::string QuotedStr(std::string_view S) { return AnsiQuotedStr(S, '\''); }

std::string AnsiQuotedStr(std::string_view S, char Quote) {
  std::string R;
  R.reserve(S.size() + 2);
  R += Quote;
  for (char C : S) {
    R += C;
    if (C == Quote) R += Quote;
  }
  R += Quote;
  return R;
}

std::string AnsiExtractQuotedStr(const char*& Src, char Quote) {
  // A port of Delphi's routine (the modern one, which keeps the last
  // character of an unterminated quoted text).
  if (Src == nullptr || *Src != Quote || Quote == '\0') return {};
  ++Src;
  const char* P = Src;
  // P marks the start of the run not yet copied. For "a""b" the first run is a, the doubled quote
  // adds one quote character, and the second run is b, with Src ending after the last quote.
  std::string R;
  for (;;) {
    const char* Q = std::strchr(Src, Quote);
    if (Q == nullptr) {
      // No closing quote: the rest of the text.
      R.append(P, std::strlen(P));
      Src = P + std::strlen(P);
      return R;
    }
    R.append(P, static_cast<std::size_t>(Q - P));
    Src = Q + 1;
    if (*Src != Quote) return R;  // the closing quote
    R += Quote;                   // a doubled quote is one quote
    ++Src;
    P = Src;
  }
}

std::string AnsiDequotedStr(std::string_view S, char Quote) {
  // The view need not end in NUL, which AnsiExtractQuotedStr relies on, so it works on a copy. A
  // NUL inside S ends the text that is read.
  const std::string Tmp(S);
  const char* Text = Tmp.c_str();
  std::string R = AnsiExtractQuotedStr(Text, Quote);
  // Text without quotes, or with an opening quote that is never closed, comes back as it was. A
  // bare pair of quotes passes this test through its first and last characters and gives "". Text
  // left after a closing quote is dropped: "a"b gives a.
  if ((R.empty() || *Text == '\0') && !S.empty() && (S.front() != Quote || S.back() != Quote)) return Tmp;
  return R;
}

std::string EnsureLastCharNot(std::string_view S, char Ch) {
  while (!S.empty() && S.back() == Ch) S.remove_suffix(1);
  return std::string(S);
}

std::string EnsureLastChar(std::string_view S, char Ch) {
  std::string R(S);
  // Appends at most one Ch, and an empty S becomes just Ch.
  if (R.empty() || R.back() != Ch) R += Ch;
  return R;
}

// ============================================================ StrUtils ====
// Case folding may change byte lengths, so the folded texts are compared.
bool StartsText(std::string_view ASubText, std::string_view AText) {
  // Both sides are folded by the same mapping, and an empty ASubText matches any text.
  return AnsiLowerCase(AText).starts_with(AnsiLowerCase(ASubText));
}

bool EndsText(std::string_view ASubText, std::string_view AText) {
  return AnsiLowerCase(AText).ends_with(AnsiLowerCase(ASubText));
}

bool ContainsText(std::string_view AText, std::string_view ASubText) {
  return AnsiLowerCase(AText).find(AnsiLowerCase(ASubText)) != std::string::npos;
}

bool StartsStr(std::string_view ASubText, std::string_view AText) { return AText.starts_with(ASubText); }
bool EndsStr(std::string_view ASubText, std::string_view AText) { return AText.ends_with(ASubText); }
bool ContainsStr(std::string_view AText, std::string_view ASubText) {
  return AText.find(ASubText) != std::string_view::npos;
}

int IndexText(std::string_view AText, std::initializer_list<std::string_view> AValues) {
  int I = 0;
  for (auto V : AValues) {
    // The first match wins, so with duplicates in AValues the lowest index is returned.
    if (AnsiSameText(AText, V)) return I;
    ++I;
  }
  return -1;
}

int IndexStr(std::string_view AText, std::initializer_list<std::string_view> AValues) {
  int I = 0;
  for (auto V : AValues) {
    if (AText == V) return I;
    ++I;
  }
  return -1;
}

bool MatchText(std::string_view AText, std::initializer_list<std::string_view> AValues) {
  return IndexText(AText, AValues) >= 0;
}

std::vector<std::string> SplitString(std::string_view S, std::string_view Delimiters) {
  std::vector<std::string> R;
  // Without this return, the append after the loop would give one empty part for an empty text.
  if (S.empty()) return R;
  std::size_t Start = 0;
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (Delimiters.find(S[I]) != std::string_view::npos) {
      R.emplace_back(S.substr(Start, I - Start));
      Start = I + 1;
    }
  }
  // The last part is added even when empty, so "a," gives a and "".
  R.emplace_back(S.substr(Start));
  return R;
}

std::string StringOfChar(char Ch, int Count) { return Count > 0 ? std::string(static_cast<std::size_t>(Count), Ch) : std::string(); }

std::string DupeString(std::string_view S, int Count) {
  std::string R;
  for (int I = 0; I < Count; ++I) R += S;
  return R;
}

std::string LeftStr(std::string_view S, int Count) {
  if (Count <= 0) return {};
  // Count is in bytes, so a cut can fall inside a multi-byte character.
  return std::string(S.substr(0, static_cast<std::size_t>(Count)));
}

std::string RightStr(std::string_view S, int Count) {
  if (Count <= 0) return {};
  // Limiting N to the size keeps the subtraction below from wrapping when Count is larger than the
  // text.
  const auto N = std::min(S.size(), static_cast<std::size_t>(Count));
  return std::string(S.substr(S.size() - N));
}

std::string ReverseString(std::string_view S) {
  // Reversing code points instead of bytes keeps multi-byte characters readable.
  std::u32string Cps = ToCodePoints(S);
  std::reverse(Cps.begin(), Cps.end());
  return FromCodePoints(Cps);
}

// ============================================================== UTF-16 ====
std::u16string Utf8ToUtf16(std::string_view S) {
  std::u16string R;
  // No sequence yields more UTF-16 units than it has bytes (four bytes give two units), so this
  // reserve is enough.
  R.reserve(S.size());
  std::size_t Pos = 0;
  while (Pos < S.size()) {
    bool Valid;
    char32_t C = NextCodePoint(S, Pos, &Valid);
    // The escape value lies in the low surrogate range and would be an unpaired surrogate in the
    // result, so Valid has to be checked.
    if (!Valid) C = 0xFFFD;
    if (C >= 0x10000) {
      // Code points above 0xFFFF are split into 10 high and 10 low bits: 0x1F600 leaves 0xF600,
      // giving 0xD83D and 0xDE00.
      C -= 0x10000;
      R += static_cast<char16_t>(0xD800 + (C >> 10));
      R += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
    } else {
      R += static_cast<char16_t>(C);
    }
  }
  return R;
}

std::string Utf16ToUtf8(std::u16string_view S) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t I = 0; I < S.size(); ++I) {
    char32_t C = S[I];
    if (C >= 0xD800 && C <= 0xDBFF) {
      if (I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF) {
        C = 0x10000 + ((C - 0xD800) << 10) + (S[I + 1] - 0xDC00);
        ++I;
      } else {
        C = 0xFFFD;
      }
    } else if (C >= 0xDC00 && C <= 0xDFFF) {
      // Must be replaced before AppendUtf8, which would take 0xDC80..0xDCFF for escaped bytes and
      // write a raw invalid byte.
      C = 0xFFFD;
    }
    AppendUtf8(R, C);
  }
  return R;
}

bool IsValidUtf8(std::string_view S) {
  std::size_t Pos = 0;
  while (Pos < S.size()) {
    bool Valid;
    NextCodePoint(S, Pos, &Valid);
    if (!Valid) return false;
  }
  return true;
}

int Utf8Length(std::string_view S) {
  int N = 0;
  std::size_t Pos = 0;
  while (Pos < S.size()) {
    NextCodePoint(S, Pos);
    ++N;
  }
  return N;
}

// =========================================================== tokeniser ====
// A port of TStrings.SetDelimitedText's reading loop, one item at a time.
TStringTokenizer::TStringTokenizer(std::string Text, char Delimiter, char QuoteChar, bool StrictDelimiter)
    : FText(std::move(Text)), FDelimiter(Delimiter), FQuoteChar(QuoteChar), FStrictDelimiter(StrictDelimiter) {}

namespace {
// NUL is not a blank, so the loops that skip blanks through a char pointer stop at the terminator
// of FText.
bool IsBlank(char C) { return C >= 1 && C <= ' '; }
}  // namespace

// Skips the blanks before the first item, once. Later items need no such step because NextToken
// leaves FPos past the blanks that follow the delimiter.
void TStringTokenizer::ReadAhead() {
  if (FStarted) return;
  FStarted = true;
  if (!FStrictDelimiter)
    while (FPos < FText.size() && IsBlank(FText[FPos])) ++FPos;
}

bool TStringTokenizer::HasMoreTokens() const {
  // After a trailing delimiter FPos is already at the end, so only this flag tells that one empty
  // item is still due.
  if (FPendingEmpty) return true;
  // This method is const, so it repeats ReadAhead's skip on a local position. A NUL inside the
  // text ends the list, here as in NextToken.
  std::size_t P = FPos;
  if (!FStarted && !FStrictDelimiter)
    while (P < FText.size() && IsBlank(FText[P])) ++P;
  return P < FText.size() && FText[P] != '\0';
}

std::string TStringTokenizer::NextToken() {
  ReadAhead();
  if (FPendingEmpty) {
    FPendingEmpty = false;
    return {};
  }
  if (FPos >= FText.size() || FText[FPos] == '\0') return {};
  const char* Base = FText.c_str();
  const char* P = Base + FPos;
  std::string S;
  if (*P == FQuoteChar && FQuoteChar != '\0') {
    // Moves P past the closing quote. Anything directly after it, with no delimiter between, is
    // read as the next item.
    S = AnsiExtractQuotedStr(P, FQuoteChar);
  } else {
    const char* P1 = P;
    // The NUL terminator stops this scan in both modes: it is not above ' ' in the loose mode and
    // is tested by name in the strict one.
    while (((!FStrictDelimiter && static_cast<unsigned char>(*P) > ' ') || (FStrictDelimiter && *P != '\0')) &&
           *P != FDelimiter)
      ++P;
    S.assign(P1, static_cast<std::size_t>(P - P1));
  }
  if (!FStrictDelimiter)
    while (IsBlank(*P)) ++P;
  // In the loose mode blanks alone separate items, so finding no delimiter here is normal: in "a
  // b", P already stands on b.
  if (*P == FDelimiter && *P != '\0') {
    // Only a delimiter that is the very last character leaves an empty item: "a," gives a and "",
    // while "a, " in the loose mode gives just a.
    if (P[1] == '\0') FPendingEmpty = true;
    do {
      ++P;
    } while (!FStrictDelimiter && IsBlank(*P));
  }
  // Saved as an offset, since the pointers are good for this call only. For a, "b c", the calls
  // return a, then b c, then "" from the pending flag.
  FPos = static_cast<std::size_t>(P - Base);
  return S;
}

std::vector<std::string> TStringTokenizer::AllTokens() {
  std::vector<std::string> R;
  while (HasMoreTokens()) R.push_back(NextToken());
  return R;
}

std::vector<std::string> TokenizeQuotedCommaList(const std::string& Text) {
  // The defaults apply: comma, double quote and the loose mode, so blanks separate items too.
  return TStringTokenizer(Text).AllTokens();
}
