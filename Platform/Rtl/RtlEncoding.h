#pragma once
// Text files: decoding by byte-order mark (UTF-8, UTF-16LE, UTF-16BE), else
// UTF-8 when valid, else Windows-1252; encoding back; line ends.
// Text in memory is always UTF-8.

#include <string>
#include <string_view>

enum class TTextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };
enum class TLineEnd { CRLF, LF, CR };

struct TTextFile {
  std::string Text;                             // UTF-8, line ends as in the file
  TTextEncoding Encoding = TTextEncoding::Utf8;
  bool HasBom = false;
  TLineEnd LineEnd = TLineEnd::CRLF;            // the first line end of the text (CRLF when none)
};

// Bytes of a file to text. Never fails: invalid UTF-8 without a BOM is read
// as Windows-1252 (every byte maps; the five unassigned ones 0x81 0x8D 0x8F
// 0x90 0x9D become the C1 control of the same value); invalid UTF-16 units
// become U+FFFD.
TTextFile DecodeText(std::string_view Bytes);
// The first line end in Text (CRLF when it holds none).
TLineEnd DetectLineEnd(std::string_view Text);
// Text (UTF-8) to bytes, with the encoding's BOM when WithBom (Windows-1252
// has none). Characters that Windows-1252 lacks become '?'.
std::string EncodeText(std::string_view Text, TTextEncoding Encoding, bool WithBom);
// Every CR LF, LF or CR in Text becomes the chosen line end.
std::string ConvertLineEnds(std::string_view Text, TLineEnd LineEnd);
std::string LineEndText(TLineEnd LineEnd);  // "\r\n", "\n" or "\r"

std::string Windows1252ToUtf8(std::string_view Bytes);
std::string Utf8ToWindows1252(std::string_view Text);  // unmappable -> '?'

// Reads and decodes a whole file; raises EInOutError naming the file when
// it cannot be read.
TTextFile ReadTextFile(const std::string& Path);
// Converts the line ends, encodes and writes atomically (temporary file in
// the same folder, fsync, rename); raises EInOutError naming the file.
void WriteTextFile(const std::string& Path, std::string_view Text, TTextEncoding Encoding = TTextEncoding::Utf8,
                   bool WithBom = false, TLineEnd LineEnd = TLineEnd::CRLF);
// Writes File.Text back with File's encoding, BOM and line end.
void WriteTextFile(const std::string& Path, const TTextFile& File);
