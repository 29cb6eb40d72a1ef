#pragma once
// ISpeller over hunspell. Main dictionaries are hunspell dictionaries (any
// encoding hunspell declares with SET); a word is acceptable when one of
// them or a custom dictionary accepts it.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Speller.h"

class THunspellSpeller : public ISpeller {
public:
  THunspellSpeller();
  ~THunspellSpeller() override;
  THunspellSpeller(const THunspellSpeller&) = delete;
  THunspellSpeller& operator=(const THunspellSpeller&) = delete;

  void AddDictionaryFolder(const std::string& Folder) override;
  void ClearDictionaries() override;
  // An .adm (or a .dic or .aff of a hunspell pair); raises ESpellerError
  // when the word list or the affix file cannot be read.
  void AddMainDictionary(const std::string& FileName) override;
  // Raises ESpellerError (or EInOutError) when the file cannot be read.
  void AddCustomDictionary(const std::string& FileName) override;
  void SetActiveCustomDictionary(const std::string& FileName) override;
  std::string ActiveCustomDictionary() const override { return FActiveCustom; }
  bool CheckWord(std::string_view Word) override;
  // Rewrites the active custom dictionary through a temporary file;
  // raises ESpellerError when it cannot be written.
  void AddWord(const std::string& Word) override;

private:
  struct TMainDictionary;

  std::string FindFile(const std::string& FileName) const;
  void AcceptWord(const std::string& Word);
  bool CustomAccepts(const std::string& Word) const;

  std::vector<std::string> FFolders;
  std::vector<std::unique_ptr<TMainDictionary>> FMain;
  std::vector<std::string> FCustomFiles;
  std::string FActiveCustom;
  std::unordered_set<std::string> FCustomWords;       // as listed
  std::unordered_set<std::string> FCustomUpperWords;  // upper-cased, for words written in capitals
  std::string FWord;                                  // the word being checked (its buffer is reused)
};
