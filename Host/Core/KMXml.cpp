#include "KMXml.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "RtlEncoding.h"
#include "RtlFiles.h"
#include "RtlStrings.h"

struct TXMLDocumentData {
  pugi::xml_document Doc;
  TTextEncoding Encoding = TTextEncoding::Utf8;
  bool HasBom = false;
  bool CRLF = false;
  bool TrailingLineEnd = false;
};

namespace {

// Comments, processing instructions and whitespace are kept, so that a saved
// document keeps the layout of the loaded one.
constexpr unsigned ParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;
constexpr unsigned FormatOptions = pugi::format_raw | pugi::format_no_declaration;
const std::string Replacement = "\xEF\xBF\xBD";

struct TStringWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* Data, size_t Size) override { Text.append(static_cast<const char*>(Data), Size); }
};

// The length of the valid UTF-8 sequence at S[I], 0 when it is not one.
size_t Utf8SequenceAt(const std::string& S, size_t I, uint32_t& CodePoint) {
  auto Byte = [&](size_t K) { return static_cast<unsigned char>(S[K]); };
  unsigned char C = Byte(I);
  size_t Len = C < 0x80 ? 1 : (C >> 5) == 6 ? 2 : (C >> 4) == 14 ? 3 : (C >> 3) == 30 ? 4 : 0;
  if (Len == 0 || I + Len > S.size()) return 0;
  CodePoint = Len == 1 ? C : C & (0x7F >> Len);
  for (size_t K = 1; K < Len; ++K) {
    if ((Byte(I + K) & 0xC0) != 0x80) return 0;
    CodePoint = (CodePoint << 6) | (Byte(I + K) & 0x3F);
  }
  static const uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (CodePoint < Smallest[Len] || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF)) return 0;
  return Len;
}

// Text that XML 1.0 can hold: other characters and broken UTF-8 become U+FFFD.
std::string XmlSafe(const std::string& S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size();) {
    uint32_t Cp = 0;
    size_t Len = Utf8SequenceAt(S, I, Cp);
    bool Allowed = Len > 0 && (Cp >= 0x20 || Cp == 0x9 || Cp == 0xA || Cp == 0xD) && Cp != 0xFFFE && Cp != 0xFFFF;
    if (Allowed)
      Out.append(S, I, Len);
    else
      Out += Replacement;
    I += Len ? Len : 1;
  }
  return Out;
}

bool IsNameStart(unsigned char C) { return C >= 0x80 || std::isalpha(C) || C == '_' || C == ':'; }

void CheckName(const std::string& Name, const char* What) {
  bool Valid = !Name.empty() && IsNameStart(static_cast<unsigned char>(Name[0]));
  for (unsigned char C : Name)
    Valid = Valid && (IsNameStart(C) || std::isdigit(C) || C == '-' || C == '.');
  if (!Valid) throw EXMLError(std::string("\"") + Name + "\" is not a valid XML " + What + " name");
}

pugi::xpath_node_set Evaluate(const pugi::xpath_node& Context, const std::string& XPath) {
  try {
    pugi::xpath_query Query(XPath.c_str());
    pugi::xpath_node_set Set = Query.evaluate_node_set(Context);
    Set.sort();
    return Set;
  } catch (const pugi::xpath_exception& E) {
    throw EXMLError("Invalid XPath \"" + XPath + "\": " + E.what());
  }
}

// Walks the element's descendants in document order without recursion:
// documents may nest as deep as their size allows.
void CollectText(const pugi::xml_node& Root, std::string& Out) {
  pugi::xml_node Node = Root.first_child();
  while (Node) {
    if (Node.type() == pugi::node_pcdata || Node.type() == pugi::node_cdata)
      Out += Node.value();
    else if (Node.type() == pugi::node_element && Node.first_child()) {
      Node = Node.first_child();
      continue;
    }
    while (Node != Root && !Node.next_sibling()) Node = Node.parent();
    Node = Node == Root ? pugi::xml_node() : Node.next_sibling();
  }
}

std::string EscapeAttribute(const std::string& Value) {
  std::string Out;
  for (char C : Value) {
    switch (C) {
    case '&': Out += "&amp;"; break;
    case '<': Out += "&lt;"; break;
    case '>': Out += "&gt;"; break;
    case '"': Out += "&quot;"; break;
    default: Out += C;
    }
  }
  return Out;
}

// Line and character column of a byte offset.
void Position(const std::string& Text, size_t Offset, int& Line, int& Column) {
  Line = 1;
  Column = 1;
  for (size_t I = 0; I < Offset && I < Text.size(); ++I) {
    if (Text[I] == '\n') {
      ++Line;
      Column = 1;
    } else if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80) {
      ++Column;
    }
  }
}

// The encoding a declaration names, lower case; "" without one.
std::string DeclaredEncoding(const std::string& Bytes) {
  if (Bytes.rfind("<?xml", 0) != 0) return {};
  size_t End = Bytes.find("?>");
  std::string Decl = LowerCase(Bytes.substr(0, End == std::string::npos ? 200 : End));
  size_t At = Decl.find("encoding");
  if (At == std::string::npos) return {};
  size_t Quote = Decl.find_first_of("\"'", At);
  if (Quote == std::string::npos) return {};
  size_t Close = Decl.find(Decl[Quote], Quote + 1);
  return Close == std::string::npos ? std::string() : Decl.substr(Quote + 1, Close - Quote - 1);
}

// What pugixml lets pass but XML forbids, found in the text: bare
// ampersands, '<' in attribute values, "]]>" in text, control characters
// and a misplaced declaration. False with the offset and the reason.
class TWellFormedScan {
public:
  explicit TWellFormedScan(const std::string& Text) : S(Text) {}

  bool Run(size_t& Offset, std::string& Reason) {
    size_t Start = S.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    for (I = Start; I < S.size() && FReason.empty();) {
      if (S[I] == '<')
        Markup(Start);
      else if (FDepth == 0 && !std::isspace(static_cast<unsigned char>(S[I])))
        Fail("Text is not allowed outside the document element");
      else if (S[I] == '&')
        Reference();
      else if (S.compare(I, 3, "]]>") == 0)
        Fail("']]>' is not allowed in text");
      else
        Char();
    }
    Offset = FOffset;
    Reason = FReason;
    return FReason.empty();
  }

private:
  void Fail(const std::string& Why) {
    if (FReason.empty()) {
      FReason = Why;
      FOffset = I;
    }
  }

  void Char() {
    unsigned char C = static_cast<unsigned char>(S[I]);
    if (C < 0x20 && C != '\t' && C != '\n' && C != '\r') {
      Fail("Character 0x" + IntToHex(int(C), 2) + " is not allowed in XML");
      return;
    }
    ++I;
  }

  // Skips to the end of Close, checking the characters on the way.
  void SkipPast(const char* Close) {
    size_t End = S.find(Close, I);
    size_t Stop = End == std::string::npos ? S.size() : End + std::strlen(Close);
    while (I < Stop && FReason.empty()) Char();
  }

  void Markup(size_t Start) {
    if (S.compare(I, 4, "<!--") == 0) return SkipPast("-->");
    if (S.compare(I, 9, "<![CDATA[") == 0) return SkipPast("]]>");
    if (S.compare(I, 5, "<?xml") == 0 && I + 5 < S.size() && std::isspace(static_cast<unsigned char>(S[I + 5])) &&
        I != Start)
      return Fail("The XML declaration is allowed only at the start of the document");
    if (S.compare(I, 2, "<?") == 0) return SkipPast("?>");
    if (S.compare(I, 2, "<!") == 0) return Declaration();
    Tag();
  }

  // <!DOCTYPE ...> with an internal subset in brackets.
  void Declaration() {
    int Depth = 0;
    char Quote = 0;
    for (; I < S.size() && FReason.empty();) {
      char C = S[I];
      if (Quote) {
        if (C == Quote) Quote = 0;
      } else if (C == '"' || C == '\'') {
        Quote = C;
      } else if (C == '[') {
        ++Depth;
      } else if (C == ']') {
        --Depth;
      } else if (C == '>' && Depth <= 0) {
        ++I;
        return;
      }
      Char();
    }
  }

  // A start or end tag: attribute values may hold neither '<' nor a bare '&'.
  void Tag() {
    bool EndTag = S.compare(I, 2, "</") == 0;
    ++I;
    char Quote = 0;
    while (I < S.size() && FReason.empty()) {
      char C = S[I];
      if (Quote) {
        if (C == Quote) {
          Quote = 0;
        } else if (C == '<') {
          return Fail("'<' is not allowed in an attribute value");
        } else if (C == '&') {
          Reference();
          continue;
        }
      } else if (C == '"' || C == '\'') {
        Quote = C;
      } else if (C == '>') {
        if (EndTag)
          --FDepth;
        else if (S[I - 1] != '/')
          ++FDepth;
        ++I;
        return;
      } else if (C == '<') {
        return;  // pugixml reports the broken tag
      }
      Char();
    }
  }

  // &name; &#digits; &#xhex;
  void Reference() {
    size_t J = I + 1;
    auto Is = [&](auto Pred) { return J < S.size() && Pred(static_cast<unsigned char>(S[J])); };
    if (J < S.size() && S[J] == '#') {
      ++J;
      bool Hex = J < S.size() && S[J] == 'x';
      if (Hex) ++J;
      size_t Digits = J;
      while (Is([&](unsigned char C) { return Hex ? std::isxdigit(C) : std::isdigit(C); })) ++J;
      if (J == Digits) J = 0;
    } else if (Is(IsNameStart)) {
      while (Is([](unsigned char C) { return IsNameStart(C) || std::isdigit(C) || C == '-' || C == '.'; })) ++J;
    } else {
      J = 0;
    }
    if (J == 0 || J >= S.size() || S[J] != ';')
      return Fail("A bare '&' is not allowed: an ampersand starts an entity or character reference (write &amp;)");
    I = J + 1;
  }

  const std::string& S;
  size_t I = 0;
  int FDepth = 0;
  size_t FOffset = 0;
  std::string FReason;
};

// What the parsed tree shows: one document element, no text around it, no
// attribute twice. False with the offset and the reason.
bool CheckTree(const pugi::xml_node& Doc, size_t& Offset, std::string& Reason) {
  int Elements = 0;
  for (pugi::xml_node Node : Doc.children()) {
    bool Text = Node.type() == pugi::node_pcdata || Node.type() == pugi::node_cdata;
    if (Text && Trim(Node.value()).empty()) continue;
    if (Text || (Node.type() == pugi::node_element && ++Elements > 1)) {
      Offset = static_cast<size_t>(Node.offset_debug());
      Reason = Text ? "Text is not allowed outside the document element" : "Only one top level element is allowed";
      return false;
    }
  }
  std::unordered_set<std::string_view> Names;
  for (pugi::xml_node Node = Doc.first_child(); Node;) {
    Names.clear();
    for (pugi::xml_attribute A = Node.first_attribute(); A; A = A.next_attribute())
      if (!Names.insert(A.name()).second) {
        Offset = static_cast<size_t>(Node.offset_debug());
        Reason = std::string("Duplicate attribute \"") + A.name() + "\"";
        return false;
      }
    // Depth first, in document order.
    if (Node.first_child()) {
      Node = Node.first_child();
      continue;
    }
    while (Node && !Node.next_sibling()) Node = Node.parent();
    if (Node) Node = Node.next_sibling();
  }
  return true;
}

} // namespace

// ---------------------------------------------------------------- TXMLNode

void TXMLNode::CheckNode(const char* Operation) const {
  if (!FNode) throw EXMLError(std::string(Operation) + ": no node (the selection found nothing)");
}

void TXMLNode::CheckElement(const char* Operation) const {
  CheckNode(Operation);
  if (FAttr || pugi::xml_node(FNode).type() != pugi::node_element)
    throw EXMLError(std::string(Operation) + ": " + NodeName() + " is not an element");
}

std::string TXMLNode::NodeName() const {
  CheckNode("NodeName");
  if (FAttr) return pugi::xml_attribute(FAttr).name();
  pugi::xml_node Node(FNode);
  switch (Node.type()) {
  case pugi::node_pcdata: return "#text";
  case pugi::node_cdata: return "#cdata-section";
  case pugi::node_comment: return "#comment";
  case pugi::node_document: return "#document";
  case pugi::node_doctype: return "#doctype";
  default: return Node.name();
  }
}

std::string TXMLNode::Text() const {
  CheckNode("Text");
  if (FAttr) return pugi::xml_attribute(FAttr).value();
  pugi::xml_node Node(FNode);
  if (Node.type() != pugi::node_element && Node.type() != pugi::node_document) return Node.value();
  std::string Out;
  CollectText(Node, Out);
  return Out;
}

void TXMLNode::SetText(const std::string& Value) {
  CheckNode("SetText");
  std::string Clean = XmlSafe(Value);
  if (FAttr) {
    pugi::xml_attribute(FAttr).set_value(Clean.c_str());
    return;
  }
  pugi::xml_node Node(FNode);
  if (Node.type() != pugi::node_element) {
    Node.set_value(Clean.c_str());
    return;
  }
  while (pugi::xml_node Child = Node.first_child()) Node.remove_child(Child);
  Node.append_child(pugi::node_pcdata).set_value(Clean.c_str());
}

bool TXMLNode::HasAttribute(const std::string& Name) const {
  CheckNode("HasAttribute");
  return !FAttr && pugi::xml_node(FNode).attribute(Name.c_str());
}

std::string TXMLNode::GetAttribute(const std::string& Name) const {
  CheckNode("GetAttribute");
  if (FAttr) return {};
  return pugi::xml_node(FNode).attribute(Name.c_str()).value();
}

void TXMLNode::SetAttribute(const std::string& Name, const std::string& Value) {
  CheckElement("SetAttribute");
  CheckName(Name, "attribute");
  pugi::xml_node Node(FNode);
  pugi::xml_attribute Attr = Node.attribute(Name.c_str());
  if (!Attr) Attr = Node.append_attribute(Name.c_str());
  Attr.set_value(XmlSafe(Value).c_str());
}

void TXMLNode::RemoveAttribute(const std::string& Name) {
  CheckElement("RemoveAttribute");
  pugi::xml_node(FNode).remove_attribute(Name.c_str());
}

TXMLNodeList TXMLNode::SelectNodes(const std::string& XPath) const {
  CheckNode("SelectNodes");
  pugi::xpath_node Context =
      FAttr ? pugi::xpath_node(pugi::xml_attribute(FAttr), pugi::xml_node(FNode)) : pugi::xpath_node(pugi::xml_node(FNode));
  TXMLNodeList List;
  for (const pugi::xpath_node& Found : Evaluate(Context, XPath)) {
    if (Found.attribute())
      List.push_back(TXMLNode(FData, Found.parent().internal_object(), Found.attribute().internal_object()));
    else
      List.push_back(TXMLNode(FData, Found.node().internal_object(), nullptr));
  }
  return List;
}

TXMLNode TXMLNode::SelectSingleNode(const std::string& XPath) const {
  TXMLNodeList List = SelectNodes(XPath);
  return List.empty() ? TXMLNode() : List.front();
}

TXMLNodeList TXMLNode::ChildElements(const std::string& Name) const {
  CheckNode("ChildElements");
  TXMLNodeList List;
  if (FAttr) return List;
  for (pugi::xml_node Child : pugi::xml_node(FNode).children())
    if (Child.type() == pugi::node_element && (Name.empty() || Name == Child.name()))
      List.push_back(TXMLNode(FData, Child.internal_object(), nullptr));
  return List;
}

TXMLNode TXMLNode::ParentNode() const {
  CheckNode("ParentNode");
  if (FAttr) return TXMLNode(FData, FNode, nullptr);
  pugi::xml_node Parent = pugi::xml_node(FNode).parent();
  return Parent ? TXMLNode(FData, Parent.internal_object(), nullptr) : TXMLNode();
}

TXMLNode TXMLNode::AppendChild(const std::string& Name) {
  CheckNode("AppendChild");
  CheckName(Name, "element");
  pugi::xml_node Node(FNode);
  if (FAttr || (Node.type() != pugi::node_element && Node.type() != pugi::node_document))
    throw EXMLError("AppendChild: " + NodeName() + " cannot hold elements");
  return TXMLNode(FData, Node.append_child(Name.c_str()).internal_object(), nullptr);
}

std::string TXMLNode::XML() const {
  CheckNode("XML");
  if (FAttr) {
    pugi::xml_attribute Attr(FAttr);
    return std::string(Attr.name()) + "=\"" + EscapeAttribute(Attr.value()) + "\"";
  }
  TStringWriter Writer;
  pugi::xml_node(FNode).print(Writer, "", FormatOptions, pugi::encoding_utf8);
  return Writer.Text;
}

// ---------------------------------------------------------------- TXMLDocument

TXMLDocument::TXMLDocument() : FData(std::make_shared<TXMLDocumentData>()) {}

std::shared_ptr<TXMLDocument> NewXMLDocument() { return std::make_shared<TXMLDocument>(); }

// A new document for each load: nodes of the old one stay valid.
bool TXMLDocument::Parse(const std::string& Text, std::shared_ptr<TXMLDocumentData> Data) {
  const unsigned Options = FPreserveWhiteSpace ? ParseOptions : (ParseOptions & ~pugi::parse_ws_pcdata);
  pugi::xml_parse_result Result = Data->Doc.load_buffer(Text.data(), Text.size(), Options, pugi::encoding_utf8);
  size_t Offset = std::string::npos, ScanOffset = 0;
  std::string Reason, ScanReason;
  int Code = 0;
  if (!Result) {
    Offset = static_cast<size_t>(Result.offset);
    Reason = Result.description();
    Code = static_cast<int>(Result.status);
  } else if (!CheckTree(Data->Doc, Offset, Reason)) {
    Code = 101;
  }
  // The earliest fault is the one to report.
  if (!TWellFormedScan(Text).Run(ScanOffset, ScanReason) && ScanOffset < Offset) {
    Offset = ScanOffset;
    Reason = ScanReason;
    Code = 100;
  }
  FParseError = {};
  if (Code != 0) {
    FParseError.ErrorCode = Code;
    FParseError.Reason = Reason;
    Position(Text, Offset, FParseError.Line, FParseError.LinePos);
    FData = std::make_shared<TXMLDocumentData>();
    return false;
  }
  Data->TrailingLineEnd = !Text.empty() && (Text.back() == '\n' || Text.back() == '\r');
  FData = std::move(Data);
  return true;
}

bool TXMLDocument::LoadXML(const std::string& Text) {
  auto Data = std::make_shared<TXMLDocumentData>();
  Data->CRLF = Text.find("\r\n") != std::string::npos;
  return Parse(Text, std::move(Data));
}

bool TXMLDocument::Load(const std::string& FileName) {
  std::string Bytes;
  try {
    Bytes = ReadFileBytes(FileName);
  } catch (const Exception& E) {
    FParseError = {};
    FParseError.ErrorCode = -1;
    FParseError.Reason = E.Message();
    FData = std::make_shared<TXMLDocumentData>();
    return false;
  }
  auto Data = std::make_shared<TXMLDocumentData>();
  TTextFile File;
  std::string Declared = DeclaredEncoding(Bytes);
  bool EightBit = Declared == "windows-1252" || Declared == "cp1252" || Declared == "iso-8859-1" ||
                  Declared == "latin1";
  if (EightBit) {
    File.Text = Windows1252ToUtf8(Bytes);
    File.LineEnd = DetectLineEnd(File.Text);
  } else {
    File = DecodeText(Bytes);
    EightBit = File.Encoding == TTextEncoding::Windows1252;
  }
  std::string().swap(Bytes);  // the decoded text is all that is needed from here on
  Data->Encoding = EightBit ? TTextEncoding::Utf8 : File.Encoding;
  Data->HasBom = File.HasBom;
  Data->CRLF = File.LineEnd == TLineEnd::CRLF && File.Text.find('\n') != std::string::npos;
  if (!Parse(File.Text, std::move(Data))) return false;
  // Kept as UTF-8 from now on: the declaration must say so.
  if (EightBit)
    for (pugi::xml_node Node : FData->Doc.children())
      if (Node.type() == pugi::node_declaration && Node.attribute("encoding"))
        Node.attribute("encoding").set_value("utf-8");
  return true;
}

void TXMLDocument::Save(const std::string& FileName) const {
  std::string Text = XML();
  if (FData->CRLF) Text = ConvertLineEnds(Text, TLineEnd::CRLF);
  WriteFileAtomic(FileName, EncodeText(Text, FData->Encoding, FData->HasBom));
}

TXMLNode TXMLDocument::Root() const { return TXMLNode(FData, FData->Doc.internal_object(), nullptr); }

TXMLNode TXMLDocument::DocumentElement() const {
  pugi::xml_node Element = FData->Doc.document_element();
  return Element ? TXMLNode(FData, Element.internal_object(), nullptr) : TXMLNode();
}

TXMLNode TXMLDocument::SelectSingleNode(const std::string& XPath) const { return Root().SelectSingleNode(XPath); }

TXMLNodeList TXMLDocument::SelectNodes(const std::string& XPath) const { return Root().SelectNodes(XPath); }

TXMLNode TXMLDocument::AppendChild(const std::string& Name) { return Root().AppendChild(Name); }

// Top-level nodes go on lines of their own (pugixml keeps no whitespace
// outside the document element).
std::string TXMLDocument::XML() const {
  TStringWriter Writer;
  for (pugi::xml_node Node : FData->Doc.children()) {
    if (!Writer.Text.empty()) Writer.Text += '\n';
    Node.print(Writer, "", FormatOptions, pugi::encoding_utf8);
  }
  if (FData->TrailingLineEnd) Writer.Text += '\n';
  return Writer.Text;
}
