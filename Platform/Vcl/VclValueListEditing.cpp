/*
 * Edits the rows of a name/value grid through two actions; the grid itself holds all the state,
 * and data rows start at row 1. Binding installs handlers that pass each command and each update
 * to the functions above it.
 */
#include "VclValueListEditing.h"

void ValueListAddRow(TFixedValueListEditor& Grid) {
  Grid.InsertRow("", "", true);
  Grid.SetRow(Grid.RowCount() - 1);
  Grid.SetCol(0);
  Grid.SetFocus();
}

void ValueListDeleteRow(TFixedValueListEditor& Grid) {
  int Row = Grid.Row();
  if (Grid.RowCount() <= 1) return;
  // With RowCount 2 and Row 1 both tests fail, so the last data row is blanked rather than
  // removed.
  if (Row > 1 || Grid.RowCount() > 2) {
    Grid.DeleteRow(Row);
  } else if (Grid.Strings().Count() >= Row) {
    Grid.SetCells(0, Row, "");
    Grid.SetCells(1, Row, "");
  }
  // Deleting row 3 of 4 leaves RowCount 3, so the selection moves up to row 2.
  if (Row >= Grid.RowCount()) Row = Grid.RowCount() - 1;
  Grid.SetRow(Row);
  Grid.SetCol(Row == 1 && !Grid.Keys(1).empty() ? 1 : 0);
  Grid.SetFocus();
}

bool ValueListCanAdd(const TFixedValueListEditor& Grid) { return !Grid.Keys(Grid.RowCount() - 1).empty(); }

bool ValueListCanDelete(const TFixedValueListEditor& Grid) {
  if (Grid.Row() == 1) return !Grid.Keys(1).empty();
  return Grid.RowCount() > 1 && Grid.Row() > 0;
}

void ValueListUpdateActions(const TFixedValueListEditor& Grid, TBasicAction& AddAction, TBasicAction& DeleteAction,
                            bool& Handled) {
  DeleteAction.SetEnabled(ValueListCanDelete(Grid));
  AddAction.SetEnabled(ValueListCanAdd(Grid));
  Handled = true;
}

void BindValueListEditing(TFixedValueListEditor& Grid, TActionList& ActionList, TAction& AddAction,
                          TAction& DeleteAction) {
  AddAction.SetCaption("&Add");
  DeleteAction.SetCaption("&Delete");
  AddAction.SetImageIndex(1);
  DeleteAction.SetImageIndex(0);
  AddAction.OnExecute = [&Grid](TObject&) { ValueListAddRow(Grid); };
  DeleteAction.OnExecute = [&Grid](TObject&) { ValueListDeleteRow(Grid); };
  // The handlers hold references, so the grid and both actions must outlive their use.
  ActionList.OnUpdate = [&Grid, &AddAction, &DeleteAction](TBasicAction&, bool& Handled) {
    ValueListUpdateActions(Grid, AddAction, DeleteAction, Handled);
  };
}
