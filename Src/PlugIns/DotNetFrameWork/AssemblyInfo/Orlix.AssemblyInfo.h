#pragma once
// An editor for assembly-information source files: rewrites the values of
// attribute lines that have an entry, asks a callback about every attribute
// line, and inserts the unused entries in a marked block. Line by line, with
// regular expressions; the language is not parsed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KMRegEx.h"
#include "KMScripts.h"
#include "RtlException.h"

class TStringList;
class TOrlixAssemblyInfo;
class IOrlixAssemblyInfoUpdater;

enum TOrlixAssemblyInfoLanguage : std::uint8_t { alPascal, alCSharp, alVB, alCPP, alOther, alJSharp, alFSharp, alNil };

// A file could not be backed up or written; the file is left as it was.
class EOrlixAssemblyInfoError : public Exception {
public:
  using Exception::Exception;
};

// Implemented by the users of the editor.
class IOrlixAssemblyInfoCallBack {
public:
  virtual ~IOrlixAssemblyInfoCallBack() = default;
  // Once per file, before it is read; may add or remove entries.
  virtual void OnProcessFile(const std::string& FileName, IOrlixAssemblyInfoUpdater& Updater) = 0;
  virtual void AssemblyInfoProcessMessage(const std::string& Text) = 0;
  // For every attribute line; Value is what is about to be written.
  virtual void AssemblyInfoProcessEntry(const std::string& FileName, const std::string& Name, std::string& Value) = 0;
};

class IOrlixAssemblyInfoUpdater {
public:
  virtual ~IOrlixAssemblyInfoUpdater() = default;
  // The callback is borrowed; it must outlive its use.
  virtual void SetCallBack(IOrlixAssemblyInfoCallBack* ACallBack) = 0;
  virtual void AddEntry(const std::string& sName, const std::string& sValue, bool bIsQuoted) = 0;
  virtual void RemoveEntry(const std::string& sName) = 0;
  virtual TOrlixAssemblyInfo& GetImplementation() = 0;
  // False when the file is missing or (without bReadOnly) read-only.
  virtual bool ProcessFile(const std::string& sFileName, bool bBackupFile, bool bReadOnly, bool bUpdateOnly) = 0;
};

class IOrlixTestableAssemblyInfoUpdater : public IOrlixAssemblyInfoUpdater {
public:
  virtual void SetLanguage(const std::string& FileName) = 0;
  // Processes Lines as the file FileName would be and writes the result back.
  virtual bool TestFile(TStringList& Lines, const std::string& FileName, bool UpdateOnly) = 0;
  // Whether processing the lines of Line would change anything.
  virtual bool TestLine(const std::string& Line, const std::string& FileName, bool UpdateOnly) = 0;
};

using IOrlixAssemblyInfoUpdaterRef = std::shared_ptr<IOrlixAssemblyInfoUpdater>;

// One line of the file with the line end that followed it ("" for a last
// line without one).
struct TOrlixAssemblyInfoLine {
  std::string Text;
  std::string LineEnd;
};

class TOrlixAssemblyInfo : public IOrlixTestableAssemblyInfoUpdater {
public:
  TOrlixAssemblyInfo();
  ~TOrlixAssemblyInfo() override;

  void SetCallBack(IOrlixAssemblyInfoCallBack* ACallBack) override { FCallBack = ACallBack; }
  void AddEntry(const std::string& sName, const std::string& sValue, bool bIsQuoted) override;
  void RemoveEntry(const std::string& sName) override;
  TOrlixAssemblyInfo& GetImplementation() override { return *this; }
  bool ProcessFile(const std::string& sFileName, bool bBackupFile, bool bReadOnly, bool bUpdateOnly) override;

  void SetLanguage(const std::string& FileName) override;
  bool TestFile(TStringList& Lines, const std::string& FileName, bool UpdateOnly) override;
  bool TestLine(const std::string& Line, const std::string& FileName, bool UpdateOnly) override;

  TOrlixAssemblyInfoLanguage Language() const { return FLanguage; }
  const std::string& FileExt() const { return FFileExt; }
  const std::string& QuoteChar() const { return FQuoteChar; }
  const std::string& Assembly() const { return FAssembly; }
  const std::string& FirstChar() const { return FFirstChar; }
  const std::string& LastChar() const { return FLastChar; }
  bool IsCurrentLineQuoted() const { return FIsCurrentLineQuoted; }

  struct TEntry {
    std::string Name;
    std::string Value;
    bool Quoted = false;
  };
  const std::vector<TEntry>& Entries() const { return FNewEntries; }

  // The editor for scripts: AddEntry(name, value[, quoted]), RemoveEntry(name)
  // and the read-only properties above. Borrows the editor.
  TKMScriptObjectRef ScriptObject();

private:
  struct TAttributeLine {
    std::string Attr, Val, Begin, End;
  };
  bool GetNameValue(const std::string& Line, TAttributeLine& Found);
  // The value part of a rebuilt line.
  std::string ValueText(const std::string& Value, bool Quoted, bool Verbatim) const;
  std::string BuildLine(const std::string& Name, const std::string& Value, const std::string& Begin,
                        const std::string& End, bool Quoted, bool Verbatim) const;
  int FindEntry(const std::string& Name) const;
  // Decides the value of an attribute line; true when the line changes.
  bool ProcessEntry(TAttributeLine& Line, std::string& NewText);
  void CheckForInsertionLine(int Index);
  bool InternalProcessFile();
  bool InternalAddNewEntries();
  void SendMessage(const std::string& Text);
  TOrlixAssemblyInfoLine NewLine(const std::string& Text) const;
  void LoadLines(const std::string& Text);
  std::string LinesText() const;
  void BackupFile(const std::string& FileName);

  std::vector<TOrlixAssemblyInfoLine> FFile;
  std::string FFileName;
  TOrlixAssemblyInfoLanguage FLanguage = alNil;
  std::string FFileExt;
  std::string FQuoteChar;
  std::string FAssembly;
  std::string FFirstChar;
  std::string FLastChar;
  bool FIsCurrentLineQuoted = true;
  bool FIsCurrentLineVerbatim = false;
  int FInsertLine = -1;
  TKMRegEx FRegEx;
  std::string FCommentMarker;
  std::vector<TEntry> FNewEntries;
  std::string FOpenComment;
  std::string FCloseComment;
  IOrlixAssemblyInfoCallBack* FCallBack = nullptr;
  std::string FLineEnd = "\r\n";  // line end of new lines: the file's own
};

// A new editor: no language, no entries, no callback.
IOrlixAssemblyInfoUpdaterRef NewAssemblyInfoUpdater();
