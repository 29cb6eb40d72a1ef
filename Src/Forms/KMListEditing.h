#pragma once
// What the list editors and dialogs of KMForms do alike: unique appends,
// removing the selected items, moving an item, the comma text of chosen
// files, the hints that show what a text expands to, and the buttons that
// close a dialog.

#include <string>

#include "RtlStringList.h"
#include "Vcl.h"

class IStringExpand;

// Appends Item unless the list holds an equal one (ignoring letter case);
// answers whether it was appended.
bool AddUniqueItem(TStrings& Items, const std::string& Item);

// Removes every selected item, visiting them from the last to the first.
void DeleteSelectedItems(TListBox& List);
void DeleteSelectedItems(TListView& List);

// Removes the current item; the item now at its place (or the new last one)
// becomes current.
void DeleteCurrentItem(TListBox& List);

// Moves the current item Delta places and keeps it current; nothing when
// that leaves the list.
void MoveCurrentItem(TListBox& List, int Delta);

// Chosen files as one text: a single name as it is, several as comma text
// in which a name holding a blank, a comma or a double quote is quoted.
std::string FileListText(const TStrings& Files);

// The names of a text FileListText writes, or of one name a line when it
// holds no comma.
void SplitFileList(const std::string& Text, TStrings& Names);

// The hint of a text edit that holds a text: that text, expanded through
// Expander when one is given (an action's expansion raises on a bad
// expression; its message then shows on a light red background). Hints of
// other controls stay as they are; every hint may show.
void ShowExpandedHint(IStringExpand* Expander, std::string& HintStr, bool& CanShow, THintInfo& HintInfo);

// The background of a hint that shows an expansion error.
inline constexpr TColor clExpandErrorHint = 0x8080FF;

// OK (default, closes with OK), Cancel (cancel) and Help (opens the
// application's help at its own help context) with these captions.
void SetupDialogButtons(TButton& OK, TButton& Cancel, TButton& Help, const std::string& OKCaption = "OK",
                        const std::string& CancelCaption = "Cancel", const std::string& HelpCaption = "Help");
