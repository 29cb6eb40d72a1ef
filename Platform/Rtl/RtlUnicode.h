#pragma once
// Internal helpers of KMRtl: UTF-8 code points and simple case mapping.

#include <string>
#include <string_view>

namespace RtlInternal {

// Decodes the code point at S[Pos] and advances Pos. An invalid byte B is
// returned as 0xDC00 + B (so it stays distinct) with Valid false.
char32_t NextCodePoint(std::string_view S, std::size_t& Pos, bool* Valid = nullptr);
void AppendUtf8(std::string& Out, char32_t Cp);
std::u32string ToCodePoints(std::string_view S);
std::string FromCodePoints(std::u32string_view S);
char32_t ToUpperCp(char32_t C);
char32_t ToLowerCp(char32_t C);
// Lower-case fold used by the case-insensitive comparisons.
inline char32_t FoldCp(char32_t C) { return ToLowerCp(C); }

}  // namespace RtlInternal
