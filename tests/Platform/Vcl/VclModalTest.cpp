// Modal forms, dialogs, message boxes and queries answered by test handlers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vcl.h"

namespace {

// A dialog that refuses OK while its edit is empty, as pages' dialogs do.
class TAskNameForm : public TForm {
public:
  // The controls are members built after the TForm base, so they can take the form as their first
  // argument.
  TEdit edtName{this, "edtName"};
  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};
  // Counts how often OnCreate ran, so that a test can tell a missing event from a repeated one.
  int Creates = 0;
  int Shows = 0;
  std::vector<std::string> Refusals;

  TAskNameForm() {
    btnOK.SetModalResult(mrOk);
    btnOK.SetDefault(true);
    btnCancel.SetModalResult(mrCancel);
    btnCancel.SetCancel(true);
    // The event is assigned inside the constructor, so OnCreate has to fire after construction for
    // Creates to reach 1.
    OnCreate = [this](TObject&) { ++Creates; };
    OnShow = [this](TObject&) { ++Shows; };
    btnOK.OnClick = [this](TObject&) {
      if (edtName.Text().empty()) {
        Refusals.push_back("empty");
        MessageDlg("Please enter a name.", mtError, {mbOK}, 0);
        // The button's mrOk is already in the form's modal result when OnClick runs. Setting it
        // back to mrNone is what refuses the click; without this line the form would close with an
        // empty name.
        SetModalResult(mrNone);
      }
    };
  }
};

TEST(ModalForms, WithoutAHandlerAnswerCancel) {
  auto Form = CreateForm<TAskNameForm>();
  // With no handler registered nothing blocks: ShowModal still fires OnShow once, hides the form
  // again and returns mrCancel.
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_EQ(Form->Creates, 1);
  EXPECT_EQ(Form->Shows, 1);
  EXPECT_FALSE(Form->Visible());
}

TEST(ModalForms, TheHandlerPressesButtonsAndAClickHandlerMayRefuse) {
  std::vector<std::string> Messages;
  // The refusal opens this message box while the form is still modal, so both handlers must be
  // registered at once. The scope objects have to stay alive until ShowModal returns.
  auto Boxes = SetModalHandler<TMessageDlgRequest>([&](TMessageDlgRequest& M) { Messages.push_back(M.Msg); });
  auto Answer = SetModalHandler<TAskNameForm>([](TAskNameForm& F) {
    EXPECT_TRUE(F.Modal());
    F.btnOK.UserClick();  // refused: the name is empty
    EXPECT_EQ(F.ModalResult(), mrNone);
    // The form is still open after the refusal, so the same handler run can fill the edit and
    // press OK again.
    F.edtName.UserType("Work");
    F.btnOK.UserClick();
  });
  TAskNameForm Form;
  EXPECT_EQ(Form.ShowModal(), mrOk);
  EXPECT_EQ(Form.ModalResult(), mrOk);
  EXPECT_EQ(Form.Refusals.size(), 1u);
  EXPECT_EQ(Messages, std::vector<std::string>{"Please enter a name."});
  EXPECT_EQ(Form.edtName.Text(), "Work");
}

TEST(ModalForms, AResultLeftAtNoneIsCancelAndReturnedIntsOverride) {
  TAskNameForm Form;
  {
    // The inner block ends this handler before the next one is registered. The refusal's message
    // box has no handler here; its answer does not matter, because the click handler ignores it.
    auto Answer = SetModalHandler<TAskNameForm>([](TAskNameForm& F) { F.btnOK.UserClick(); });
    EXPECT_EQ(Form.ShowModal(), mrCancel);  // OK was refused and nothing else was pressed
  }
  // A value returned by the handler becomes the form's result although no button was pressed.
  auto Answer = SetModalHandler<TAskNameForm>([](TAskNameForm&) { return mrIgnore; });
  EXPECT_EQ(Form.ShowModal(), mrIgnore);
}

TEST(ModalForms, EscapeAndEnterPressTheCancelAndDefaultButtons) {
  TAskNameForm Form;
  {
    // The key goes to the edit, not to a button; the form passes Escape on to the button marked
    // with SetCancel.
    auto Answer = SetModalHandler<TAskNameForm>([](TAskNameForm& F) { F.edtName.UserKeyPress('\x1b'); });
    EXPECT_EQ(Form.ShowModal(), mrCancel);
  }
  auto Answer = SetModalHandler<TAskNameForm>([](TAskNameForm& F) {
    // The text has to come first, because Enter runs btnOK's click handler, which refuses an empty
    // edit.
    F.edtName.UserType("x");
    F.edtName.UserKeyPress('\r');
  });
  EXPECT_EQ(Form.ShowModal(), mrOk);
}

TEST(ModalForms, KeyPreviewHandlerClosesWithCancel) {
  TForm Form;
  // Key preview lets the form's OnKeyPress see a key that was sent to one of its controls, here
  // the list box.
  Form.SetKeyPreview(true);
  TListBox List{&Form, "ListBox1"};
  Form.OnKeyPress = [&](TObject&, char& Key) {
    if (Key == '\x1b') Form.SetModalResult(mrCancel);
  };
  auto Answer = SetModalHandler<TForm>([&](TForm&) { List.UserKeyPress('\x1b'); });
  EXPECT_EQ(Form.ShowModal(), mrCancel);
}

TEST(ModalForms, AFormCannotBeShownModallyTwice) {
  TAskNameForm Form;
  // The second ShowModal is called from inside the handler, while the first one is still running.
  auto Answer = SetModalHandler<TAskNameForm>([](TAskNameForm& F) { EXPECT_THROW(F.ShowModal(), EVclError); });
  Form.ShowModal();
}

TEST(ModalHandlers, TheNewestHandlerForTheClassAnswersThenTheCatchAll) {
  TAskNameForm Form;
  std::vector<std::string> Seen;
  // Registered first and asked last: a handler for the subject's own class goes before the
  // catch-all, whatever the order of registration.
  auto Any = SetAnyModalHandler([&](TObject& Subject) {
    Seen.push_back("any:" + ClassNameOf(Subject));
    return mrAbort;
  });
  auto Outer = SetModalHandler<TAskNameForm>([&](TAskNameForm&) { Seen.push_back("outer"); return mrYes; });
  {
    // Handlers do not chain. Each ShowModal adds one entry to Seen, so while this one lives
    // neither "outer" nor "any" is recorded.
    auto Inner = SetModalHandler<TAskNameForm>([&](TAskNameForm&) { Seen.push_back("inner"); return mrNo; });
    EXPECT_EQ(Form.ShowModal(), mrNo);
  }
  EXPECT_EQ(Form.ShowModal(), mrYes);
  // Withdraws the handler before its scope object is destroyed, which leaves only the catch-all
  // for the third call.
  Outer.Release();
  EXPECT_EQ(Form.ShowModal(), mrAbort);
  EXPECT_EQ(Seen, (std::vector<std::string>{"inner", "outer", "any:TAskNameForm"}));
}

TEST(MessageBoxes, AnswerCancelWithoutAHandlerAndCheckTheAnswer) {
  EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, {mbOK, mbCancel}, 0), mrCancel);
  TMessageDlgRequest Seen;
  auto Answer = SetModalHandler<TMessageDlgRequest>([&](TMessageDlgRequest& M) {
    // The request is copied so that its fields can be checked after MessageDlg has returned.
    Seen = M;
    // The confirmation gets mrOk, which is among its buttons; the error box below gets mrYes,
    // which is not.
    return M.DlgType == mtConfirmation ? mrOk : mrYes;
  });
  EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, {mbOK, mbCancel}, 12), mrOk);
  EXPECT_EQ(Seen.HelpCtx, 12);
  EXPECT_TRUE(Seen.Buttons.Contains(mbCancel));
  // Yes is no button of an error box with OK only: a fault in the test.
  EXPECT_THROW(MessageDlg("Oops", mtError, {mbOK}, 0), EVclError);
}

TEST(MessageBoxes, ShowMessageFmtFormatsAndAVoidHandlerPressesTheDefault) {
  std::vector<std::string> Shown;
  auto Answer = SetModalHandler<TMessageDlgRequest>([&](TMessageDlgRequest& M) { Shown.push_back(M.Msg); });
  // ShowMessageFmt arrives as the same request type as MessageDlg, with its text already
  // formatted.
  ShowMessageFmt("\"%s\" is already in list", "Foo");
  EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, {mbYes, mbNo}, 0), mrYes);
  EXPECT_EQ(Shown, (std::vector<std::string>{"\"Foo\" is already in list", "Go on?"}));
}

TEST(InputQuery, OkChangesTheValueCancelKeepsIt) {
  // Value is passed in as the starting text and written back only when the query is accepted.
  std::string Value = "*.*";
  EXPECT_FALSE(InputQuery("Other Filespec", "Filespec:", Value));
  EXPECT_EQ(Value, "*.*");
  auto Answer = SetModalHandler<TInputQueryRequest>([](TInputQueryRequest& Q) {
    EXPECT_EQ(Q.Caption, "Other Filespec");
    EXPECT_EQ(Q.Value, "*.*");
    Q.Value = "*.cs";
    return true;
  });
  EXPECT_TRUE(InputQuery("Other Filespec", "Filespec:", Value));
  EXPECT_EQ(Value, "*.cs");
}

TEST(FileDialogs, CancelKeepsTheFileNameOkAddsTheDefaultExtension) {
  TSaveDialog Dialog;
  Dialog.SetDefaultExt(".iso");
  Dialog.SetFilter("ISO Image Files (*.iso)|*.ISO|All Files (*.*)|*.*");
  Dialog.SetFileName("/tmp/old.iso");
  {
    // The handler works on the dialog being executed. Returning false undoes its new file name, so
    // the caller sees "/tmp/old.iso" again.
    auto Answer = SetModalHandler<TSaveDialog>([](TSaveDialog& D) {
      D.SetFileName("/tmp/other.iso");
      return false;
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Dialog.FileName(), "/tmp/old.iso");
  }
  EXPECT_FALSE(Dialog.Execute());  // no handler for TSaveDialog (a TOpenDialog handler would not do)
  auto Answer = SetModalHandler<TSaveDialog>([](TSaveDialog& D) {
    EXPECT_EQ(D.FilterPairs().size(), 2u);
    EXPECT_EQ(D.FilterPairs()[0].second, "*.ISO");
    // The name has no extension, so accepting turns "/tmp/image" into "/tmp/image.iso". A handler
    // without a return value counts as OK.
    D.SetFileName("/tmp/image");
  });
  EXPECT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName(), "/tmp/image.iso");
}

TEST(FileDialogs, MultipleSelectionOnlyWhenAllowed) {
  TOpenDialog Dialog;
  auto Answer = SetModalHandler<TOpenDialog>([](TOpenDialog& D) {
    // The handler offers two files both times; the dialog's options decide how many survive.
    // Without ofAllowMultiSelect only one is left.
    D.Files().Add("/a/one.dll");
    D.Files().Add("/a/two.dll");
    return true;
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Files().Count(), 1);
  Dialog.SetOptions(Dialog.Options() | ofAllowMultiSelect);
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Files().Count(), 2);
  EXPECT_EQ(Dialog.FileName(), "/a/one.dll");
}

TEST(FolderDialogs, SelectDirectoryAnswersThroughTheFolderDialog) {
  std::string Dir = "/start";
  EXPECT_FALSE(SelectDirectory("Select Directory", "", Dir));
  // SelectDirectory fills the dialog from its arguments: Dir becomes the starting directory and
  // the first text the caption.
  auto Answer = SetModalHandler<TBrowseFolderDialog>([](TBrowseFolderDialog& D) {
    EXPECT_EQ(D.Directory(), "/start");
    EXPECT_EQ(D.Caption(), "Select Directory");
    D.SetDirectory("/chosen");
    return true;
  });
  EXPECT_TRUE(SelectDirectory("Select Directory", "", Dir));
  EXPECT_EQ(Dir, "/chosen");
}

TEST(PopupMenus, TheHandlerChoosesAnEnabledItem) {
  TFrame Frame;
  TButton btnAdd{&Frame, "btnAdd"};
  TPopupMenu Menu{&Frame, "PopupMenu1"};
  TMenuItem Files{&Menu, "menuFiles", "Files..."};
  TMenuItem Folder{&Menu, "menuFolder", "Folder..."};
  std::vector<std::string> Chosen;
  Files.OnClick = [&](TObject&) { Chosen.push_back("files"); };
  Folder.OnClick = [&](TObject&) { Chosen.push_back("folder"); };
  Folder.SetEnabled(false);
  Menu.Popup(1, 2);  // nobody chooses
  auto Answer = SetModalHandler<TPopupMenu>([](TPopupMenu& M) {
    EXPECT_EQ(M.PopupY(), 2);
    // Click on a disabled item returns false and does not run its OnClick, so "folder" never gets
    // into Chosen.
    EXPECT_FALSE(M.FindItem("Folder...")->Click());
    M.Items(0).Click();
  });
  Menu.SetPopupComponent(&btnAdd);
  Menu.Popup(1, 2);
  EXPECT_EQ(Chosen, std::vector<std::string>{"files"});
  // Folder was created with the menu as its owner, yet the search from the frame finds it, so it
  // also covers nested components. Comparing addresses shows that it is the same object.
  EXPECT_EQ(&FindComponentAs<TMenuItem>(Frame, "menuFolder"), &Folder);
}

}  // namespace
