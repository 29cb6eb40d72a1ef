// The check list, the file-or-folder picker, the file-list editor and the
// variable-editor trigger, driven as a user would.

#include <gtest/gtest.h>

#include "FormsDialogTestUtils.h"
#include "FormsTestUtils.h"
#include "KMCheckListForm.h"
#include "KMFileListEdit.h"
#include "KMSelectDirOrFile.h"
#include "KMVariableEditor.h"

namespace {

// ------------------------------------------------------------- check list

struct TCheckRun {
  bool Result;
  std::vector<std::string> Changed;
};

TCheckRun CheckList(std::vector<std::string> Changed, const std::function<void(TKMCheckListDialog&)>& User) {
  TStringList Defaults{"A=Alpha|1", "B=Beta|0"};
  TStringList Changes;
  Changes.AddStrings(Changed);
  auto Scope = SetModalHandler<TKMCheckListDialog>(User);
  TCheckRun Run;
  Run.Result = DisplayCheckListForm(nullptr, "Options", 7, Defaults, Changes);
  Run.Changed.assign(Changes.begin(), Changes.end());
  return Run;
}

std::vector<bool> States(const TKMCheckListDialog& Form) {
  std::vector<bool> Result;
  for (int I = 0; I < Form.chkList.Count(); ++I) Result.push_back(Form.chkList.Checked(I));
  return Result;
}

TEST(CheckListTest, ShowsTheDefaultsAndReturnsOnlyTheDifferences) {
  TCheckRun Run = CheckList({}, [](TKMCheckListDialog& Form) {
    EXPECT_EQ(Form.Caption(), "Options");
    EXPECT_EQ(Form.btnHelp.HelpContext(), 7);
    EXPECT_EQ(ItemsOf(Form.chkList), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(States(Form), (std::vector<bool>{true, false}));
    Form.btnOK.UserClick();
  });
  EXPECT_TRUE(Run.Result);
  EXPECT_TRUE(Run.Changed.empty());

  Run = CheckList({}, [](TKMCheckListDialog& Form) {
    Form.chkList.UserToggle(0);
    const TStrings& List = Form.List();
    EXPECT_EQ(std::vector<std::string>(List.begin(), List.end()), (std::vector<std::string>{"A=Alpha|0", "B=Beta|0"}));
    Form.btnOK.UserClick();
  });
  EXPECT_EQ(Run.Changed, std::vector<std::string>{"A=0"});
}

TEST(CheckListTest, AppliesTheChangesPassedIn) {
  struct TCase {
    std::vector<std::string> Changed;
    std::vector<bool> States;
  } Cases[] = {
      {{"B=true"}, {true, true}},
      {{"B=maybe"}, {true, true}},
      {{"B=1", "B=maybe"}, {true, false}},
      {{"A=0", "C=1"}, {false, false}},
      {{"a=FALSE"}, {false, false}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Changed[0]);
    CheckList(C.Changed, [&](TKMCheckListDialog& Form) { EXPECT_EQ(States(Form), C.States); });
  }
}

TEST(CheckListTest, DefaultsRestoreAndCancelKeepsTheChanges) {
  TCheckRun Run = CheckList({"B=1"}, [](TKMCheckListDialog& Form) {
    Form.chkList.UserToggle(0);
    Form.btnDefaults.UserClick();
    EXPECT_EQ(States(Form), (std::vector<bool>{true, false}));
    Form.btnOK.UserClick();
  });
  EXPECT_TRUE(Run.Changed.empty());
  Run = CheckList({"B=1", "C=0"}, [](TKMCheckListDialog& Form) {
    Form.chkList.UserToggle(1);
    Form.btnCancel.UserClick();
  });
  EXPECT_FALSE(Run.Result);
  EXPECT_EQ(Run.Changed, (std::vector<std::string>{"B=1", "C=0"}));
}

// ----------------------------------------------------------------- picker

TEST(SelectFileOrDirectoryTest, PicksFromTheTreeOrTheListAndWritesBackOnlyOnOK) {
  TTempDir Dir;
  Dir.WriteFile("Sub/a.cs");
  Dir.WriteFile("Sub/b.txt");
  Dir.WriteFile("Sub/.c.cs");
  const std::string Start = Dir / "Sub/a.cs";
  std::vector<std::string> Listed;
  auto Scope = SetModalHandler<TKMSelectFileOrDirectory>([&](TKMSelectFileOrDirectory& Form) {
    EXPECT_EQ(Form.Caption(), "Pick one");
    EXPECT_EQ(Form.Selection(), Start);
    EXPECT_EQ(Form.PTShellTree1.SelectedPath(), Dir / "Sub");
    Listed.clear();
    for (int I = 0; I < Form.PTShellList1.Count(); ++I) Listed.push_back(Form.PTShellList1.Items(I).DisplayName);
    Form.PTShellTree1.UserSelectPath(Dir.Path());
    EXPECT_EQ(Form.Selection(), Dir.Path());
    Form.PTShellTree1.UserSelectPath(Dir / "Sub");
    Form.PTShellList1.UserClick("a.cs");
    EXPECT_EQ(Form.Selection(), "a.cs");
  });
  std::string Selection = Start;
  EXPECT_FALSE(SelectFileOrDirectory("Pick one", Selection, "*.cs"));
  EXPECT_EQ(Selection, Start);  // Cancel leaves the caller's value
  EXPECT_EQ(Listed, (std::vector<std::string>{".c.cs", "a.cs"}));

  auto OK = SetModalHandler<TKMSelectFileOrDirectory>([&](TKMSelectFileOrDirectory& Form) {
    Form.PTShellTree1.UserSelectPath(Dir / "Sub");
    Form.btnOK.UserClick();
  });
  EXPECT_TRUE(SelectFileOrDirectory("Pick one", Selection, "*.cs"));
  EXPECT_EQ(Selection, Dir / "Sub");
}

TEST(SelectFileOrDirectoryTest, AMissingFolderLeavesTheTreeWhereItStarts) {
  auto Scope = SetModalHandler<TKMSelectFileOrDirectory>([](TKMSelectFileOrDirectory& Form) {
    EXPECT_EQ(Form.PTShellTree1.SelectedPath(), "");
    EXPECT_EQ(Form.Selection(), "/no/such/folder/x");
    Form.btnOK.UserClick();
  });
  std::string Selection = "/no/such/folder/x";
  EXPECT_TRUE(SelectFileOrDirectory("Pick", Selection, ""));
  EXPECT_EQ(Selection, "/no/such/folder/x");
}

// ------------------------------------------------------- file-list editor

TEST(FileListEditorTest, BrowseQuotesNamesAndAcceptAppendsThem) {
  TFileListEditor Form;
  EXPECT_EQ(Form.Title(), "File List");
  EXPECT_EQ(Form.txtAddFiles.AltBtnHint(), "Add File To List");
  std::vector<std::string> Chosen;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    EXPECT_EQ(D.Title(), "Select Files");
    EXPECT_EQ(D.Filter(), "All Files (*.*)|*.*");
    for (const auto& F : Chosen) D.Files().Add(F);
  });
  struct TCase {
    std::vector<std::string> Chosen;
    std::string Text;
  } Cases[] = {
      {{"/a/one file.cs"}, "/a/one file.cs"},
      {{"/a/x.cs", "/a/y z.cs", "/a/p,q.cs", "/a/say \"hi\".cs"},
       R"(/a/x.cs,"/a/y z.cs","/a/p,q.cs","/a/say ""hi"".cs")"},
  };
  for (const auto& C : Cases) {
    Chosen = C.Chosen;
    ASSERT_TRUE(Form.txtAddFiles.UserClickButton());
    EXPECT_EQ(Form.txtAddFiles.Text(), C.Text);
    // Accepting gives back the chosen names, in order.
    Form.txtFiles.Lines().Clear();
    ASSERT_TRUE(Form.txtAddFiles.UserClickAltBtn());
    EXPECT_EQ(std::vector<std::string>(Form.txtFiles.Lines().begin(), Form.txtFiles.Lines().end()), C.Chosen);
  }
}

TEST(FileListEditorTest, AcceptSplitsTypedText) {
  struct TCase {
    std::string Typed;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"C:\\plain.txt", {"C:\\plain.txt"}},
      {"\"C:\\My Files\\a,b.txt\",C:\\c.txt", {"C:\\My Files\\a,b.txt", "C:\\c.txt"}},
      {"a b,c", {"a", "b", "c"}},
  };
  for (const auto& C : Cases) {
    TFileListEditor Form;
    Form.txtFiles.Lines().Add("first");
    Form.txtAddFiles.UserType(C.Typed);
    Form.txtAddFiles.UserClickAltBtn();
    std::vector<std::string> Expected{"first"};
    Expected.insert(Expected.end(), C.Lines.begin(), C.Lines.end());
    EXPECT_EQ(std::vector<std::string>(Form.txtFiles.Lines().begin(), Form.txtFiles.Lines().end()), Expected);
    EXPECT_EQ(Form.txtAddFiles.Text(), C.Typed);  // not cleared
  }
}

TEST(FileListEditorTest, HintsExpandOnceTheCallerConnectsThem) {
  TVariablesAction Action;
  Action.SetVariable("Src", "/src");
  TFileListEditor Form(nullptr, &Action);
  Form.SetTitle("Sources");
  EXPECT_EQ(Form.Caption(), "Sources");
  Form.txtAddFiles.UserType("%Src%/a.cs");
  EXPECT_EQ(Application().ShowHintFor(Form.txtAddFiles).HintStr, "");  // not connected: its own (empty) hint
  TApplicationEvents Events;
  Events.OnShowHint = [&](std::string& S, bool& CanShow, THintInfo& Info) {
    Form.ApplicationEventsShowHint(S, CanShow, Info);
  };
  EXPECT_EQ(Application().ShowHintFor(Form.txtAddFiles).HintStr, "/src/a.cs");
  Form.txtAddFiles.UserType("%Gone%");
  THintInfo Hint = Application().ShowHintFor(Form.txtAddFiles);
  EXPECT_EQ(Hint.HintStr, "Undefined variable \"Gone\"");
  EXPECT_EQ(Hint.HintColor, 0x8080FF);
  // Without an expander the hint is the text itself.
  TFileListEditor Plain;
  Plain.txtAddFiles.UserType("%Src%");
  Events.OnShowHint = [&](std::string& S, bool& CanShow, THintInfo& Info) {
    Plain.ApplicationEventsShowHint(S, CanShow, Info);
  };
  EXPECT_EQ(Application().ShowHintFor(Plain.txtAddFiles).HintStr, "%Src%");
}

// -------------------------------------------------------- variable editor

TEST(VariableEditorTest, ReleasesF4Only) {
  InjectedKeyboardEvents().clear();
  ShowVariableEditor();
  ASSERT_EQ(InjectedKeyboardEvents().size(), 1u);
  const TKeyboardEvent Event = InjectedKeyboardEvents()[0];
  EXPECT_EQ(Event.VirtualKey, 115);
  EXPECT_TRUE(Event.KeyUp);
  EXPECT_EQ(Event.ScanCode, MapVirtualKey(VK_F4));
  EXPECT_NE(Event.ScanCode, 0);
}

}  // namespace
