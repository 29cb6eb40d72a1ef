// The file-selection editor over a real folder, driven through
// EditFileSelections as a user would.

#include <gtest/gtest.h>

#include <functional>

#include "FileSelectionsForm.h"
#include "FormsDialogTestUtils.h"
#include "FormsTestUtils.h"
#include "Registry.h"
#include "RtlPaths.h"

namespace {

using TUser = std::function<void(TFrmFileSelections&)>;

// Runs the editor on real files in a temporary folder. Each test passes its steps to Run, which
// plays them while the form is modal, and then looks at List to see what the caller got back.
class FileSelectionsFormTest : public testing::Test {
protected:
  void SetUp() override {
    // 2048 bytes make exactly 2 KB, while the other files have a single byte and show how small
    // sizes are rounded.
    Dir.WriteFile("Data/a.txt", std::string(2048, 'a'));
    Dir.WriteFile("Data/.h", "h");
    Dir.WriteFile("Data/Sub/b.txt", "b");
    Dir.WriteFile("c.txt", "c");
    Dir.WriteFile("d.txt", "d");
    Dir.WriteFile("x.zip", "z");
    // Keeps the editor's stored settings in the test folder, so that tests neither touch the
    // user's own nor see each other's.
    TRegistry::SetDefaultFile(Dir / "user.reg");
  }
  // TearDown runs before Dir is destroyed, so the registry stops using the file before its folder
  // goes away.
  void TearDown() override { TRegistry::SetDefaultFile(""); }

  // Runs the editor on List with the user's steps; the answer.
  bool Run(const TUser& User) {
    // The scope ends when Run returns, so each run has exactly one handler for the form, and User
    // may safely be captured by reference.
    auto Scope = SetModalHandler<TFrmFileSelections>([&](TFrmFileSelections& Form) {
      // Lets the form bring its buttons up to date before the user's first step.
      Idle();
      User(Form);
    });
    // List is the owning pointer itself, and the editor may put another object in it. A raw
    // pointer or reference taken before a successful run must not be used to reach the list
    // afterwards.
    return EditFileSelections(List);
  }

  // Opens the test folder in the tree and selects the shell list's items of
  // these names (a user's Ctrl+clicks).
  void Pick(TFrmFileSelections& Form, const std::vector<std::string>& Names) {
    // The folder has to be opened before its items can be clicked. Ctrl stays down for all the
    // clicks, so each one adds to the selection instead of replacing it.
    Form.PTShellTree1.UserSelectPath(Dir.Path());
    TKeysHeld Ctrl({VK_CONTROL});
    for (const auto& Name : Names) Form.PTShellList1.UserClick(Name);
  }

  // Opens a folder of the test folder in the tree, then picks these of its items.
  void PickIn(TFrmFileSelections& Form, const std::string& Folder, const std::vector<std::string>& Names) {
    Form.PTShellTree1.UserSelectPath(Dir / Folder);
    TKeysHeld Ctrl({VK_CONTROL});
    for (const auto& Name : Names) Form.PTShellList1.UserClick(Name);
  }

  static bool Add(TFrmFileSelections& Form) {
    // The button's enabled state follows the input only after Idle. The returned value says
    // whether the click reached the button, not whether anything was added.
    Idle();
    return Form.btnAddFiles.UserClick();
  }

  // Each row as "recurse|selection|destination|size".
  static std::vector<std::string> Rows(const TFrmFileSelections& Form) {
    std::vector<std::string> Result;
    for (int I = 0; I < Form.lvSelections.Items().Count(); ++I) {
      // The row's own caption belongs to the "Type" column, so the subitems start with "Recurse".
      // The fourth one, the size, has no column of its own.
      const TStrings& Sub = Form.lvSelections.Items()[I].SubItems();
      Result.push_back(Sub[0] + "|" + Sub[1] + "|" + Sub[2] + "|" + Sub[3]);
    }
    return Result;
  }

  std::vector<std::string> Lines() {
    // Reads the caller's list, not the form's rows, so it shows what was really handed back once
    // the editor has closed.
    TStringList Out;
    List->SaveSelections(Out);
    return std::vector<std::string>(Out.begin(), Out.end());
  }

  // The destination that mirrors a folder of the test folder.
  std::string Mirror(const std::string& Name = {}) const { return ToWindowsPath(Name.empty() ? Dir.Path() : Dir / Name); }

  TTempDir Dir;
  std::unique_ptr<TFileSelectionList> List = std::make_unique<TFileSelectionList>();
};

TEST_F(FileSelectionsFormTest, StartsWithItsCaptionsAndOnlyLoadEnabled) {
  Run([](TFrmFileSelections& Form) {
    EXPECT_EQ(Form.Caption(), "File Selection");
    EXPECT_TRUE(Form.RzCheckBoxShowHidden.Checked());
    EXPECT_EQ(Form.lvSelections.Columns(), (std::vector<std::string>{"Type", "Recurse", "File/Folder", "Destination"}));
    EXPECT_EQ(Form.btnAddFiles.Hint(), "Add Selected File(s)");
    EXPECT_EQ(Form.btnVIewIcons.Hint(), "Icon View");
    EXPECT_EQ(Form.btnLoadSelections.Caption(), "");
    EXPECT_TRUE(Form.btnViewList.Down());
    EXPECT_EQ(Form.PTShellList1.ViewStyle(), vsList);
    // An empty list with nothing picked leaves nothing to add, remove, update or save; loading
    // needs no such input.
    for (TControl* Button : std::initializer_list<TControl*>{&Form.btnAddFiles, &Form.btnRemoveFiles,
                                                             &Form.btnUpdateFile, &Form.btnSaveSelections})
      EXPECT_FALSE(Button->CanUserReach()) << Button->Name();
    EXPECT_TRUE(Form.btnLoadSelections.CanUserReach());
    // The view buttons exclude each other: choosing the report also unchecks the list action and
    // releases its button.
    Form.btnViewReport.UserClick();
    EXPECT_EQ(Form.PTShellList1.ViewStyle(), vsReport);
    EXPECT_TRUE(Form.actViewReport.Checked() && !Form.actViewList.Checked());
    EXPECT_FALSE(Form.btnViewList.Down());
  });
}

TEST_F(FileSelectionsFormTest, AddsAFolderFromTheEditBoxes) {
  ASSERT_TRUE(Run([&](TFrmFileSelections& Form) {
    // With a folder open and no shell item picked, the edit boxes describe the folder itself, and
    // adding takes the entry from them.
    Form.PTShellTree1.UserSelectPath(Dir / "Data");
    EXPECT_EQ(Form.edtCurrDir.Text(), Dir / "Data");
    EXPECT_EQ(Form.edtFileSpec.Text(), "*.*");
    EXPECT_EQ(Form.edtDestination.Text(), "\\");
    Form.edtFileSpec.UserType(".*\\.txt");
    // Marks the file spec as a regular expression. The rows do not show this, but it is the last
    // field of each saved line.
    Form.chkRegExpr.UserClick();
    Form.edtDestination.UserType("");
    ASSERT_TRUE(Add(Form));  // the empty destination becomes "\"
    Form.edtDestination.UserType("\\d");
    // Destination and recursion now differ from the first entry, so the same folder can be listed
    // a second time.
    Form.chkRecurse.UserClick();
    ASSERT_TRUE(Add(Form));
    EXPECT_EQ(Rows(Form), (std::vector<std::string>{"No|" + Dir / "Data" + " <.*\\.txt>|\\|",
                                                    "Yes|" + Dir / "Data" + " <.*\\.txt>|\\d|"}));
    // The row just added becomes the current one.
    EXPECT_EQ(Form.lvSelections.ItemIndex(), 1);
    EXPECT_EQ(Form.lvSelections.Items()[1].ImageIndex(), 0);
    Form.Button1.UserClick();
  }));
  // A saved line has seven quoted fields: type, size, path, file spec, recurse, destination and
  // regular expression.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         R"("FOLDER","",")" + Dir / "Data" + R"(",".*\.txt","NO","\","YES")",
                         R"("FOLDER","",")" + Dir / "Data" + R"(",".*\.txt","YES","\d","YES")"}));
}

TEST_F(FileSelectionsFormTest, RefusesABadDestinationWhenAddingOrUpdating) {
  // The first destination lacks the leading backslash. The other two have it and fail on a
  // forbidden character instead, ":" and "/".
  struct TCase {
    std::string Destination, Error;
  } Cases[] = {
      {"Data", "The destination must start with a \"\\\""},
      {"\\a:b", "The destination directory can't contain the following characters:  / : * ? \" < > |"},
      {"\\a/b", "The destination directory can't contain the following characters:  / : * ? \" < > |"},
  };
  // Gives the update half of each case a row to work on. Its size field is empty, so the size at
  // the end of the row is empty too.
  List->AddSelection(R"("FILE","",")" + Dir / "c.txt" + R"(","","NO","\","NO")");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Destination);
    // A new catcher for each case keeps the expected messages down to two, one from adding and one
    // from updating.
    TMessageCatcher Messages;
    Run([&](TFrmFileSelections& Form) {
      Form.PTShellTree1.UserSelectPath(Dir.Path());
      Form.edtDestination.UserType(C.Destination);
      // The click itself succeeds; the destination is checked only afterwards and the refusal
      // comes as a message.
      ASSERT_TRUE(Add(Form));
      Form.lvSelections.UserClick(0);
      // Selecting the row fills the edit boxes from it, so the bad destination has to be typed
      // again.
      Form.edtDestination.UserType(C.Destination);
      Idle();
      ASSERT_TRUE(Form.btnUpdateFile.UserClick());
      EXPECT_EQ(Rows(Form), std::vector<std::string>{"|" + Dir / "c.txt" + "|\\|"});
      Form.Button1.UserClick();
    });
    const std::string Shown = "Unable to add/modify selection: \r\n\r\n" + C.Error;
    EXPECT_EQ(Messages.Texts, (std::vector<std::string>{Shown, Shown}));
    EXPECT_EQ(Messages.Types[0], mtError);
    EXPECT_EQ(List->GetSelectionCount(), 1);
  }
}

TEST_F(FileSelectionsFormTest, AddsShellItemsAsFoldersAndFiles) {
  ASSERT_TRUE(Run([&](TFrmFileSelections& Form) {
    Pick(Form, {"Data", "c.txt", "x.zip"});
    // Only the shell list is accepted as the source of a drop; one from another control adds no
    // row.
    EXPECT_FALSE(Form.lvSelections.UserDragDrop(Form.Button2));
    EXPECT_EQ(Rows(Form).size(), 0u);
    ASSERT_TRUE(Form.lvSelections.UserDragDrop(Form.PTShellList1));  // a drop adds as the button does
    // The folder is added with recursion, "*.*" and a destination that mirrors its path, while
    // files go to "\". The archive counts as a file here, although the shell list shows it as a
    // folder.
    EXPECT_EQ(Rows(Form), (std::vector<std::string>{"Yes|" + Dir / "Data" + " <*.*>|" + Mirror("Data") + "|",
                                                    "|" + Dir / "c.txt" + "|\\|1 KB",
                                                    "|" + Dir / "x.zip" + "|\\|1 KB"}));
    // Files carry image 1, whereas a folder row carries image 0.
    EXPECT_EQ(Form.lvSelections.Items()[2].ImageIndex(), 1);
    Form.Button1.UserClick();
  }));
  EXPECT_EQ(List->GetSelectionCount(), 3);
  EXPECT_TRUE(List->GetSelectionAtIndex(0).IsFolder() && List->GetSelectionAtIndex(0).Recurse());
  EXPECT_FALSE(List->GetSelectionAtIndex(2).IsFolder());
}

TEST_F(FileSelectionsFormTest, CtrlAddsTheFolderFilesOneByOne) {
  struct TCase {
    // Ctrl alone also goes into subfolders, so "Sub/b.txt" is included; Ctrl with Shift takes only
    // the files directly in the folder. These sizes are rounded down: 2048 bytes give "2KB" and
    // one byte gives "0KB".
    std::vector<int> Keys;
    std::vector<std::string> Rows;
  } Cases[] = {
      {{VK_CONTROL},
       {"|" + Dir / "Data/.h" + "|" + Mirror("Data/") + "|0KB", "|" + Dir / "Data/a.txt" + "|" + Mirror("Data/") + "|2KB",
        "|" + Dir / "Data/Sub/b.txt" + "|" + Mirror("Data/Sub/") + "|0KB"}},
      {{VK_CONTROL, VK_SHIFT},
       {"|" + Dir / "Data/.h" + "|" + Mirror("Data/") + "|0KB", "|" + Dir / "Data/a.txt" + "|" + Mirror("Data/") + "|2KB"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Keys.size());
    Run([&](TFrmFileSelections& Form) {
      Pick(Form, {"Data"});
      Idle();
      // The keys must be down at the moment of the click, as they decide how the folder is added.
      // Those held by Pick were released when it returned.
      TKeysHeld Keys(C.Keys);
      ASSERT_TRUE(Form.btnAddFiles.UserClick());
      EXPECT_EQ(Rows(Form), C.Rows);
    });
  }
}

TEST_F(FileSelectionsFormTest, AddingAFileTheListHoldsAppendsNothing) {
  ASSERT_TRUE(Run([&](TFrmFileSelections& Form) {
    Pick(Form, {"c.txt"});
    ASSERT_TRUE(Add(Form));
    // A multiple selection whose current item is another file.
    {
      TKeysHeld Ctrl({VK_CONTROL});
      // Ctrl keeps c.txt selected, so the next add offers both files. c.txt is already listed and
      // is skipped without a message, which leaves two rows.
      Form.PTShellList1.UserClick("d.txt");
    }
    // The edit box follows the current item, the one clicked last, and not the first selected one.
    EXPECT_EQ(Form.edtCurrDir.Text(), Dir / "d.txt");
    ASSERT_TRUE(Add(Form));
    EXPECT_EQ(Rows(Form).size(), 2u);
    Form.Button1.UserClick();
  }));
  EXPECT_EQ(Lines(), (std::vector<std::string>{R"("FILE","1 KB",")" + Dir / "c.txt" + R"(","","NO","\","NO")",
                                               R"("FILE","1 KB",")" + Dir / "d.txt" + R"(","","NO","\","NO")"}));
}

TEST_F(FileSelectionsFormTest, UpdateChangesTheRowAndRefusesToMakeTwoEqual) {
  // Two files with the same destination, so that changing one path is enough to make them equal,
  // and a folder whose file spec and recursion can be edited.
  List->AddSelection(R"("FILE","1 KB",")" + Dir / "c.txt" + R"(","","NO","\","NO")");
  List->AddSelection(R"("FILE","1 KB",")" + Dir / "d.txt" + R"(","","NO","\","NO")");
  List->AddSelection(R"("FOLDER","",")" + Dir / "Data" + R"(","*.txt","YES","\data","NO")");
  TMessageCatcher Messages;
  ASSERT_TRUE(Run([&](TFrmFileSelections& Form) {
    EXPECT_EQ(Form.lvSelections.ItemIndex(), 0);  // the first row on showing
    // A file row has no file spec to edit, so the box is disabled until the folder row is chosen.
    EXPECT_FALSE(Form.edtFileSpec.Enabled());
    Form.lvSelections.UserClick(2);
    EXPECT_EQ(Form.edtCurrDir.Text(), Dir / "Data");
    EXPECT_EQ(Form.edtFileSpec.Text(), "*.txt");
    EXPECT_TRUE(Form.edtFileSpec.Enabled() && Form.chkRecurse.Checked());
    Idle();
    EXPECT_FALSE(Form.btnUpdateFile.CanUserReach());  // nothing changed yet
    // Unchecking recursion makes the boxes differ from the row, which is what enables the update
    // button.
    Form.chkRecurse.UserClick();
    Idle();
    EXPECT_TRUE(Form.btnUpdateFile.UserClick());
    EXPECT_EQ(Rows(Form)[2], "No|" + Dir / "Data" + " <*.txt>|\\data|");
    // Turning d.txt into c.txt would list c.txt twice.
    Form.lvSelections.UserClick(1);
    // Rows 0 and 1 share the destination "\", so this path would make them equal. The update is
    // refused and row 1 stays as it was.
    Form.edtCurrDir.UserType(Dir / "c.txt");
    Idle();
    EXPECT_TRUE(Form.btnUpdateFile.UserClick());
    EXPECT_EQ(Rows(Form)[1], "|" + Dir / "d.txt" + "|\\|1 KB");
    Form.Button1.UserClick();
  }));
  EXPECT_EQ(Messages.Texts, std::vector<std::string>{"Unable to add/modify selection: \r\n\r\nThe list already holds " +
                                                     Dir / "c.txt" + " with the destination \\"});
  // The refused change must not reach the saved list either, while the accepted one below turns
  // "YES" into "NO".
  EXPECT_EQ(Lines()[1], R"("FILE","1 KB",")" + Dir / "d.txt" + R"(","","NO","\","NO")");
  EXPECT_EQ(Lines()[2], R"("FOLDER","",")" + Dir / "Data" + R"(","*.txt","NO","\data","NO")");
}

TEST_F(FileSelectionsFormTest, RemovesTheSelectedRowsAndSelectsTheFirst) {
  for (const char* Name : {"c.txt", "d.txt", "x.zip"})
    List->AddSelection(R"("FILE","",")" + Dir / Name + R"(","","NO","\","NO")");
  ASSERT_TRUE(Run([&](TFrmFileSelections& Form) {
    // The plain click drops the selection of row 0, which is made when the form opens; the
    // Ctrl+click then adds row 2. Only c.txt is left, and it becomes the current row.
    Form.lvSelections.UserClick(1);
    {
      TKeysHeld Ctrl({VK_CONTROL});
      Form.lvSelections.UserClick(2);
    }
    Idle();
    ASSERT_TRUE(Form.btnRemoveFiles.UserClick());
    EXPECT_EQ(Rows(Form), std::vector<std::string>{"|" + Dir / "c.txt" + "|\\|"});
    EXPECT_EQ(Form.lvSelections.ItemIndex(), 0);
    Form.Button1.UserClick();
  }));
  EXPECT_EQ(List->GetSelectionCount(), 1);
}

TEST_F(FileSelectionsFormTest, LoadsAndSavesTheWholeList) {
  const std::string Good = Dir.WriteFile("good.txt", "\"FILE\",\"\",\"/g\",\"\",\"NO\",\"\\\",\"NO\"\r\n");
  // Two fields instead of the seven a selection needs, so loading this file has to fail.
  const std::string Bad = Dir.WriteFile("bad.txt", "\"FILE\",\"x\"\r\n");
  std::string Chosen;
  // Chosen is captured by reference, so the same handler can answer the first load with the bad
  // file and the second with the good one.
  auto Open = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    EXPECT_EQ(D.Filter(), "Text (*.txt)|*.txt");
    D.SetFileName(Chosen);
    return true;
  });
  auto Save = SetModalHandler<TSaveDialog>([&](TSaveDialog& D) {
    EXPECT_TRUE(D.Options() & ofOverwritePrompt);
    // The name has no extension; the list is read back from "saved.txt" below, so the dialog has
    // to add it.
    D.SetFileName(Dir / "saved");
    return true;
  });
  TMessageCatcher Messages;
  List->AddSelection(R"("FILE","",")" + Dir / "c.txt" + R"(","","NO","\","NO")");
  ASSERT_TRUE(Run([&](TFrmFileSelections& Form) {
    Chosen = Bad;
    Form.btnLoadSelections.UserClick();
    // The failed load leaves the existing row in place.
    EXPECT_EQ(Rows(Form).size(), 1u);
    Chosen = Good;
    Form.btnLoadSelections.UserClick();
    // Loading replaces the list instead of adding to it: the c.txt row is gone.
    EXPECT_EQ(Rows(Form), std::vector<std::string>{"|/g|\\|"});
    Idle();
    ASSERT_TRUE(Form.btnSaveSelections.UserClick());
    Form.Button1.UserClick();
  }));
  EXPECT_EQ(Messages.Texts,
            (std::vector<std::string>{R"(Error loading selections: Invalid data, expecting 7 strings: ""FILE","x"")",
                                      "Selections Loaded.", "Selections Saved."}));
  EXPECT_EQ(Messages.Types, (std::vector<TMsgDlgType>{mtError, mtInformation, mtInformation}));
  // Reads the saved file back into a new list, which checks both its name and its contents.
  EXPECT_EQ(TFileSelectionList(Dir / "saved.txt").GetSelectionAtIndex(0).Path(), "/g");
  EXPECT_EQ(Lines(), std::vector<std::string>{R"("FILE","","/g","","NO","\","NO")"});
}

TEST_F(FileSelectionsFormTest, CancelKeepsTheCallersListAndOKTheLastFolder) {
  List->AddSelection(R"("FILE","",")" + Dir / "c.txt" + R"(","","NO","\","NO")");
  // Kept only to compare identities: Cancel leaves the caller's object in place, while OK puts
  // another one in List.
  TFileSelectionList* Before = List.get();
  EXPECT_FALSE(Run([&](TFrmFileSelections& Form) {
    Form.PTShellTree1.UserSelectPath(Dir / "Data");
    Form.lvSelections.UserClick(0);
    Idle();
    Form.btnRemoveFiles.UserClick();
    // Button2 cancels, so the removal made in the form is dropped along with the form's own list.
    Form.Button2.UserClick();
  }));
  EXPECT_EQ(List.get(), Before);
  EXPECT_EQ(List->GetSelectionCount(), 1);
  TRegistry Reg;
  // The key is still missing after Cancel, which shows that the folder is stored only on OK. This
  // relies on each test starting with its own registry file.
  EXPECT_FALSE(Reg.OpenKeyReadOnly("\\Software\\Orlix\\Kestrelmonde\\8.0\\Options\\CDBurner"));

  ASSERT_TRUE(Run([&](TFrmFileSelections& Form) {
    Form.PTShellTree1.UserSelectPath(Dir / "Data");
    Form.Button1.UserClick();
  }));
  EXPECT_NE(List.get(), Before);
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\Software\\Orlix\\Kestrelmonde\\8.0\\Options\\CDBurner"));
  EXPECT_EQ(Reg.ReadString("LastPath"), Dir / "Data");
  // A new form opens at the stored folder. No button is pressed, so the result of this run is of
  // no interest.
  Run([&](TFrmFileSelections& Form) { EXPECT_EQ(Form.PTShellTree1.SelectedPath(), Dir / "Data"); });
}

TEST_F(FileSelectionsFormTest, ShowHiddenSwitchesTheShellControls) {
  Run([&](TFrmFileSelections& Form) {
    Form.PTShellTree1.UserSelectPath(Dir / "Data");
    // The box starts checked, so the dot file is listed at first. One click then has to reach both
    // the tree and the list; IndexOf is negative for a name that is not there.
    EXPECT_GE(Form.PTShellList1.IndexOf(".h"), 0);
    Form.RzCheckBoxShowHidden.UserClick();
    EXPECT_FALSE(Form.PTShellTree1.ShowHidden());
    EXPECT_LT(Form.PTShellList1.IndexOf(".h"), 0);
  });
}

TEST_F(FileSelectionsFormTest, ACallerMayDriveTheFormItself) {
  // The disc page's order: create, Initialise, ShowModal, GetFileSelections,
  // read the hidden-files box, free.
  List->AddSelection(R"("FILE","",")" + Dir / "c.txt" + R"(","","NO","\","NO")");
  auto Form = CreateForm<TFrmFileSelections>(nullptr);
  // Without a list the form starts with an empty one, so GetFileSelections still returns an object
  // that can be used.
  Form->Initialise(nullptr);
  EXPECT_EQ(Form->GetFileSelections()->GetSelectionCount(), 0);
  // Initialise may be called again and copies the given list, so the form's count stays at 1
  // whatever the caller does to its own list afterwards.
  Form->Initialise(List.get());
  List->AddSelection("");  // the caller's list stays its own
  auto Scope = SetModalHandler<TFrmFileSelections>([](TFrmFileSelections& F) {
    F.RzCheckBoxShowHidden.UserClick();
    F.Button1.UserClick();
  });
  ASSERT_EQ(Form->ShowModal(), mrOk);
  // The edited list is fetched after ShowModal has returned, so the form must still exist then.
  auto Edited = Form->GetFileSelections();
  EXPECT_EQ(Edited->GetSelectionCount(), 1);
  // Each call returns a separate object, so a caller can keep or change its result without
  // affecting the form.
  EXPECT_NE(Edited.get(), Form->GetFileSelections().get());
  EXPECT_FALSE(Form->RzCheckBoxShowHidden.Checked());
}

}  // namespace
