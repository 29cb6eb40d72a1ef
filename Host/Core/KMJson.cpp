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
} // namespace

nlohmann::json ParseJsonText(const std::string& Text, const std::string& SourceName) {
  try {
    return nlohmann::json::parse(Text);
  } catch (const nlohmann::json::parse_error& E) {
    std::string Reason = E.what();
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
  Buffer << In.rdbuf();
  return ParseJsonText(Buffer.str(), FileName);
}

void WriteJsonFile(const std::string& FileName, const nlohmann::json& Data) {
  std::string Text = Data.dump(2) + "\n";
  WriteFileAtomic(FileName, Text);
}
