#include "Orlix.AssemblyInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "RtlEncoding.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStringList.h"
#include "RtlStrings.h"

namespace {

const char* const AttributePattern =
    R"((?<begin>[\[|\<]*\s*[a|A]ssembly\s*\:\s*)(?<attr>[\w|\.]+)\s*\(\s*(?<val>.*)\s*\)(?<end>\s*[\]|\>|]*;?))";
const char* const JSharpAttributePattern =
    R"((?<begin>/\*\*\s*@assembly\s*)(?<attr>[\w|\.]+)\s*\(\s*(?<val>.*)\s*\)(?<end>\s*\*/))";
// A comment starts at its marker unless a '"' or ':' comes just before it.
const char* const SlashComment = "//";
const char* const VBComment = "'";

const char* const SlashOpenMarker = "// Assembly Information Added By Kestrelmonde";
const char* const SlashCloseMarker = "// End Assembly Information Added By Kestrelmonde";

// How a new attribute line of a language is built and where its block goes.
struct TLanguageRow {
  std::initializer_list<const char*> Extensions;  // empty: every other extension
  TOrlixAssemblyInfoLanguage Language;
  const char* QuoteChar;
  const char* FirstChar;
  const char* Assembly;
  const char* LastChar;
  const char* CommentMarker;
  const char* OpenComment;
  const char* CloseComment;
};

const TLanguageRow Languages[] = {
    {{".pas", ".dpr", ".dpk"}, alPascal, "'", "[", "assembly: ", "]", SlashComment,
     "{$REGION 'Program/Assembly Information Added By Kestrelmonde'}", "{$ENDREGION}"},
    {{".cs"}, alCSharp, "\"", "[", "assembly: ", "]", SlashComment,
     "#region Assembly Information Added By Kestrelmonde", "#endregion"},
    {{".vb"}, alVB, "\"", "<", "assembly: ", ">", VBComment,
     "#region \"Assembly Information Added By Kestrelmonde\"", "#end region"},
    {{".cpp"}, alCPP, "\"", "[", "assembly:", "];", SlashComment, SlashOpenMarker, SlashCloseMarker},
    {{".jsl", ".java"}, alJSharp, "\"", "/** ", "@assembly ", " */", SlashComment, SlashOpenMarker,
     SlashCloseMarker},
    {{".fs"}, alFSharp, "\"", "[<", "assembly: ", ">]", SlashComment, SlashOpenMarker, SlashCloseMarker},
    // Other extensions get comment markers, which every language of this
    // syntax accepts.
    {{}, alOther, "\"", "[", "assembly: ", "]", SlashComment, SlashOpenMarker, SlashCloseMarker},
};

const TLanguageRow& LanguageOf(const std::string& Ext) {
  for (const auto& Row : Languages) {
    if (Row.Extensions.size() == 0) return Row;
    for (const char* E : Row.Extensions)
      if (Ext == E) return Row;
  }
  return Languages[std::size(Languages) - 1];
}

// The name without a trailing "Attribute" (any letter case), or "" when it
// has none.
std::string WithoutAttributeSuffix(const std::string& Name) {
  static const std::string Suffix = "attribute";
  if (Name.size() <= Suffix.size() || !EndsText(Suffix, Name)) return {};
  return Name.substr(0, Name.size() - Suffix.size());
}

bool StartsWith(const std::string& S, const std::string& Prefix) {
  return !Prefix.empty() && S.compare(0, Prefix.size(), Prefix) == 0;
}

bool EndsWith(const std::string& S, const std::string& Suffix) {
  return !Suffix.empty() && S.size() >= Suffix.size() &&
         S.compare(S.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

// Writes Bytes to a temporary file beside Path and renames it over Path,
// keeping Path's permission bits: readers see the old file or the new one,
// never a part. Unlike WriteFileAtomic it does not wait for the disk
// (sed -i does not either): a sync per file costs milliseconds, and runs
// update thousands of small files.
void ReplaceFile(const std::string& Path, std::string_view Bytes) {
  auto Fail = [&](int Err) {
    throw EFCreateError("Cannot create file \"" + Path + "\". " + std::strerror(Err), Err);
  };
  struct stat Old {};
  if (::stat(Path.c_str(), &Old) != 0) Fail(errno);
  if ((Old.st_mode & 0222) == 0) Fail(EACCES);  // read-only, as on Windows
  RemoveStaleTemporaries(Path);
  const std::string Dir = ExtractFilePath(Path);
  std::string Tmp = (Dir.empty() ? std::string("./") : Dir) + "." + ExtractFileName(Path) + ".XXXXXX";
  const int Fd = ::mkostemp(Tmp.data(), O_CLOEXEC);
  if (Fd < 0) Fail(errno);
  auto Abandon = [&](int Err, bool Close) {
    if (Close) ::close(Fd);
    ::unlink(Tmp.c_str());
    Fail(Err);
  };
  for (size_t Done = 0; Done < Bytes.size();) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno != EINTR) Abandon(errno, true);
    if (N > 0) Done += static_cast<size_t>(N);
  }
  if (::fchmod(Fd, Old.st_mode & 07777) != 0) Abandon(errno, true);
  if (::close(Fd) != 0) Abandon(errno, false);
  if (::rename(Tmp.c_str(), Path.c_str()) != 0) Abandon(errno, false);
}

} // namespace

TOrlixAssemblyInfo::TOrlixAssemblyInfo() = default;
TOrlixAssemblyInfo::~TOrlixAssemblyInfo() = default;

IOrlixAssemblyInfoUpdaterRef NewAssemblyInfoUpdater() { return std::make_shared<TOrlixAssemblyInfo>(); }

// ------------------------------------------------------------ entries

int TOrlixAssemblyInfo::FindEntry(const std::string& Name) const {
  for (size_t I = 0; I < FNewEntries.size(); ++I)
    if (AnsiSameText(FNewEntries[I].Name, Name)) return static_cast<int>(I);
  return -1;
}

void TOrlixAssemblyInfo::AddEntry(const std::string& sName, const std::string& sValue, bool bIsQuoted) {
  if (!sValue.empty()) {
    const int Index = FindEntry(sName);
    if (Index >= 0) {
      FNewEntries[Index].Value = sValue;
      FNewEntries[Index].Quoted = bIsQuoted;
      return;
    }
  }
  FNewEntries.push_back({sName, sValue, bIsQuoted});
}

void TOrlixAssemblyInfo::RemoveEntry(const std::string& sName) {
  const int Index = FindEntry(sName);
  if (Index >= 0) FNewEntries.erase(FNewEntries.begin() + Index);
}

// ------------------------------------------------------------ language

void TOrlixAssemblyInfo::SetLanguage(const std::string& FileName) {
  FFileExt = AnsiLowerCase(ExtractFileExt(FileName));
  const TLanguageRow& Row = LanguageOf(FFileExt);
  FLanguage = Row.Language;
  FQuoteChar = Row.QuoteChar;
  FFirstChar = Row.FirstChar;
  FLastChar = Row.LastChar;
  FAssembly = Row.Assembly;
  FOpenComment = Row.OpenComment;
  FCloseComment = Row.CloseComment;
  FIsCurrentLineQuoted = true;
  FIsCurrentLineVerbatim = false;
  if (FLanguage == alPascal) FInsertLine = -1;
  FRegEx.Compile(FLanguage == alJSharp ? JSharpAttributePattern : AttributePattern, true);
  FCommentMarker = Row.CommentMarker;
}

// ------------------------------------------------------------ one line

bool TOrlixAssemblyInfo::GetNameValue(const std::string& Line, TAttributeLine& Found) {
  if (FLanguage == alNil) throw Exception("Must Call SetLangauge First!");
  // A comment marker inside a string literal (an odd number of quote
  // characters before it) does not start a comment.
  // One pass, counting quotes on the way: searching again after each marker
  // inside a string takes time in the square of the line's length.
  std::string_view Search = Line;
  const char Quote = FQuoteChar[0];
  const std::string_view Marker = FCommentMarker;
  bool InString = false;
  for (size_t I = 0; I < Line.size(); ++I) {
    if (!InString && Line.compare(I, Marker.size(), Marker) == 0 &&
        (I == 0 || (Line[I - 1] != '"' && Line[I - 1] != ':'))) {
      Search = Search.substr(0, I);
      break;
    }
    if (Line[I] == Quote) InString = !InString;
  }
  if (!FRegEx.Match(Search)) return false;
  Found.Attr = Trim(FRegEx.Group("attr"));
  Found.Val = Trim(FRegEx.Group("val"));
  Found.Begin = FRegEx.Group("begin");
  Found.End = FRegEx.Group("end");
  return true;
}

std::string TOrlixAssemblyInfo::ValueText(const std::string& Value, bool Quoted, bool Verbatim) const {
  if (!Quoted) return Value;
  std::string Result = Value;
  if (!StartsWith(Value, FQuoteChar)) Result = FQuoteChar + Result;
  if (!EndsWith(Value, FQuoteChar)) Result += FQuoteChar;
  return Verbatim ? "@" + Result : Result;
}

std::string TOrlixAssemblyInfo::BuildLine(const std::string& Name, const std::string& Value, const std::string& Begin,
                                          const std::string& End, bool Quoted, bool Verbatim) const {
  return (Begin.empty() ? FFirstChar + FAssembly : Begin) + Name + "(" + ValueText(Value, Quoted, Verbatim) + ")" +
         (End.empty() ? FLastChar : End);
}

bool TOrlixAssemblyInfo::ProcessEntry(TAttributeLine& Line, std::string& NewText) {
  std::string Name = Line.Attr;
  int Index = FindEntry(Name);
  if (Index < 0) {
    const std::string Short = WithoutAttributeSuffix(Name);
    if (!Short.empty()) {
      Name = Short;
      Index = FindEntry(Name);
    }
  }
  std::string Value = Line.Val;
  const bool OldQuoted = StartsWith(Line.Val, FQuoteChar);
  if (Index >= 0) {
    bool Quoted = OldQuoted;
    if (FLanguage == alCSharp) {
      FIsCurrentLineVerbatim = !OldQuoted && StartsWith(Line.Val, "@" + FQuoteChar);
      Quoted = Quoted || FIsCurrentLineVerbatim;
    }
    Value = FNewEntries[Index].Value;
    FIsCurrentLineQuoted = FNewEntries[Index].Quoted || Quoted;
    FNewEntries.erase(FNewEntries.begin() + Index);
  } else {
    // A line without entry is written back in its own form: a string stays
    // a string, anything else is written as the callback gives it.
    FIsCurrentLineQuoted = OldQuoted;
    FIsCurrentLineVerbatim = false;
  }
  if (FCallBack) FCallBack->AssemblyInfoProcessEntry(FFileName, Name, Value);
  if (Value == Line.Val) return false;
  // An entry equal to what the file holds leaves the line as it is.
  if (ValueText(Value, FIsCurrentLineQuoted, FIsCurrentLineVerbatim) == Line.Val) return false;
  NewText = BuildLine(Name, Value, Line.Begin, Line.End, FIsCurrentLineQuoted, FIsCurrentLineVerbatim);
  return true;
}

void TOrlixAssemblyInfo::CheckForInsertionLine(int Index) {
  const std::string& Text = FFile[Index].Text;
  if (Text.empty() || Text[0] == '{') return;
  if (FFileExt == ".dpr" || FFileExt == ".dpk") {
    if (StartsStr("[", Trim(Text)) || (FFileExt == ".dpk" && AnsiLowerCase(Text) == "end.")) FInsertLine = Index;
  } else if (FFileExt == ".pas") {
    if (AnsiLowerCase(Text).find("implementation") != std::string::npos) FInsertLine = Index;
  }
}

// ------------------------------------------------------------ the lines

bool TOrlixAssemblyInfo::InternalProcessFile() {
  bool Result = false;
  const bool ProjectFile = FFileExt == ".dpr" || FFileExt == ".dpk";
  for (int I = 0; I < static_cast<int>(FFile.size()); ++I) {
    TAttributeLine Found;
    if (GetNameValue(FFile[I].Text, Found)) {
      std::string NewText;
      if (ProcessEntry(Found, NewText)) {
        FFile[I].Text = NewText;
        SendMessage("Setting Attribute : " + NewText);
        Result = true;
      }
      if (ProjectFile && FInsertLine < 0) CheckForInsertionLine(I);
    } else if (FLanguage == alPascal && FInsertLine < 0) {
      CheckForInsertionLine(I);
    }
  }
  return Result;
}

TOrlixAssemblyInfoLine TOrlixAssemblyInfo::NewLine(const std::string& Text) const { return {Text, FLineEnd}; }

bool TOrlixAssemblyInfo::InternalAddNewEntries() {
  if (FNewEntries.empty()) return false;
  SendMessage("Processing new Attributes...");
  std::vector<TOrlixAssemblyInfoLine> Block;
  Block.push_back(NewLine(FOpenComment));
  for (const auto& Entry : FNewEntries) {
    const std::string Line = BuildLine(Entry.Name, Entry.Value, "", "", Entry.Quoted, false);
    Block.push_back(NewLine(Line));
    SendMessage("Adding Entry : " + Line);
  }
  // The closing marker is followed by an empty line.
  Block.push_back(NewLine(FCloseComment));
  Block.push_back(NewLine(""));
  FNewEntries.clear();
  if (FLanguage == alPascal && FInsertLine >= 0 && FInsertLine <= static_cast<int>(FFile.size())) {
    FFile.insert(FFile.begin() + FInsertLine, Block.begin(), Block.end());
  } else {
    if (!FFile.empty() && FFile.back().LineEnd.empty()) FFile.back().LineEnd = FLineEnd;
    FFile.insert(FFile.end(), Block.begin(), Block.end());
  }
  return true;
}

void TOrlixAssemblyInfo::LoadLines(const std::string& Text) {
  FFile.clear();
  FLineEnd = LineEndText(DetectLineEnd(Text));
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t Stop = Text.find_first_of("\r\n", Start);
    if (Stop == std::string::npos) {
      FFile.push_back({Text.substr(Start), ""});
      break;
    }
    const size_t EndLength = Text.compare(Stop, 2, "\r\n") == 0 ? 2 : 1;
    FFile.push_back({Text.substr(Start, Stop - Start), Text.substr(Stop, EndLength)});
    Start = Stop + EndLength;
  }
}

std::string TOrlixAssemblyInfo::LinesText() const {
  std::string Result;
  for (const auto& Line : FFile) {
    Result += Line.Text;
    Result += Line.LineEnd;
  }
  return Result;
}

void TOrlixAssemblyInfo::SendMessage(const std::string& Text) {
  if (FCallBack) FCallBack->AssemblyInfoProcessMessage(Text);
}

// ------------------------------------------------------------ files

void TOrlixAssemblyInfo::BackupFile(const std::string& FileName) {
  const std::string BackupName = FileName + ".bak";
  SendMessage("Backing up AssemblyInfo File : " + FileName + " to :" + BackupName);
  // Without a backup the file is not touched. The new backup is written
  // beside the old one and renamed over it only when complete, so a full
  // disk leaves the old backup and no part of a new one.
  if (FileOrDirectoryExists(BackupName) && (DirectoryExists(BackupName) || FileIsReadOnly(BackupName)))
    throw EOrlixAssemblyInfoError("Could not delete the old backup file : " + BackupName);
  try {
    WriteFileAtomic(BackupName, ReadFileBytes(FileName));
  } catch (const EInOutError& E) {
    throw EOrlixAssemblyInfoError("Could not back up AssemblyInfo File : " + FileName + " to :" + BackupName + " (" +
                                  E.Message() + ")");
  }
  TDateTime Time = 0;
  if (FileAge(FileName, Time)) FileSetDateTime(BackupName, Time);
}

bool TOrlixAssemblyInfo::ProcessFile(const std::string& sFileName, bool bBackupFile, bool bReadOnly,
                                     bool bUpdateOnly) {
  if (!FCallBack) throw EAssertionFailed("No Callback assigned");
  SendMessage("Processing AssemblyInfo File : " + sFileName);
  FFileName = sFileName;
  if (!FileExists(sFileName)) {
    SendMessage("File : " + sFileName + "- does not exist!");
    return false;
  }
  if (!bReadOnly && FileIsReadOnly(sFileName)) {
    SendMessage("File : " + sFileName + "- is read only!");
    return false;
  }
  if (bBackupFile && !bReadOnly) BackupFile(sFileName);
  // The callback sees the language of the file it is told about.
  SetLanguage(sFileName);
  FCallBack->OnProcessFile(sFileName, *this);
  FFile.clear();
  const std::string Bytes = ReadFileBytes(sFileName);
  const TTextFile File = DecodeText(Bytes);
  LoadLines(File.Text);
  SetLanguage(sFileName);
  bool Changed = InternalProcessFile();
  if (!bReadOnly && !bUpdateOnly) Changed = InternalAddNewEntries() || Changed;
  if (!Changed || bReadOnly) return true;  // a reading run never writes
  // Lines the run does not change must keep their bytes: a file that does
  // not decode and encode back to itself (a stray byte in its encoding) is
  // not rewritten.
  if (EncodeText(File.Text, File.Encoding, File.HasBom) != Bytes)
    throw EOrlixAssemblyInfoError("AssemblyInfo File : " + sFileName +
                                  " holds bytes that are not valid in its encoding; it is left as it is, so that "
                                  "nothing of it is lost");
  // Written beside the file and renamed over it, in the file's own encoding
  // and line ends.
  ReplaceFile(sFileName, EncodeText(LinesText(), File.Encoding, File.HasBom));
  return true;
}

bool TOrlixAssemblyInfo::TestFile(TStringList& Lines, const std::string& FileName, bool UpdateOnly) {
  FFileName = FileName;
  FFile.clear();
  FLineEnd = "\r\n";
  for (int I = 0; I < Lines.Count(); ++I) FFile.push_back(NewLine(Lines[I]));
  SetLanguage(FileName);
  const bool Replaced = InternalProcessFile();
  const bool Added = !Replaced && !UpdateOnly && InternalAddNewEntries();
  Lines.Clear();
  for (const auto& Line : FFile) Lines.Add(Line.Text);
  return Replaced || Added;
}

bool TOrlixAssemblyInfo::TestLine(const std::string& Line, const std::string& FileName, bool UpdateOnly) {
  TStringList Lines;
  Lines.SetText(Line);
  return TestFile(Lines, FileName, UpdateOnly);
}

// ------------------------------------------------------------ scripts

TKMScriptObjectRef TOrlixAssemblyInfo::ScriptObject() {
  auto Object = std::make_shared<TKMScriptObject>("TOrlixAssemblyInfo");
  Object->AddMethod("AddEntry",
                    [this](const std::vector<TKMScriptValue>& Args) {
                      const bool Quoted = Args.size() > 2 && ScriptArgBool(Args, 2, "AddEntry");
                      AddEntry(ScriptArgString(Args, 0, "AddEntry"), ScriptArgString(Args, 1, "AddEntry"), Quoted);
                      return TKMScriptValue();
                    })
      .AddMethod("RemoveEntry",
                 [this](const std::vector<TKMScriptValue>& Args) {
                   RemoveEntry(ScriptArgString(Args, 0, "RemoveEntry"));
                   return TKMScriptValue();
                 })
      .AddProperty("Language", [this] { return TKMScriptValue(int64_t(FLanguage)); })
      .AddProperty("FileExt", [this] { return TKMScriptValue(FFileExt); })
      .AddProperty("QuoteChar", [this] { return TKMScriptValue(FQuoteChar); })
      .AddProperty("Assembly", [this] { return TKMScriptValue(FAssembly); })
      .AddProperty("FirstChar", [this] { return TKMScriptValue(FFirstChar); })
      .AddProperty("LastChar", [this] { return TKMScriptValue(FLastChar); })
      .AddProperty("IsCurrentLineQuoted", [this] { return TKMScriptValue(FIsCurrentLineQuoted); });
  return Object;
}
