/*
 * Reads and writes JSON files through nlohmann::json and turns parser failures into an Exception
 * that says where in the source the fault is. ParseJsonFile loads the bytes and passes them to
 * ParseJsonText, which converts the byte offset of a fault to a line and column.
 */
#include "KMJson.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "RtlException.h"
#include "RtlFiles.h"

namespace {
// Line and column of a byte offset.
std::string Where(const std::string& Text, size_t Offset) {
  size_t Line = 1, Column = 1;
  for (size_t I = 0; I < Offset && I < Text.size(); ++I) {
    if (Text[I] == '\n') {
      ++Line;
      Column = 1;
    } else {
      ++Column;
    }
  }
  return "line " + std::to_string(Line) + ", column " + std::to_string(Column);
}

// Finds where a number too big for a double (1e400) stands: the parser
// reports it without a place.
struct TOverflowPlace : nlohmann::json_sax<nlohmann::json> {
  size_t Offset = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t Position, const std::string& Token, const nlohmann::detail::exception&) override {
    // Position is just after the number, so its length is taken off: in "[1e400]" 6 - 5 gives
    // offset 1, column 2. The test keeps the unsigned subtraction from wrapping.
    Offset = Position >= Token.size() ? Position - Token.size() : 0;
    return false;
  }
};
} // namespace

nlohmann::json ParseJsonText(const std::string& Text, const std::string& SourceName) {
  try {
    return nlohmann::json::parse(Text);
  } catch (const nlohmann::json::out_of_range&) {
    // The text is parsed a second time; the callbacks accept each value until parse_error notes
    // the place and stops the parser.
    TOverflowPlace Place;
    nlohmann::json::sax_parse(Text, &Place);
    throw Exception(SourceName + ": number out of range at " + Where(Text, Place.Offset));
  } catch (const nlohmann::json::parse_error& E) {
    std::string Reason = E.what();
    // Drops the library's bracketed exception name in front of the readable reason.
    if (auto Pos = Reason.find("parse error"); Pos != std::string::npos) Reason = Reason.substr(Pos);
    // byte is one past the offending character
    size_t Offset = E.byte > 0 ? E.byte - 1 : 0;
    throw Exception(SourceName + ": malformed JSON at " + Where(Text, Offset) + ": " + Reason);
  }
}

nlohmann::json ParseJsonFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw Exception(FileName + ": cannot open file");
  std::stringstream Buffer;
  // An empty file gives empty text, which ParseJsonText then reports as malformed.
  Buffer << In.rdbuf();
  return ParseJsonText(Buffer.str(), FileName);
}

void WriteJsonFile(const std::string& FileName, const nlohmann::json& Data) {
  // The text is complete before the file is touched, so if dump throws, as on a string that is not
  // valid UTF-8, the old file stays.
  std::string Text = Data.dump(2) + "\n";
  WriteFileAtomic(FileName, Text);
}
