#pragma once
// Checks the spelling of a text file, of the files of a project file set or
// of a literal text against the listed dictionaries, and reports the words
// they do not accept.
//
// Dictionaries: an ".adm" file is a main dictionary (a hunspell word list
// with its ".aff" affix file beside it); any other file is a custom
// dictionary, one word per line. A relative name is looked up in the
// current folder, then in the per-user product folder, then in the
// "Dictionaries" folder of the application (where the English dictionary
// en_US.adm ships).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "KMAction.h"
#include "RtlStringList.h"
#include "SpellParser.h"
#include "Speller.h"

enum TSpellCheckSource : int { scFile = 0, scFileSet = 1, scText = 2 };

// The "Dictionaries" folder of the application.
std::string GetAppDictionaryFolder();
// Where relative dictionary names are looked up, in order (after the current folder).
std::vector<std::string> GetDictionaryFolders();

class TKMSpellCheckAction : public TKMAction {
  KM_DECLARE_ACTION(TKMSpellCheckAction, "action.spellcheck")
  TKMSpellCheckAction();
  ~TKMSpellCheckAction() override;
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "Spelling Check"; }
  int GetHelpTopicID() const override { return 7940; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\SpellCheck.html"; }
  bool Validate(IKMActionValidationError&) override { return true; }
  bool Execute() override;

  const TStrings& Dictionaries() const { return FDictionaries; }
  // Copies the lines.
  void SetDictionaries(const TStrings& Value);
  void SetDictionaries(const std::vector<std::string>& Value);

  std::string FSourceText;
  bool FWriteUnknownWordsToFile = false;
  std::string FSourceFile;
  TSpellCheckSource FSource = scFile;
  bool FFailIfUnknownWordsFound = true;
  std::string FSourceFileSet;
  std::string FUnknownWordFile;
  std::string FIgnoreWordsText;
  bool FIgnoreWordsInText = false;
  std::string FIgnoreWordsFile;
  bool FIgnoreWordsInFile = false;
  bool FLogUnknownWords = false;
  bool FIgnoreHTML = true;
  bool FIgnoreNumbers = true;
  bool FIgnoreUppercase = false;
  bool FIgnoreURL = true;

protected:
  // The spelling engine of a run; tests put their own behind it.
  virtual std::unique_ptr<ISpeller> NewSpeller();
  bool DoChecks();
  bool ProcessFile(const std::string& FileName);
  bool ProcessText(std::string_view Text);

private:
  class TRunScope;
  bool LoadDictionaries();
  bool ProcessFileSet();
  // The counts, the verdict and the unknown-words file.
  bool Report();
  void AddWords(TStringList& List, const TStringList& Lines);

  // Only during Execute.
  std::unique_ptr<TStringList> FUnknownWords;
  std::unique_ptr<TSpellTextParser> FParser;
  std::unique_ptr<ISpeller> FSpeller;
  std::unique_ptr<TStringList> FIgnoreList;
  // Every word met in this run: a word met again needs no second look.
  struct TWordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view Word) const { return std::hash<std::string_view>{}(Word); }
  };
  std::unordered_set<std::string, TWordHash, std::equal_to<>> FSeen;

  TStringList FDictionaries;
};
