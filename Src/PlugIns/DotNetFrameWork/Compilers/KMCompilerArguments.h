#pragma once
// What a compiler response file and the compilers' list fields can carry.
//
// Mono's C# compiler reads a response file line by line: blanks separate
// arguments; a double or a single quote starts a quoted part that ends at
// the same quote, with no escapes; the parts of an argument join up; an
// argument that starts with "@" names another response file; there are no
// comment lines. Values go on their lines in double quotes, so a value can
// hold neither a double quote nor a line break.

#include <string>
#include <string_view>
#include <vector>

#include "KMToolArguments.h"

// How the values are written on their response-file line.
enum class TResponseQuote {
  WhenNeeded,  // each in double quotes when empty or holding a blank, a tab or a single quote
  Always,      // each in double quotes: /resource:"file","name"
  Together,    // joined, in one pair of double quotes: /resource:"file,name"
  WholeLine,   // the switch with them, in one pair of double quotes: "/lib:folders"
};

// Why Value cannot go on a response-file line as (part of) one argument, or
// would be split by the compiler at one of SplitAt; empty when it can. The
// text follows "<Caption> holds " in the refusal.
std::string ResponseValueProblem(std::string_view Value, std::string_view SplitAt = {});

// Value as the compiler reads it back (after ResponseValueProblem); as it
// stands in the modes that quote the values together.
std::string QuoteResponseValue(const std::string& Value, TResponseQuote Mode);
// The line of Switch followed by Values (each passed by ResponseValueProblem),
// quoted by Mode and joined by Joiner.
std::string ResponseLine(const std::string& Switch, const std::vector<std::string>& Values, TResponseQuote Mode,
                         const std::string& Joiner);

// A source file's path as an argument that the compiler reads as that
// file, never as a switch or a response file: "./" goes before a name that
// starts with "-" or "@", "/." before a rooted path whose first part reads
// as a switch ("/doc:/tmp/X" becomes "/./doc:/tmp/X").
std::string CompilerFileArgument(const std::string& Path);

// The entries of a list field: Text split at Separators outside double
// quotes, untrimmed.
std::vector<std::string> SplitListEntries(std::string_view Text, std::string_view Separators);
// Value as an entry of a list field: in double quotes when it holds ";",
// "," or "=", or blanks at either end, so that it comes back as one entry.
std::string ListEntry(const std::string& Value);

// Value with its line breaks shown as "\r" and "\n" (for messages).
std::string VisibleLineBreaks(std::string_view Value);
