/*
 * Walks UTF-8 text from a stored position and hands out one word per call as a view into that
 * text. At each position it first steps over markup, then over anything that is not a word
 * character, then over an address, and only then collects a word and applies the number and
 * capitals filters. Init must come before the first call on a text. A run already found not to be
 * an address is remembered, so its later words do not trigger another scan.
 */
#include "SpellParser.h"

#include "RtlStrings.h"

namespace {

struct TCodePoint {
  char32_t Value;
  std::size_t Size;
};

// Decodes the code point at Pos; an invalid byte is U+FFFD of size 1.
TCodePoint Decode(std::string_view S, std::size_t Pos) {
  // Pos must lie inside S. For the bytes C3 A9 the lead byte gives 3, and 3 shifted by six bits
  // plus 0x29 gives U+00E9 with size 2.
  const auto B0 = static_cast<unsigned char>(S[Pos]);
  if (B0 < 0x80) return {B0, 1};
  std::size_t Size = 0;
  char32_t Cp = 0;
  if ((B0 & 0xE0) == 0xC0) {
    Size = 2;
    Cp = B0 & 0x1F;
  } else if ((B0 & 0xF0) == 0xE0) {
    Size = 3;
    Cp = B0 & 0x0F;
  } else if ((B0 & 0xF8) == 0xF0) {
    Size = 4;
    Cp = B0 & 0x07;
  } else {
    return {0xFFFD, 1};
  }
  // A sequence cut off by the end of the text consumes one byte only, so decoding resumes at the
  // very next byte.
  if (Pos + Size > S.size()) return {0xFFFD, 1};
  for (std::size_t I = 1; I < Size; ++I) {
    const auto B = static_cast<unsigned char>(S[Pos + I]);
    if ((B & 0xC0) != 0x80) return {0xFFFD, 1};
    Cp = (Cp << 6) | (B & 0x3F);
  }
  return {Cp, Size};
}

bool IsAsciiAlnum(char32_t C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

// Letters and digits. Outside ASCII everything counts as a letter but the
// blocks of punctuation, symbols and controls.
bool IsWordChar(char32_t C) {
  if (C < 0x80) return IsAsciiAlnum(C);
  if (C < 0xA0) return false;
  if (C < 0xC0) return C == 0xAA || C == 0xB5 || C == 0xBA;
  if (C == 0xD7 || C == 0xF7) return false;
  // This range contains U+2019, so a typographic apostrophe joins a word only through the separate
  // test in NextWord.
  if (C >= 0x2000 && C <= 0x2BFF) return false;   // punctuation, currency, symbols, arrows, shapes
  if (C >= 0x2E00 && C <= 0x2E7F) return false;   // supplemental punctuation
  if (C >= 0x3000 && C <= 0x303F) return false;   // CJK punctuation
  if (C >= 0xFE30 && C <= 0xFE4F) return false;
  // The gaps between this range and the next three leave full-width digits and letters as word
  // characters.
  if (C >= 0xFF00 && C <= 0xFF0F) return false;   // full-width punctuation
  if (C >= 0xFF1A && C <= 0xFF20) return false;
  if (C >= 0xFF3B && C <= 0xFF40) return false;
  if (C >= 0xFF5B && C <= 0xFF65) return false;
  // U+FFFD falls in here, so an invalid byte reported by Decode separates words.
  if (C == 0xFEFF || (C >= 0xFFF0 && C <= 0xFFFF)) return false;  // byte-order mark, specials
  if (C >= 0x1F000 && C <= 0x1FAFF) return false;                  // pictographs
  // Four-byte sequences can decode to values up to 0x1FFFFF, beyond the last Unicode code point.
  return C <= 0x10FFFF;
}

bool IsApostrophe(char32_t C) { return C == '\'' || C == 0x2019; }
bool IsDigit(char32_t C) { return C >= '0' && C <= '9'; }
bool IsAsciiLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// Characters that end an address: blanks and the brackets and quotes
// around one.
bool EndsAddress(char32_t C) {
  switch (C) {
    case '<': case '>': case '"': case '\'': case '(': case ')':
    case '[': case ']': case '{': case '}': case 0xA0:
      return true;
    default:
      return C <= ' ' || (C >= 0x2000 && C <= 0x206F);
  }
}

bool IsSchemeChar(char C) { return IsAsciiLetter(C) || (C >= '0' && C <= '9') || C == '+' || C == '-' || C == '.'; }

bool LooksLikeAddress(std::string_view Run) {
  if (StartsText("www.", Run) || StartsText("mailto:", Run)) return true;
  const std::size_t Scheme = Run.find("://");
  if (Scheme != std::string_view::npos && Scheme > 0 && IsAsciiLetter(Run[0])) {
    bool Valid = true;
    for (std::size_t I = 0; I < Scheme; ++I) Valid = Valid && IsSchemeChar(Run[I]);
    if (Valid) return true;
  }
  const std::size_t At = Run.find('@');
  if (At == 0 || At == std::string_view::npos) return false;
  const std::size_t Dot = Run.find('.', At + 2);
  return Dot != std::string_view::npos && Dot + 1 < Run.size() && Run[Dot + 1] != '.';
}

}  // namespace

void TSpellTextParser::Init(std::string_view Text) {
  FText = Text;
  FPos = 0;
  // An offset left from the previous text would suppress address detection at the start of the new
  // one.
  FNoAddressUntil = 0;
}

std::string_view TSpellTextParser::NextWord() {
  while (FPos < FText.size()) {
    if (FOptions.HTML) {
      const std::size_t End = MarkupEnd(FPos);
      if (End != FPos) {
        FPos = End;
        continue;
      }
    }
    const TCodePoint First = Decode(FText, FPos);
    if (!IsWordChar(First.Value)) {
      FPos += First.Size;
      continue;
    }
    if (FOptions.URL && FPos >= FNoAddressUntil) {
      const std::size_t End = AddressEnd(FPos);
      if (End != FPos) {
        FPos = End;
        continue;
      }
    }
    const std::size_t Start = FPos;
    bool HasDigit = false;
    while (FPos < FText.size()) {
      const TCodePoint C = Decode(FText, FPos);
      // An apostrophe is taken only with a word character right after it, so "dogs'" gives "dogs",
      // and two apostrophes in a row split the word.
      if (IsWordChar(C.Value)) {
        HasDigit = HasDigit || IsDigit(C.Value);
        FPos += C.Size;
      } else if (IsApostrophe(C.Value) && FPos + C.Size < FText.size() &&
                 IsWordChar(Decode(FText, FPos + C.Size).Value)) {
        FPos += C.Size;
      } else {
        break;
      }
    }
    const std::string_view Word = FText.substr(Start, FPos - Start);
    // An ignored word sends the loop on to the next one. A returned word holds at least one
    // character, so an empty view can only mean the end.
    if (!Ignored(Word, HasDigit)) return Word;
  }
  return {};
}

// The end of a tag, comment or entity starting at Pos; Pos when none does.
std::size_t TSpellTextParser::MarkupEnd(std::size_t Pos) const {
  const char C = FText[Pos];
  if (C == '<' && Pos + 1 < FText.size()) {
    const char Next = FText[Pos + 1];
    // A bare less-than sign, as in "a < b" or "<3", is ordinary text.
    if (!IsAsciiLetter(Next) && Next != '/' && Next != '!' && Next != '?') return Pos;
    const bool Comment = FText.substr(Pos, 4) == "<!--";
    // A comment may contain '>', so only its own terminator closes it.
    const std::size_t Close = Comment ? FText.find("-->", Pos + 4) : FText.find('>', Pos + 1);
    if (Close == std::string_view::npos) return FText.size();  // an unclosed tag runs to the end
    return Close + (Comment ? 3 : 1);
  }
  if (C == '&') {
    std::size_t P = Pos + 1;
    const bool Numeric = P < FText.size() && FText[P] == '#';
    if (Numeric) ++P;
    const std::size_t NameStart = P;
    // The limit of 32 bounds the scan after a stray ampersand. In "&amp;" it stops at the
    // semicolon at offset 4, giving 5; "AT&T" has no semicolon, so its '&' merely separates words.
    while (P < FText.size() && P - NameStart < 32 && (IsAsciiLetter(FText[P]) || (FText[P] >= '0' && FText[P] <= '9')))
      ++P;
    if (P > NameStart && P < FText.size() && FText[P] == ';') return P + 1;
  }
  return Pos;
}

// The end of the web or mail address starting at Pos; Pos when the run of
// text there is no address.
std::size_t TSpellTextParser::AddressEnd(std::size_t Pos) {
  std::size_t End = Pos;
  while (End < FText.size()) {
    const TCodePoint C = Decode(FText, End);
    if (EndsAddress(C.Value)) break;
    End += C.Size;
  }
  if (LooksLikeAddress(FText.substr(Pos, End - Pos))) return End;
  FNoAddressUntil = End;
  return Pos;
}

bool TSpellTextParser::Ignored(std::string_view Word, bool HasDigit) const {
  if (FOptions.Numbers && HasDigit) return true;
  if (!FOptions.Uppercase) return false;
  bool Ascii = true;
  bool HasUpper = false;
  for (const char C : Word) {
    if (static_cast<unsigned char>(C) >= 0x80) Ascii = false;
    // Bytes of multi-byte characters are 0x80 or higher, so they cannot be mistaken for ASCII
    // letters here.
    if (C >= 'a' && C <= 'z') return false;
    HasUpper = HasUpper || (C >= 'A' && C <= 'Z');
  }
  // Requiring a capital keeps "123" from counting as an upper-case word, while "A1" does count.
  if (Ascii) return HasUpper;
  // The second comparison keeps words of scripts without letter case, which equal their own
  // upper-case form.
  return AnsiUpperCase(Word) == Word && AnsiLowerCase(Word) != Word;
}
