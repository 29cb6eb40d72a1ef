// Windows wildcard matching, as FindFirstFile applies it: the mask is first
// translated the way the Windows kernel32 does ('*' before a dot becomes
// DOS_STAR, '?' becomes DOS_QM, a dot before a wildcard or at the end
// becomes DOS_DOT, "*.*" becomes "*"), then matched case-insensitively.

#include "RtlMasks.h"

#include <vector>

#include "RtlUnicode.h"

namespace {

enum : char32_t {
  kStar = 0x110000,  // '*': any run
  kDosStar,          // '*' before '.': any run not past the last dot
  kDosQm,            // '?': one character, or nothing before a dot / at the end
  kDosDot,           // '.' before a wildcard or at the end: a dot, or nothing at the end
};

std::u32string Translate(std::string_view Mask) {
  if (Mask == "*.*") return std::u32string(1, kStar);
  std::u32string Cps = RtlInternal::ToCodePoints(Mask);
  std::u32string R;
  for (std::size_t I = 0; I < Cps.size(); ++I) {
    const char32_t C = Cps[I];
    const bool AtEnd = I + 1 == Cps.size();
    const char32_t Next = AtEnd ? 0 : Cps[I + 1];
    if (C == '*')
      R += (Next == '.') ? char32_t(kDosStar) : char32_t(kStar);
    else if (C == '?')
      R += kDosQm;
    else if (C == '.' && (AtEnd || Next == '*' || Next == '?'))
      R += kDosDot;
    else
      R += RtlInternal::FoldCp(C);
  }
  return R;
}

bool Match(const std::u32string& P, std::size_t Pi, const std::u32string& N, std::size_t Ni, std::size_t LastDot) {
  while (Pi < P.size()) {
    const char32_t C = P[Pi];
    switch (C) {
      case kStar:
        for (std::size_t K = Ni; K <= N.size(); ++K)
          if (Match(P, Pi + 1, N, K, LastDot)) return true;
        return false;
      case kDosStar: {
        const std::size_t Limit = (LastDot != std::u32string::npos && LastDot >= Ni) ? LastDot : N.size();
        for (std::size_t K = Ni; K <= Limit; ++K)
          if (Match(P, Pi + 1, N, K, LastDot)) return true;
        return false;
      }
      case kDosQm:
        if (Ni >= N.size() || N[Ni] == '.') {
          while (Pi < P.size() && P[Pi] == kDosQm) ++Pi;
          continue;
        }
        ++Pi;
        ++Ni;
        continue;
      case kDosDot:
        if (Ni >= N.size()) {
          ++Pi;
          continue;
        }
        if (N[Ni] != '.') return false;
        ++Pi;
        ++Ni;
        continue;
      default:
        if (Ni >= N.size() || N[Ni] != C) return false;
        ++Pi;
        ++Ni;
    }
  }
  return Ni == N.size();
}

}  // namespace

bool MatchesMask(std::string_view FileName, std::string_view Mask) {
  const std::u32string P = Translate(Mask);
  std::u32string N = RtlInternal::ToCodePoints(FileName);
  for (char32_t& C : N) C = RtlInternal::FoldCp(C);
  return Match(P, 0, N, 0, N.rfind(U'.'));
}

bool MatchesMaskList(std::string_view FileName, std::string_view Masks) {
  std::size_t Start = 0;
  while (Start <= Masks.size()) {
    std::size_t End = Masks.find(';', Start);
    if (End == std::string_view::npos) End = Masks.size();
    std::string_view M = Masks.substr(Start, End - Start);
    while (!M.empty() && M.front() == ' ') M.remove_prefix(1);
    while (!M.empty() && M.back() == ' ') M.remove_suffix(1);
    if (!M.empty() && MatchesMask(FileName, M)) return true;
    Start = End + 1;
  }
  return false;
}

TMask::TMask(std::string Mask) : FMask(std::move(Mask)) {}

bool TMask::Matches(std::string_view FileName) const { return MatchesMask(FileName, FMask); }
