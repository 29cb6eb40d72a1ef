/*
 * Decides whether a word is acceptable by asking each loaded hunspell engine in turn and then two
 * in-memory sets of custom words. File names pass through one folder lookup first, so loading and
 * activating a dictionary by the same name reach the same path. Custom lists are read into the
 * sets once. A newly added word enters the sets before its file is touched, so it counts at once.
 * Checking writes into buffers that are kept between calls, so one object serves one check at a
 * time.
 */
#include "HunspellSpeller.h"

#include <hunspell.hxx>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "RtlEncoding.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

bool Readable(const std::string& FileName) {
  return FileExists(FileName) && ::access(FileName.c_str(), R_OK) == 0;
}

// The partner of a .dic or .aff file, in lower or upper case.
std::string Partner(const std::string& FileName, std::string_view Ext) {
  const std::string Lower = ChangeFileExt(FileName, Ext);
  if (FileExists(Lower)) return Lower;
  const std::string Upper = ChangeFileExt(FileName, UpperCase(Ext));
  // When neither spelling exists the lower-case name comes back, so the caller's readability test
  // fails with a usable path in its message.
  return FileExists(Upper) ? Upper : Lower;
}

// The words of a word list: its lines, trimmed, without empty ones.
std::vector<std::string> WordsOf(std::string_view Text) {
  std::vector<std::string> Words;
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    // CR LF needs no special case: "a\r\nb" gives "a", "" and "b", and the empty piece is dropped
    // below.
    std::size_t End = Text.find_first_of("\r\n", Pos);
    if (End == std::string_view::npos) End = Text.size();
    std::string Word = Trim(Text.substr(Pos, End - Pos));
    if (!Word.empty()) Words.push_back(std::move(Word));
    Pos = End + 1;
  }
  return Words;
}

// Counts the lead byte and the continuation bytes after it. The result is 1 even for an empty S,
// so a caller that cuts there needs a non-empty string.
std::size_t FirstCodePointSize(std::string_view S) {
  std::size_t N = 1;
  while (N < S.size() && (static_cast<unsigned char>(S[N]) & 0xC0) == 0x80) ++N;
  return N;
}

}  // namespace

bool IsMainDictionaryFile(const std::string& FileName) { return EndsText(".adm", FileName); }

// One hunspell dictionary; words reach it in its own encoding.
struct THunspellSpeller::TMainDictionary {
  TMainDictionary(const std::string& Aff, const std::string& Dic) : Engine(Aff.c_str(), Dic.c_str()) {
    const std::string& Encoding = Engine.get_dict_encoding();
    // Converter stays NoConverter here, which tells Check to pass words through unchanged.
    if (SameText(Encoding, "UTF-8")) return;
    Converter = ::iconv_open(Encoding.c_str(), "UTF-8");
    if (Converter == NoConverter)
      throw ESpellerError(Format("Dictionary %s uses the encoding %s, which this system cannot convert to", Dic,
                                 Encoding));
  }
  ~TMainDictionary() {
    if (Converter != NoConverter) ::iconv_close(Converter);
  }
  // A copy would close the same iconv handle a second time.
  TMainDictionary(const TMainDictionary&) = delete;
  TMainDictionary& operator=(const TMainDictionary&) = delete;

  bool Check(const std::string& Word) {
    if (Converter == NoConverter) return Engine.spell(Word);
    // A word that the dictionary's encoding cannot express cannot be listed in it, so the engine
    // is not asked.
    return Convert(Word) && Engine.spell(Buffer);
  }

  // Word into Buffer in the dictionary's encoding; false when it has no
  // such characters.
  bool Convert(const std::string& Word) {
    // Starts from the whole capacity, so growth made for an earlier long word is used again.
    Buffer.resize(std::max(Buffer.capacity(), Word.size() + 8));
    while (true) {
      ::iconv(Converter, nullptr, nullptr, nullptr, nullptr);
      // A failed attempt has moved the pointers and counts, so each round sets them up anew and
      // converts the whole word again.
      char* In = const_cast<char*>(Word.data());
      std::size_t InLeft = Word.size();
      char* Out = Buffer.data();
      std::size_t OutLeft = Buffer.size();
      if (::iconv(Converter, &In, &InLeft, &Out, &OutLeft) != static_cast<std::size_t>(-1)) {
        // Cuts the unused tail: with 32 bytes of room and 27 left over, the word is 5 bytes long.
        Buffer.resize(Buffer.size() - OutLeft);
        return true;
      }
      // Only a full buffer is worth another round; other errors mean the word cannot be converted.
      if (errno != E2BIG) return false;
      Buffer.resize(Buffer.size() * 2);
    }
  }

  static inline const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);
  Hunspell Engine;
  iconv_t Converter = NoConverter;
  std::string Buffer;
};

// Defined here because destroying the unique_ptr members needs the complete TMainDictionary, which
// the header only declares.
THunspellSpeller::THunspellSpeller() = default;
THunspellSpeller::~THunspellSpeller() = default;

void THunspellSpeller::AddDictionaryFolder(const std::string& Folder) {
  if (!Folder.empty()) FFolders.push_back(Folder);
}

// FFolders is kept, so dictionaries can be loaded again by relative name.
void THunspellSpeller::ClearDictionaries() {
  FMain.clear();
  FCustomFiles.clear();
  FActiveCustom.clear();
  FCustomWords.clear();
  FCustomUpperWords.clear();
}

// Folders are tried in the order they were added. A name found nowhere is returned unchanged, and
// the callers decide whether that is an error.
std::string THunspellSpeller::FindFile(const std::string& FileName) const {
  if (!IsRelativePath(FileName) || FileOrDirectoryExists(FileName)) return FileName;
  for (const std::string& Folder : FFolders) {
    const std::string Candidate = IncludeTrailingPathDelimiter(Folder) + FileName;
    if (FileOrDirectoryExists(Candidate)) return Candidate;
  }
  return FileName;
}

void THunspellSpeller::AddMainDictionary(const std::string& FileName) {
  const std::string Path = FindFile(FileName);
  const bool Adm = IsMainDictionaryFile(Path);
  if (!Adm && !EndsText(".dic", Path) && !EndsText(".aff", Path))
    throw ESpellerError("Not a main dictionary (.adm, .dic or .aff): " + Path);
  // An .adm file is the word list itself.
  const std::string Aff = Partner(Path, ".aff");
  // "de.adm" pairs with "de.aff" and is itself the word list, while "de.aff" leads to "de.dic".
  const std::string Dic = Adm ? Path : Partner(Path, ".dic");
  // hunspell reports unreadable files on stderr only: look first.
  for (const std::string& Part : {Aff, Dic})
    if (!Readable(Part)) throw ESpellerError("Unable to read dictionary file: " + Part);
  FMain.push_back(std::make_unique<TMainDictionary>(Aff, Dic));
}

void THunspellSpeller::AddCustomDictionary(const std::string& FileName) {
  const std::string Path = FindFile(FileName);
  if (!Readable(Path)) throw ESpellerError("Unable to read dictionary file: " + Path);
  for (const std::string& Word : WordsOf(ReadTextFile(Path).Text)) AcceptWord(Word);
  // Remembered so that SetActiveCustomDictionary does not read the file again.
  FCustomFiles.push_back(Path);
}

void THunspellSpeller::SetActiveCustomDictionary(const std::string& FileName) {
  if (FileName.empty()) {
    FActiveCustom.clear();
    return;
  }
  std::string Path = FindFile(FileName);
  if (!FileOrDirectoryExists(Path) && IsRelativePath(Path) && !FFolders.empty())
    Path = IncludeTrailingPathDelimiter(FFolders.front()) + Path;  // created there by AddWord
  bool Loaded = false;
  for (const std::string& F : FCustomFiles) Loaded = Loaded || F == Path;
  if (!Loaded && FileExists(Path)) AddCustomDictionary(Path);
  // Set last: if loading throws, the previous active dictionary stays in place.
  FActiveCustom = Path;
}

bool THunspellSpeller::CheckWord(std::string_view Word) {
  if (Word.empty()) return true;
  FWord.assign(Word.data(), Word.size());
  for (const std::unique_ptr<TMainDictionary>& Dictionary : FMain)
    if (Dictionary->Check(FWord)) return true;
  // AcceptWord fills both custom sets together, so testing one for emptiness covers both and saves
  // the case conversions.
  return !FCustomWords.empty() && CustomAccepts(FWord);
}

void THunspellSpeller::AcceptWord(const std::string& Word) {
  FCustomWords.insert(Word);
  FCustomUpperWords.insert(AnsiUpperCase(Word));
}

// hunspell's rules for added words: as listed, in capitals, or capitalised
// when listed in lower case.
bool THunspellSpeller::CustomAccepts(const std::string& Word) const {
  if (FCustomWords.count(Word)) return true;
  const std::string Upper = AnsiUpperCase(Word);
  // A word in capitals is looked up only in the upper-cased set, which also holds the capitals of
  // words listed in mixed case.
  if (Upper == Word) return FCustomUpperWords.count(Upper) > 0;
  const std::string Lower = AnsiLowerCase(Word);
  const std::size_t First = FirstCodePointSize(Lower);
  // "Haus" passes when "haus" is listed: lowering it and raising the first code point gives "Haus"
  // again. "hAus" fails that comparison.
  return Word == AnsiUpperCase(Lower.substr(0, First)) + Lower.substr(First) && FCustomWords.count(Lower) > 0;
}

void THunspellSpeller::AddWord(const std::string& Word) {
  const std::string W = Trim(Word);
  if (W.empty()) return;
  AcceptWord(W);
  // Without an active dictionary the word lasts until ClearDictionaries.
  if (FActiveCustom.empty()) return;
  try {
    if (!FileExists(FActiveCustom)) {
      WriteTextFile(FActiveCustom, W + "\n", TTextEncoding::Utf8, false, TLineEnd::LF);
      return;
    }
    TTextFile File = ReadTextFile(FActiveCustom);
    for (const std::string& Listed : WordsOf(File.Text))
      if (Listed == W) return;
    const std::string LineEnd = LineEndText(File.LineEnd);
    // Without this, adding "bar" to a file ending in an unterminated "foo" would produce the
    // single word "foobar".
    if (!File.Text.empty() && File.Text.back() != '\n' && File.Text.back() != '\r') File.Text += LineEnd;
    File.Text += W + LineEnd;
    // A character that Windows-1252 lacks does not survive the round trip, so a difference shows
    // that the file must change its encoding.
    if (File.Encoding == TTextEncoding::Windows1252 && Windows1252ToUtf8(Utf8ToWindows1252(File.Text)) != File.Text) {
      File.Encoding = TTextEncoding::Utf8;  // the word needs Unicode: nothing is lost
      File.HasBom = true;
    }
    WriteTextFile(FActiveCustom, File);
  } catch (const EInOutError& E) {
    // The word remains accepted in memory although the save failed.
    throw ESpellerError("Unable to save the word \"" + W + "\" to " + FActiveCustom + ": " + E.Message());
  }
}
