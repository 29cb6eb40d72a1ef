#pragma once
// What the package's property pages share: a file browse into an edit, and
// a combo box that shows a stored name even when its list lacks it.

#include <string>

#include "Vcl.h"

class IKMAction;

// Runs the host's file browser from the edit's text; a chosen file replaces it.
void BrowseFileInto(IKMAction* Action, TCustomEdit& Edit, const std::string& Filter, const std::string& Title);

// Selects the item that equals Name exactly. A non-empty name that the list
// does not hold is added and selected, with Hint, so that writing the page
// back keeps it; an empty one selects the empty entry, or nothing.
void SelectStoredName(TComboBox& Combo, const std::string& Name, const std::string& Hint);
