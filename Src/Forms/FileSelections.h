#pragma once
// The file-selection model: one entry names a file, or a folder with a
// wildcard mask or a regular expression, a recursion flag and a destination
// folder on the target medium; a list owns its entries in order. Each entry
// has a one-line text form of seven quoted fields:
//   "FOLDER"|"FILE", size text, path, pattern, "YES"|"NO" (recursion),
//   destination, "YES"|"NO" (regular expression)

#include <memory>
#include <string>
#include <vector>

#include "RtlStringList.h"

class TFileSelection {
public:
  // An entry with the defaults: a file entry, empty path, destination "\".
  TFileSelection();
  // Parses one text line; "" gives the defaults. Raises Exception
  // "Invalid data, expecting 7 strings: "<line>"" unless the line holds
  // exactly seven fields.
  explicit TFileSelection(const std::string& Str);

  // The text line. A double quote inside a field is written doubled.
  std::string AsString();
  // The pattern rule, written back into the entry: a file entry has no
  // pattern; a folder entry's empty pattern becomes "*.*".
  std::string GetRegExprPattern();
  // GenerateSelectionString(Path, RegExprPattern): the entry's identity
  // in a list, with its destination.
  std::string GetSelection();
  // "path <pattern>", or the path alone when the pattern is empty.
  static std::string GenerateSelectionString(const std::string& Path, const std::string& RegExpr);

  // Appends the full name of every file the entry stands for: a file entry
  // its path when the file exists (links followed); a folder entry its
  // folder's files by ProcessFolder, hidden files included.
  void ProcessSelection(TStringList& sl);
  // Appends aPath's files whose name matches aRegExprPattern (a wildcard
  // mask, or a regular expression ignoring case when aIsRegExpr), then,
  // with aRecurse, each subfolder's in turn, depth first, in name order.
  // Hidden files and folders (names starting with '.') only with
  // aIncludeHidden. A folder that cannot be read adds nothing; a folder is
  // walked once, by the first path that reaches it, however many directory
  // links lead to it. An invalid regular expression raises Exception.
  static void ProcessFolder(TStringList& sl, const std::string& aPath, const std::string& aRegExprPattern,
                            bool aRecurse, bool aIsRegExpr, bool aIncludeHidden);

  // Properties.
  const std::string& Path() const { return FPath; }
  void SetPath(const std::string& Value) { FPath = Value; }
  std::string Selection() { return GetSelection(); }
  std::string RegExprPattern() { return GetRegExprPattern(); }
  void SetRegExprPattern(const std::string& Value) { FRegExprPattern = Value; }
  bool IsRegExpr() const { return FIsRegExpr; }
  void SetIsRegExpr(bool Value) { FIsRegExpr = Value; }
  bool IsFolder() const { return FIsFolder; }
  void SetIsFolder(bool Value) { FIsFolder = Value; }
  bool Recurse() const { return FRecurse; }
  void SetRecurse(bool Value) { FRecurse = Value; }
  const std::string& Size() const { return FSize; }
  void SetSize(const std::string& Value) { FSize = Value; }
  const std::string& Destination() const { return FDestination; }
  void SetDestination(const std::string& Value) { FDestination = Value; }

private:
  std::string FPath;
  bool FIsFolder = false;
  bool FRecurse = false;
  std::string FSize;
  std::string FRegExprPattern;
  bool FIsRegExpr = false;
  std::string FDestination = "\\";
};

class TFileSelectionList {
public:
  TFileSelectionList();
  // Reads the file's lines (encoding by byte-order mark, else UTF-8 when
  // valid, else Windows-1252); raises EInOutError when it cannot be read.
  explicit TFileSelectionList(const std::string& FileName);
  // One entry per line, in order; a malformed line raises its error.
  explicit TFileSelectionList(const TStrings& StringList);
  TFileSelectionList(const TFileSelectionList&) = delete;  // use Clone
  TFileSelectionList& operator=(const TFileSelectionList&) = delete;
  ~TFileSelectionList();

  // Appends an entry parsed from Str ("" gives a default entry); the list
  // owns it.
  TFileSelection& AddSelection(const std::string& Str);
  // Clears List, then appends every entry's text line.
  void SaveSelections(TStrings& List);
  // UTF-16LE with a byte-order mark, every line ended by CR LF; written
  // through a temporary file. An entry whose line holds a line break
  // raises Exception and nothing is written.
  void SaveSelectionsToFile(const std::string& FileName);

  // Exact, case-sensitive match of the selection string and destination;
  // false for an empty FullPath.
  bool DoesSelectionExist(const std::string& FullPath, const std::string& Destination);
  // The first matching entry, or nullptr.
  TFileSelection* FindSelection(const std::string& FullPath, const std::string& Destination);
  // Removes the first matching entry; nothing when none matches.
  void DeleteSelection(const std::string& FullPath, const std::string& Destination);
  // A copy made of each entry's text line (the pattern rule applied).
  std::unique_ptr<TFileSelectionList> Clone();

  // Raises EListError "Index out of bounds" outside 0..count-1.
  TFileSelection& GetSelectionAtIndex(int Index);
  TFileSelection& Selection(int Index) { return GetSelectionAtIndex(Index); }
  int GetSelectionCount() const;
  int SelectionCount() const { return GetSelectionCount(); }

private:
  int IndexOfSelection(const std::string& FullPath, const std::string& Destination);

  std::vector<std::unique_ptr<TFileSelection>> FFileSelectionsList;
};
