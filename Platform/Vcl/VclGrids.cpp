/*
 * Edits "name=value" lines as a two-column grid in which row N shows line N - 1 and row 0 holds
 * the titles. FStrings and FProps run in parallel, one property slot per line, so whatever adds or
 * removes a line must change both. The user-facing methods first move to the cell through
 * UserSelectCell, then apply the rules for users, and edits end in SetCells, which rebuilds the
 * whole line.
 */
#include "VclGrids.h"

#include <algorithm>

#include "RtlStrings.h"

TFixedValueListEditor::TFixedValueListEditor(TWinControl* AParent, const std::string& AName)
    : TWinControl(AParent, AName) {}

TFixedValueListEditor::~TFixedValueListEditor() = default;

void TFixedValueListEditor::SetStrings(const TStrings& Lines) {
  FStrings.Clear();
  for (int I = 0; I < Lines.Count(); ++I) FStrings.Add(Lines[I]);
  // Clearing before the resize destroys the old properties; a resize alone would carry them over
  // to the new lines.
  FProps.clear();
  FProps.resize(static_cast<size_t>(FStrings.Count()));
  FRow = 1;
}

void TFixedValueListEditor::CheckRow(int ARow) const {
  // With two lines RowCount is 3, so rows 1 and 2 pass. An empty grid still accepts row 1, and
  // callers that need a real line must check for that themselves.
  if (ARow < 1 || ARow >= RowCount()) throw EVclError("Grid index out of range (row " + IntToStr(ARow) + ")");
}

void TFixedValueListEditor::SetRow(int Value) {
  CheckRow(Value);
  FRow = Value;
}

void TFixedValueListEditor::SetCol(int Value) {
  if (Value < 0 || Value > 1) throw EVclError("Grid index out of range (column " + IntToStr(Value) + ")");
  FCol = Value;
}

std::string TFixedValueListEditor::Line(int ARow) const {
  int Index = ARow - 1;
  return Index < FStrings.Count() ? FStrings[Index] : std::string();
}

std::string TFixedValueListEditor::Cells(int ACol, int ARow) const {
  if (ARow == 0) return TitleCaption(ACol);
  CheckRow(ARow);
  std::string Text = Line(ARow);
  // Only the first "=" separates: "a=b=c" has the key "a" and the value "b=c".
  size_t Eq = Text.find('=');
  // A line without "=" shows whole as its key.
  if (ACol == 0) return Eq == std::string::npos ? Text : Text.substr(0, Eq);
  return Eq == std::string::npos ? std::string() : Text.substr(Eq + 1);
}

bool TFixedValueListEditor::KeyAllowed(int ARow, const std::string& Key, std::string* Reason) const {
  if (Key.find('=') != std::string::npos) {
    if (Reason) *Reason = "A key cannot contain \"=\": " + Key;
    return false;
  }
  int Found = 0;
  // A row may keep its own key, or change just its case, since the match found is then the row
  // itself. Empty keys may repeat.
  if ((FKeyOptions & keyUnique) && !Key.empty() && FindRow(Key, Found) && Found != ARow) {
    if (Reason) *Reason = "Duplicate key: " + Key;
    return false;
  }
  return true;
}

void TFixedValueListEditor::SetCells(int ACol, int ARow, const std::string& Value) {
  CheckRow(ARow);
  if (ACol < 0 || ACol > 1) throw EVclError("Grid index out of range (column " + IntToStr(ACol) + ")");
  std::string Reason;
  if (ACol == 0 && !KeyAllowed(ARow, Value, &Reason)) throw EVclError(Reason);
  // The half not being written is read back from the grid, so a line "abc" without "=" becomes
  // "abc=1" when its value is set to "1".
  std::string Key = ACol == 0 ? Value : Cells(0, ARow);
  std::string Val = ACol == 1 ? Value : Cells(1, ARow);
  // Reached just for the data row of an empty grid: the write creates its line, and the resize
  // adds the matching empty slot.
  if (ARow - 1 >= FStrings.Count()) {
    FStrings.Add(Key + "=" + Val);
    FProps.resize(static_cast<size_t>(FStrings.Count()));
  } else {
    FStrings.Put(ARow - 1, Key + "=" + Val);
  }
}

std::string TFixedValueListEditor::Values(const std::string& Key) const {
  int Found = 0;
  return FindRow(Key, Found) ? Cells(1, Found) : std::string();
}

bool TFixedValueListEditor::FindRow(const std::string& Key, int& ARow) const {
  for (int I = 0; I < FStrings.Count(); ++I)
    if (AnsiSameText(Cells(0, I + 1), Key)) {
      ARow = I + 1;
      return true;
    }
  return false;
}

int TFixedValueListEditor::InsertRow(const std::string& KeyName, const std::string& Value, bool Append) {
  std::string Reason;
  // No row has the number -1, so any existing row with the same key counts as a duplicate.
  if (!KeyAllowed(-1, KeyName, &Reason)) throw EVclError(Reason);
  // FRow keeps its number. With three lines and FRow 2, the new line goes to index 1, is returned
  // as row 2 and is now the current row, while the former one moves to row 3.
  int Index = Append ? FStrings.Count() : std::min(FRow - 1, FStrings.Count());
  FStrings.Insert(Index, KeyName + "=" + Value);
  FProps.insert(FProps.begin() + Index, nullptr);
  return Index + 1;
}

void TFixedValueListEditor::DeleteRow(int ARow) {
  CheckRow(ARow);
  if (ARow - 1 >= FStrings.Count()) throw EVclError("The grid has no line at row " + IntToStr(ARow));
  FStrings.Delete(ARow - 1);
  FProps.erase(FProps.begin() + (ARow - 1));
  // Keeps the current row in range. Deleting the last of three lines while on row 3 leaves
  // RowCount 3 and moves to row 2; emptying the grid leaves row 1.
  FRow = std::min(FRow, RowCount() - 1);
}

std::string TFixedValueListEditor::TitleCaption(int ACol) const {
  if (ACol < 0 || ACol > 1) throw EVclError("Grid index out of range (column " + IntToStr(ACol) + ")");
  return FTitles[ACol];
}

void TFixedValueListEditor::SetTitleCaptions(const std::string& KeyTitle, const std::string& ValueTitle) {
  FTitles[0] = KeyTitle;
  FTitles[1] = ValueTitle;
}

TItemProp& TFixedValueListEditor::ItemProps(int ARow) {
  CheckRow(ARow);
  if (ARow - 1 >= FStrings.Count()) throw EVclError("The grid has no line at row " + IntToStr(ARow));
  auto& Slot = FProps[static_cast<size_t>(ARow - 1)];
  // The slot stays null until first asked for. The properties live on the heap, so a returned
  // reference survives growth of FProps but not the removal of its row or SetStrings.
  if (!Slot) Slot = std::make_unique<TItemProp>();
  return *Slot;
}

TItemProp& TFixedValueListEditor::ItemProps(const std::string& KeyName) {
  int Found = 0;
  if (!FindRow(KeyName, Found)) throw EVclError("No row with the key " + KeyName);
  return ItemProps(Found);
}

const TItemProp* TFixedValueListEditor::FindItemProps(int ARow) const {
  if (ARow < 1 || ARow - 1 >= static_cast<int>(FProps.size())) return nullptr;
  const auto& Slot = FProps[static_cast<size_t>(ARow - 1)];
  // Properties that were created but still hold their defaults are reported as none.
  return Slot && Slot->Assigned() ? Slot.get() : nullptr;
}

bool TFixedValueListEditor::GetPickList(int ARow, TStrings& Values) const {
  Values.Clear();
  if (const TItemProp* Props = FindItemProps(ARow); Props && Props->PickList().Count() > 0)
    Values.Assign(Props->PickList());
  else if (OnGetPickList)
    OnGetPickList(const_cast<TFixedValueListEditor&>(*this), Cells(0, ARow), Values);
  return Values.Count() > 0;
}

TEditStyle TFixedValueListEditor::GetEditStyle(int ACol, int ARow) const {
  if (ACol == 0) return esSimple;
  // esSimple counts as no choice here, so such a row can still get a pick list. Finding that out
  // may call OnGetPickList.
  if (const TItemProp* Props = FindItemProps(ARow); Props && Props->EditStyle() != esSimple)
    return Props->EditStyle();
  TStringList Values;
  return GetPickList(ARow, Values) ? esPickList : esSimple;
}

bool TFixedValueListEditor::UserSelectCell(int ACol, int ARow) {
  if (!CanUserReach()) return false;
  SetRow(ARow);
  SetCol(ACol);
  UserFocus();
  return true;
}

bool TFixedValueListEditor::UserEditCell(int ACol, int ARow, const std::string& Value) {
  if (!UserSelectCell(ACol, ARow)) return false;
  // The key is checked here without a reason, so a bad one is refused with false instead of the
  // exception SetCells would throw. The cell has already become the current one by then.
  if (ACol == 0 && (!(FKeyOptions & keyEdit) || !KeyAllowed(ARow, Value, nullptr))) return false;
  if (ACol == 1) {
    const TItemProp* Props = FindItemProps(ARow);
    if (Props && Props->ReadOnly()) return false;
  }
  SetCells(ACol, ARow, Value);
  return true;
}

bool TFixedValueListEditor::UserClickEditButton(int ACol, int ARow) {
  if (!UserSelectCell(ACol, ARow) || GetEditStyle(ACol, ARow) != esEllipsis) return false;
  if (OnEditButtonClick) OnEditButtonClick(*this);
  return true;
}
