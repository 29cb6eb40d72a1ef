// The code-page picker and the resource list editor, driven as a user would.
#include <gtest/gtest.h>

#include <functional>

#include "KMCodePagePicker.h"
#include "KMCodePages.h"
#include "KMDotNetResourceListForm.h"
#include "Support/PageFixture.h"
#include "Vcl.h"
#include "VclModal.h"

namespace {

// Drives two modal dialogs through handlers that stand in for the user, and checks both what the
// dialogs show and what their calling functions return. A handler is registered first, then the
// picker or list editor is called, and the handler runs while that call is in progress. The
// handler's scope object must therefore outlive the call. The resource tests go through EditList,
// which pairs the editor's result with the list text, and RowsOf, which turns the grid into
// comparable pairs.
int IndexOfCodePage(TCodePageForm& Form, int CodePage) {
  return Form.ListBox1.Items().IndexOf(std::to_string(CodePage) + " - " + TUnicodeUtils::CodePageToString(CodePage));
}

// ------------------------------------------------------------- code pages

TEST(CodePagePickerTest, ListsTheSupportedCodePagesInEnumerationOrder) {
  std::vector<std::string> Expected;
  // The expected lines come from the same system enumeration, in its order, so the test doesn't
  // depend on which code pages a machine has. Returning true keeps the enumeration going.
  EnumSystemCodePagesW(
      [&](const std::string& Page) {
        Expected.push_back(Page + " - " + TUnicodeUtils::CodePageToString(std::stoi(Page)));
        return true;
      },
      CP_SUPPORTED);
  auto Scope = SetModalHandler<TCodePageForm>([&](TCodePageForm& Form) {
    EXPECT_EQ(Form.Caption(), "Choose a Code page");
    EXPECT_EQ(Form.Label1.Caption(), "Available code pages");
    EXPECT_EQ(Form.ListBox1.Items().ToStringArray(), Expected);
    Form.ListBox1.UserClick(IndexOfCodePage(Form, 65001));
    Form.Button1.UserClick();
  });
  int CodePage = 0;
  ASSERT_TRUE(PickCodePage(CodePage));
  EXPECT_EQ(CodePage, 65001);
}

TEST(CodePagePickerTest, OKInsistsOnASelectionAndEscapeOrCancelCancel) {
  TMessageCatcher Messages;
  auto Scope = SetModalHandler<TCodePageForm>([&](TCodePageForm& Form) {
    // Nothing is selected yet, so OK must only show the message. The same handler then selects a
    // line and clicks again, which is why exactly one message is expected afterwards.
    Form.Button1.UserClick();
    EXPECT_EQ(Form.ModalResult(), mrNone);  // the dialog stays
    Form.ListBox1.UserClick(IndexOfCodePage(Form, 1252));
    Form.Button1.UserClick();
  });
  int CodePage = 0;
  ASSERT_TRUE(PickCodePage(CodePage));
  EXPECT_EQ(CodePage, 1252);
  EXPECT_EQ(Messages.Texts, std::vector<std::string>{"Please select a code page."});

  // The two ways out are Escape in the list and the Cancel button. A line is selected before
  // either, so a picker that copied the selection on leaving would be caught.
  for (const std::function<void(TCodePageForm&)>& Leave :
       {std::function<void(TCodePageForm&)>([](TCodePageForm& F) { F.ListBox1.UserKeyPress(char(VK_ESCAPE)); }),
        std::function<void(TCodePageForm&)>([](TCodePageForm& F) { F.Button2.UserClick(); })}) {
    auto Cancel = SetModalHandler<TCodePageForm>([&](TCodePageForm& Form) {
      Form.ListBox1.UserClick(0);
      Leave(Form);
    });
    // 7 differs from both the initial 0 and the 1252 picked above, so any write to the variable on
    // cancel shows up.
    CodePage = 7;
    EXPECT_FALSE(PickCodePage(CodePage));
    EXPECT_EQ(CodePage, 7);
  }
}

TEST(CodePagePickerTest, TheNumberIsTheTextBeforeTheFirstBlank) {
  // With no blank the whole line is the number, as in "850". Text that is no number gives 0, and
  // so does " 12", where nothing stands before the first blank.
  const std::pair<std::string, int> Cases[] = {{"437 - OEM", 437}, {"850", 850}, {"x - y", 0}, {" 12", 0}};
  auto Form = CreateForm<TCodePageForm>(nullptr);
  for (const auto& [Line, Number] : Cases) {
    SCOPED_TRACE(Line);
    Form->ListBox1.Items().Clear();
    Form->ListBox1.Items().Add(Line);
    Form->ListBox1.SetItemIndex(0);
    EXPECT_EQ(Form->GetCodePage(), Number);
  }
}

// --------------------------------------------------------- resource lists

using TRows = std::vector<std::pair<std::string, std::string>>;

// Starts at row 1 because row 0 holds the column titles. The blank row that the editor puts first
// is included, so expected rows begin with an empty pair.
TRows RowsOf(const TFixedValueListEditor& Grid) {
  TRows Rows;
  for (int Row = 1; Row < Grid.RowCount(); ++Row) Rows.emplace_back(Grid.Cells(0, Row), Grid.Cells(1, Row));
  return Rows;
}

struct TEdited {
  bool Result;
  std::string List;
};

// Edited.List starts as a copy of List and is what the editor changes, so after a cancel it shows
// whether the text was left alone.
TEdited EditList(const std::string& List, const std::function<void(TDotNetResourceListEditForm&)>& User) {
  auto Scope = SetModalHandler<TDotNetResourceListEditForm>([&](TDotNetResourceListEditForm& Form) {
    Application().Idle();
    User(Form);
  });
  TEdited Edited{false, List};
  Edited.Result = EditResourceList("Resource Files", "Res (*.res)|*.res", Edited.List);
  return Edited;
}

TEST(ResourceListEditorTest, ShowsTheEntriesAndReturnsThemUnchanged) {
  struct TCase {
    std::string List;
    TRows Rows;
    std::string Returned;
  } Cases[] = {
      {"", {{"", ""}}, ""},
      {"a.resources,b.resources=Id", {{"", ""}, {"a.resources", ""}, {"b.resources", "Id"}},
       "a.resources,b.resources=Id"},
      {"a.resources=,b=x=y", {{"", ""}, {"a.resources", ""}, {"b", "x=y"}}, "a.resources,b=x=y"},
      // An entry without a file is dropped: no empty switch reaches the compiler.
      {"a,,b,", {{"", ""}, {"a", ""}, {"", ""}, {"b", ""}}, "a,b"},
  };
  // Each entry splits at its first equals sign, so "b=x=y" is file b with identifier "x=y", and
  // "a.resources=" loses its empty identifier on return. In "a,,b," the gap between the commas
  // gets a row but the trailing comma does not, and OK returns "a,b".
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.List);
    TEdited Edited = EditList(C.List, [&](TDotNetResourceListEditForm& Form) {
      EXPECT_EQ(Form.Caption(), "Resource Files");
      EXPECT_EQ(Form.ResourceList.TitleCaption(0), "Resource File");
      EXPECT_EQ(Form.ResourceList.TitleCaption(1), "Identifier (optional)");
      EXPECT_EQ(RowsOf(Form.ResourceList), C.Rows);
      Form.btnOK.UserClick();
    });
    EXPECT_TRUE(Edited.Result);
    EXPECT_EQ(Edited.List, C.Returned);
  }
}

TEST(ResourceListEditorTest, AnAddedRowLeftEmptyAddsNoEntry) {
  TEdited Edited = EditList("a.resources", [](TDotNetResourceListEditForm& Form) {
    EXPECT_EQ(Form.ActionList1.Name(), "ActionList1");
    EXPECT_EQ(Form.btnAdd.Action(), &Form.actAddVariable);
    EXPECT_EQ(Form.btnDelete.Action(), &Form.actDeleteVariable);
    EXPECT_EQ(Form.actAddVariable.Caption(), "&Add");
    EXPECT_EQ(Form.actDeleteVariable.Caption(), "&Delete");
    // The images of the editor's image list: add 1, delete 0.
    EXPECT_EQ(Form.actAddVariable.ImageIndex(), 1);
    EXPECT_EQ(Form.actDeleteVariable.ImageIndex(), 0);
    // Row 1 is the blank row above the given entries, so text typed there comes first in the
    // result. The row added next stays empty and is dropped.
    Form.ResourceList.UserEditCell(0, 1, "first.resources");
    Application().Idle();
    ASSERT_TRUE(Form.btnAdd.UserClick());
    Form.btnOK.UserClick();
  });
  EXPECT_TRUE(Edited.Result);
  EXPECT_EQ(Edited.List, "first.resources,a.resources");
}

// A row with an identifier and no file stays in the grid, and OK is refused
// with a message naming the row until the user gives it a file.
TEST(ResourceListEditorTest, AnIdentifierWithoutAFileRefusesOK) {
  TMessageCatcher Messages;
  TEdited Edited = EditList("a.resources", [&](TDotNetResourceListEditForm& Form) {
    Application().Idle();
    ASSERT_TRUE(Form.btnAdd.UserClick());
    // Row 1 is blank and row 2 holds a.resources, so the added row is number 3, the number the
    // message gives.
    Form.ResourceList.UserEditCell(1, 3, "NoFile");
    Form.btnOK.UserClick();
    EXPECT_EQ(Form.ModalResult(), mrNone);
    EXPECT_EQ(Messages.Texts,
              std::vector<std::string>{
                  "Row 3 has the identifier NoFile but no resource file. Enter its file or clear the identifier."});
    EXPECT_EQ(RowsOf(Form.ResourceList), (TRows{{"", ""}, {"a.resources", ""}, {"", "NoFile"}}));
    // The refused OK left the dialog open with its rows intact, so giving row 3 a file is enough
    // for the next click to succeed.
    Form.ResourceList.UserEditCell(0, 3, "b.resources");
    Form.btnOK.UserClick();
  });
  EXPECT_TRUE(Edited.Result);
  EXPECT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Edited.List, "a.resources,b.resources=NoFile");
  // An identifier alone in a list given to the editor is shown, not lost.
  TMessageCatcher Refused;
  // Here the handler ends after the refused OK without correcting the row, so the edit counts as
  // not accepted and the list comes back as given, "=Lost" included.
  Edited = EditList("a.resources,=Lost", [&](TDotNetResourceListEditForm& Form) {
    EXPECT_EQ(RowsOf(Form.ResourceList), (TRows{{"", ""}, {"a.resources", ""}, {"", "Lost"}}));
    Form.btnOK.UserClick();
  });
  EXPECT_FALSE(Edited.Result);
  EXPECT_EQ(Edited.List, "a.resources,=Lost");
  EXPECT_EQ(Refused.Texts.size(), 1u);
}

TEST(ResourceListEditorTest, TheFileColumnBrowsesOnTheRowsItWasGiven) {
  std::vector<std::string> Started;
  // Records the file name each dialog starts with and its filter, then answers with the same file
  // every time. Row 2 is browsed first and starts at old.resources; row 1 is blank and starts
  // empty.
  auto Dialog = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Started.push_back(D.FileName() + "|" + D.Filter());
    D.SetFileName("/res/picked.resources");
    return true;
  });
  TEdited Edited = EditList("old.resources=Id", [](TDotNetResourceListEditForm& Form) {
    EXPECT_FALSE(Form.ResourceList.UserClickEditButton(1, 2));  // not in the identifier column
    EXPECT_TRUE(Form.ResourceList.UserClickEditButton(0, 2));
    EXPECT_TRUE(Form.ResourceList.UserClickEditButton(0, 1));
    Application().Idle();
    ASSERT_TRUE(Form.btnAdd.UserClick());
    EXPECT_FALSE(Form.ResourceList.UserClickEditButton(0, 3));  // an added row has no button
    Form.btnOK.UserClick();
  });
  EXPECT_EQ(Started, (std::vector<std::string>{"old.resources|Res (*.res)|*.res", "|Res (*.res)|*.res"}));
  // Row order decides the result, not click order: the blank row's pick comes first, and the
  // second row keeps its identifier Id when its file is replaced.
  EXPECT_EQ(Edited.List, "/res/picked.resources,/res/picked.resources=Id");
}

TEST(ResourceListEditorTest, CancelLeavesTheListUnchanged) {
  TEdited Edited = EditList("a.resources", [](TDotNetResourceListEditForm& Form) {
    // Row 2 is a.resources, so a real entry has been altered when Cancel is clicked.
    Form.ResourceList.UserEditCell(0, 2, "changed");
    Form.btnCancel.UserClick();
  });
  EXPECT_FALSE(Edited.Result);
  EXPECT_EQ(Edited.List, "a.resources");
}

} // namespace
