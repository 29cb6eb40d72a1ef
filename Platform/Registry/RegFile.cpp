/*
 * Reads a registry export as text, builds a tree of keys and values from it, and makes edited
 * copies of that text. Parse decodes the bytes into FText and runs TParser over it line by line;
 * the parser fills the tree under FRoots and records, for values and key sections, their byte
 * offsets in FText. WithValue and WithKey use those offsets to change one place and leave the rest
 * of the text, comments included, as it was. They return the new text and do not touch the object,
 * so the offsets keep matching FText. Encode then turns such a text back into bytes in the file's
 * own encoding where that can hold it.
 */
#include "RegFile.h"

#include <array>

#include "RtlStrings.h"

namespace {

constexpr std::string_view FileHeader = "Windows Registry Editor Version 5.00";

struct TRootName {
  HKEY Key;
  std::string_view Name;
};

// The order matters: an index into this table is also the index into FRoots, which the TRegFile
// constructor fills in the same order.
constexpr std::array<TRootName, 5> RootNames{{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
}};

int RootIndex(HKEY Key) {
  for (std::size_t I = 0; I < RootNames.size(); ++I)
    if (RootNames[I].Key == Key) return static_cast<int>(I);
  return -1;
}

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

// Takes both cases and answers -1 for anything else, which callers must test before adding the
// digit.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// One physical line: its text is [Begin, End); the next line starts at Next.
struct TLine {
  std::size_t Begin = 0;
  std::size_t End = 0;
  std::size_t Next = 0;
};

// Splits the text at CRLF, a lone CR or a lone LF. It keeps a reference, so the text must outlive
// the reader and stay unchanged while offsets and views are in use.
class TLineReader {
public:
  explicit TLineReader(const std::string& Text) : FText(Text) {}

  bool Next(TLine& Line) {
    // A line end at the very end of the text starts no further line, so no empty last line is
    // reported.
    if (FPos >= FText.size()) return false;
    Line.Begin = FPos;
    std::size_t P = FPos;
    while (P < FText.size() && FText[P] != '\r' && FText[P] != '\n') ++P;
    Line.End = P;
    // CRLF counts as one line end. For "a\r\nb" the first line gets Begin 0, End 1 and Next 3; at
    // the end of the text Next equals End.
    if (P < FText.size()) P += (FText[P] == '\r' && P + 1 < FText.size() && FText[P + 1] == '\n') ? 2 : 1;
    Line.Next = FPos = P;
    ++FNumber;
    return true;
  }
  std::string_view Text(const TLine& Line) const {
    return std::string_view(FText).substr(Line.Begin, Line.End - Line.Begin);
  }
  int Number() const { return FNumber; }

private:
  const std::string& FText;
  std::size_t FPos = 0;
  int FNumber = 0;
};

class TParser {
public:
  TParser(const std::string& Text, const std::string& FileName, std::vector<std::unique_ptr<TRegKey>>& Roots)
      : FReader(Text), FFileName(FileName), FRoots(Roots) {}

  void Run();

private:
  // The number is that of the line read last, so an error inside a continued hex value names the
  // continuation line.
  [[noreturn]] void Fail(const std::string& Reason) const {
    throw ERegistryException(Format("Malformed registry file \"%s\", line %d: %s", FFileName,
                                    FReader.Number(), Reason));
  }
  void ParseHeader(std::string_view S, const TLine& Line);
  void ParseValue(std::string_view S, const TLine& Line);
  std::string ParseQuoted(std::string_view S, std::size_t& P) const;
  void ParseDword(std::string_view S, TRegValue& Value) const;
  void ParseHex(std::string_view S, TRegValue& Value, TLine& Last);
  void AppendHexBytes(std::string_view Piece, std::string& Bytes) const;

  TLineReader FReader;
  const std::string& FFileName;
  std::vector<std::unique_ptr<TRegKey>>& FRoots;
  // The key that receives the values; null before the first header and after a deleting one, where
  // FInDeletedKey picks the error message.
  TRegKey* FCurrent = nullptr;
  bool FInDeletedKey = false;
};

void TParser::Run() {
  TLine Line;
  // A text with no line at all is accepted; otherwise the first line must be the header, in exact
  // case, with blanks around it ignored.
  if (!FReader.Next(Line)) return;
  if (TrimBlanks(FReader.Text(Line)) != FileHeader)
    Fail(Format("the first line must be \"%s\"", std::string(FileHeader)));
  while (FReader.Next(Line)) {
    const std::string_view S = TrimBlanks(FReader.Text(Line));
    if (S.empty() || S.front() == ';') continue;
    if (S.front() == '[')
      ParseHeader(S, Line);
    else if (S.front() == '"' || S.front() == '@')
      ParseValue(S, Line);
    else
      Fail("expected a [key] or a value");
  }
}

// Handles "[Root\A\B]" by walking down from the root and creating missing keys, and "[-Root\A\B]"
// by erasing B with all below it.
void TParser::ParseHeader(std::string_view S, const TLine& Line) {
  // S starts with '[', so passing this test means at least two characters and the subtraction
  // below cannot wrap.
  if (S.back() != ']') Fail("a key name must end with ']'");
  std::string_view Path = S.substr(1, S.size() - 2);
  const bool Delete = !Path.empty() && Path.front() == '-';
  if (Delete) Path.remove_prefix(1);
  const std::vector<std::string> Parts = SplitString(Path, "\\");
  if (Parts.empty() || Parts.front().empty()) Fail("missing key name");
  if (Delete && Parts.size() == 1) Fail("a root key cannot be deleted");
  int Root = -1;
  for (std::size_t I = 0; I < RootNames.size(); ++I)
    if (SameText(Parts.front(), RootNames[I].Name)) Root = static_cast<int>(I);
  if (Root < 0) Fail(Format("unknown root key \"%s\"", Parts.front()));
  TRegKey* Key = FRoots[static_cast<std::size_t>(Root)].get();
  for (std::size_t I = 1; I < Parts.size(); ++I) {
    if (Parts[I].empty()) Fail("empty key name in \"" + std::string(Path) + "\"");
    // Keys are indexed by their upper-case name, so lookup ignores case while Name keeps the
    // spelling seen first.
    const std::string Upper = AnsiUpperCase(Parts[I]);
    auto It = Key->Keys.find(Upper);
    if (Delete && I + 1 == Parts.size()) {
      if (It != Key->Keys.end()) Key->Keys.erase(It);
      Key = nullptr;
      break;
    }
    if (It == Key->Keys.end()) {
      if (Delete) {  // nothing to delete below a missing key
        Key = nullptr;
        break;
      }
      auto New = std::make_unique<TRegKey>();
      New->Name = Parts[I];
      It = Key->Keys.emplace(Upper, std::move(New)).first;
    }
    Key = It->second.get();
  }
  FCurrent = Key;
  FInDeletedKey = Delete;
  // New values go right below the header until ParseValue moves this on. When a key has several
  // sections the last one wins. Parents created only on the way to a deeper key do not get a
  // position here.
  if (FCurrent) FCurrent->InsertAt = Line.Next;
}

// Expects P at the opening quote and leaves it just past the closing one. The text a\\b between
// quotes yields a\b; a backslash before anything else is an error.
std::string TParser::ParseQuoted(std::string_view S, std::size_t& P) const {
  std::string R;
  ++P;  // opening quote
  while (true) {
    if (P >= S.size()) Fail("missing closing quote");
    const char C = S[P++];
    if (C == '"') return R;
    if (C == '\\') {
      if (P >= S.size() || (S[P] != '\\' && S[P] != '"')) Fail("only \\\\ and \\\" may follow a backslash in a string");
      R += S[P++];
    } else {
      R += C;
    }
  }
}

void TParser::ParseValue(std::string_view S, const TLine& Line) {
  if (!FCurrent) Fail(FInDeletedKey ? "a value under a deleted key" : "a value before the first [key]");
  TRegValue Value;
  std::size_t P = 0;
  // The default value is stored under the empty name, so "@" and "" address the same entry.
  if (S.front() == '@')
    P = 1;
  else
    Value.Name = ParseQuoted(S, P);
  while (P < S.size() && IsBlank(S[P])) ++P;
  if (P >= S.size() || S[P] != '=') Fail("expected '=' after the value name");
  ++P;
  while (P < S.size() && IsBlank(S[P])) ++P;
  const std::string_view Data = S.substr(P);
  // ParseHex advances this over continuation lines, so that End and InsertAt cover the whole value
  // and not just its first line.
  TLine Last = Line;
  bool Remove = false;
  if (!Data.empty() && Data.front() == '"') {
    std::size_t Q = 0;
    Value.Data = ParseQuoted(Data, Q);
    if (!TrimBlanks(Data.substr(Q)).empty()) Fail("unexpected text after the closing quote");
    Value.DataType = REG_SZ;
    // Tells text from raw bytes: hex(1) also gives REG_SZ, but its Data holds the bytes as listed,
    // not decoded text.
    Value.Quoted = true;
  } else if (Data == "-") {
    Remove = true;
  } else if (StartsText("dword:", Data)) {
    ParseDword(Data.substr(6), Value);
  } else if (StartsText("hex", Data)) {
    ParseHex(Data.substr(3), Value, Last);
  } else {
    Fail("unknown value type");
  }
  Value.Begin = Line.Begin;
  Value.End = Last.End;
  // Moved even for a "-" line, so a value added later follows the last entry of the section.
  FCurrent->InsertAt = Last.Next;
  auto& Values = FCurrent->Values;
  // The index is a guess that the value will be appended; it holds only when the name is new, and
  // is taken back when the line removes a value that was not there.
  auto [It, Added] = FCurrent->ValueIndex.try_emplace(AnsiLowerCase(Value.Name), Values.size());
  if (Added) {
    if (Remove)
      FCurrent->ValueIndex.erase(It);
    else
      Values.push_back(std::move(Value));
  } else if (Remove) {
    Values[It->second].Removed = true;  // dropped at the end: erasing here is quadratic
    // Without the index entry, a later line with this name is appended as a new value instead of
    // reviving the flagged one.
    FCurrent->ValueIndex.erase(It);
  } else {
    // A repeated name takes over the old slot together with the new line's offsets, so an edit
    // replaces the later line, the one in effect.
    Values[It->second] = std::move(Value);
  }
}

// Drops the values removed while parsing and indexes the rest.
void DropRemovedValues(TRegKey& Root) {
  // An explicit stack instead of recursion, so deeply nested keys do not use up the call stack.
  std::vector<TRegKey*> Pending{&Root};
  while (!Pending.empty()) {
    TRegKey* Key = Pending.back();
    Pending.pop_back();
    for (auto& [Upper, Child] : Key->Keys) Pending.push_back(Child.get());
    // Erasing shifts the positions that ValueIndex holds, so the index is rebuilt, but only for
    // keys that lost a value.
    if (std::erase_if(Key->Values, [](const TRegValue& V) { return V.Removed; }) == 0) continue;
    Key->ValueIndex.clear();
    for (std::size_t I = 0; I < Key->Values.size(); ++I) Key->ValueIndex.emplace(AnsiLowerCase(Key->Values[I].Name), I);
  }
}

void TParser::ParseDword(std::string_view S, TRegValue& Value) const {
  S = TrimBlanks(S);
  // Eight digits are exactly 32 bits, so N cannot overflow.
  if (S.empty() || S.size() > 8) Fail("a dword needs 1 to 8 hexadecimal digits");
  std::uint32_t N = 0;
  for (const char C : S) {
    const int D = HexDigit(C);
    if (D < 0) Fail("a dword needs 1 to 8 hexadecimal digits");
    N = N * 16 + static_cast<std::uint32_t>(D);
  }
  Value.DataType = REG_DWORD;
  // Stored low byte first: "dword:00000010" gives the bytes 10 00 00 00.
  for (int I = 0; I < 4; ++I) Value.Data += static_cast<char>((N >> (8 * I)) & 0xFF);
}

// S follows "hex": ":" or "(type):", then bytes; a line ending in "\"
// continues on the next one.
void TParser::ParseHex(std::string_view S, TRegValue& Value, TLine& Last) {
  std::uint32_t Type = REG_BINARY;
  if (!S.empty() && S.front() == '(') {
    const std::size_t Close = S.find(')');
    // Close is the position of ')', so 1 means no digits and more than 9 means over eight. The
    // type is hexadecimal: "(b)" has Close 2 and gives 11.
    if (Close == std::string_view::npos || Close == 1 || Close > 9) Fail("bad hex(type)");
    Type = 0;
    for (const char C : S.substr(1, Close - 1)) {
      const int D = HexDigit(C);
      if (D < 0) Fail("bad hex(type)");
      Type = Type * 16 + static_cast<std::uint32_t>(D);
    }
    S.remove_prefix(Close + 1);
  }
  if (S.empty() || S.front() != ':') Fail("expected ':' after hex");
  S.remove_prefix(1);
  Value.DataType = Type;
  while (true) {
    std::string_view Piece = TrimBlanks(S);
    const bool Continued = !Piece.empty() && Piece.back() == '\\';
    if (Continued) Piece.remove_suffix(1);
    Piece = TrimBlanks(Piece);
    // Only a continued line may end in a comma: "01,02,\" becomes "01,02". On the last line the
    // comma stays and fails as an empty byte.
    if (Continued && !Piece.empty() && Piece.back() == ',') Piece.remove_suffix(1);
    AppendHexBytes(Piece, Value.Data);
    if (!Continued) return;
    // Reading through the shared reader also makes Run go on after the value's last line.
    if (!FReader.Next(Last)) Fail("the value continues past the end of the file");
    S = FReader.Text(Last);
  }
}

void TParser::AppendHexBytes(std::string_view Piece, std::string& Bytes) const {
  // No bytes is valid, both for "hex:" with empty data and for a line holding only the backslash.
  if (Piece.empty()) return;
  std::size_t P = 0;
  while (true) {
    const std::size_t Comma = Piece.find(',', P);
    const std::string_view Token =
        TrimBlanks(Piece.substr(P, Comma == std::string_view::npos ? std::string_view::npos : Comma - P));
    // A single digit is accepted too: "a" gives the byte 0A.
    if (Token.empty() || Token.size() > 2) Fail("expected a byte of two hexadecimal digits");
    int B = 0;
    for (const char C : Token) {
      const int D = HexDigit(C);
      if (D < 0) Fail("expected a byte of two hexadecimal digits");
      B = B * 16 + D;
    }
    Bytes += static_cast<char>(B);
    if (Comma == std::string_view::npos) return;
    P = Comma + 1;
  }
}

bool EndsWithLineEnd(std::string_view S) { return !S.empty() && (S.back() == '\n' || S.back() == '\r'); }

// True when the text's last line is empty (or there is no text).
bool EndsWithBlankLine(std::string_view S) {
  if (S.empty()) return true;
  if (!EndsWithLineEnd(S)) return false;
  // CRLF must go as a pair: taking only the LF from "a\r\n" would leave "a\r", which would wrongly
  // count as a blank line.
  if (S.size() >= 2 && S.substr(S.size() - 2) == "\r\n")
    S.remove_suffix(2);
  else
    S.remove_suffix(1);
  return S.empty() || EndsWithLineEnd(S);
}

// Depth must not exceed the path's length; 0 gives the header of the root itself.
std::string KeyHeader(HKEY Root, const TRegPath& Path, std::size_t Depth) {
  std::string R = "[" + RootKeyName(Root);
  for (std::size_t I = 0; I < Depth; ++I) R += "\\" + Path[I];
  return R + "]";
}

// The inverse of ParseQuoted. Control characters pass through unchanged, which is why
// FormatStringEntry writes values holding them as hex.
std::string EscapeQuoted(std::string_view S) {
  std::string R = "\"";
  for (const char C : S) {
    if (C == '\\' || C == '"') R += '\\';
    R += C;
  }
  return R + "\"";
}

}  // namespace

const TRegKey* TRegKey::FindKey(std::string_view KeyName) const {
  const auto It = Keys.find(AnsiUpperCase(KeyName));
  return It == Keys.end() ? nullptr : It->second.get();
}

// Moves all descendants into one flat list, so each key is destroyed with no children left. The
// default destruction would recurse once per level and could exhaust the stack on a deep tree.
TRegKey::~TRegKey() {
  std::vector<std::unique_ptr<TRegKey>> Pending;
  auto Detach = [&](TRegKey& Key) {
    for (auto& [Upper, Child] : Key.Keys) Pending.push_back(std::move(Child));
    Key.Keys.clear();
  };
  Detach(*this);
  while (!Pending.empty()) {
    std::unique_ptr<TRegKey> Key = std::move(Pending.back());
    Pending.pop_back();
    Detach(*Key);
  }
}

// Ignores case. The pointer goes into the Values vector, so adding or erasing values can
// invalidate it.
const TRegValue* TRegKey::FindValue(std::string_view ValueName) const {
  const auto It = ValueIndex.find(AnsiLowerCase(ValueName));
  return It == ValueIndex.end() ? nullptr : &Values[It->second];
}

TRegFile::TRegFile() {
  FText = std::string(FileHeader) + FLineEnd + FLineEnd;
  for (const TRootName& R : RootNames) {
    FRoots.push_back(std::make_unique<TRegKey>());
    FRoots.back()->Name = std::string(R.Name);
  }
}

std::unique_ptr<TRegFile> TRegFile::Parse(std::string_view Bytes, const std::string& FileName) {
  auto File = std::make_unique<TRegFile>();
  TTextFile Decoded = DecodeText(Bytes);
  // Text of only blanks and line ends keeps the constructor's header text, so later edits still
  // produce a complete file.
  if (TrimBlanks(Decoded.Text).find_first_not_of("\r\n") == std::string_view::npos)
    return File;  // an empty file is an empty registry
  File->FEncoding = Decoded.Encoding;
  File->FHasBom = Decoded.HasBom;
  File->FLineEnd = LineEndText(Decoded.LineEnd);
  // Encoding the decoded text again must give the same bytes; otherwise decoding lost something
  // and Encode refuses to write. This has to come before the text is moved away.
  File->FLossless = EncodeText(Decoded.Text, Decoded.Encoding, Decoded.HasBom) == Bytes;
  File->FText = std::move(Decoded.Text);
  File->ParseText(FileName);
  return File;
}

void TRegFile::ParseText(const std::string& FileName) {
  // Parses FText itself, not a copy, so the recorded offsets apply to it directly.
  TParser(FText, FileName, FRoots).Run();
  for (auto& Root : FRoots) DropRemovedValues(*Root);
}

const TRegKey* TRegFile::Root(HKEY Key) const {
  const int I = RootIndex(Key);
  return I < 0 ? nullptr : FRoots[static_cast<std::size_t>(I)].get();
}

const TRegKey* TRegFile::FindKey(HKEY Root, const TRegPath& Path) const {
  const TRegKey* Key = this->Root(Root);
  // An unknown root or a missing name ends the walk with null; an empty path answers the root.
  for (std::size_t I = 0; Key && I < Path.size(); ++I) Key = Key->FindKey(Path[I]);
  return Key;
}

// Entry is a complete value without its line end. It replaces the existing value, or goes in at
// the key's InsertAt, or gets a new section when the key is missing or has no position.
std::string TRegFile::WithValue(HKEY Root, const TRegPath& Path, std::string_view ValueName,
                                std::string_view Entry) const {
  const TRegKey* Key = FindKey(Root, Path);
  if (!Key) return AppendSection(FText, Root, Path, Path.size(), Entry);
  std::string Text = FText;
  if (const TRegValue* Value = Key->FindValue(ValueName))
    return Text.replace(Value->Begin, Value->End - Value->Begin, Entry);
  if (Key->InsertAt == std::string::npos) return AppendSection(std::move(Text), Root, Path, Path.size(), Entry);
  const std::size_t At = Key->InsertAt;
  // True when the section's last line ends the file without a line end; the new entry then needs
  // one before it instead of after it.
  if (At > 0 && !EndsWithLineEnd(std::string_view(Text).substr(0, At)))
    return Text.insert(At, FLineEnd + std::string(Entry));
  return Text.insert(At, std::string(Entry) + FLineEnd);
}

std::string TRegFile::WithKey(HKEY Root, const TRegPath& Path) const {
  const TRegKey* Key = this->Root(Root);
  std::size_t Depth = 0;
  while (Depth < Path.size() && Key && (Key = Key->FindKey(Path[Depth]))) ++Depth;
  std::string Text = FText;
  for (std::size_t D = Depth + 1; D <= Path.size(); ++D) Text = AppendSection(std::move(Text), Root, Path, D, {});
  return Text;
}

// A new section at the end: a blank line, the header of Path's first Depth
// names, the entry when given, and the blank line that ends every section.
std::string TRegFile::AppendSection(std::string Text, HKEY Root, const TRegPath& Path, std::size_t Depth,
                                    std::string_view Entry) const {
  // The first step finishes an open last line, the second adds a blank one: "x" gets two line
  // ends, "x" with one gets one more, and an already blank ending gets none.
  if (!EndsWithLineEnd(Text)) Text += FLineEnd;
  if (!EndsWithBlankLine(Text)) Text += FLineEnd;
  Text += KeyHeader(Root, Path, Depth) + FLineEnd;
  if (!Entry.empty()) Text += std::string(Entry) + FLineEnd;
  return Text + FLineEnd;
}

std::string TRegFile::Encode(std::string_view NewText, const std::string& FileName) const {
  if (!FLossless)
    throw ERegistryException(Format("Registry file \"%s\" holds text that is not valid in its encoding; "
                                    "it is not rewritten, so nothing of it is lost",
                                    FileName));
  // Converting there and back shows whether the code page can hold every character of the new
  // text.
  if (FEncoding == TTextEncoding::Windows1252 && Windows1252ToUtf8(Utf8ToWindows1252(NewText)) != NewText)
    return EncodeText(NewText, TTextEncoding::Utf16LE, true);  // the new text needs Unicode
  return EncodeText(NewText, FEncoding, FHasBom);
}

std::string FormatStringEntry(std::string_view Name, std::string_view Value, const std::string& LineEnd) {
  std::string R = Name.empty() ? "@=" : EscapeQuoted(Name) + "=";
  bool Control = false;
  // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be negative
  // and pass for control characters.
  for (const char C : Value) Control = Control || static_cast<unsigned char>(C) < 0x20;
  if (!Control) return R + EscapeQuoted(Value);
  // Line ends and other control characters cannot be quoted: hex(1) holds
  // the UTF-16LE text with its terminating zero, wrapped as the registry
  // editor wraps it.
  std::string Bytes;
  // Low byte first, as UTF-16LE needs. A value of one line feed becomes hex(1):0a,00,00,00.
  for (const char16_t U : Utf8ToUtf16(Value)) {
    Bytes += static_cast<char>(U & 0xFF);
    Bytes += static_cast<char>(U >> 8);
  }
  Bytes.append(2, '\0');
  R += "hex(1):";
  static constexpr char Digits[] = "0123456789abcdef";
  std::size_t LineStart = 0;
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    const auto B = static_cast<unsigned char>(Bytes[I]);
    R += Digits[B >> 4];
    R += Digits[B & 0xF];
    // Leaves before the comma, because ParseHex rejects one after the last byte.
    if (I + 1 == Bytes.size()) break;
    R += ',';
    // The first line's length includes the name. On later lines the indent counts too: 25 bytes
    // make 2 + 75 = 77 characters, and the backslash makes 78.
    if (R.size() - LineStart >= 76) {
      R += "\\" + LineEnd;
      LineStart = R.size();
      R += "  ";
    }
  }
  return R;
}

// Answers an empty string for a handle that is not one of the listed roots.
std::string RootKeyName(HKEY Key) {
  const int I = RootIndex(Key);
  return I < 0 ? std::string() : std::string(RootNames[static_cast<std::size_t>(I)].Name);
}
