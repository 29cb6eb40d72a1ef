#pragma once
// Splits UTF-8 text into the words a speller checks, skipping what the
// ignore options ask for.
//
// A word is a run of letters and digits; an apostrophe (' or U+2019)
// between two of them belongs to the word ("don't"); anything else, hyphens
// and dots included, separates words.

#include <cstddef>
#include <string_view>

struct TSpellIgnoreOptions {
  bool HTML = false;       // tags <...>, comments <!-- -->, entities &amp; &#169;
  bool URL = false;        // scheme://..., www...., mailto:..., name@host.domain
  bool Numbers = false;    // words holding a digit
  bool Uppercase = false;  // words without a lower-case letter
};

class TSpellTextParser {
public:
  explicit TSpellTextParser(TSpellIgnoreOptions Options = {}) : FOptions(Options) {}

  const TSpellIgnoreOptions& Options() const { return FOptions; }
  void SetOptions(const TSpellIgnoreOptions& Options) { FOptions = Options; }

  // Starts over on Text, which must outlive the words taken from it.
  void Init(std::string_view Text);
  // The next word, a view into the text; empty at the end.
  std::string_view NextWord();

private:
  std::size_t MarkupEnd(std::size_t Pos) const;
  std::size_t AddressEnd(std::size_t Pos);
  bool Ignored(std::string_view Word, bool HasDigit) const;

  TSpellIgnoreOptions FOptions;
  std::string_view FText;
  std::size_t FPos = 0;
  std::size_t FNoAddressUntil = 0;  // the rest of a run already found not to be an address
};
