// The files-and-folders list frame, driven as a user would.

#include <gtest/gtest.h>

#include <optional>

#include "FormsDialogTestUtils.h"
#include "KMFileAndDirListFrame.h"

namespace {

// Chooses a menu item by caption when the Add menu pops up, and records
// which items were enabled.
struct TMenuChoice {
  explicit TMenuChoice(std::string ACaption = {}) : Caption(std::move(ACaption)) {}
  std::string Caption;
  std::vector<std::string> Enabled;
  // Scope is the last member, so the texts exist before the handler is registered and outlive it.
  // The handler keeps this, so the object must stay where it was built.
  TModalHandlerScope Scope = SetModalHandler<TPopupMenu>([this](TPopupMenu& Menu) {
    // Cleared at each popup, so Enabled describes the latest one alone.
    Enabled.clear();
    for (int I = 0; I < Menu.Count(); ++I)
      if (Menu.Items(I).Enabled()) Enabled.push_back(Menu.Items(I).Caption());
    EXPECT_EQ(Menu.PopupComponent()->Name(), "btnAdd");
    // A caption that matches no item leaves the menu without a choice, which lets a test just look
    // at the enabled items. Clicking a disabled item has no effect.
    if (TMenuItem* Item = Menu.FindItem(Caption)) Item->Click();
  });
};

// Answers the next input box with Value (or Cancel) and records its texts.
struct TInputAnswer {
  // An empty optional means Cancel, while an empty string means OK with no text. The frame treats
  // the two differently when editing.
  explicit TInputAnswer(std::optional<std::string> AValue) : Value(std::move(AValue)) {}
  std::optional<std::string> Value;
  std::string Caption, Prompt, Start;
  // Declared last for the same reason as in TMenuChoice: the handler uses the members above
  // through this.
  TModalHandlerScope Scope = SetModalHandler<TInputQueryRequest>([this](TInputQueryRequest& R) {
    Caption = R.Caption;
    Prompt = R.Prompt;
    Start = R.Value;
    if (Value) R.Value = *Value;
    return Value.has_value();
  });
};

// A frame that refuses names ending in ".bak" and upper-cases the rest.
class TCheckingFrame : public TFilesAndDirListFrame {
public:
  // The name comes by reference, so an override can rewrite the entry as well as refuse it by
  // returning false.
  bool CheckFileName(std::string& FileName) override {
    if (FileName.ends_with(".bak")) return false;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char& C : FileName) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return true;
  }
};

// Menu stays registered for the whole test. The helpers set its caption and click btnAdd; the
// popup handler then clicks that item, which opens the dialog answered by the helper's own
// handler.
class FrameTest : public testing::Test {
protected:
  void ChooseFiles(std::vector<std::string> Files) {
    auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
      for (const auto& F : Files) D.Files().Add(F);
      return true;
    });
    // The caption is read from the frame because SetFileMultiSel changes it from "Files..." to
    // "File...".
    Menu.Caption = Frame.menuFiles.Caption();
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(Frame.btnAdd.UserClick());
  }
  void ChooseFolder(const std::string& Folder) {
    auto Scope = SetModalHandler<TBrowseFolderDialog>([&](TBrowseFolderDialog& D) {
      EXPECT_EQ(D.Title(), "Select a folder");
      // The browse dialog starts without a folder each time, even after an earlier choice.
      EXPECT_EQ(D.Directory(), "");
      D.SetDirectory(Folder);
      return true;
    });
    Menu.Caption = "Folder...";
    ASSERT_TRUE(Frame.btnAdd.UserClick());
  }
  void AddOther(std::optional<std::string> Value) {
    TInputAnswer Answer{Value};
    Menu.Caption = "Other...";
    ASSERT_TRUE(Frame.btnAdd.UserClick());
    EXPECT_EQ(Answer.Caption, "Other Filespec");
    EXPECT_EQ(Answer.Prompt, "Filespec:");
    EXPECT_EQ(Answer.Start, Frame.DefOtherWld());
  }

  TFilesAndDirListFrame Frame;
  TMenuChoice Menu;
};

TEST_F(FrameTest, StartsWithItsDefaults) {
  EXPECT_EQ(Frame.PageName(), "Unknown");
  EXPECT_EQ(Frame.lblHeading.Caption(), "Exclude Files");
  EXPECT_EQ(Frame.lblHeading.HelpContext(), 2370);
  EXPECT_EQ(Frame.DefFolderWld(), "*.*");
  EXPECT_EQ(Frame.DefOtherWld(), "*.*");
  EXPECT_TRUE(Frame.AllowFiles() && Frame.AllowFolders() && Frame.AllowOther());
  // The wildcard for other entries comes before the one for folders: "*.cs" goes to DefOtherWld
  // and "*.vb" to DefFolderWld.
  Frame.SetupDialog("Sources", "*.cs", "*.vb");
  EXPECT_EQ(Frame.lblHeading.Caption(), "Sources");
  EXPECT_EQ(Frame.Bevel1.Left(), Frame.lblHeading.Left() + Frame.lblHeading.Width() + 10);
  // The line's right edge stays at 490 while its left edge follows the heading, so a longer
  // heading makes the line shorter.
  EXPECT_EQ(Frame.Bevel1.Left() + Frame.Bevel1.Width(), 490);
  EXPECT_EQ(Frame.DefOtherWld(), "*.cs");
  EXPECT_EQ(Frame.DefFolderWld(), "*.vb");
}

TEST_F(FrameTest, TheMenuFollowsTheAllowFlags) {
  Frame.SetAllowFolders(false);
  // No item has this caption, so the popup only records what is enabled.
  Menu.Caption = "";
  Frame.btnAdd.UserClick();
  EXPECT_EQ(Menu.Enabled, (std::vector<std::string>{"Files...", "Other..."}));
  Frame.SetAllowFolders(true);
  Frame.SetAllowOther(false);
  Frame.btnAdd.UserClick();
  EXPECT_EQ(Menu.Enabled, (std::vector<std::string>{"Files...", "Folder..."}));
  // A disabled item cannot be chosen.
  TInputAnswer Answer{"x"};
  Menu.Caption = "Other...";
  Frame.btnAdd.UserClick();
  // The input box would have answered "x", so an empty list proves that the disabled item never
  // opened it.
  EXPECT_EQ(Frame.lbFiles.Count(), 0);
}

TEST_F(FrameTest, FilesAreAddedOnceAndOneAtATimeWithoutMultiSelection) {
  ChooseFiles({"/a/One.cs", "/a/two.cs"});
  // "/a/one.cs" differs from "/a/One.cs" only in case and counts as a duplicate. The spelling
  // added first is kept.
  ChooseFiles({"/a/one.cs", "/a/three.cs"});
  EXPECT_EQ(ItemsOf(Frame.lbFiles), (std::vector<std::string>{"/a/One.cs", "/a/two.cs", "/a/three.cs"}));
  Frame.SetFileMultiSel(false);
  EXPECT_EQ(Frame.menuFiles.Caption(), "File...");
  // Two files are offered but only the first is taken, which makes it the fourth entry, at index
  // 3.
  ChooseFiles({"/b/x", "/b/y"});
  EXPECT_EQ(Frame.lbFiles.Items()[3], "/b/x");
  EXPECT_EQ(Frame.lbFiles.Count(), 4);
}

TEST_F(FrameTest, FoldersTakeTheDefaultWildcardOnce) {
  Frame.SetDefFolderWld("*.cs");
  ChooseFolder("/src");
  ChooseFolder("/src/");
  ChooseFolder("/lib/");
  EXPECT_EQ(ItemsOf(Frame.lbFiles), (std::vector<std::string>{"/src/*.cs", "/lib/*.cs"}));
}

TEST_F(FrameTest, OtherAddsANonEmptyValue) {
  // Cancel and an accepted empty text both leave the list alone.
  AddOther(std::nullopt);
  AddOther("");
  EXPECT_EQ(Frame.lbFiles.Count(), 0);
  AddOther("*.tmp");
  AddOther("*.TMP");
  EXPECT_EQ(ItemsOf(Frame.lbFiles), std::vector<std::string>{"*.tmp"});
}

TEST_F(FrameTest, EditMovesTheItemToTheEndAndAnEmptyValueDeletesIt) {
  ChooseFiles({"a", "b", "c"});
  {
    // The new value is appended instead of put in the old place: a, b, c becomes b, c, a2, with
    // the new entry selected at index 2.
    TInputAnswer Answer{"a2"};
    Frame.lbFiles.UserClick(0);
    Frame.btnEdit.UserClick();
    EXPECT_EQ(Answer.Caption, "Edit value");
    EXPECT_EQ(Answer.Prompt, "New value:");
    EXPECT_EQ(Answer.Start, "a");
  }
  EXPECT_EQ(ItemsOf(Frame.lbFiles), (std::vector<std::string>{"b", "c", "a2"}));
  EXPECT_EQ(Frame.lbFiles.ItemIndex(), 2);
  {
    // Index 0 is now "b". Accepting an empty text deletes it, unlike the Cancel below, which
    // leaves "c" in place.
    TInputAnswer Answer{""};
    Frame.lbFiles.UserClick(0);
    Frame.btnEdit.UserClick();
  }
  {
    TInputAnswer Cancelled{std::nullopt};
    Frame.lbFiles.UserClick(0);
    Frame.btnEdit.UserClick();
  }
  EXPECT_EQ(ItemsOf(Frame.lbFiles), (std::vector<std::string>{"c", "a2"}));
}

TEST_F(FrameTest, DeleteRemovesEverySelectedItem) {
  ChooseFiles({"a", "b", "c", "d"});
  Frame.lbFiles.UserClick(0);
  {
    // Ctrl adds items 2 and 3 to the selected item 0, so the deletion has to cope with separated
    // indexes and leave only "b".
    TKeysHeld Ctrl({VK_CONTROL});
    Frame.lbFiles.UserClick(2);
    Frame.lbFiles.UserClick(3);
  }
  Frame.btnDelete.UserClick();
  EXPECT_EQ(ItemsOf(Frame.lbFiles), std::vector<std::string>{"b"});
}

TEST(FrameCheckTest, CheckFileNameMayChangeOrRefuseEntries) {
  // Uses its own frame instead of the fixture's, because the check is a virtual method that only
  // the derived class overrides.
  TCheckingFrame Frame;
  TMenuChoice Menu{"Files..."};
  // The refused "old.bak" does not stop the other file, which is stored in the upper-case form the
  // check wrote back.
  auto Files = SetModalHandler<TOpenDialog>([](TOpenDialog& D) {
    D.Files().Add("keep.cs");
    D.Files().Add("old.bak");
  });
  Frame.btnAdd.UserClick();
  EXPECT_EQ(ItemsOf(Frame.lbFiles), std::vector<std::string>{"KEEP.CS"});
  TInputAnswer Answer{"x.bak"};
  Frame.lbFiles.UserClick(0);
  Frame.btnEdit.UserClick();  // refused: the item stays
  EXPECT_EQ(ItemsOf(Frame.lbFiles), std::vector<std::string>{"KEEP.CS"});
}

}  // namespace
