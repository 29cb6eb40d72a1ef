#pragma once
// The host's fixed value-list grid: a title row, then one row per
// "name=value" line; column 0 the key, column 1 the value. When it holds no
// lines it still shows one empty data row (RowCount 2), which becomes a
// line as soon as a cell of it is written.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtlStringList.h"
#include "VclClasses.h"

enum TEditStyle { esSimple, esEllipsis, esPickList };

// Key options: a set of these bits.
using TKeyOptions = unsigned;
inline constexpr TKeyOptions keyEdit = 1;
inline constexpr TKeyOptions keyAdd = 2;
inline constexpr TKeyOptions keyDelete = 4;
inline constexpr TKeyOptions keyUnique = 8;

// What a row's value cell offers: an edit button, a pick list, read-only.
class TItemProp {
public:
  TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TEditStyle Value) { FEditStyle = Value; }
  // A pick list's items; a row with some offers a pick list.
  TStrings& PickList() { return FPickList; }
  const TStrings& PickList() const { return FPickList; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // Whether any property was set (an untouched row has none).
  bool Assigned() const { return FEditStyle != esSimple || FReadOnly || FPickList.Count() > 0; }

private:
  TEditStyle FEditStyle = esSimple;
  TStringList FPickList;
  bool FReadOnly = false;
};

using TGetPickListEvent = std::function<void(TObject& Sender, const std::string& KeyName, TStrings& Values)>;

class TFixedValueListEditor : public TWinControl {
public:
  explicit TFixedValueListEditor(TWinControl* AParent = nullptr, const std::string& AName = {});
  ~TFixedValueListEditor() override;

  // The entries as "name=value" lines.
  const TStrings& Strings() const { return FStrings; }
  // Replaces every row; row properties are dropped; the current row is the first.
  void SetStrings(const TStrings& Lines);
  // 1 + the number of lines, at least 2 (the empty data row).
  int RowCount() const { return 1 + std::max(1, FStrings.Count()); }
  // The current cell; Row is 1 or more.
  int Row() const { return FRow; }
  int Col() const { return FCol; }
  // Raises EVclError for a row outside 1..RowCount-1 or a column outside 0..1.
  void SetRow(int Value);
  void SetCol(int Value);

  // Row 0 gives the titles.
  std::string Cells(int ACol, int ARow) const;
  // Writes a cell; a key may not hold "=" and, with keyUnique, may not
  // repeat another row's key (EVclError).
  void SetCells(int ACol, int ARow, const std::string& Value);
  std::string Keys(int ARow) const { return Cells(0, ARow); }
  void SetKeys(int ARow, const std::string& Value) { SetCells(0, ARow, Value); }
  // The value of the first row with that key ("" when none).
  std::string Values(const std::string& Key) const;
  // The first row with that key (ignoring case).
  bool FindRow(const std::string& Key, int& ARow) const;
  // Appends a row (Append) or inserts it before the current row; answers its row.
  int InsertRow(const std::string& KeyName, const std::string& Value, bool Append);
  // Removes a row's line (EVclError for the empty row of an empty grid).
  void DeleteRow(int ARow);

  std::string TitleCaption(int ACol) const;
  void SetTitleCaptions(const std::string& KeyTitle, const std::string& ValueTitle);
  TKeyOptions KeyOptions() const { return FKeyOptions; }
  void SetKeyOptions(TKeyOptions Value) { FKeyOptions = Value; }

  // The properties of a row that holds a line (created on first use).
  TItemProp& ItemProps(int ARow);
  // The properties of the first row with that key (EVclError when none).
  TItemProp& ItemProps(const std::string& KeyName);
  // nullptr when the row has none.
  const TItemProp* FindItemProps(int ARow) const;

  // The pick list of a row: its properties' list, else what OnGetPickList
  // gives; answers whether there is one.
  bool GetPickList(int ARow, TStrings& Values) const;
  // What the cell editor offers: for the value column the row's edit style,
  // else a pick list when the row has one, else a plain editor; the key
  // column has a plain editor.
  virtual TEditStyle GetEditStyle(int ACol, int ARow) const;

  // A user moves to a cell.
  bool UserSelectCell(int ACol, int ARow);
  // A user types into a cell; refused for a key without keyEdit, a
  // read-only value, a key holding "=" or (keyUnique) a repeated key.
  bool UserEditCell(int ACol, int ARow, const std::string& Value);
  // A user presses the cell's edit button (only when its style is esEllipsis).
  bool UserClickEditButton(int ACol, int ARow);

  TNotifyEvent OnEditButtonClick;
  TGetPickListEvent OnGetPickList;

private:
  void CheckRow(int ARow) const;
  bool KeyAllowed(int ARow, const std::string& Key, std::string* Reason) const;
  std::string Line(int ARow) const;
  TStringList FStrings;
  std::vector<std::unique_ptr<TItemProp>> FProps;  // per line
  int FRow = 1;
  int FCol = 0;
  std::string FTitles[2] = {"Key", "Value"};
  TKeyOptions FKeyOptions = 0;
};
