#pragma once
// The spelling engine as the spell-check action sees it: dictionaries in,
// "is this word acceptable?" out. THunspellSpeller (HunspellSpeller.h) is
// the real one; tests of the action may put their own behind ISpeller.
//
// Dictionary files: a main dictionary is a hunspell dictionary: an .adm file
// that holds the word list (a hunspell .dic) with the affix file of the same
// name and the extension .aff beside it. AddMainDictionary also takes a
// hunspell pair named by its .dic or .aff file. Any other file is a custom
// dictionary: a text file with one word per line.

#include <string>
#include <string_view>

#include "RtlException.h"

// A dictionary that cannot be loaded or a word list that cannot be saved.
class ESpellerError : public Exception {
public:
  using Exception::Exception;
};

class ISpeller {
public:
  virtual ~ISpeller() = default;

  // A folder searched, after the current folder, for dictionaries named by
  // a relative path.
  virtual void AddDictionaryFolder(const std::string& Folder) = 0;
  // Unloads every main and custom dictionary and forgets the active one.
  virtual void ClearDictionaries() = 0;
  virtual void AddMainDictionary(const std::string& FileName) = 0;
  virtual void AddCustomDictionary(const std::string& FileName) = 0;
  // The custom dictionary that AddWord saves into; loaded when it was not
  // yet, created by the first AddWord when it does not exist (a relative
  // name then in the first dictionary folder). "" for none.
  virtual void SetActiveCustomDictionary(const std::string& FileName) = 0;
  virtual std::string ActiveCustomDictionary() const = 0;

  // True when a loaded dictionary accepts Word (UTF-8). Without any
  // dictionary no word is acceptable (the empty word always is). Words of custom dictionaries follow
  // hunspell's case rules: "paris" accepts "Paris" and "PARIS"; "Paris"
  // accepts "PARIS" but not "paris".
  virtual bool CheckWord(std::string_view Word) = 0;
  // Accepts Word from now on, and adds it to the active custom dictionary's
  // file when there is one.
  virtual void AddWord(const std::string& Word) = 0;
};

// True for the files that name a main dictionary: .adm, any case.
bool IsMainDictionaryFile(const std::string& FileName);
