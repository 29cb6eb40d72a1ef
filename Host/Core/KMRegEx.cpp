#include "KMRegEx.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "RtlException.h"

namespace {

std::string ErrorText(int ErrorCode) {
  PCRE2_UCHAR Buffer[256];
  pcre2_get_error_message(ErrorCode, Buffer, sizeof Buffer);
  return reinterpret_cast<const char*>(Buffer);
}

}  // namespace

struct TKMRegEx::TImpl {
  struct TCodeFree {
    void operator()(pcre2_code* Code) const { pcre2_code_free(Code); }
  };
  struct TMatchDataFree {
    void operator()(pcre2_match_data* Data) const { pcre2_match_data_free(Data); }
  };
  std::unique_ptr<pcre2_code, TCodeFree> Code;
  std::unique_ptr<pcre2_match_data, TMatchDataFree> MatchData;
  std::string_view Subject;
  int Pairs = 0;  // ovector pairs set by the last match; 0 when it failed

  const PCRE2_SIZE* Vector() const { return pcre2_get_ovector_pointer(MatchData.get()); }
};

TKMRegEx::TKMRegEx() : FImpl(std::make_unique<TImpl>()) {}

TKMRegEx::TKMRegEx(const std::string& Pattern, bool IgnoreCase) : TKMRegEx() { Compile(Pattern, IgnoreCase); }
TKMRegEx::~TKMRegEx() = default;

bool TKMRegEx::Compiled() const { return FImpl->Code != nullptr; }

void TKMRegEx::Compile(const std::string& Pattern, bool IgnoreCase) {
  if (Compiled() && Pattern == FPattern && IgnoreCase == FIgnoreCase) return;
  uint32_t Options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (IgnoreCase) Options |= PCRE2_CASELESS;
  int ErrorCode = 0;
  PCRE2_SIZE ErrorOffset = 0;
  std::unique_ptr<pcre2_code, TImpl::TCodeFree> Code(pcre2_compile(
      reinterpret_cast<PCRE2_SPTR>(Pattern.data()), Pattern.size(), Options, &ErrorCode, &ErrorOffset, nullptr));
  if (!Code)
    throw Exception("Invalid regular expression \"" + Pattern + "\": " + ErrorText(ErrorCode) + " at offset " +
                    std::to_string(ErrorOffset));
  pcre2_jit_compile(Code.get(), PCRE2_JIT_COMPLETE);  // the interpreter serves when JIT is unavailable
  std::unique_ptr<pcre2_match_data, TImpl::TMatchDataFree> Data(
      pcre2_match_data_create_from_pattern(Code.get(), nullptr));
  if (!Data) throw Exception("Out of memory for regular expression \"" + Pattern + "\"");
  FImpl->Code = std::move(Code);
  FImpl->MatchData = std::move(Data);
  FImpl->Pairs = 0;
  FPattern = Pattern;
  FIgnoreCase = IgnoreCase;
}

bool TKMRegEx::Match(std::string_view Text, std::size_t Offset) {
  if (!Compiled()) throw Exception("Regular expression used before it was compiled");
  FImpl->Subject = Text;
  FImpl->Pairs = 0;
  const int Rc = pcre2_match(FImpl->Code.get(), reinterpret_cast<PCRE2_SPTR>(Text.data()), Text.size(), Offset, 0,
                             FImpl->MatchData.get(), nullptr);
  if (Rc == PCRE2_ERROR_NOMATCH) return false;
  if (Rc < 0)
    throw Exception("Regular expression \"" + FPattern + "\" failed on \"" + std::string(Text) +
                    "\": " + ErrorText(Rc));
  FImpl->Pairs = Rc == 0 ? static_cast<int>(pcre2_get_ovector_count(FImpl->MatchData.get())) : Rc;
  return true;
}

std::size_t TKMRegEx::MatchStart() const { return FImpl->Pairs > 0 ? FImpl->Vector()[0] : 0; }

std::size_t TKMRegEx::MatchEnd() const { return FImpl->Pairs > 0 ? FImpl->Vector()[1] : 0; }

bool TKMRegEx::GroupMatched(int Index) const {
  return Index >= 0 && Index < FImpl->Pairs && FImpl->Vector()[2 * Index] != PCRE2_UNSET;
}

std::string TKMRegEx::Group(int Index) const {
  if (!GroupMatched(Index)) return {};
  const PCRE2_SIZE* V = FImpl->Vector();
  return std::string(FImpl->Subject.substr(V[2 * Index], V[2 * Index + 1] - V[2 * Index]));
}

std::string TKMRegEx::Group(const char* Name) const {
  if (!Compiled()) return {};
  const int Index = pcre2_substring_number_from_name(FImpl->Code.get(), reinterpret_cast<PCRE2_SPTR>(Name));
  return Index < 0 ? std::string() : Group(Index);
}
