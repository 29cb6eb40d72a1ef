#pragma once
// XML documents for the packages: a small DOM with XPath over pugixml, with
// the calls of an MSXML document that the readers of project and result
// files make. Nodes keep their document alive. Document type declarations
// are kept but never followed (no external entities, no validation).

#include <memory>
#include <string>
#include <vector>

#include "RtlException.h"

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
} // namespace pugi

// A DOM misuse: a malformed XPath, an operation on an empty node.
class EXMLError : public Exception {
public:
  using Exception::Exception;
};

struct TXMLParseError {
  int ErrorCode = 0;   // 0: no error
  std::string Reason;
  int Line = 0;        // 1-based; 0 when the file could not be read
  int LinePos = 0;     // 1-based character column
};

struct TXMLDocumentData;
class TXMLNode;
using TXMLNodeList = std::vector<TXMLNode>;

// An element, an attribute, a text node or the document itself; or no node
// at all (IsNull), as a selection that found nothing answers.
class TXMLNode {
public:
  TXMLNode() = default;
  bool IsNull() const { return !FNode; }
  explicit operator bool() const { return FNode != nullptr; }

  // The element's or attribute's name; "#text", "#cdata-section",
  // "#comment", "#document" for the others.
  std::string NodeName() const;
  // An element's text: all its descendant text, as in the file. An
  // attribute's value; a text node's text.
  std::string Text() const;
  // An element's children become this one text; an attribute or a text node
  // takes the value. Characters XML cannot hold become U+FFFD.
  void SetText(const std::string& Value);

  bool HasAttribute(const std::string& Name) const;
  // "" when the element has no such attribute.
  std::string GetAttribute(const std::string& Name) const;
  void SetAttribute(const std::string& Name, const std::string& Value);
  void RemoveAttribute(const std::string& Name);

  // XPath 1.0 relative to this node; raises EXMLError for a malformed path.
  TXMLNode SelectSingleNode(const std::string& XPath) const;
  TXMLNodeList SelectNodes(const std::string& XPath) const;
  // The element children, all or those of one name.
  TXMLNodeList ChildElements(const std::string& Name = {}) const;
  TXMLNode ParentNode() const;
  // A new last child element.
  TXMLNode AppendChild(const std::string& Name);
  // The node as XML text.
  std::string XML() const;

private:
  friend class TXMLDocument;
  TXMLNode(std::shared_ptr<TXMLDocumentData> Data, pugi::xml_node_struct* Node, pugi::xml_attribute_struct* Attr)
      : FData(std::move(Data)), FNode(Node), FAttr(Attr) {}
  void CheckNode(const char* Operation) const;
  void CheckElement(const char* Operation) const;

  std::shared_ptr<TXMLDocumentData> FData;
  pugi::xml_node_struct* FNode = nullptr;
  pugi::xml_attribute_struct* FAttr = nullptr;  // set for an attribute node
};

class TXMLDocument {
public:
  TXMLDocument();
  // Parses the text (UTF-8). False on a parse error, with ParseError set
  // and the document left empty.
  bool LoadXML(const std::string& Text);
  // Reads a file: a byte-order mark decides its encoding, else a declared
  // Windows-1252 or ISO-8859-1, else UTF-8 when valid, else Windows-1252.
  // False when it cannot be read or parsed, with ParseError set.
  bool Load(const std::string& FileName);
  // Writes the document through a temporary file and a rename, in the
  // encoding and line ends it was loaded with (a Windows-1252 or ISO-8859-1
  // file is written as UTF-8 and its declaration says so). Raises
  // EInOutError naming the file.
  void Save(const std::string& FileName) const;
  const TXMLParseError& ParseError() const { return FParseError; }
  // Whether loading keeps text nodes that hold only white space (default
  // true, so a saved document changes only what was set). A read-only
  // reader turns it off to save memory.
  bool PreserveWhiteSpace() const { return FPreserveWhiteSpace; }
  void SetPreserveWhiteSpace(bool Value) { FPreserveWhiteSpace = Value; }

  TXMLNode DocumentElement() const;
  TXMLNode SelectSingleNode(const std::string& XPath) const;
  TXMLNodeList SelectNodes(const std::string& XPath) const;
  // A new root element (when the document has none yet, else a new last
  // top-level node, which makes the document not well formed).
  TXMLNode AppendChild(const std::string& Name);
  std::string XML() const;

private:
  TXMLNode Root() const;
  bool Parse(const std::string& Text, std::shared_ptr<TXMLDocumentData> Data);

  std::shared_ptr<TXMLDocumentData> FData;
  TXMLParseError FParseError;
  bool FPreserveWhiteSpace = true;
};

// A new, empty document.
std::shared_ptr<TXMLDocument> NewXMLDocument();
