// Windows wildcard matching, as FindFirstFile applies it: the mask is first
// translated the way the Windows kernel32 does ('*' before a dot becomes
// DOS_STAR, '?' becomes DOS_QM, a dot before a wildcard or at the end
// becomes DOS_DOT, "*.*" becomes "*"), then matched case-insensitively.

#include "RtlMasks.h"

#include <algorithm>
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
    if (C == '*' && Next == '*')
      continue;  // a run of stars matches what one does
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

// The mask as a set of states run over the name once: each state is a
// position in P, so the work is |P| x |N| at most, whatever the mask (a
// backtracking matcher tries every way of splitting the name).
class TMaskMatcher {
public:
  TMaskMatcher(const std::u32string& P, const std::u32string& N) : P(P), N(N), LastDot(N.rfind(U'.')) {}

  bool Run() {
    std::vector<char> Cur(P.size() + 1), Next(P.size() + 1);
    Cur[0] = 1;
    Close(Cur, 0);
    for (std::size_t Ni = 0; Ni < N.size(); ++Ni) {
      std::fill(Next.begin(), Next.end(), 0);
      bool Any = false;
      for (std::size_t Pi = 0; Pi < P.size(); ++Pi)
        if (Cur[Pi]) {
          const std::size_t To = Step(Pi, Ni);
          if (To != None) {
            Next[To] = 1;
            Any = true;
          }
        }
      if (!Any) return false;
      Close(Next, Ni + 1);
      Cur.swap(Next);
    }
    return Cur[P.size()] != 0;
  }

private:
  static constexpr std::size_t None = std::u32string::npos;

  // Where state Pi goes on consuming N[Ni]; None when it cannot.
  std::size_t Step(std::size_t Pi, std::size_t Ni) const {
    const char32_t C = N[Ni];
    switch (P[Pi]) {
      case kStar: return Pi;
      case kDosStar: return Ni != LastDot ? Pi : None;  // never past the last dot
      case kDosQm: return C != '.' ? Pi + 1 : None;
      case kDosDot: return C == '.' ? Pi + 1 : None;
      default: return C == P[Pi] ? Pi + 1 : None;
    }
  }

  // Adds the states reachable without consuming at position Ni; they all lie
  // further on in P, so one forward pass finds them.
  void Close(std::vector<char>& S, std::size_t Ni) const {
    const bool AtEnd = Ni >= N.size();
    for (std::size_t Pi = 0; Pi < P.size(); ++Pi) {
      if (!S[Pi]) continue;
      switch (P[Pi]) {
        case kStar:
        case kDosStar: S[Pi + 1] = 1; break;
        case kDosQm:
          if (AtEnd || N[Ni] == '.') {  // the whole run of '?' matches nothing
            std::size_t J = Pi;
            while (J < P.size() && P[J] == kDosQm) ++J;
            S[J] = 1;
          }
          break;
        case kDosDot:
          if (AtEnd) S[Pi + 1] = 1;
          break;
        default: break;
      }
    }
  }

  const std::u32string& P;
  const std::u32string& N;
  const std::size_t LastDot;
};

}  // namespace

bool MatchesMask(std::string_view FileName, std::string_view Mask) {
  // "*", "**"..., and "*.*" match every name: nothing to translate.
  if (Mask == "*.*" || (!Mask.empty() && Mask.find_first_not_of('*') == std::string_view::npos)) return true;
  const std::u32string P = Translate(Mask);
  std::u32string N = RtlInternal::ToCodePoints(FileName);
  for (char32_t& C : N) C = RtlInternal::FoldCp(C);
  return TMaskMatcher(P, N).Run();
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
