// The path-list editor, driven through EditPath as a user would.

#include <gtest/gtest.h>

#include <functional>

#include "FormsDialogTestUtils.h"
#include "KMPathEditor.h"

namespace {

using TUser = std::function<void(TKMPathEdit&)>;

// Runs EditPath with the user's steps; the answer and the path afterwards.
struct TRun {
  bool Result;
  std::string Path;
};

TRun Edit(const std::string& Path, char Separator, const TUser& User, TKMPathEditOptions Options = poSelectDir,
          bool NoBrowse = false, IKMAction* Action = nullptr) {
  auto Scope = SetModalHandler<TKMPathEdit>([&](TKMPathEdit& Form) {
    Idle();
    User(Form);
  });
  TRun Run{false, Path};
  Run.Result = EditPath(Action, Run.Path, "Include paths", "  Folders", "*.res", 42, Separator, Options, NoBrowse);
  return Run;
}

void PressOK(TKMPathEdit& Form) { Form.btnOK.UserClick(); }

TEST(PathEditorTest, SplitsAndJoinsTheList) {
  struct TCase {
    std::string Path;
    char Separator;
    std::vector<std::string> Items;
    std::string Joined;
  } Cases[] = {
      {"a;;b;", ';', {"a", "", "b"}, "a;;b"},
      {"", ';', {}, ""},
      {";", ';', {""}, ""},
      {"x,y;z", ',', {"x", "y;z"}, "x,y;z"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    std::vector<std::string> Shown;
    TRun Run = Edit(C.Path, C.Separator, [&](TKMPathEdit& Form) {
      Shown = ItemsOf(Form.lstSPath);
      PressOK(Form);
    });
    EXPECT_EQ(Shown, C.Items);
    EXPECT_TRUE(Run.Result);
    EXPECT_EQ(Run.Path, C.Joined);
  }
}

TEST(PathEditorTest, TheCallerSetsCaptionTitleAndHelp) {
  Edit("", ';', [](TKMPathEdit& Form) {
    EXPECT_EQ(Form.Caption(), "Include paths");
    EXPECT_EQ(Form.RzGroupBox1.Caption(), "  Folders");
    EXPECT_EQ(Form.TheSeparator(), ';');
    Form.cmdHelp.UserClick();
    EXPECT_EQ(Application().LastHelpContext(), 42);
  });
}

TEST(PathEditorTest, AddRefusesDuplicatesButReplaceDoesNot) {
  TMessageCatcher Messages;
  TRun Run = Edit("c:\\lib;d", ';', [](TKMPathEdit& Form) {
    EXPECT_FALSE(Form.btnAdd.UserClick());  // nothing typed
    Form.txtEditPath.UserType("C:\\Lib");
    Idle();
    EXPECT_FALSE(Form.btnReplace.CanUserReach());  // nothing selected
    EXPECT_TRUE(Form.btnAdd.UserClick());
    EXPECT_EQ(Form.txtEditPath.Text(), "C:\\Lib");  // kept for another try
    Form.txtEditPath.UserType("e");
    Idle();
    Form.btnAdd.UserClick();
    EXPECT_EQ(Form.txtEditPath.Text(), "");
    Form.lstSPath.UserClick(1);
    EXPECT_EQ(Form.txtEditPath.Text(), "d");
    Form.txtEditPath.UserType("c:\\lib");
    Idle();
    Form.btnReplace.UserClick();
    PressOK(Form);
  });
  EXPECT_EQ(Messages.Texts, std::vector<std::string>{"You can't add duplicate items"});
  EXPECT_EQ(Messages.Types, std::vector<TMsgDlgType>{mtError});
  EXPECT_EQ(Run.Path, "c:\\lib;c:\\lib;e");
}

TEST(PathEditorTest, DeleteSelectsTheNeighbourAndMovesKeepTheSelection) {
  TRun Run = Edit("a;b;c", ';', [](TKMPathEdit& Form) {
    Idle();
    EXPECT_FALSE(Form.btnDelete.CanUserReach());
    Form.lstSPath.UserClick(0);
    Idle();
    EXPECT_FALSE(Form.btnMoveUp.CanUserReach());
    EXPECT_TRUE(Form.btnMoveDown.UserClick());
    EXPECT_EQ(ItemsOf(Form.lstSPath), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(Form.lstSPath.ItemIndex(), 1);
    Form.lstSPath.UserClick(2);
    Idle();
    EXPECT_FALSE(Form.btnMoveDown.CanUserReach());
    EXPECT_TRUE(Form.btnMoveUp.UserClick());
    EXPECT_EQ(ItemsOf(Form.lstSPath), (std::vector<std::string>{"b", "c", "a"}));
    Form.lstSPath.UserClick(2);
    Form.btnDelete.UserClick();  // the last one: the new last is selected
    EXPECT_EQ(Form.lstSPath.ItemIndex(), 1);
    Form.lstSPath.UserClick(0);
    Form.lstSPath.UserKeyUp(VK_DELETE);  // the Del key deletes too
    EXPECT_EQ(ItemsOf(Form.lstSPath), std::vector<std::string>{"c"});
    EXPECT_EQ(Form.lstSPath.ItemIndex(), 0);
    Form.btnDelete.UserClick();
    EXPECT_EQ(Form.lstSPath.ItemIndex(), -1);
    PressOK(Form);
  });
  EXPECT_EQ(Run.Path, "");
}

TEST(PathEditorTest, CancelLeavesThePath) {
  TRun Run = Edit("a;b", ';', [](TKMPathEdit& Form) {
    Form.lstSPath.UserClick(0);
    Idle();
    Form.btnDelete.UserClick();
    Form.btnCancel.UserClick();
  });
  EXPECT_FALSE(Run.Result);
  EXPECT_EQ(Run.Path, "a;b");
}

TEST(PathEditorTest, BrowsePicksAFolderOrAFile) {
  std::string Start, Title, Filter;
  auto Folder = SetModalHandler<TBrowseFolderDialog>([&](TBrowseFolderDialog& D) {
    Start = D.Directory();
    Title = D.Title();
    D.SetDirectory("/opt/lib");
    return true;
  });
  auto File = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Start = D.FileName();
    Title = D.Title();
    Filter = D.Filter();
    D.SetFileName("/opt/app.res");
    return true;
  });
  TRun Run = Edit("", ';', [](TKMPathEdit& Form) {
    Form.txtEditPath.UserType("/usr");
    ASSERT_TRUE(Form.txtEditPath.UserClickButton());
    EXPECT_EQ(Form.txtEditPath.Text(), "/opt/lib");
    Idle();
    Form.btnAdd.UserClick();
    PressOK(Form);
  });
  EXPECT_EQ(Start, "/usr");
  EXPECT_EQ(Title, "Select Directory");
  EXPECT_EQ(Run.Path, "/opt/lib");

  Run = Edit("", ';', [](TKMPathEdit& Form) {
    Form.txtEditPath.UserType("old.res");
    ASSERT_TRUE(Form.txtEditPath.UserClickButton());
    EXPECT_EQ(Form.txtEditPath.Text(), "/opt/app.res");
  }, poSelectFile);
  EXPECT_EQ(Start, "old.res");
  EXPECT_EQ(Title, "Select File");
  EXPECT_EQ(Filter, "*.res");

  Edit("", ';', [](TKMPathEdit& Form) { EXPECT_FALSE(Form.txtEditPath.UserClickButton()); }, poSelectDir, true);
}

TEST(PathEditorTest, HintsShowTheExpandedValue) {
  TVariablesAction Action;
  Action.SetVariable("Lib", "/opt/lib");
  Edit("", ';', [](TKMPathEdit& Form) {
    Form.txtEditPath.UserType("%Lib%/x");
    THintInfo Hint = Application().ShowHintFor(Form.txtEditPath);
    EXPECT_EQ(Hint.HintStr, "/opt/lib/x");
    EXPECT_EQ(Hint.HintColor, clInfoBk);
    Form.txtEditPath.UserType("%Nope%");
    bool CanShow = false;
    Hint = Application().ShowHintFor(Form.txtEditPath, &CanShow);
    EXPECT_TRUE(CanShow);
    EXPECT_EQ(Hint.HintStr, "Undefined variable \"Nope\"");
    EXPECT_EQ(Hint.HintColor, 0x8080FF);
    // Other controls keep their own hints.
    Form.btnMoveUp.SetHint("Move up");
    EXPECT_EQ(Application().ShowHintFor(Form.btnMoveUp).HintStr, "Move up");
  }, poSelectDir, false, &Action);
  // Without an action the hint is the raw text.
  Edit("", ';', [](TKMPathEdit& Form) {
    Form.txtEditPath.UserType("%Lib%");
    EXPECT_EQ(Application().ShowHintFor(Form.txtEditPath).HintStr, "%Lib%");
  });
}

}  // namespace
