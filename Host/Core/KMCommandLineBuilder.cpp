/*
 * Builds command lines for external tools and splits such text back into arguments by the matching
 * rules. Each add call ends in one of two private helpers, which check the mode, take off the
 * user's own quotes, quote the value again and store an entry holding a real text and a text to
 * show. The two getters join the same entries and differ only in which text they take. The
 * splitter also serves as the test for verbatim values and for typed option lines: the text is
 * split, and the number of arguments found decides.
 */
#include "KMCommandLineBuilder.h"

#include <algorithm>
#include <utility>

namespace {

// Has the same length for every secret, so the shown text does not tell how long the value is.
const std::string SecretMask = "********";

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// An empty value needs quotes because it would otherwise vanish between two separators.
// Backslashes alone need none, as they are literal unless a quote follows.
bool NeedsQuotes(const std::string& Value) {
  return Value.empty() || Value.find_first_of(" \t\"") != std::string::npos;
}

// Backslashes are doubled only where they precede a quote (an escaped inner
// quote or the closing one); elsewhere they are literal.
std::string Quote(const std::string& Value) {
  std::string Result;
  Result.reserve(Value.size() + 2);
  Result += '"';
  // Backslashes are held back until the next character shows whether they must be doubled.
  size_t Backslashes = 0;
  for (char C : Value) {
    if (C == '\\') {
      ++Backslashes;
      continue;
    }
    if (C == '"') {
      // One backslash before an inner quote gives 1 * 2 + 1 = 3: two that read back as one, and
      // one that escapes the quote.
      Result.append(Backslashes * 2 + 1, '\\');
    } else {
      Result.append(Backslashes, '\\');
    }
    Result += C;
    Backslashes = 0;
  }
  Result.append(Backslashes * 2, '\\');
  Result += '"';
  return Result;
}

// An enum cast from an integer can hold a number that is no enumerator, such as 1 or 3. The add
// methods call this first, so a bad mode leaves the list unchanged.
void CheckQuoteMode(TQuoteMode QuoteMode) {
  if (QuoteMode != TQuoteMode::Verbatim && QuoteMode != TQuoteMode::WhenNeeded && QuoteMode != TQuoteMode::Always)
    throw ECommandLineError("Unknown quoting mode: " + std::to_string(static_cast<int>(QuoteMode)));
}

class TCommandLineBuilder : public ICommandLineBuilder {
public:
  void SetSwitchSeparator(const std::string& Value) override { FSwitchSeparator = Value; }
  void SetArgumentSeparator(const std::string& Value) override { FArgumentSeparator = Value; }

  void AddArgument(const std::string& Switch, const std::string& Value, TQuoteMode QuoteMode) override {
    Add(Switch, FSwitchSeparator, Value, QuoteMode, false);
  }

  void AddSecretArgument(const std::string& Switch, const std::string& Value, TQuoteMode QuoteMode) override {
    Add(Switch, FSwitchSeparator, Value, QuoteMode, true);
  }

  void AddSwitchValue(const std::string& Switch, const std::string& Value, TQuoteMode QuoteMode) override {
    AddJoined(Switch, Value, QuoteMode, false);
  }

  void AddSecretSwitchValue(const std::string& Switch, const std::string& Value, TQuoteMode QuoteMode) override {
    AddJoined(Switch, Value, QuoteMode, true);
  }

  std::string GetCommandLineText() const override { return Join(&TArgument::Shown); }
  std::string GetSecretCommandLineText() const override { return Join(&TArgument::Text); }
  bool IsEmpty() const override { return FArguments.empty(); }
  void Clear() override { FArguments.clear(); }

private:
  struct TArgument {
    std::string Text;
    std::string Shown;
  };

  // Outside verbatim mode the user's quotes come off before quoting, so "a b" typed with quotes is
  // not escaped into a value that contains them.
  static std::string ValueOf(const std::string& Value, TQuoteMode QuoteMode) {
    return QuoteMode == TQuoteMode::Verbatim ? Value : UnquoteArgument(Value);
  }

  void Add(const std::string& Switch, const std::string& Separator, const std::string& Given, TQuoteMode QuoteMode,
           bool Secret) {
    CheckQuoteMode(QuoteMode);
    const std::string Value = ValueOf(Given, QuoteMode);
    if (Secret) CheckSecret(Switch, Value);
    TArgument Argument;
    if (Value.empty()) {
      // A switch stands alone when the value is empty. With no switch either, the quoting modes
      // write "" so that the tool still receives an empty argument.
      Argument.Text = Switch.empty() ? QuoteCommandLineArgument(Value, QuoteMode) : Switch;
      Argument.Shown = Argument.Text;
    } else {
      // The separator is left out without a switch; otherwise one such as "=" would become part of
      // the value.
      const std::string Head = Switch.empty() ? std::string() : Switch + Separator;
      const std::string Quoted = QuoteCommandLineArgument(Value, QuoteMode);
      // Verbatim text is the one form that can bring unescaped blanks or quotes of its own, so it
      // is tested before it is stored.
      if (QuoteMode == TQuoteMode::Verbatim) CheckOneArgument(Head, Quoted);
      Argument.Text = Head + Quoted;
      Argument.Shown = Secret ? Head + SecretMask : Argument.Text;
    }
    // A verbatim empty argument adds nothing (and no separator).
    if (!Argument.Text.empty()) FArguments.push_back(std::move(Argument));
  }

  void AddJoined(const std::string& Switch, const std::string& Given, TQuoteMode QuoteMode, bool Secret) {
    CheckQuoteMode(QuoteMode);
    const std::string Value = ValueOf(Given, QuoteMode);
    if (Secret) CheckSecret(Switch, Value);
    // A plain switch needs no quotes around it: /out: with the value a b.dll becomes /out:"a
    // b.dll".
    if (!NeedsQuotes(Switch)) return Add(Switch, std::string(), Given, QuoteMode, Secret);
    // A quoted switch followed by a quoted value would meet as "" inside a
    // quoted part: the whole argument is quoted instead.
    TArgument Argument;
    // The switch /p:My Name= with the value a b becomes "/p:My Name=a b", one quoted part. An
    // empty switch also comes this way, as NeedsQuotes answers true for it.
    const TQuoteMode Mode = QuoteMode == TQuoteMode::Verbatim ? TQuoteMode::Verbatim : TQuoteMode::Always;
    if (Mode == TQuoteMode::Verbatim) CheckOneArgument(Switch, Value);
    Argument.Text = QuoteCommandLineArgument(Switch + Value, Mode);
    // The switch is quoted by itself here and the mask follows outside the quotes. An empty secret
    // gets no mask, since there is nothing to hide.
    Argument.Shown = Secret && !Value.empty() ? QuoteCommandLineArgument(Switch, Mode) + SecretMask : Argument.Text;
    FArguments.push_back(std::move(Argument));
  }

  // A tool that echoes a secret over two lines would show each part in a
  // line of its own, which no mask of the whole value hides.
  static void CheckSecret(const std::string& Switch, const std::string& Value) {
    if (Value.find_first_of("\r\n") != std::string::npos)
      throw ECommandLineError("The secret value of " + (Switch.empty() ? std::string("an argument") : Switch) +
                              " holds a line break, which cannot be passed to a tool");
  }

  // A verbatim value adds exactly one argument after the head, or joins its
  // last one when the head ends without a blank, and leaves no quoted part
  // open to swallow the next argument.
  static void CheckOneArgument(const std::string& Head, const std::string& Value) {
    const size_t HeadArguments = SplitCommandLine(Head).size();
    const bool Joins = !Head.empty() && !IsBlank(Head.back());
    // The head "-x " with the value a b expects 1 + 1 = 2 arguments but splits into 3, so it is
    // refused. The head "/out:" with the value x joins, expects 1 and gets 1.
    const size_t Expected = HeadArguments + (Joins ? 0 : 1);
    const size_t Actual = SplitCommandLine(Head + Value).size();
    // The added " -" must come out as one more argument. After a value with an open quote it would
    // be swallowed, and the count would stay the same.
    if (Actual != Expected || SplitCommandLine(Head + Value + " -").size() != Expected + 1)
      throw ECommandLineError("The value " + Value + " would not reach the tool as one argument");
  }

  std::string Join(std::string TArgument::*Part) const {
    std::string Result;
    for (const auto& Argument : FArguments) {
      // An empty Result marks the first entry reliably, because neither helper stores an entry
      // with an empty text.
      if (!Result.empty()) Result += FArgumentSeparator;
      Result += Argument.*Part;
    }
    return Result;
  }

  std::string FSwitchSeparator = " ";
  // Read only when the entries are joined, so a change affects the whole line. The switch
  // separator is written into each entry as it is added, and later changes leave that entry alone.
  std::string FArgumentSeparator = " ";
  std::vector<TArgument> FArguments;
};

}  // namespace

std::unique_ptr<ICommandLineBuilder> NewCommandLineBuilder() { return std::make_unique<TCommandLineBuilder>(); }

std::string UnquoteArgument(std::string_view Value) {
  // The first quote after the opening one must be the last character, so "a" "b" keeps its quotes.
  // The size test keeps a lone quote from counting as both ends.
  if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"' && Value.find('"', 1) == Value.size() - 1)
    return std::string(Value.substr(1, Value.size() - 2));
  return std::string(Value);
}

std::string QuoteCommandLineArgument(const std::string& Value, TQuoteMode QuoteMode) {
  CheckQuoteMode(QuoteMode);
  if (QuoteMode == TQuoteMode::Verbatim) return Value;
  if (QuoteMode == TQuoteMode::WhenNeeded && !NeedsQuotes(Value)) return Value;
  return Quote(Value);
}

std::vector<std::string> SplitCommandLine(std::string_view Text) {
  std::vector<std::string> Result;
  std::string Current;
  // Kept apart from Current because "" starts an argument that has no characters and must still be
  // delivered.
  bool InArgument = false;
  bool InQuotes = false;
  size_t I = 0;
  while (I < Text.size()) {
    const char C = Text[I];
    if (IsBlank(C) && !InQuotes) {
      if (InArgument) Result.push_back(std::exchange(Current, std::string()));
      InArgument = false;
      ++I;
      continue;
    }
    InArgument = true;
    if (C != '\\' && C != '"') {
      Current += C;
      ++I;
      continue;
    }
    size_t Backslashes = 0;
    for (; I < Text.size() && Text[I] == '\\'; ++I) ++Backslashes;
    if (I == Text.size() || Text[I] != '"') {
      Current.append(Backslashes, '\\');  // literal unless a quote follows
      continue;
    }
    // Three backslashes and a quote give 3 / 2 = 1 backslash and, the count being odd, a literal
    // quote. Two give one backslash, and the quote then acts as a delimiter.
    Current.append(Backslashes / 2, '\\');
    if (Backslashes % 2 == 1) {
      Current += '"';
    } else if (InQuotes && I + 1 < Text.size() && Text[I + 1] == '"') {
      Current += '"';
      // Steps over the first quote of the pair; the common step below passes the second, and the
      // quoted part stays open.
      ++I;
    } else {
      // A quote changes the state without ending the argument: a"b c"d is the single argument ab
      // cd.
      InQuotes = !InQuotes;
    }
    ++I;
  }
  if (InArgument) Result.push_back(std::move(Current));
  return Result;
}

std::vector<std::string> SplitCommandLineLines(std::string_view Text) {
  std::vector<std::string> Result;
  while (!Text.empty()) {
    const size_t End = std::min(Text.find_first_of("\r\n"), Text.size());
    for (auto& Argument : SplitCommandLine(Text.substr(0, End))) Result.push_back(std::move(Argument));
    Text.remove_prefix(End);
    if (Text.starts_with("\r\n"))
      Text.remove_prefix(2);
    else if (!Text.empty())
      Text.remove_prefix(1);
  }
  return Result;
}

bool AddCommandLineLines(ICommandLineBuilder& Builder, std::string_view Text) {
  bool Added = false;
  while (!Text.empty()) {
    const size_t End = std::min(Text.find_first_of("\r\n"), Text.size());
    std::string_view Line = Text.substr(0, End);
    Text.remove_prefix(End);
    if (Text.starts_with("\r\n"))
      Text.remove_prefix(2);
    else if (!Text.empty())
      Text.remove_prefix(1);
    const auto Arguments = SplitCommandLine(Line);
    // Skips blank lines, and so guarantees a character that is not blank, at which the trimming
    // loops below stop.
    if (Arguments.empty()) continue;
    Added = true;
    // A following "-" shows a quote left open: it would join the open part.
    // Blanks at the ends of a line without one separate nothing.
    auto Followed = SplitCommandLine(std::string(Line) + " -");
    if (Followed.size() == Arguments.size() + 1 && Followed.back() == "-") {
      while (IsBlank(Line.front())) Line.remove_prefix(1);
      while (IsBlank(Line.back())) Line.remove_suffix(1);
      // Passed as a switch with no value, the line is stored exactly as typed, with the user's own
      // quoting.
      Builder.AddArgument(std::string(Line), "", TQuoteMode::WhenNeeded);
      continue;
    }
    // The arguments are quoted here and added verbatim. Passed unquoted in another mode, an
    // argument whose real value begins and ends with a quote would lose those quotes.
    for (const auto& Argument : Arguments)
      Builder.AddArgument("", QuoteCommandLineArgument(Argument, TQuoteMode::WhenNeeded), TQuoteMode::Verbatim);
  }
  return Added;
}
