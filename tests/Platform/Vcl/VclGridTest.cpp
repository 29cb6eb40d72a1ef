// The fixed value-list grid and the add, delete and enable behaviour every
// name/value editor shares.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vcl.h"

namespace {

// Returns the stored "key=value" lines, not the rows on display. The two differ for an empty grid,
// which shows a row but has no lines.
std::vector<std::string> LinesOf(const TFixedValueListEditor& Grid) { return Grid.Strings().ToStringArray(); }

// Replaces whatever the grid held, including its row properties. The list is local, so the grid's
// content must not depend on it after the return.
void Fill(TFixedValueListEditor& Grid, const std::vector<std::string>& Lines) {
  TStringList List;
  for (const auto& Line : Lines) List.Add(Line);
  Grid.SetStrings(List);
}

TEST(ValueListGrid, AnEmptyGridShowsOneEmptyRowThatBecomesALineWhenWritten) {
  TFixedValueListEditor Grid;
  // The title row and the empty placeholder row make two.
  EXPECT_EQ(Grid.RowCount(), 2);
  EXPECT_EQ(Grid.Cells(0, 0), "Key");
  EXPECT_EQ(Grid.Keys(1), "");
  EXPECT_EQ(Grid.Strings().Count(), 0);
  // Arguments are column, then row. The write turns the placeholder into the line "=v", so the row
  // count stays at 2.
  Grid.SetCells(1, 1, "v");
  EXPECT_EQ(LinesOf(Grid), std::vector<std::string>{"=v"});
  EXPECT_EQ(Grid.RowCount(), 2);
}

TEST(ValueListGrid, CellsReadAndWriteTheLines) {
  TFixedValueListEditor Grid;
  Grid.SetTitleCaptions("Property", "Value");
  Fill(Grid, {"Configuration=Debug", "Platform=", "NoSeparator"});
  EXPECT_EQ(Grid.RowCount(), 4);
  EXPECT_EQ(Grid.Cells(1, 0), "Value");
  EXPECT_EQ(Grid.Cells(1, 1), "Debug");
  EXPECT_EQ(Grid.Keys(3), "NoSeparator");  // a line without "=" shows whole as its key
  EXPECT_EQ(Grid.Values("platform"), "");
  int Row = 0;
  // Finds the key without regard to case. Row 0 is the title, so the second line is row 2.
  ASSERT_TRUE(Grid.FindRow("PLATFORM", Row));
  EXPECT_EQ(Row, 2);
  Grid.SetCells(1, 2, "x64");
  Grid.SetKeys(1, "Config");
  EXPECT_EQ(LinesOf(Grid), (std::vector<std::string>{"Config=Debug", "Platform=x64", "NoSeparator"}));
  // With four rows, 0 to 3 are valid and 4 is the first to throw.
  EXPECT_THROW(Grid.Cells(0, 4), EVclError);
}

TEST(ValueListGrid, KeysStayParseable) {
  TFixedValueListEditor Grid;
  Grid.SetKeyOptions(keyEdit | keyUnique);
  Fill(Grid, {"A=1", "B=2"});
  EXPECT_FALSE(Grid.UserEditCell(0, 2, "a"));        // unique keys ignore case
  EXPECT_FALSE(Grid.UserEditCell(0, 2, "C=3"));      // "=" would split the line differently
  // The same rule has two outcomes: a user's edit is refused with false, while a change from code
  // throws.
  EXPECT_THROW(Grid.SetKeys(2, "x=y"), EVclError);
  EXPECT_THROW(Grid.InsertRow("A", "", true), EVclError);
  EXPECT_TRUE(Grid.UserEditCell(0, 2, "b"));         // its own key, another case
  EXPECT_EQ(LinesOf(Grid), (std::vector<std::string>{"A=1", "b=2"}));
  Grid.SetKeyOptions(0);
  EXPECT_FALSE(Grid.UserEditCell(0, 1, "Z"));        // keys not editable
  // Clearing the options stops key editing only; the value column still takes input.
  EXPECT_TRUE(Grid.UserEditCell(1, 1, "new"));
}

TEST(ValueListGrid, RowPropertiesMoveWithTheirLinesAndDecideTheEditButton) {
  TFixedValueListEditor Grid;
  Fill(Grid, {"a=1", "b=2"});
  Grid.ItemProps("b").SetEditStyle(esEllipsis);
  int Clicks = 0;
  // Writes to the current cell, so the click must make its own cell current before the handler
  // runs. That is why "chosen" lands in row 3 below.
  Grid.OnEditButtonClick = [&](TObject&) {
    ++Clicks;
    Grid.SetCells(Grid.Col(), Grid.Row(), "chosen");
  };
  EXPECT_FALSE(Grid.UserClickEditButton(1, 1));
  Grid.SetRow(1);
  Grid.InsertRow("first", "", false);  // before the current row: "b" moves to row 3
  EXPECT_EQ(Grid.GetEditStyle(1, 3), esEllipsis);
  EXPECT_TRUE(Grid.UserClickEditButton(1, 3));
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Grid.Cells(1, 3), "chosen");
  EXPECT_EQ(Grid.GetEditStyle(0, 3), esSimple);
  // Offers choices for key "a" alone. A pick list filled by the handler is enough to give row 2
  // the pick list button, without any properties set on it.
  Grid.OnGetPickList = [](TObject&, const std::string& Key, TStrings& Values) {
    if (Key == "a") Values.Add("x");
  };
  EXPECT_EQ(Grid.GetEditStyle(1, 2), esPickList);
  // Row 1 is "first", for which the handler adds nothing, so "p" from its own properties is the
  // whole list.
  Grid.ItemProps(1).PickList().Add("p");
  TStringList Values;
  ASSERT_TRUE(Grid.GetPickList(1, Values));
  EXPECT_EQ(Values.CommaText(), "p");
  // Key "b" returns in row 1 but without the ellipsis it had before.
  Fill(Grid, {"b=2"});  // new lines drop the properties
  EXPECT_EQ(Grid.GetEditStyle(1, 1), esSimple);
}

// A grid whose edit button sits in the key column, as the resource list editor has it.
class TKeyButtonGrid : public TFixedValueListEditor {
public:
  using TFixedValueListEditor::TFixedValueListEditor;
  TEditStyle GetEditStyle(int ACol, int ARow) const override {
    // The value column, which carries the button in the base grid, never shows one here.
    if (ACol != 0) return esSimple;
    if (const TItemProp* Props = FindItemProps(Row())) return Props->EditStyle();
    TStringList Values;
    // The list is scratch space: what matters is whether there are choices, not what they are.
    return GetPickList(ARow, Values) ? esPickList : esSimple;
  }
};

TEST(ValueListGrid, ADescendantMovesTheEditButton) {
  TKeyButtonGrid Grid;
  // The key serves as a handle to reach the row's properties and is blanked afterwards. The
  // ellipsis must survive that, because properties belong to the row and not to the key text.
  Grid.InsertRow("XXXXX", "", true);
  Grid.ItemProps("XXXXX").SetEditStyle(esEllipsis);
  Grid.SetKeys(1, "");
  EXPECT_EQ(Grid.GetEditStyle(0, 1), esEllipsis);
  EXPECT_EQ(Grid.GetEditStyle(1, 1), esSimple);
  EXPECT_TRUE(Grid.UserClickEditButton(0, 1));
}

// ------------------------------------------------- shared add and delete

struct TDeleteCase {
  const char* Name;
  std::vector<std::string> Lines;
  // The current row before the delete, counted with the title as row 0, so the first line is row
  // 1.
  int Row;
  std::vector<std::string> LinesAfter;
  int RowAfter;
  // The test starts in column 1, so a 0 here proves that the delete moved the column.
  int ColAfter;
};

class TValueListDelete : public testing::TestWithParam<TDeleteCase> {};

TEST_P(TValueListDelete, RemovesTheCurrentRowButNeverTheLastDataRow) {
  const TDeleteCase& Case = GetParam();
  TFrame Frame;
  TFixedValueListEditor Grid{&Frame, "veProps"};
  Fill(Grid, Case.Lines);
  Grid.SetRow(Case.Row);
  Grid.SetCol(1);
  ValueListDeleteRow(Grid);
  EXPECT_EQ(LinesOf(Grid), Case.LinesAfter);
  EXPECT_EQ(Grid.Row(), Case.RowAfter);
  EXPECT_EQ(Grid.Col(), Case.ColAfter);
  // The delete must also hand the focus to the grid, so that typing can go on at once.
  EXPECT_TRUE(Grid.Focused());
}

// The selected column follows from where the delete ends: value column 1 if that is row 1 and it
// has a key, otherwise key column 0. Deleting row 2 of A, B, C moves C up into row 2, so the row
// number stays; deleting row 3 leaves only two, so row 2 becomes current.
const TDeleteCase DeleteCases[] = {
    {"OnlyRowIsClearedAndKept", {"A=1"}, 1, {"="}, 1, 0},
    {"EmptyGridStaysEmpty", {}, 1, {}, 1, 0},
    {"LastOfSeveralMakesNewLastCurrent", {"A=1", "B=2", "C=3"}, 3, {"A=1", "B=2"}, 2, 0},
    {"MiddleKeepsTheRowNumber", {"A=1", "B=2", "C=3"}, 2, {"A=1", "C=3"}, 2, 0},
    {"FirstOfSeveralLeavesAKeyedRowOneValueSelected", {"A=1", "B=2"}, 1, {"B=2"}, 1, 1},
    {"DownToRowOneWithKeySelectsValue", {"A=1", "B=2"}, 2, {"A=1"}, 1, 1},
    {"DownToRowOneWithoutKeySelectsKey", {"=1", "B=2"}, 2, {"=1"}, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, TValueListDelete, testing::ValuesIn(DeleteCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TEnableCase {
  const char* Name;
  std::vector<std::string> Lines;
  int Row;
  bool CanAdd;
  bool CanDelete;
};

class TValueListEnable : public testing::TestWithParam<TEnableCase> {};

TEST_P(TValueListEnable, FollowsTheCurrentRowAndTheKeys) {
  const TEnableCase& Case = GetParam();
  TFixedValueListEditor Grid;
  Fill(Grid, Case.Lines);
  Grid.SetRow(Case.Row);
  EXPECT_EQ(ValueListCanAdd(Grid), Case.CanAdd);
  EXPECT_EQ(ValueListCanDelete(Grid), Case.CanDelete);
}

// Adding depends on the last line's key, deleting on the current row. {"=1", "B=2"} at row 1 may
// add, since the last key is B, but not delete, since row 1 has no key. Below row 1 a missing key
// does not block deleting.
const TEnableCase EnableCases[] = {
    {"EmptyGrid", {}, 1, false, false},
    {"RowOneWithKey", {"A=1"}, 1, true, true},
    {"RowOneWithoutKey", {"=1", "B=2"}, 1, true, false},
    {"LowerRowWithoutKeyStillDeletes", {"A=1", "="}, 2, false, true},
    {"LastKeyEmptyBlocksAdd", {"A=1", "=x"}, 1, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TValueListEnable, testing::ValuesIn(EnableCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// An editor as the pages build one: grid, action list, two actions, two buttons.
class TGridEditorFrame : public TFrame {
public:
  // The grid and the list come before the actions and buttons that refer to them, so they are also
  // destroyed after them.
  TFixedValueListEditor veProperties{this, "veProperties"};
  TActionList ActionList1{this, "ActionList1"};
  TAction actAddVariable{&ActionList1, "actAddVariable"};
  TAction actDeleteVariable{&ActionList1, "actDeleteVariable"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnDelete{this, "btnDelete"};

  TGridEditorFrame() {
    veProperties.SetKeyOptions(keyEdit | keyUnique);
    // Connects the grid's add, delete and enable rules to the two actions. The buttons know
    // nothing of the grid and reach it through their actions.
    BindValueListEditing(veProperties, ActionList1, actAddVariable, actDeleteVariable);
    btnAdd.SetAction(&actAddVariable);
    btnDelete.SetAction(&actDeleteVariable);
  }
};

TEST(ValueListEditing, AUserAddsTypesAndDeletesThroughTheButtons) {
  TGridEditorFrame F;
  EXPECT_EQ(F.btnAdd.Caption(), "&Add");
  Application().Idle();
  EXPECT_FALSE(F.btnAdd.Enabled());  // the empty row has no key yet
  EXPECT_FALSE(F.btnDelete.Enabled());

  ASSERT_TRUE(F.veProperties.UserEditCell(0, 1, "Configuration"));
  // The typed key enables Add only once the idle update has run; without it the button would still
  // be disabled and refuse the click.
  Application().Idle();
  ASSERT_TRUE(F.btnAdd.UserClick());
  EXPECT_EQ(F.veProperties.RowCount(), 3);
  EXPECT_EQ(F.veProperties.Row(), 2);
  EXPECT_EQ(F.veProperties.Col(), 0);
  EXPECT_TRUE(F.veProperties.Focused());
  Application().Idle();
  EXPECT_FALSE(F.btnAdd.Enabled());  // at most one row with an empty key at the end
  EXPECT_TRUE(F.btnDelete.Enabled());

  ASSERT_TRUE(F.veProperties.UserEditCell(0, 2, "Platform"));
  ASSERT_TRUE(F.veProperties.UserEditCell(1, 2, "x86"));
  // Makes the first row current again, because the delete works on the current row and typing had
  // left that at row 2.
  ASSERT_TRUE(F.veProperties.UserSelectCell(0, 1));
  ASSERT_TRUE(F.btnDelete.UserClick());
  EXPECT_EQ(LinesOf(F.veProperties), std::vector<std::string>{"Platform=x86"});
  // "Platform" has moved up to row 1 and has a key, so its value column is selected.
  EXPECT_EQ(F.veProperties.Col(), 1);
  // Now the last data row is cleared instead of removed, leaving "=". Row 1 then has no key, which
  // disables Delete at the next idle.
  ASSERT_TRUE(F.btnDelete.UserClick());
  EXPECT_EQ(LinesOf(F.veProperties), std::vector<std::string>{"="});
  Application().Idle();
  EXPECT_FALSE(F.btnDelete.Enabled());
}

}  // namespace
