// Selection and check marks of list and combo boxes while their items change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vcl.h"

namespace {

// Gives the selected indexes in ascending order, or an empty vector if nothing is selected, so
// cases can compare them directly.
std::vector<int> SelectedOf(const TListBox& List) {
  std::vector<int> Result;
  for (int I = 0; I < List.Count(); ++I)
    if (List.Selected(I)) Result.push_back(I);
  return Result;
}

struct TItemsCase {
  const char* Name;
  // Receives the list box's own items, so each edit must update the selection through them.
  std::function<void(TStrings&)> Change;
  std::vector<int> SelectedAfter;
  // Is -1 when the current item itself was removed; no neighbour takes its place.
  int ItemIndexAfter;
};

class TListBoxItemsChange : public testing::TestWithParam<TItemsCase> {};

// Items a, b, c, d with b and d selected and d current.
TEST_P(TListBoxItemsChange, SelectionFollowsTheItems) {
  const TItemsCase& Case = GetParam();
  TListBox List;
  List.SetMultiSelect(true);
  List.Items().SetCommaText("a,b,c,d");
  List.SetSelected(1, true);
  List.SetSelected(3, true);
  {
    // With Ctrl held, a click toggles one item and leaves b selected. The block releases the key
    // before the change under test runs.
    TKeysHeld Ctrl({VK_CONTROL});
    List.UserClick(3);  // toggles d off
    List.UserClick(3);  // and on again; d is current
  }
  Case.Change(List.Items());
  EXPECT_EQ(SelectedOf(List), Case.SelectedAfter);
  EXPECT_EQ(List.ItemIndex(), Case.ItemIndexAfter);
}

// Starting from selection {1, 3} and current 3, deleting index 0 shifts all of them down to {0, 2}
// and 2, while inserting at 0 shifts them up to {2, 4} and 4. Appending moves nothing.
const TItemsCase ItemsCases[] = {
    {"DeleteBefore", [](TStrings& S) { S.Delete(0); }, {0, 2}, 2},
    {"DeleteSelected", [](TStrings& S) { S.Delete(1); }, {2}, 2},
    {"DeleteCurrent", [](TStrings& S) { S.Delete(3); }, {1}, -1},
    {"InsertBefore", [](TStrings& S) { S.Insert(0, "z"); }, {2, 4}, 4},
    {"Append", [](TStrings& S) { S.Add("e"); }, {1, 3}, 3},
    {"Clear", [](TStrings& S) { S.Clear(); }, {}, -1},
    {"DeleteFromLastToFirst",
     [](TStrings& S) {
       // Runs backwards so that a delete shifts only items already visited.
       for (int I = S.Count() - 1; I >= 0; --I)
         if (S[I] == "b" || S[I] == "d") S.Delete(I);
     },
     {}, -1},
    {"UpdateBatch",
     [](TStrings& S) {
       // Must give the same result as the plain delete of index 0: the batch may not lose the
       // selection.
       S.BeginUpdate();
       S.Delete(0);
       S.EndUpdate();
     },
     {0, 2}, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, TListBoxItemsChange, testing::ValuesIn(ItemsCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ListBox, SingleSelectionHasOneSelectedItemAndRejectsBadIndexes) {
  TListBox List;
  List.Items().SetCommaText("a,b");
  List.SetSelected(0, true);
  // Replaces the selection of item 0 rather than adding to it, since multiple selection is off.
  List.SetSelected(1, true);
  EXPECT_EQ(SelectedOf(List), std::vector<int>{1});
  EXPECT_EQ(List.ItemIndex(), 1);
  EXPECT_THROW(List.SetItemIndex(2), EVclError);
  // Unlike 2, which is past the two items, -1 is a valid index and means no selection.
  List.SetItemIndex(-1);
  EXPECT_EQ(List.SelCount(), 0);
}

TEST(ListBox, SortedListKeepsSelectionAcrossInsertion) {
  TListBox List;
  List.SetSorted(true);
  List.Items().SetCommaText("b,d");
  List.SetItemIndex(1);  // d
  // Sorting puts "a" in front although it is added last, so the selected "d" moves from index 1 to
  // 2.
  List.Items().Add("a");
  EXPECT_EQ(List.Items().CommaText(), "a,b,d");
  EXPECT_EQ(List.ItemIndex(), 2);
}

TEST(CheckListBox, CheckMarksFollowTheItems) {
  TCheckListBox List;
  List.Items().SetCommaText("Enumerations,Events,Fields");
  List.SetChecked(2, true);
  // The mark on "Fields" moves with it from index 2 to 1, and "Events", now at 0, stays unmarked.
  List.Items().Delete(0);
  EXPECT_FALSE(List.Checked(0));
  EXPECT_TRUE(List.Checked(1));
}

TEST(ComboBox, ItemIndexFollowsItemsAndObjects) {
  TObject Code20, Code40;
  TComboBox Combo;
  Combo.SetStyle(csDropDownList);
  Combo.Items().AddObject("v2.0", &Code20);
  Combo.Items().AddObject("v4.0", &Code40);
  Combo.SetItemIndex(1);
  // The selected "v4.0" moves from index 1 to 2, and the object looked up through the new index is
  // still its own.
  Combo.Items().Insert(0, "v1.1");
  EXPECT_EQ(Combo.ItemIndex(), 2);
  EXPECT_EQ(Combo.Items().Objects(Combo.ItemIndex()), &Code40);
  Combo.Items().Clear();
  EXPECT_EQ(Combo.ItemIndex(), -1);
  // A drop-down list shows only the text of an item, so clearing the items clears the text too.
  EXPECT_EQ(Combo.Text(), "");
}

TEST(ComboBox, EditableComboKeepsTypedTextWhenItemsAreReplaced) {
  TComboBox Combo;
  Combo.SetDropDownCount(24);
  Combo.UserType("Build;Test");
  // Splits at the line breaks into three items. None equals the typed "Build;Test", and the text
  // must stay all the same.
  Combo.Items().SetText("Build\nClean\nRebuild");
  EXPECT_EQ(Combo.Text(), "Build;Test");
  EXPECT_EQ(Combo.DropDownCount(), 24);
}

TEST(VariableCombo, ListsTheSourceWithAnOptionalEmptyEntry) {
  // The source is shared by the whole class, so the old one is saved here and put back at the end
  // for other tests.
  TVariableSource Previous = TVariableCombo::VariableSource();
  TVariableCombo::SetVariableSource([] { return std::vector<std::string>{"BUILD", "OUT"}; });
  // Fills itself on construction, so the source has to be set before this line.
  TVariableCombo Combo;
  EXPECT_EQ(Combo.Items().CommaText(), "BUILD,OUT");
  Combo.SetItemIndex(1);
  // Refills the list with an empty entry on top, three in all. The selection is kept by its text,
  // so "OUT" stays selected although its position has changed.
  Combo.SetAddEmptyEntry(true);
  EXPECT_EQ(Combo.Items().Count(), 3);
  EXPECT_EQ(Combo.Items()[0], "");
  EXPECT_EQ(Combo.Text(), "OUT");  // still selected after the refill
  Combo.SetText("GONE");
  EXPECT_EQ(Combo.ItemIndex(), -1);
  TVariableCombo::SetVariableSource(Previous);
}

TEST(ListView, ItemsCarryCaptionSubItemsImageAndData) {
  TListView View;
  View.SetViewStyle(vsReport);
  View.SetMultiSelect(true);
  View.Columns() = {"Type", "Recurse", "File/Folder", "Destination"};
  for (int Kind = 0; Kind < 2; ++Kind) {
    TListItem& Item = View.Items().Add();
    Item.SetCaption(Kind ? "expr" : "name");
    // Kind doubles as data and image index, so an item can be recognised after its position
    // changes.
    Item.SetData(Kind);
    Item.SetImageIndex(Kind);
    Item.SubItems().Add("Yes");
  }
  View.Items()[0].SetSelected(true);
  View.Items()[1].SetSelected(true);
  EXPECT_EQ(View.SelCount(), 2);
  // With several items selected, this returns the first of them.
  EXPECT_EQ(View.Selected(), &View.Items()[0]);
  // "expr" moves up to index 0 with its data 1 and its selection, so the current index becomes 0
  // and not -1.
  View.Items().Delete(0);
  EXPECT_EQ(View.Items()[0].Data(), 1);
  EXPECT_EQ(View.Items()[0].Index(), 0);
  EXPECT_EQ(View.ItemIndex(), 0);
}

}  // namespace
