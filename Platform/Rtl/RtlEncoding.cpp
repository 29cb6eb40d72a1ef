/*
 * Turns raw file bytes into UTF-8 text and back. DecodeText looks for a byte-order mark first,
 * then tries UTF-8, and falls back to Windows-1252; it also records the line end it finds, so that
 * a TTextFile holds what is needed to write the text back in the same form. Reading goes from
 * ReadFileBytes to DecodeText; writing goes through ConvertLineEnds, EncodeText and
 * WriteFileAtomic in that order. The functions keep no state between calls.
 */
#include "RtlEncoding.h"

#include "RtlException.h"
#include "RtlFiles.h"
#include "RtlStrings.h"
#include "RtlUnicode.h"

namespace {

// Windows-1252 0x80..0x9F; 0 marks the five unassigned bytes (they map to
// the C1 control of the same value, as Windows' MultiByteToWideChar does).
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::string DecodeUtf16(std::string_view Bytes, bool BigEndian) {
  std::u16string Units;
  Units.reserve(Bytes.size() / 2);
  // Testing I + 1 keeps an odd last byte out of the loop and also copes with empty input. The
  // little-endian bytes 41 00 give (0x00 << 8) | 0x41, which is U+0041.
  for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2) {
    const auto B0 = static_cast<unsigned char>(Bytes[I]);
    const auto B1 = static_cast<unsigned char>(Bytes[I + 1]);
    Units += static_cast<char16_t>(BigEndian ? (B0 << 8) | B1 : (B1 << 8) | B0);
  }
  std::string R = Utf16ToUtf8(Units);
  if (Bytes.size() % 2 != 0) R += "\xEF\xBF\xBD";  // a dangling byte
  return R;
}

// UTF-8 text with invalid sequences replaced by U+FFFD.
std::string SanitiseUtf8(std::string_view S) {
  if (IsValidUtf8(S)) return std::string(S);
  std::string R;
  std::size_t Pos = 0;
  // The loop has no step of its own: NextCodePoint must move Pos forward, on an invalid sequence
  // too.
  while (Pos < S.size()) {
    bool Valid;
    const char32_t C = RtlInternal::NextCodePoint(S, Pos, &Valid);
    RtlInternal::AppendUtf8(R, Valid ? C : 0xFFFD);
  }
  return R;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view Bytes) {
  std::string R;
  R.reserve(Bytes.size());
  for (char Ch : Bytes) {
    const auto B = static_cast<unsigned char>(Ch);
    char32_t C = B;
    // 0x80 reads entry 0 and becomes U+20AC; 0x81 finds a 0 there and stays U+0081.
    if (B >= 0x80 && B <= 0x9F && kCp1252High[B - 0x80] != 0) C = kCp1252High[B - 0x80];
    RtlInternal::AppendUtf8(R, C);
  }
  return R;
}

std::string Utf8ToWindows1252(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    bool Valid;
    const char32_t C = RtlInternal::NextCodePoint(Text, Pos, &Valid);
    if (!Valid) {
      // Relies on an invalid byte arriving as 0xDC00 plus its value, so 0xDCE9 gives back 0xE9.
      R += static_cast<char>(C - 0xDC00);  // an invalid byte goes out as it came
      continue;
    }
    // In these ranges the code page and Unicode agree, so the code point is the byte.
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      R += static_cast<char>(C);
      continue;
    }
    if (C >= 0x80 && C <= 0x9F) {
      // Only the unassigned bytes stand for themselves.
      R += kCp1252High[C - 0x80] == 0 ? static_cast<char>(C) : '?';
      continue;
    }
    char Out = '?';
    // Searches the table backwards from character to byte: U+2122 sits at index 25 and goes out as
    // 0x99.
    for (int I = 0; I < 32; ++I) {
      if (kCp1252High[I] != 0 && kCp1252High[I] == C) {
        Out = static_cast<char>(0x80 + I);
        break;
      }
    }
    R += Out;
  }
  return R;
}

TLineEnd DetectLineEnd(std::string_view Text) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r') return (I + 1 < Text.size() && Text[I + 1] == '\n') ? TLineEnd::CRLF : TLineEnd::CR;
    if (Text[I] == '\n') return TLineEnd::LF;
  }
  return TLineEnd::CRLF;
}

// The marks are tested before validity because a UTF-8 mark is itself valid UTF-8 and would
// otherwise stay in the text as U+FEFF. The line end is detected on the decoded text, so the same
// scan serves UTF-16 files.
TTextFile DecodeText(std::string_view Bytes) {
  TTextFile F;
  if (Bytes.size() >= 3 && Bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    F.Encoding = TTextEncoding::Utf8;
    F.HasBom = true;
    // The mark has settled the encoding, so bad sequences are replaced here and do not cause a
    // fallback to Windows-1252.
    F.Text = SanitiseUtf8(Bytes.substr(3));
  } else if (Bytes.size() >= 2 && Bytes.substr(0, 2) == "\xFF\xFE") {
    F.Encoding = TTextEncoding::Utf16LE;
    F.HasBom = true;
    F.Text = DecodeUtf16(Bytes.substr(2), false);
  } else if (Bytes.size() >= 2 && Bytes.substr(0, 2) == "\xFE\xFF") {
    F.Encoding = TTextEncoding::Utf16BE;
    F.HasBom = true;
    F.Text = DecodeUtf16(Bytes.substr(2), true);
  } else if (IsValidUtf8(Bytes)) {
    F.Encoding = TTextEncoding::Utf8;
    F.Text = std::string(Bytes);
  } else {
    F.Encoding = TTextEncoding::Windows1252;
    F.Text = Windows1252ToUtf8(Bytes);
  }
  F.LineEnd = DetectLineEnd(F.Text);
  return F;
}

std::string EncodeText(std::string_view Text, TTextEncoding Encoding, bool WithBom) {
  std::string R;
  switch (Encoding) {
    case TTextEncoding::Utf8:
      if (WithBom) R = "\xEF\xBB\xBF";
      R += Text;
      break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
      const bool BE = Encoding == TTextEncoding::Utf16BE;
      if (WithBom) R = BE ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
      const std::u16string Units = Utf8ToUtf16(Text);
      R.reserve(R.size() + Units.size() * 2);
      // U+20AC has Hi 0x20 and Lo 0xAC, so it is written as 20 AC in big-endian and AC 20 in
      // little-endian order.
      for (char16_t U : Units) {
        const char Hi = static_cast<char>(U >> 8);
        const char Lo = static_cast<char>(U & 0xFF);
        if (BE) {
          R += Hi;
          R += Lo;
        } else {
          R += Lo;
          R += Hi;
        }
      }
      break;
    }
    case TTextEncoding::Windows1252:
      R = Utf8ToWindows1252(Text);
      break;
  }
  return R;
}

std::string LineEndText(TLineEnd LineEnd) {
  switch (LineEnd) {
    case TLineEnd::LF: return "\n";
    case TLineEnd::CR: return "\r";
    case TLineEnd::CRLF: break;
  }
  return "\r\n";
}

std::string ConvertLineEnds(std::string_view Text, TLineEnd LineEnd) {
  const std::string LE = LineEndText(LineEnd);
  std::string R;
  R.reserve(Text.size() + Text.size() / 16);
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\r') {
      // Skips the LF of a pair so that it counts as one line end: "a\r\n\rb" converted to LF is
      // "a\n\nb".
      if (I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
      R += LE;
    } else if (C == '\n') {
      R += LE;
    } else {
      R += C;
    }
  }
  return R;
}

TTextFile ReadTextFile(const std::string& Path) { return DecodeText(ReadFileBytes(Path)); }

void WriteTextFile(const std::string& Path, std::string_view Text, TTextEncoding Encoding, bool WithBom,
                   TLineEnd LineEnd) {
  // Line ends are converted before encoding because ConvertLineEnds compares single bytes, while
  // in UTF-16 a CR or LF takes two.
  WriteFileAtomic(Path, EncodeText(ConvertLineEnds(Text, LineEnd), Encoding, WithBom));
}

void WriteTextFile(const std::string& Path, const TTextFile& File) {
  WriteTextFile(Path, File.Text, File.Encoding, File.HasBom, File.LineEnd);
}
