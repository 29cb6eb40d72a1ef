#include "FileSelections.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "KMRegEx.h"
#include "RtlEncoding.h"
#include "RtlException.h"
#include "RtlFiles.h"
#include "RtlMasks.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

constexpr std::size_t FieldCount = 7;
constexpr const char* KindFolder = "FOLDER";
constexpr const char* KindFile = "FILE";
constexpr const char* FlagYes = "YES";
constexpr const char* FlagNo = "NO";

std::string QuoteField(std::string_view Value) {
  std::string R = "\"";
  for (char C : Value) {
    if (C == '"') R += '"';
    R += C;
  }
  R += '"';
  return R;
}

const char* FlagText(bool Value) { return Value ? FlagYes : FlagNo; }

bool IsYes(const std::string& Field) { return UpperCase(Field) == FlagYes; }

// A regular expression matched against file names, ignoring case.
class TNameRegEx {
public:
  explicit TNameRegEx(const std::string& Pattern) : FRegEx(Pattern, true) {}

  // A name that is not UTF-8 is matched as Windows-1252 text, so that each
  // of its bytes is one character, as for wildcard masks.
  bool IsMatch(const std::string& Name) {
    if (IsValidUtf8(Name)) return FRegEx.Match(Name);
    return FRegEx.Match(Windows1252ToUtf8(Name));
  }

private:
  TKMRegEx FRegEx;
};

// A folder's entry as the walk needs it.
struct TFolderEntry {
  TFolderEntry(std::string_view AName, bool AIsDir) : Name(AName), IsDir(AIsDir) {
    Ascii = std::all_of(Name.begin(), Name.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    if (Ascii) Key = LowerCase(Name);
  }
  std::string Name;
  bool IsDir;
  bool Ascii;
  std::string Key;  // the name in lower case, for ASCII names
};

// FindFirst's order: by name ignoring case, then by bytes. ASCII names
// (the usual case) compare by their lower-case keys, which orders them as
// AnsiCompareText does, without decoding them at every comparison.
bool EntryLess(const TFolderEntry& A, const TFolderEntry& B) {
  const int C = A.Ascii && B.Ascii ? A.Key.compare(B.Key) : AnsiCompareText(A.Name, B.Name);
  return C != 0 ? C < 0 : A.Name < B.Name;
}

// Closes a directory stream (and its descriptor).
struct TDirClose {
  void operator()(DIR* D) const { closedir(D); }
};

// One expansion of a folder: the folder's own files first, then each
// subfolder's, depth first, in name order. Each folder is read once, with
// the kinds the directory itself reports, so plain files cost no stat:
// FindFirst would stat every entry for its size and time, which a long
// expansion does not need. Links are followed; only regular files and
// folders are listed (no devices, pipes, sockets or broken links); hidden
// names (starting with '.') only on request.
class TFolderWalk {
public:
  TFolderWalk(TStringList& List, std::string Mask, TNameRegEx* RegEx, bool Recurse, bool IncludeHidden)
      : FList(List), FMask(std::move(Mask)), FRegEx(RegEx), FRecurse(Recurse), FIncludeHidden(IncludeHidden),
        FMatchesAll(FMask == "*.*" || FMask == "*") {}

  void Walk(const std::string& Folder) {
    std::vector<TFolderEntry> Entries;
    if (!ReadFolder(Folder, Entries)) return;
    std::string FileName = Folder;
    for (const TFolderEntry& E : Entries) {
      if (E.IsDir || !Accepts(E.Name)) continue;
      FileName.resize(Folder.size());
      FList.Add(FileName.append(E.Name));
    }
    if (FRecurse)
      for (const TFolderEntry& E : Entries)
        if (E.IsDir) Walk(Folder + E.Name + PathDelim);
  }

private:
  // The identity of a directory: links that lead to a folder walked
  // already, by whatever path (a loop, or many links to one folder), are
  // not walked again, so the walk stays linear in the folders there are.
  struct TDirId {
    dev_t Device;
    ino_t Inode;
    auto operator<=>(const TDirId&) const = default;
  };

  // Reads Folder's entries, sorted, and enters it as walked; false
  // (nothing entered) when it cannot be read or was walked already.
  bool ReadFolder(const std::string& Folder, std::vector<TFolderEntry>& Entries) {
    const int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) return false;
    struct stat St {};
    if (fstat(Fd, &St) != 0) {
      close(Fd);
      return false;
    }
    if (!FWalked.insert(TDirId{St.st_dev, St.st_ino}).second) {
      close(Fd);
      return false;
    }
    std::unique_ptr<DIR, TDirClose> Dir(fdopendir(Fd));
    if (!Dir) {
      close(Fd);
      return false;
    }
    while (const dirent* D = readdir(Dir.get())) {
      const std::string_view Name = D->d_name;
      if (Name == "." || Name == "..") continue;
      if (Name.front() == '.' && !FIncludeHidden) continue;
      const int Kind = KindOf(Fd, *D);
      if (Kind == DT_REG || (Kind == DT_DIR && FRecurse)) Entries.emplace_back(Name, Kind == DT_DIR);
    }
    std::sort(Entries.begin(), Entries.end(), EntryLess);
    return true;
  }

  // DT_REG, DT_DIR, or something else that is not listed; links followed.
  static int KindOf(int DirFd, const dirent& D) {
    if (D.d_type == DT_REG || D.d_type == DT_DIR) return D.d_type;
    if (D.d_type != DT_LNK && D.d_type != DT_UNKNOWN) return DT_UNKNOWN;
    struct stat St {};
    if (fstatat(DirFd, D.d_name, &St, 0) != 0) return DT_UNKNOWN;
    if (S_ISREG(St.st_mode)) return DT_REG;
    if (S_ISDIR(St.st_mode)) return DT_DIR;
    return DT_UNKNOWN;
  }

  bool Accepts(const std::string& Name) const {
    if (FRegEx) return FRegEx->IsMatch(Name);
    return FMatchesAll || MatchesMask(Name, FMask);
  }

  TStringList& FList;
  std::string FMask;
  TNameRegEx* FRegEx;
  bool FRecurse;
  bool FIncludeHidden;
  bool FMatchesAll;
  std::set<TDirId> FWalked;
};

TStringList LoadLines(const std::string& FileName) {
  TStringList Lines;
  Lines.LoadFromFile(FileName);
  return Lines;
}

}  // namespace

// ------------------------------------------------------------ TFileSelection

TFileSelection::TFileSelection() = default;

TFileSelection::TFileSelection(const std::string& Str) {
  if (Str.empty()) return;
  const std::vector<std::string> Fields = TStringTokenizer(Str).AllTokens();
  if (Fields.size() != FieldCount) throw Exception("Invalid data, expecting 7 strings: \"" + Str + "\"");
  FIsFolder = Fields[0] == KindFolder;
  FSize = Fields[1];
  FPath = Fields[2];
  FRegExprPattern = Fields[3];
  FRecurse = IsYes(Fields[4]);
  FDestination = Fields[5];
  FIsRegExpr = IsYes(Fields[6]);
}

std::string TFileSelection::AsString() {
  const std::string Pattern = GetRegExprPattern();
  return QuoteField(FIsFolder ? KindFolder : KindFile) + ',' + QuoteField(FSize) + ',' + QuoteField(FPath) + ',' +
         QuoteField(Pattern) + ',' + QuoteField(FlagText(FRecurse)) + ',' + QuoteField(FDestination) + ',' +
         QuoteField(FlagText(FIsRegExpr));
}

std::string TFileSelection::GetRegExprPattern() {
  if (!FIsFolder)
    FRegExprPattern.clear();
  else if (FRegExprPattern.empty())
    FRegExprPattern = "*.*";
  return FRegExprPattern;
}

std::string TFileSelection::GetSelection() { return GenerateSelectionString(FPath, GetRegExprPattern()); }

std::string TFileSelection::GenerateSelectionString(const std::string& Path, const std::string& RegExpr) {
  if (RegExpr.empty()) return Path;
  return Path + " <" + RegExpr + ">";
}

void TFileSelection::ProcessSelection(TStringList& sl) {
  if (FIsFolder) {
    ProcessFolder(sl, FPath, GetRegExprPattern(), FRecurse, FIsRegExpr, true);
    return;
  }
  if (FileExists(FPath, true)) sl.Add(FPath);
}

void TFileSelection::ProcessFolder(TStringList& sl, const std::string& aPath, const std::string& aRegExprPattern,
                                   bool aRecurse, bool aIsRegExpr, bool aIncludeHidden) {
  // Compiled before the walk, so a bad expression is reported even for an
  // empty or missing folder.
  std::unique_ptr<TNameRegEx> RegEx;
  if (aIsRegExpr) RegEx = std::make_unique<TNameRegEx>(aRegExprPattern);
  // An empty path names no folder (it is not taken for the root).
  if (aPath.empty()) return;
  TFolderWalk Walk(sl, aIsRegExpr ? "*.*" : aRegExprPattern, RegEx.get(), aRecurse, aIncludeHidden);
  Walk.Walk(IncludeTrailingPathDelimiter(aPath));
}

// -------------------------------------------------------- TFileSelectionList

TFileSelectionList::TFileSelectionList() = default;

TFileSelectionList::TFileSelectionList(const std::string& FileName) : TFileSelectionList(LoadLines(FileName)) {}

TFileSelectionList::TFileSelectionList(const TStrings& StringList) {
  for (const std::string& Line : StringList) AddSelection(Line);
}

TFileSelectionList::~TFileSelectionList() = default;

TFileSelection& TFileSelectionList::AddSelection(const std::string& Str) {
  FFileSelectionsList.push_back(std::make_unique<TFileSelection>(Str));
  return *FFileSelectionsList.back();
}

void TFileSelectionList::SaveSelections(TStrings& List) {
  List.Clear();
  for (const auto& Sel : FFileSelectionsList) List.Add(Sel->AsString());
}

void TFileSelectionList::SaveSelectionsToFile(const std::string& FileName) {
  std::string Text;
  for (const auto& Sel : FFileSelectionsList) {
    const std::string Line = Sel->AsString();
    // A line break inside a field would split the entry when read back.
    if (Line.find_first_of("\r\n") != std::string::npos)
      throw Exception("Cannot save a file selection that holds a line break: \"" + Line + "\"");
    Text += Line;
    Text += "\r\n";
  }
  WriteTextFile(FileName, Text, TTextEncoding::Utf16LE, true, TLineEnd::CRLF);
}

int TFileSelectionList::IndexOfSelection(const std::string& FullPath, const std::string& Destination) {
  for (std::size_t I = 0; I < FFileSelectionsList.size(); ++I) {
    TFileSelection& Sel = *FFileSelectionsList[I];
    if (Sel.GetSelection() == FullPath && Sel.Destination() == Destination) return static_cast<int>(I);
  }
  return -1;
}

bool TFileSelectionList::DoesSelectionExist(const std::string& FullPath, const std::string& Destination) {
  return !FullPath.empty() && IndexOfSelection(FullPath, Destination) >= 0;
}

TFileSelection* TFileSelectionList::FindSelection(const std::string& FullPath, const std::string& Destination) {
  const int Index = IndexOfSelection(FullPath, Destination);
  return Index < 0 ? nullptr : FFileSelectionsList[static_cast<std::size_t>(Index)].get();
}

void TFileSelectionList::DeleteSelection(const std::string& FullPath, const std::string& Destination) {
  const int Index = IndexOfSelection(FullPath, Destination);
  if (Index >= 0) FFileSelectionsList.erase(FFileSelectionsList.begin() + Index);
}

std::unique_ptr<TFileSelectionList> TFileSelectionList::Clone() {
  auto Copy = std::make_unique<TFileSelectionList>();
  for (const auto& Sel : FFileSelectionsList) Copy->AddSelection(Sel->AsString());
  return Copy;
}

TFileSelection& TFileSelectionList::GetSelectionAtIndex(int Index) {
  if (Index < 0 || Index >= GetSelectionCount()) throw EListError("Index out of bounds");
  return *FFileSelectionsList[static_cast<std::size_t>(Index)];
}

int TFileSelectionList::GetSelectionCount() const { return static_cast<int>(FFileSelectionsList.size()); }
