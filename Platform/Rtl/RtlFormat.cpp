// Delphi's Format (SysUtils) over TFormatArg.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "RtlStrings.h"
#include "RtlUnicode.h"

namespace {

// Being noreturn matters to the callers: NextArg indexes Args right after its check, and the 'u'
// case reads V without a value for the failing branch.
[[noreturn]] void FormatError(bool Missing, std::string_view Fmt) {
  // Delphi names at most the first 31 characters of the format string.
  std::string Shown(Fmt.substr(0, 31));
  if (Missing) throw EConvertError("No argument for format '" + Shown + "'");
  throw EConvertError("Format '" + Shown + "' invalid or incompatible with argument");
}

// A float as Delphi's FloatToDecimal sees it: value = 0.Digits * 10^Exp,
// from 17 significant digits; rounding then works on these decimal digits,
// half away from zero (Format('%.1f', [2.25]) is "2.3").
struct TDecimal {
  bool Negative = false;
  std::string Digits;  // no trailing zeros; empty for zero
  int Exp = 0;
};

// Scientific notation with 16 decimals gives the 17 digits, which are collected without the point.
// 2.25 prints as "2.2500000000000000e+00", so Digits becomes "225" once the zeros are trimmed.
TDecimal ToDecimal(double V) {
  TDecimal R;
  R.Negative = std::signbit(V);
  char Buf[64];
  auto Res = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(V), std::chars_format::scientific, 16);
  const std::string S(Buf, Res.ptr);
  const std::size_t EPos = S.find('e');
  for (std::size_t I = 0; I < EPos; ++I)
    if (S[I] != '.') R.Digits += S[I];
  // One more than the printed exponent, because the point moves in front of the first digit: 2.25
  // is 0.225 * 10^1.
  R.Exp = std::stoi(S.substr(EPos + 1)) + 1;
  while (!R.Digits.empty() && R.Digits.back() == '0') R.Digits.pop_back();
  if (R.Digits.empty()) R.Exp = 0;
  return R;
}

// Keeps Keep significant digits, rounding half away from zero.
void RoundDecimal(TDecimal& X, int Keep) {
  if (X.Digits.empty() || static_cast<int>(X.Digits.size()) <= Keep) return;
  // Here even the first digit lies at least one place below the rounding position, so the value is
  // zero. 0.001 with one decimal has Exp -2 and arrives with Keep -1.
  if (Keep < 0) {
    X.Digits.clear();
    X.Exp = 0;
    return;
  }
  // Keep may be 0, and then the first digit alone decides: 0.05 with one decimal has Exp -1,
  // rounds up with no digits left, and the carry below turns it into "1" with Exp 0, which is 0.1.
  const bool Up = X.Digits[static_cast<std::size_t>(Keep)] >= '5';
  X.Digits.resize(static_cast<std::size_t>(Keep));
  if (Up) {
    int I = Keep - 1;
    while (I >= 0 && X.Digits[static_cast<std::size_t>(I)] == '9') {
      X.Digits[static_cast<std::size_t>(I)] = '0';
      --I;
    }
    // The carry ran through all the kept digits. 9.99 to two digits goes from "99" to "00" to
    // "100" with Exp 2, trimmed to "1", which is 10.
    if (I < 0) {
      X.Digits = "1" + X.Digits;
      ++X.Exp;
    } else {
      ++X.Digits[static_cast<std::size_t>(I)];
    }
  }
  while (!X.Digits.empty() && X.Digits.back() == '0') X.Digits.pop_back();
  // Zero keeps a single form, empty Digits with Exp 0, since the callers test Digits.empty() to
  // recognise it.
  if (X.Digits.empty()) X.Exp = 0;
}

// Any position outside the stored digits reads as '0'. That restores trimmed trailing zeros and,
// for negative I, the zeros between the point and the first digit.
char DigitAt(const TDecimal& X, int I) {
  return (I >= 0 && I < static_cast<int>(X.Digits.size())) ? X.Digits[static_cast<std::size_t>(I)] : '0';
}

// Call it after rounding: a value that rounded to zero has no digits and loses its minus, so
// -0.001 with two decimals is "0.00".
std::string Sign(const TDecimal& X) { return (X.Negative && !X.Digits.empty()) ? "-" : ""; }

std::string NonFinite(double V) {
  if (std::isnan(V)) return "NAN";
  return V < 0 ? "-INF" : "INF";
}

// "-d.dddE+ddd" with Precision significant digits.
std::string FormatExponent(double V, int Precision) {
  if (!std::isfinite(V)) return NonFinite(V);
  TDecimal X = ToDecimal(V);
  RoundDecimal(X, Precision);
  std::string R = Sign(X);
  R += DigitAt(X, 0);
  if (Precision > 1) {
    R += '.';
    for (int I = 1; I < Precision; ++I) R += DigitAt(X, I);
  }
  // One digit stands before the point here, while TDecimal has none there, hence the minus one.
  // 1234.5 with Precision 3 has Exp 4 and gives "1.23E+003".
  const int E = X.Digits.empty() ? 0 : X.Exp - 1;
  const std::string ExpText = std::to_string(std::abs(E));
  R += 'E';
  R += E < 0 ? '-' : '+';
  if (ExpText.size() < 3) R.append(3 - ExpText.size(), '0');
  R += ExpText;
  return R;
}

// Delphi ffGeneral: Precision significant digits, trailing zeros removed,
// fixed notation unless the exponent is too large or small ("1.2E2").
std::string FormatGeneral(double V, int Precision) {
  if (!std::isfinite(V)) return NonFinite(V);
  TDecimal X = ToDecimal(V);
  RoundDecimal(X, Precision);
  if (X.Digits.empty()) return "0";
  std::string R = Sign(X);
  const int N = static_cast<int>(X.Digits.size());
  // Tested after rounding, which may have raised Exp. With Precision 15, 0.0001 has Exp -3 and
  // stays fixed, while 0.00001 has Exp -4 and becomes "1E-5".
  if (X.Exp > Precision || X.Exp < -3) {
    R += X.Digits[0];
    if (N > 1) {
      R += '.';
      R += X.Digits.substr(1);
    }
    R += 'E';
    R += std::to_string(X.Exp - 1);
    return R;
  }
  if (X.Exp <= 0) {
    R += "0.";
    R.append(static_cast<std::size_t>(-X.Exp), '0');
    R += X.Digits;
  } else {
    // Exp can exceed the number of digits, as 100 is stored as "1" with Exp 3; DigitAt supplies
    // the missing zeros.
    for (int I = 0; I < X.Exp; ++I) R += DigitAt(X, I);
    if (N > X.Exp) {
      R += '.';
      R += X.Digits.substr(static_cast<std::size_t>(X.Exp));
    }
  }
  return R;
}

// "-ddd.ddd" with Decimals digits after the point, optionally grouped by thousands.
std::string FormatFixedText(double V, int Decimals, bool Thousands) {
  if (!std::isfinite(V)) return NonFinite(V);
  TDecimal X = ToDecimal(V);
  // Exp digits stand before the point, so Exp + Decimals is the count of significant digits to
  // keep. 2.25 with one decimal keeps 2 of "225" and becomes "23". RoundDecimal can change Exp, so
  // the integer part must be read afterwards: 0.96 starts with Exp 0 and ends as "1.0" with Exp 1.
  RoundDecimal(X, X.Exp + Decimals);
  std::string IntPart;
  if (X.Digits.empty() || X.Exp <= 0) {
    IntPart = "0";
  } else {
    for (int I = 0; I < X.Exp; ++I) IntPart += DigitAt(X, I);
  }
  if (Thousands) {
    std::string Grouped;
    const std::size_t N = IntPart.size();
    for (std::size_t J = 0; J < N; ++J) {
      Grouped += IntPart[J];
      // A comma follows a digit when a multiple of three digits remains: "1234567" gets one with 6
      // left and one with 3 left.
      const std::size_t Left = N - J - 1;
      if (Left > 0 && Left % 3 == 0) Grouped += ',';
    }
    IntPart = Grouped;
  }
  std::string R = Sign(X) + IntPart;
  if (Decimals > 0) {
    R += '.';
    // For values below 0.1 the index starts negative and yields the leading zeros: 0.05 with two
    // decimals has Exp -1 and reads positions -1 and 0, "05".
    for (int I = 0; I < Decimals; ++I) R += X.Digits.empty() ? '0' : DigitAt(X, X.Exp + I);
  }
  return R;
}

// Pads with blanks to Width characters (code points), left-justified or not.
std::string Justify(std::string S, int Width, bool Left) {
  const int Len = Utf8Length(S);
  if (Width <= Len) return S;
  const std::string Pad(static_cast<std::size_t>(Width - Len), ' ');
  return Left ? S + Pad : Pad + S;
}

// The first Count code points of S.
std::string TruncateChars(const std::string& S, int Count) {
  // Pos advances by whole code points, so the byte cut at the end does not split a multi-byte
  // character.
  std::size_t Pos = 0;
  int N = 0;
  while (Pos < S.size() && N < Count) {
    RtlInternal::NextCodePoint(S, Pos);
    ++N;
  }
  return S.substr(0, Pos);
}

// Works on digits without a sign, which the caller puts in front: -5 with "%.3d" is "-005". A
// Precision of -1 (none given) changes nothing.
std::string ZeroPadDigits(std::string Digits, int Precision) {
  if (static_cast<int>(Digits.size()) < Precision)
    Digits.insert(0, static_cast<std::size_t>(Precision) - Digits.size(), '0');
  return Digits;
}

}  // namespace

std::string FormatArgs(std::string_view Fmt, const std::vector<TFormatArg>& Args) {
  std::string Out;
  std::size_t ArgIndex = 0;
  std::size_t I = 0;
  const std::size_t N = Fmt.size();

  auto NextArg = [&]() -> const TFormatArg& {
    if (ArgIndex >= Args.size()) FormatError(true, Fmt);
    return Args[ArgIndex++];
  };
  // A number or '*' (an integer argument); -1 when neither is there.
  auto ReadNumber = [&]() -> int {
    if (I < N && Fmt[I] == '*') {
      ++I;
      // A '*' uses up an argument at this point, so "%*.*f" takes width, precision and value in
      // that order.
      const TFormatArg& A = NextArg();
      if (A.Kind == TFormatArg::TKind::Int) return static_cast<int>(A.I);
      if (A.Kind == TFormatArg::TKind::UInt) return static_cast<int>(A.U);
      FormatError(false, Fmt);
    }
    if (I < N && Fmt[I] >= '0' && Fmt[I] <= '9') {
      long long V = 0;
      while (I < N && Fmt[I] >= '0' && Fmt[I] <= '9') {
        V = V * 10 + (Fmt[I] - '0');
        // Checked at each digit, so V cannot overflow however long the number is.
        if (V > 1000000) FormatError(false, Fmt);
        ++I;
      }
      return static_cast<int>(V);
    }
    return -1;
  };

  while (I < N) {
    const char C = Fmt[I];
    if (C != '%') {
      Out += C;
      ++I;
      continue;
    }
    ++I;
    if (I >= N) FormatError(false, Fmt);
    if (Fmt[I] == '%') {
      Out += '%';
      ++I;
      continue;
    }
    // Whether this number is a width or an argument index shows only when the next character is
    // seen to be ':' or not.
    int Width = ReadNumber();
    if (I < N && Fmt[I] == ':') {
      // That number was the argument index.
      ++I;
      if (Width < 0) FormatError(false, Fmt);
      // Later specifiers go on from here: after "%1:s" a plain "%s" takes argument 2.
      ArgIndex = static_cast<std::size_t>(Width);
      Width = -1;
    }
    bool Left = false;
    if (Width < 0 && I < N && Fmt[I] == '-') {
      Left = true;
      ++I;
    }
    if (Width < 0) Width = ReadNumber();
    int Precision = -1;
    if (I < N && Fmt[I] == '.') {
      ++I;
      Precision = ReadNumber();
      // A point without a number means precision 0, which differs from no point at all (-1, the
      // default of the type).
      if (Precision < 0) Precision = 0;
    }
    if (I >= N) FormatError(false, Fmt);
    const char Type = static_cast<char>(Fmt[I] >= 'A' && Fmt[I] <= 'Z' ? Fmt[I] + 32 : Fmt[I]);
    ++I;
    const TFormatArg& A = NextArg();
    using K = TFormatArg::TKind;
    std::string Text;
    switch (Type) {
      case 'd': {
        if (A.Kind == K::Int) {
          const bool Neg = A.I < 0;
          // Subtracting in unsigned arithmetic gives the magnitude even of the lowest 64-bit
          // value, whose signed negation would overflow.
          const std::uint64_t Mag = Neg ? 0 - static_cast<std::uint64_t>(A.I) : static_cast<std::uint64_t>(A.I);
          Text = (Neg ? "-" : "") + ZeroPadDigits(std::to_string(Mag), Precision);
        } else if (A.Kind == K::UInt) {
          Text = ZeroPadDigits(std::to_string(A.U), Precision);
        } else {
          FormatError(false, Fmt);
        }
        break;
      }
      case 'u': {
        std::uint64_t V;
        if (A.Kind == K::Int) {
          V = static_cast<std::uint64_t>(A.I);
          // Drops the sign extension of a narrow argument: a 32-bit -1 prints as 4294967295.
          if (A.Bits <= 32) V &= 0xFFFFFFFFull;
        } else if (A.Kind == K::UInt) {
          V = A.U;
        } else {
          FormatError(false, Fmt);
        }
        Text = ZeroPadDigits(std::to_string(V), Precision);
        break;
      }
      case 'x': {
        if (A.Kind == K::Int)
          Text = IntToHexBits(static_cast<std::uint64_t>(A.I), A.Bits <= 32 ? 4 : 8, std::max(Precision, 0));
        else if (A.Kind == K::UInt)
          Text = IntToHexBits(A.U, 8, std::max(Precision, 0));
        else
          FormatError(false, Fmt);
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        // There is no conversion from integers: an Int argument for "%f" raises.
        if (A.Kind != K::Float) FormatError(false, Fmt);
        const double V = A.F;
        switch (Type) {
          // The lower bound of 1 keeps the digit before the point. Asking for 18 exceeds the 17
          // digits of ToDecimal, and DigitAt fills the last with '0'.
          case 'e': Text = FormatExponent(V, Precision < 0 ? 15 : std::clamp(Precision, 1, 18)); break;
          case 'f': Text = FormatFixedText(V, Precision < 0 ? 2 : std::min(Precision, 18), false); break;
          case 'g': Text = FormatGeneral(V, Precision < 0 ? 15 : std::clamp(Precision, 1, 18)); break;
          case 'n': Text = FormatFixedText(V, Precision < 0 ? 2 : std::min(Precision, 18), true); break;
          default: {
            std::string T = FormatFixedText(std::fabs(V), Precision < 0 ? 2 : std::min(Precision, 18), true);
            // The minus must stand before the '$', so the magnitude is formatted alone and this
            // second text tells whether a minus survives rounding: -1234.5 gives "-$1,234.50", but
            // -0.001 gives "$0.00".
            std::string Probe = FormatFixedText(V, Precision < 0 ? 2 : std::min(Precision, 18), false);
            Text = (Probe[0] == '-' ? "-$" : "$") + T;
            break;
          }
        }
        break;
      }
      case 's': {
        if (A.Kind != K::String) FormatError(false, Fmt);
        Text = Precision >= 0 ? TruncateChars(A.S, Precision) : A.S;
        break;
      }
      case 'p': {
        if (A.Kind != K::Pointer) FormatError(false, Fmt);
        // Two hex digits per byte, so pointers of one platform have equal length.
        Text = IntToHexBits(reinterpret_cast<std::uintptr_t>(A.P), static_cast<int>(sizeof(void*)),
                            static_cast<int>(sizeof(void*) * 2));
        break;
      }
      default:
        FormatError(false, Fmt);
    }
    Out += Justify(std::move(Text), Width, Left);
  }
  return Out;
}
