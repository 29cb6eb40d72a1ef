#pragma once
// The editing every name/value grid editor shares: an "&Add" command that
// appends an empty row, a "&Delete" command that removes the current row
// but never the last data row, and the idle rule that enables the two.

#include "VclActions.h"
#include "VclGrids.h"

// Appends a row with an empty key and value, makes it current with the key
// column selected, and focuses the grid.
void ValueListAddRow(TFixedValueListEditor& Grid);
// Deletes the current row; the only data row is cleared instead. The row
// that takes its place (or the new last one) becomes current, with the value
// column selected when that is row 1 with a key, else the key column; the
// grid gets the focus. Nothing happens without a data row.
void ValueListDeleteRow(TFixedValueListEditor& Grid);
// "&Add" is enabled exactly when the last row's key is not empty.
bool ValueListCanAdd(const TFixedValueListEditor& Grid);
// "&Delete" is enabled on row 1 exactly when its key is not empty, on any
// other row when there is a data row and the current row is above 0.
bool ValueListCanDelete(const TFixedValueListEditor& Grid);
// The action list's update: sets both actions' enabled state and Handled.
void ValueListUpdateActions(const TFixedValueListEditor& Grid, TBasicAction& AddAction, TBasicAction& DeleteAction,
                            bool& Handled);

// Wires a grid's editor: the two actions run the commands above, the
// action list's OnUpdate runs the enabling rule, and the actions take the
// captions "&Add" and "&Delete" and the images 1 and 0 of the editor's list.
void BindValueListEditing(TFixedValueListEditor& Grid, TActionList& ActionList, TAction& AddAction,
                          TAction& DeleteAction);
