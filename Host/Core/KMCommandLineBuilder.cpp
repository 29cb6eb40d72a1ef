#include "KMCommandLineBuilder.h"

#include <utility>

namespace {

const std::string SecretMask = "********";

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

bool NeedsQuotes(const std::string& Value) {
  return Value.empty() || Value.find_first_of(" \t\"") != std::string::npos;
}

// Backslashes are doubled only where they precede a quote (an escaped inner
// quote or the closing one); elsewhere they are literal.
std::string Quote(const std::string& Value) {
  std::string Result;
  Result.reserve(Value.size() + 2);
  Result += '"';
  size_t Backslashes = 0;
  for (char C : Value) {
    if (C == '\\') {
      ++Backslashes;
      continue;
    }
    if (C == '"') {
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

void CheckQuoteMode(TQuoteMode QuoteMode) {
  if (QuoteMode != TQuoteMode::Verbatim && QuoteMode != TQuoteMode::WhenNeeded && QuoteMode != TQuoteMode::Always)
    throw ECommandLineError("Unknown quoting mode: " + std::to_string(static_cast<int>(QuoteMode)));
}

class TCommandLineBuilder : public ICommandLineBuilder {
public:
  void SetSwitchSeparator(const std::string& Value) override { FSwitchSeparator = Value; }
  void SetArgumentSeparator(const std::string& Value) override { FArgumentSeparator = Value; }

  void AddArgument(const std::string& Switch, const std::string& Value, TQuoteMode QuoteMode) override {
    Add(Switch, Value, QuoteMode, false);
  }

  void AddSecretArgument(const std::string& Switch, const std::string& Value, TQuoteMode QuoteMode) override {
    Add(Switch, Value, QuoteMode, true);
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

  void Add(const std::string& Switch, const std::string& Value, TQuoteMode QuoteMode, bool Secret) {
    CheckQuoteMode(QuoteMode);
    TArgument Argument;
    if (Value.empty()) {
      Argument.Text = Switch.empty() ? QuoteCommandLineArgument(Value, QuoteMode) : Switch;
      Argument.Shown = Argument.Text;
    } else {
      const std::string Head = Switch.empty() ? std::string() : Switch + FSwitchSeparator;
      Argument.Text = Head + QuoteCommandLineArgument(Value, QuoteMode);
      Argument.Shown = Secret ? Head + SecretMask : Argument.Text;
    }
    // A verbatim empty argument adds nothing (and no separator).
    if (!Argument.Text.empty()) FArguments.push_back(std::move(Argument));
  }

  std::string Join(std::string TArgument::*Part) const {
    std::string Result;
    for (const auto& Argument : FArguments) {
      if (!Result.empty()) Result += FArgumentSeparator;
      Result += Argument.*Part;
    }
    return Result;
  }

  std::string FSwitchSeparator = " ";
  std::string FArgumentSeparator = " ";
  std::vector<TArgument> FArguments;
};

}  // namespace

std::unique_ptr<ICommandLineBuilder> NewCommandLineBuilder() { return std::make_unique<TCommandLineBuilder>(); }

std::string QuoteCommandLineArgument(const std::string& Value, TQuoteMode QuoteMode) {
  CheckQuoteMode(QuoteMode);
  if (QuoteMode == TQuoteMode::Verbatim) return Value;
  if (QuoteMode == TQuoteMode::WhenNeeded && !NeedsQuotes(Value)) return Value;
  return Quote(Value);
}

std::vector<std::string> SplitCommandLine(std::string_view Text) {
  std::vector<std::string> Result;
  std::string Current;
  bool InArgument = false;
  int QuoteCount = 0;  // 1 inside a quoted part
  size_t Backslashes = 0;
  size_t I = 0;
  while (I < Text.size()) {
    const char C = Text[I];
    if (IsBlank(C) && QuoteCount == 0) {
      if (InArgument) Result.push_back(std::exchange(Current, std::string()));
      InArgument = false;
      Backslashes = 0;
      ++I;
      continue;
    }
    InArgument = true;
    if (C == '\\') {
      Current += C;
      ++Backslashes;
      ++I;
      continue;
    }
    if (C != '"') {
      Current += C;
      Backslashes = 0;
      ++I;
      continue;
    }
    if (Backslashes % 2 == 0) {
      Current.resize(Current.size() - Backslashes / 2);
      ++QuoteCount;
    } else {
      Current.resize(Current.size() - Backslashes / 2 - 1);
      Current += '"';
    }
    Backslashes = 0;
    ++I;
    for (; I < Text.size() && Text[I] == '"'; ++I) {
      if (++QuoteCount == 3) {
        Current += '"';
        QuoteCount = 0;
      }
    }
    if (QuoteCount == 2) QuoteCount = 0;
  }
  if (InArgument) Result.push_back(std::move(Current));
  return Result;
}
