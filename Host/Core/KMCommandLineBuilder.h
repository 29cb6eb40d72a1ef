#pragma once
// Command lines for external tools. The text follows the Windows rules for
// splitting a command line into arguments, so a tool started here (where no
// shell is involved) receives exactly the values that were added.

#include "RtlException.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Quoting modes of AddArgument (the numbers are the host's). In modes 2 and 4
// a value enclosed in one pair of double quotes, holding no other, is taken
// as the user's own quoting: the value is what lies between them.
enum class TQuoteMode {
  Verbatim = 0,    // the value as it is; it must still be one argument
  WhenNeeded = 2,  // quoted when empty or holding a blank, tab or double quote
  Always = 4,      // always quoted
};

// An unknown quoting mode, or a verbatim value that would split.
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
  // The switch is the caller's own text and goes in as it is (it may be
  // several arguments, as "-New Application"); the value, quoted by the
  // mode, is always exactly one argument (or part of the switch's last one
  // when the switch separator is not blank): a verbatim value that would
  // split raises ECommandLineError. An empty value adds the switch alone.
  virtual void AddArgument(const std::string& Switch, const std::string& Value = "",
                           TQuoteMode QuoteMode = TQuoteMode::WhenNeeded) = 0;
  // The value never shows in GetCommandLineText; a value holding a line
  // break raises ECommandLineError (which does not show it either).
  virtual void AddSecretArgument(const std::string& Switch, const std::string& Value,
                                 TQuoteMode QuoteMode = TQuoteMode::WhenNeeded) = 0;
  // One argument: the switch followed directly by the value, whatever the
  // switch separator ("/out:" and a path, "/p=" and "Name=Value"). Only the
  // value is quoted, unless the switch itself holds a blank, tab or quote:
  // then the whole argument is. An empty value adds the switch alone.
  // Secret values show as "********" in GetCommandLineText.
  virtual void AddSwitchValue(const std::string& Switch, const std::string& Value,
                              TQuoteMode QuoteMode = TQuoteMode::WhenNeeded) = 0;
  virtual void AddSecretSwitchValue(const std::string& Switch, const std::string& Value,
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

// Splits a command line by the documented Windows rules for the arguments
// after the program name: blanks and tabs separate outside a quoted part;
// 2n backslashes before a double quote give n backslashes and the quote
// opens or closes a quoted part; 2n+1 backslashes before a quote give n
// backslashes and a literal quote; other backslashes are literal; inside a
// quoted part, two quotes in a row give a literal quote and the part goes on.
// Line breaks are ordinary characters.
std::vector<std::string> SplitCommandLine(std::string_view Text);

// Text a user wrote as command-line options, one or more per line (lines end
// with CR LF, LF or CR): each line split by the rules above on its own, so
// no argument holds a line break and a quote left open ends with its line.
std::vector<std::string> SplitCommandLineLines(std::string_view Text);

// Adds Text, command-line options typed one or more per line: each line as
// typed (blanks at its ends dropped) where it reads the same on its own as
// followed by more text; a line that leaves a quote open is split by the
// rules above and each of its arguments added so that the tool receives it
// exactly. No argument holds a line break. Answers whether anything was
// added.
bool AddCommandLineLines(ICommandLineBuilder& Builder, std::string_view Text);

// Value without the user's own quoting: one pair of double quotes around the
// whole value, with no other double quote inside, is removed ("\"a b.dll\""
// gives "a b.dll"); any other value is returned as it is.
std::string UnquoteArgument(std::string_view Value);

// Value exactly as AddArgument writes it in the given mode, without taking
// any quotes off first. A quoted value splits
// back into exactly the value, whatever quotes it holds already: inner quotes
// are escaped, and the backslashes before them and before the closing quote
// doubled.
std::string QuoteCommandLineArgument(const std::string& Value, TQuoteMode QuoteMode);
