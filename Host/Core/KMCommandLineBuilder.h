#pragma once
// Command lines for external tools. The text follows the Windows rules for
// splitting a command line into arguments, so a tool started here (where no
// shell is involved) receives exactly the values that were added.

#include "RtlException.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Quoting modes of AddArgument (the numbers are the host's).
enum class TQuoteMode {
  Verbatim = 0,    // the value as it is
  WhenNeeded = 2,  // quoted when empty or holding a blank, tab or double quote
  Always = 4,      // always quoted
};

// An unknown quoting mode.
class ECommandLineError : public Exception {
public:
  using Exception::Exception;
};

class ICommandLineBuilder {
public:
  virtual ~ICommandLineBuilder() = default;
  // Between a switch and its value; applies to the arguments added after it. Default " ".
  virtual void SetSwitchSeparator(const std::string& Value) = 0;
  // Between arguments. Default " ".
  virtual void SetArgumentSeparator(const std::string& Value) = 0;
  virtual void AddArgument(const std::string& Switch, const std::string& Value = "",
                           TQuoteMode QuoteMode = TQuoteMode::WhenNeeded) = 0;
  // The value never shows in GetCommandLineText.
  virtual void AddSecretArgument(const std::string& Switch, const std::string& Value,
                                 TQuoteMode QuoteMode = TQuoteMode::WhenNeeded) = 0;
  // The text to show and log: secret values are "********".
  virtual std::string GetCommandLineText() const = 0;
  // The real text, only for starting the process.
  virtual std::string GetSecretCommandLineText() const = 0;
  virtual bool IsEmpty() const = 0;
  // Removes the arguments; the separators stay.
  virtual void Clear() = 0;
};

std::unique_ptr<ICommandLineBuilder> NewCommandLineBuilder();

// Splits a command line as CommandLineToArgvW does for the arguments after
// the program name: blanks and tabs separate; 2n backslashes before a double
// quote give n backslashes and the quote opens or closes a quoted part;
// 2n+1 backslashes before a quote give n backslashes and a literal quote;
// other backslashes are literal; a third consecutive quote (as in "" inside a
// quoted part) is a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view Text);

// The value as AddArgument writes it in the given mode. A quoted value splits
// back into exactly the value, whatever quotes it holds already: inner quotes
// are escaped, and the backslashes before them and before the closing quote
// doubled.
std::string QuoteCommandLineArgument(const std::string& Value, TQuoteMode QuoteMode);
