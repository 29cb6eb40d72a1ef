#include "KMSpellCheckAction.h"

#include "HunspellSpeller.h"
#include "KMFileSetScope.h"
#include "KMHostUtils.h"
#include "KMProjectObjects.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

// Words met in a run are remembered up to this many; then the memory starts over.
constexpr std::size_t MaxSeenWords = 1 << 20;

// Sorted, ignoring case, without duplicates in any letter case.
std::unique_ptr<TStringList> NewWordList() {
  auto List = std::make_unique<TStringList>();
  List->SetCaseSensitive(false);
  List->SetDuplicates(dupIgnore);
  List->SetSorted(true);
  return List;
}

// A relative name that is not in the current folder is looked up in the
// dictionary folders; the name itself when it is nowhere.
std::string FindDictionary(const std::string& Name) {
  if (!IsRelativePath(Name) || FileExists(Name)) return Name;
  for (const std::string& Folder : GetDictionaryFolders()) {
    const std::string Candidate = IncludeTrailingPathDelimiter(Folder) + Name;
    if (FileExists(Candidate)) return Candidate;
  }
  return Name;
}

} // namespace

std::string GetAppDictionaryFolder() { return IncludeTrailingPathDelimiter(GetAppPath()) + "Dictionaries"; }

std::vector<std::string> GetDictionaryFolders() {
  std::vector<std::string> Folders;
  try {
    Folders.push_back(ExtractFileDir(GetProductUserIniFileName()));
  } catch (const Exception&) {
    // No home folder: only the application's dictionaries.
  }
  Folders.push_back(GetAppDictionaryFolder());
  return Folders;
}

// Frees what a run creates, whatever happens.
class TKMSpellCheckAction::TRunScope {
public:
  explicit TRunScope(TKMSpellCheckAction& Action) : FAction(Action) {
    FAction.FUnknownWords = NewWordList();
    FAction.FIgnoreList = NewWordList();
    FAction.FParser = std::make_unique<TSpellTextParser>();
    FAction.FSpeller = FAction.NewSpeller();
  }
  ~TRunScope() {
    FAction.FUnknownWords.reset();
    FAction.FIgnoreList.reset();
    FAction.FParser.reset();
    FAction.FSpeller.reset();
    FAction.FSeen.clear();
  }
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;

private:
  TKMSpellCheckAction& FAction;
};

TKMSpellCheckAction::TKMSpellCheckAction() = default;
TKMSpellCheckAction::~TKMSpellCheckAction() = default;

void TKMSpellCheckAction::DefineProperties(TKMPropertyList& P) const {
  TKMAction::DefineProperties(P);
  using T = TKMSpellCheckAction;
  P.Enum("Source", &T::FSource, {"scFile", "scFileSet", "scText"});
  P.Str("SourceFile", &T::FSourceFile);
  P.Str("SourceFileSet", &T::FSourceFileSet);
  P.Str("SourceText", &T::FSourceText);
  P.Bool("FailIfUnknownWordsFound", &T::FFailIfUnknownWordsFound);
  P.Bool("WriteUnknownWordsToFile", &T::FWriteUnknownWordsToFile);
  P.Str("UnknownWordFile", &T::FUnknownWordFile);
  P.Bool("IgnoreWordsInFile", &T::FIgnoreWordsInFile);
  P.Str("IgnoreWordsFile", &T::FIgnoreWordsFile);
  P.Bool("IgnoreWordsInText", &T::FIgnoreWordsInText);
  P.Str("IgnoreWordsText", &T::FIgnoreWordsText);
  P.Bool("LogUnknownWords", &T::FLogUnknownWords);
  P.Bool("IgnoreHTML", &T::FIgnoreHTML);
  P.Bool("IgnoreURL", &T::FIgnoreURL);
  P.Bool("IgnoreNumbers", &T::FIgnoreNumbers);
  P.Bool("IgnoreUppercase", &T::FIgnoreUppercase);
  P.Custom<T>(
      "Dictionaries", TKMPropertyKind::StringList,
      [](const T& A) { return TKMValue(A.Dictionaries().ToStringArray()); },
      [](T& A, const TKMValue& V) { A.SetDictionaries(std::get<TKMStringVector>(V)); });
}

void TKMSpellCheckAction::SetDictionaries(const TStrings& Value) { SetDictionaries(Value.ToStringArray()); }

void TKMSpellCheckAction::SetDictionaries(const std::vector<std::string>& Value) {
  FDictionaries.Clear();
  FDictionaries.AddStrings(Value);
}

std::unique_ptr<ISpeller> TKMSpellCheckAction::NewSpeller() { return std::make_unique<THunspellSpeller>(); }

bool TKMSpellCheckAction::Execute() {
  TRunScope Scope(*this);
  if (!DoChecks()) return false;
  for (const std::string& Folder : GetDictionaryFolders()) FSpeller->AddDictionaryFolder(Folder);
  FParser->SetOptions({FIgnoreHTML, FIgnoreURL, FIgnoreNumbers, FIgnoreUppercase});
  if (!LoadDictionaries()) return false;
  switch (FSource) {
  case scFile: {
    std::string File;
    if (!TryExpandExpression("Source File", FSourceFile, File, true) || !ProcessFile(File)) return false;
    return Report();
  }
  case scFileSet:
    return ProcessFileSet();
  case scText: {
    std::string Text;
    if (!TryExpandExpression("Source Text", FSourceText, Text, true) || !ProcessText(Text)) return false;
    return Report();
  }
  }
  return false;
}

// The last custom dictionary listed ends up the active one.
bool TKMSpellCheckAction::LoadDictionaries() {
  FSpeller->ClearDictionaries();
  for (const std::string& Entry : FDictionaries) {
    std::string Name;
    if (!TryExpandExpression("Custom Dictionary", Entry, Name, true)) return false;
    const std::string Path = FindDictionary(Name);
    if (IsMainDictionaryFile(Path)) {
      FSpeller->AddMainDictionary(Path);
    } else {
      FSpeller->AddCustomDictionary(Path);
      FSpeller->SetActiveCustomDictionary(Path);
    }
  }
  return true;
}

// A file that cannot be read does not stop the others, but fails the run
// once the words of the others are reported.
bool TKMSpellCheckAction::ProcessFileSet() {
  const TKMFileSetScope Scope(GetProjectObjectService(), FSourceFileSet);
  IFileSetObject* FileSet = Scope.FileSet();
  if (!FileSet) {
    SendMessage("File set object not found: " + FSourceFileSet, stError);
    return false;
  }
  int Unreadable = 0;
  for (const std::string& File : FileSet->GetFiles())
    if (!ProcessFile(File)) ++Unreadable;
  const bool Result = Report();
  if (Unreadable == 0) return Result;
  SendMessage(Format("Failing action because %d file(s) of the file set could not be read", Unreadable), stError);
  return false;
}

bool TKMSpellCheckAction::DoChecks() {
  bool Result = true;
  auto Fail = [&](const std::string& Message) {
    SendMessage(Message, stError);
    Result = false;
  };
  std::string Value;
  switch (FSource) {
  case scFile:
    if (!TryExpandExpression("Source File", FSourceFile, Value, true))
      Result = false;
    else if (!FileExists(Value))
      Fail("Source file not found: " + Value);
    break;
  case scFileSet:
    if (FSourceFileSet.empty())
      Fail("FileSet name not set");
    else if (!FindFileSet(GetProjectObjectService(), FSourceFileSet))
      Fail("File set object not found: " + FSourceFileSet);
    break;
  case scText:
    if (!TryExpandExpression("Source Text", FSourceText, Value, true)) Result = false;
    break;
  }
  if (FWriteUnknownWordsToFile && !TryExpandExpression("Unknown word file", FUnknownWordFile, Value, true))
    Result = false;
  for (const std::string& Entry : FDictionaries) {
    if (!TryExpandExpression("Ignore Words Dictionary", Entry, Value, true))
      Result = false;
    else if (!FileExists(FindDictionary(Value)))
      Fail("Unable to find Dictionary file: " + Value);
  }
  if (FIgnoreWordsInText) {
    if (!TryExpandExpression("Ignore Words In Text", FIgnoreWordsText, Value, true)) {
      Result = false;
    } else {
      TStringList Lines;
      Lines.SetText(Value);
      AddWords(*FIgnoreList, Lines);
    }
  }
  if (FIgnoreWordsInFile) {
    if (!TryExpandExpression("Ignore Words File", FIgnoreWordsFile, Value, true)) {
      Result = false;
    } else if (!FileExists(Value)) {
      Fail("Unable to find Ignore Words file: " + Value);
    } else {
      TStringList Lines;
      Lines.LoadFromFile(Value);
      AddWords(*FIgnoreList, Lines);
    }
  }
  return Result;
}

// One word per line; blanks around a word and blank lines do not count.
void TKMSpellCheckAction::AddWords(TStringList& List, const TStringList& Lines) {
  for (const std::string& Line : Lines) {
    std::string Word = Trim(Line);
    if (!Word.empty()) List.Add(Word);
  }
}

bool TKMSpellCheckAction::ProcessFile(const std::string& FileName) {
  SendMessage("Spell checking file: " + FileName, stInformation);
  try {
    return ProcessText(TFileReader::LoadFromFile(FileName));
  } catch (const std::exception& E) {
    SendMessage(std::string("Error in ProcessFile : ") + E.what(), stError);
    return false;
  }
}

bool TKMSpellCheckAction::ProcessText(std::string_view Text) {
  try {
    FParser->Init(Text);
    for (std::string_view Word = FParser->NextWord(); !Word.empty(); Word = FParser->NextWord()) {
      if (FSeen.find(Word) != FSeen.end()) continue;
      if (FSeen.size() >= MaxSeenWords) FSeen.clear();
      const std::string& Seen = *FSeen.emplace(Word).first;
      if (FSpeller->CheckWord(Seen) || FIgnoreList->IndexOf(Seen) >= 0 || FUnknownWords->IndexOf(Seen) >= 0) continue;
      FUnknownWords->Add(Seen);
      if (FLogUnknownWords) SendMessage("Unknown word found: \"" + Seen + "\"", stError);
    }
    return true;
  } catch (const std::exception& E) {
    SendMessage(std::string("Error in ProcessText : ") + E.what(), stError);
    return false;
  }
}

bool TKMSpellCheckAction::Report() {
  const int Count = FUnknownWords->Count();
  bool Result = true;
  if (Count == 0) {
    SendMessage("Spell check complete - no unknown words found", stSuccess);
  } else if (FFailIfUnknownWordsFound) {
    SendMessage("Failing action because " + std::to_string(Count) + " unknown words found", stError);
    Result = false;
  } else {
    SendMessage(std::to_string(Count) + " unknown words found", stWarning);
  }
  if (!FWriteUnknownWordsToFile) return Result;
  if (Count == 0) {
    SendMessage("No unknown words found - file not updated", stInformation);
    return Result;
  }
  std::string File;
  if (!TryExpandExpression("Unknown word file", FUnknownWordFile, File, true)) return false;
  if (FileExists(File)) {
    TStringList Existing;
    Existing.LoadFromFile(File);
    AddWords(*FUnknownWords, Existing);
  }
  FUnknownWords->SaveToFile(File, TTextEncoding::Utf8, true);
  SendMessage("Added unknown words to file " + File, stSuccess);
  return Result;
}
