#pragma once
// A .reg file ("Windows Registry Editor Version 5.00") parsed into the key
// tree it leaves behind when imported in file order. Every key and value
// remembers where it sits in the text, so an edit splices the text and
// leaves every other byte as it was.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Registry.h"
#include "RtlEncoding.h"

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

struct TRegValue {
  std::string Name;            // "" for the default value (@)
  std::uint32_t DataType = REG_NONE;
  bool Quoted = false;         // "text": Data is UTF-8; otherwise Data holds the bytes
  std::string Data;
  std::size_t Begin = 0;       // the entry's text, continuation lines included,
  std::size_t End = 0;         // without its final line end
  bool Removed = false;        // while parsing: a later "=-" line; dropped when the parse ends
};

struct TRegKey {
  TRegKey() = default;
  // Frees the subtree without recursion: key paths may be as deep as the file is long.
  ~TRegKey();
  TRegKey(const TRegKey&) = delete;
  TRegKey& operator=(const TRegKey&) = delete;

  std::string Name;            // as first spelled in the file
  std::map<std::string, std::unique_ptr<TRegKey>> Keys;  // by upper-case name: the registry's order
  std::vector<TRegValue> Values;
  std::unordered_map<std::string, std::size_t> ValueIndex;  // lower-case name -> position in Values
  // Where a new value line goes: after the last header or value line of the
  // key's latest section; npos when the key has no header of its own.
  std::size_t InsertAt = std::string::npos;

  const TRegKey* FindKey(std::string_view KeyName) const;
  const TRegValue* FindValue(std::string_view ValueName) const;
};

using TRegPath = std::vector<std::string>;  // key names below a root key

class TRegFile {
public:
  // An empty registry, written as UTF-16LE with BOM and CR LF.
  TRegFile();
  // Decodes and parses a file's bytes; a malformed file raises
  // ERegistryException naming FileName and the line.
  static std::unique_ptr<TRegFile> Parse(std::string_view Bytes, const std::string& FileName);

  const TRegKey* FindKey(HKEY Root, const TRegPath& Path) const;

  // The text after an edit (the file itself is not touched):
  // the value set to Entry (a complete entry line such as "\"a\"=\"b\"")...
  std::string WithValue(HKEY Root, const TRegPath& Path, std::string_view ValueName,
                        std::string_view Entry) const;
  // ...or the key and its missing parents added.
  std::string WithKey(HKEY Root, const TRegPath& Path) const;

  // The bytes of Text in this file's encoding; refuses (ERegistryException)
  // when the file could not be rewritten without losing data.
  std::string Encode(std::string_view NewText, const std::string& FileName) const;

  const std::string& Text() const { return FText; }
  const std::string& LineEnd() const { return FLineEnd; }

private:
  void ParseText(const std::string& FileName);
  const TRegKey* Root(HKEY Key) const;
  std::string AppendSection(std::string Text, HKEY Root, const TRegPath& Path, std::size_t Depth,
                            std::string_view Entry) const;

  std::string FText;           // UTF-8, line ends as in the file
  TTextEncoding FEncoding = TTextEncoding::Utf16LE;
  bool FHasBom = true;
  std::string FLineEnd = "\r\n";
  bool FLossless = true;       // decoding kept every byte
  std::vector<std::unique_ptr<TRegKey>> FRoots;
};

// Text of an entry: the name quoted (or @) and the value quoted with \\ and
// \" escaped; a value holding control characters is written as hex(1).
std::string FormatStringEntry(std::string_view Name, std::string_view Value, const std::string& LineEnd);
// The root key's name as the file writes it ("HKEY_LOCAL_MACHINE"); "" when unknown.
std::string RootKeyName(HKEY Key);
