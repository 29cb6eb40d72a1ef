#pragma once
// Burner aliases and burner strings, and the helpers the disc pages share.

#include <string>

#include "Imapi2.h"
#include "RtlException.h"

class TComboBox;
class TListBox;
class TFileSelectionList;

// An alias that is not selected or not defined; Message() says which.
class EBurnerAliasError : public Exception {
public:
  using Exception::Exception;
};

// The burner string of an alias; raises EBurnerAliasError.
std::string AliasToBurner(const std::string& Alias);

// A recorder's identity as an alias stores it: its volume paths joined with
// ",", one blank, and its trimmed product identifier.
std::string MakeBurnerString(const MsftDiscRecorder2& Recorder);

// The two parts of a burner string: the volume paths ("E:\" or
// "E:\,F:\") and the product text after the blank. False when the text
// holds no drive root followed by a blank.
struct TBurnerString {
  std::string VolumePaths;
  std::string ProductId;
};
bool ParseBurnerString(const std::string& Burner, TBurnerString& Parts);

// Whether the recorder is the one a parsed burner string names: its volume
// paths and product identifier, ignoring letter case. An alias that names a
// single path also matches a recorder whose first path it is.
bool BurnerMatchesRecorder(const TBurnerString& Parts, const std::vector<std::string>& VolumePaths,
                           const std::string& ProductId);

// Fills the combo box with the aliases of the disc options, in table order.
void PopulateCmbWithBurnerAliases(TComboBox& Combo);
// One line per entry: its selection string, " -> " and its destination.
void DisplayFileSelections(TListBox& ListBox, TFileSelectionList& List);
