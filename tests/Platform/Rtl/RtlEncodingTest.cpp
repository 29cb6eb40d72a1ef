/*
 * Checks how bytes become UTF-8 text and how text becomes bytes again, first on strings in memory
 * and then through files in a temporary folder. Decoding returns the text together with its
 * encoding, BOM flag and line end, so that a file can be edited and written back in the form it
 * had.
 */
#include <gtest/gtest.h>

#include "RtlEncoding.h"
#include "RtlException.h"
#include "RtlFiles.h"
#include "RtlTestTempDir.h"

TEST(RtlEncoding, DetectsByBomThenUtf8Then1252) {
  // Byte literals with NULs get an explicit length, or they would end at the first NUL. 3D D8 00
  // DE is the surrogate pair D83D DE00, one character. A lone E9 is not valid UTF-8 and so falls
  // through to Windows-1252, while empty input counts as UTF-8.
  struct Case {
    std::string Bytes;
    TTextEncoding Encoding;
    bool Bom;
    std::string Text;
  } Cases[] = {
      {"\xEF\xBB\xBF" "abc", TTextEncoding::Utf8, true, "abc"},
      {std::string("\xFF\xFE" "a\0b\0", 6), TTextEncoding::Utf16LE, true, "ab"},
      {std::string("\xFE\xFF\0a\0b", 6), TTextEncoding::Utf16BE, true, "ab"},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TTextEncoding::Utf16LE, true, "😀"},
      {"caf\xC3\xA9", TTextEncoding::Utf8, false, "café"},
      {"caf\xE9", TTextEncoding::Windows1252, false, "café"},
      {"\x80\x81\x9F", TTextEncoding::Windows1252, false, "€\xC2\x81Ÿ"},
      {"", TTextEncoding::Utf8, false, ""},
  };
  for (const auto& C : Cases) {
    const TTextFile F = DecodeText(C.Bytes);
    EXPECT_EQ(F.Encoding, C.Encoding);
    EXPECT_EQ(F.HasBom, C.Bom);
    EXPECT_EQ(F.Text, C.Text);
  }
}

TEST(RtlEncoding, Windows1252TableRoundTrip) {
  std::string All;
  // The round trip covers bytes without an assigned character too: 0x81 becomes U+0081 and comes
  // back unchanged.
  for (int B = 0; B < 256; ++B) All += static_cast<char>(B);
  const std::string Utf8 = Windows1252ToUtf8(All);
  EXPECT_EQ(Utf8ToWindows1252(Utf8), All);
  EXPECT_EQ(Windows1252ToUtf8("\x8C\x99\xA9"), "Œ™©");
  // A character with no place in Windows-1252 becomes "?", and the BOM request has no effect for
  // this encoding.
  EXPECT_EQ(EncodeText("€x日", TTextEncoding::Windows1252, true), "\x80x?");
}

TEST(RtlEncoding, EncodeUtf16) {
  EXPECT_EQ(EncodeText("a€", TTextEncoding::Utf16LE, true), std::string("\xFF\xFE" "a\0\xAC\x20", 6));
  EXPECT_EQ(EncodeText("a", TTextEncoding::Utf16BE, false), std::string("\0a", 2));
  EXPECT_EQ(EncodeText("a", TTextEncoding::Utf8, true), "\xEF\xBB\xBF" "a");
}

TEST(RtlEncoding, LineEnds) {
  // The first line break decides, whatever follows; text without a break counts as CRLF.
  EXPECT_EQ(DetectLineEnd("a\r\nb\n"), TLineEnd::CRLF);
  EXPECT_EQ(DetectLineEnd("a\nb\r\n"), TLineEnd::LF);
  EXPECT_EQ(DetectLineEnd("a\rb"), TLineEnd::CR);
  EXPECT_EQ(DetectLineEnd("ab"), TLineEnd::CRLF);
  // "\r\n" is one break, but "\n\r" is two and leaves an empty line.
  EXPECT_EQ(ConvertLineEnds("a\r\nb\nc\rd\n\re", TLineEnd::LF), "a\nb\nc\nd\n\ne");
  EXPECT_EQ(ConvertLineEnds("a\nb", TLineEnd::CRLF), "a\r\nb");
  EXPECT_EQ(ConvertLineEnds("a\r\nb", TLineEnd::CR), "a\rb");
}

TEST(RtlEncoding, WriteAndReadBack) {
  TTempDir Dir;
  const std::string Text = "line één\n😀 two\r\nthree";
  for (auto Enc : {TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
    const std::string Path = Dir / "f.txt";
    WriteTextFile(Path, Text, Enc, true, TLineEnd::CRLF);
    const TTextFile F = ReadTextFile(Path);
    EXPECT_EQ(F.Encoding, Enc);
    EXPECT_TRUE(F.HasBom);
    EXPECT_EQ(F.LineEnd, TLineEnd::CRLF);
    EXPECT_EQ(F.Text, "line één\r\n😀 two\r\nthree");
  }
  WriteTextFile(Dir / "lf.txt", "a\r\nb", TTextEncoding::Utf8, false, TLineEnd::LF);
  EXPECT_EQ(ReadFileBytes(Dir / "lf.txt"), "a\nb");
  WriteTextFile(Dir / "ansi.txt", "café\n", TTextEncoding::Windows1252, false, TLineEnd::CRLF);
  EXPECT_EQ(ReadFileBytes(Dir / "ansi.txt"), "caf\xE9\r\n");
  // The second write takes encoding, BOM flag and line end from F, so the é is the single byte E9
  // again.
  TTextFile F = ReadTextFile(Dir / "ansi.txt");
  EXPECT_EQ(F.Encoding, TTextEncoding::Windows1252);
  F.Text += "more\r\n";
  WriteTextFile(Dir / "ansi.txt", F);
  EXPECT_EQ(ReadFileBytes(Dir / "ansi.txt"), "caf\xE9\r\nmore\r\n");
}

TEST(RtlEncoding, ReadErrorsNameTheFile) {
  TTempDir Dir;
  try {
    ReadTextFile(Dir / "nope.txt");
    FAIL();
  } catch (const EInOutError& E) {
    EXPECT_NE(E.Message().find(Dir / "nope.txt"), std::string::npos);
  }
  EXPECT_THROW(ReadTextFile(Dir.Path()), EInOutError);
  EXPECT_THROW(WriteTextFile(Dir / "no/such/dir.txt", "x"), EInOutError);
}
