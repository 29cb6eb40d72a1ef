// The host side of the page protocol, driven with two sample pages built
// from the control layer, as a package's pages are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KMAction.h"
#include "KMOptions.h"
#include "KMPageHost.h"
#include "KMServices.h"
#include "KMUIFunctions.h"
#include "RtlStrings.h"

namespace {

class TSampleCopyAction : public TKMAction {
  KM_DECLARE_ACTION(TSampleCopyAction, "action.test.samplecopy")
  std::string GetActionName() const override { return "Sample Copy"; }

  std::string FSource;
  bool FOverwrite = false;
  int FMode = 0;  // copy, move, link
  std::string FOverrideVariable;
  std::vector<std::string> FProperties;
};

// What the properties page listens to (a package's own page interface).
class ISampleModePage {
public:
  virtual ~ISampleModePage() = default;
  virtual void ModeChanged(int Mode) = 0;
};

class TSampleFilesFrame : public TFrame,
                          public IPropertyPage,
                          public IPropertyPageValidation,
                          public IPropertyPageGetHint {
public:
  TButtonEdit txtSource{this, "txtSource"};
  TCheckBox chkOverwrite{this, "chkOverwrite"};
  TPanel pnlMode{this, "pnlMode"};
  TRadioButton rbCopy{&pnlMode, "rbCopy"};
  TRadioButton rbMove{&pnlMode, "rbMove"};
  TRadioButton rbLink{&pnlMode, "rbLink"};
  TVariableCombo cmbVariables{this, "cmbVariables"};
  IKMAction* FAction = nullptr;

  TSampleFilesFrame() {
    rbCopy.SetChecked(true);
    txtSource.SetHint("Files below $(Dir)");
    cmbVariables.SetAddEmptyEntry(true);
    txtSource.OnButtonClick = [this](TObject&) {
      std::string File = txtSource.Text();
      if (TUIFunctions::ActionBrowseForFile(FAction, File, "Text Files (*.txt)|*.txt|All Files|*.*", "Select File"))
        txtSource.SetText(File);
    };
    for (TRadioButton* Radio : {&rbCopy, &rbMove, &rbLink})
      Radio->OnClick = [this](TObject&) { AnnounceMode(); };
  }

  int Mode() const { return rbMove.Checked() ? 1 : rbLink.Checked() ? 2 : 0; }

  void AnnounceMode() {
    auto* Owner = dynamic_cast<IPropertyPageOwner*>(this->Owner());
    if (!Owner) return;
    for (int I = 0; I < Owner->GetPageCount(); ++I)
      if (auto* Listener = dynamic_cast<ISampleModePage*>(Owner->GetPage(I))) Listener->ModeChanged(Mode());
  }

  void ReadActionData(IKMAction& Action) override {
    FAction = &Action;
    auto& A = dynamic_cast<TSampleCopyAction&>(Action.AsAction());
    txtSource.SetText(A.FSource);
    chkOverwrite.SetChecked(A.FOverwrite);
    (A.FMode == 1 ? rbMove : A.FMode == 2 ? rbLink : rbCopy).SetChecked(true);
    int Index = cmbVariables.Items().IndexOf(A.FOverrideVariable);
    cmbVariables.SetItemIndex(Index >= 0 && cmbVariables.Items()[Index] == A.FOverrideVariable ? Index : 0);
  }
  void WriteActionData(IKMAction& Action) override {
    auto& A = dynamic_cast<TSampleCopyAction&>(Action.AsAction());
    A.FSource = txtSource.Text();
    A.FOverwrite = chkOverwrite.Checked();
    A.FMode = Mode();
    A.FOverrideVariable = cmbVariables.Text();
  }
  std::string PageName() const override { return "Files"; }
  bool Validate() override {
    if (!txtSource.Text().empty()) return true;
    MessageDlg("Source is required.", mtError, {mbOK}, 0);
    return false;
  }
  void OnShowHint(std::string& HintStr) override { HintStr = StringReplace(HintStr, "$(Dir)", "/opt/tool", {}); }
};

class TSamplePropertiesFrame : public TFrame,
                               public IPropertyPage,
                               public IPropertyPageActivate,
                               public ISampleModePage {
public:
  TLabel lblMode{this, "lblMode"};
  TFixedValueListEditor veProperties{this, "veProperties"};
  TActionList ActionList1{this, "ActionList1"};
  TAction actAddVariable{&ActionList1, "actAddVariable"};
  TAction actDeleteVariable{&ActionList1, "actDeleteVariable"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnDelete{this, "btnDelete"};
  std::vector<std::string> Activations;

  TSamplePropertiesFrame() {
    veProperties.SetTitleCaptions("Property", "Value");
    veProperties.SetKeyOptions(keyEdit | keyUnique);
    BindValueListEditing(veProperties, ActionList1, actAddVariable, actDeleteVariable);
    btnAdd.SetAction(&actAddVariable);
    btnDelete.SetAction(&actDeleteVariable);
  }

  void ModeChanged(int Mode) override { lblMode.SetCaption(Mode == 1 ? "Moving" : "Not moving"); }
  void OnPageActivate() override { Activations.push_back("activate"); }
  void OnPageDeActivate() override { Activations.push_back("deactivate"); }

  void ReadActionData(IKMAction& Action) override {
    auto& A = dynamic_cast<TSampleCopyAction&>(Action.AsAction());
    TStringList Lines;
    Lines.AddStrings(A.FProperties);
    veProperties.SetStrings(Lines);
  }
  void WriteActionData(IKMAction& Action) override {
    auto& A = dynamic_cast<TSampleCopyAction&>(Action.AsAction());
    A.FProperties.clear();
    for (int I = 0; I < veProperties.Strings().Count(); ++I)
      if (!veProperties.Strings().Names(I).empty()) A.FProperties.push_back(veProperties.Strings()[I]);
  }
  std::string PageName() const override { return "Properties"; }
};

class PageHost : public testing::Test {
protected:
  void SetUp() override {
    Context.Variables.Set("BUILD", "/b");
    Context.Variables.Set("OUT", "/o");
    Action.SetContext(&Context);
    Action.FSource = "%BUILD%/in.txt";
    Action.FMode = 2;
    Action.FOverrideVariable = "OUT";
    Action.FProperties = {"Configuration=Debug"};
    ActionService().RegisterPropertyPages(ActionClassOf<TSampleCopyAction>(),
                                          {PageClassOf<TSampleFilesFrame>(), PageClassOf<TSamplePropertiesFrame>()});
    Boxes = SetModalHandler<TMessageDlgRequest>([this](TMessageDlgRequest& M) { Messages.push_back(M.Msg); });
  }
  void TearDown() override { ActionService().RegisterPropertyPages(ActionClassOf<TSampleCopyAction>(), {}); }

  TKMRunContext Context;
  TSampleCopyAction Action;
  std::vector<std::string> Messages;
  TModalHandlerScope Boxes;
};

TEST_F(PageHost, TheEditorCreatesTheRegisteredPagesInTabOrderAndOwnsThem) {
  TKMPageEditor Editor(Action);
  ASSERT_EQ(Editor.GetPageCount(), 2);
  EXPECT_EQ(Editor.GetPage(0)->PageName(), "Files");
  EXPECT_EQ(Editor.GetPage(1)->PageName(), "Properties");
  EXPECT_EQ(Editor.GetPage(2), nullptr);
  auto& Files = Editor.PageOf<TSampleFilesFrame>();
  EXPECT_EQ(Files.Owner(), &Editor);
  EXPECT_EQ(dynamic_cast<IPropertyPageOwner*>(Files.Owner()), &Editor);
  EXPECT_EQ(Editor.FindComponent("TSampleFilesFrame"), &Files);
  EXPECT_EQ(Editor.Caption(), "Sample Copy");
}

TEST_F(PageHost, ADriverReadsEditsAndWritesTheActionAsAUserWould) {
  TKMPageDriver<TSampleFilesFrame> Driver(Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.txtSource.Text(), "%BUILD%/in.txt");
  EXPECT_TRUE(Page.rbLink.Checked());
  EXPECT_FALSE(Page.rbCopy.Checked());
  EXPECT_EQ(Page.cmbVariables.Items().ToStringArray(), (std::vector<std::string>{"", "BUILD", "OUT"}));
  EXPECT_EQ(Page.cmbVariables.Text(), "OUT");

  Page.txtSource.UserType("/data/src.txt");
  Page.chkOverwrite.UserClick();
  Page.rbMove.UserClick();
  Page.cmbVariables.UserSelect(0);
  ASSERT_TRUE(Driver.Accept());

  EXPECT_EQ(Action.FSource, "/data/src.txt");
  EXPECT_TRUE(Action.FOverwrite);
  EXPECT_EQ(Action.FMode, 1);
  EXPECT_EQ(Action.FOverrideVariable, "");
}

TEST_F(PageHost, AnUnknownVariableShowsTheEmptyEntryAndIsWrittenBackEmpty) {
  Action.FOverrideVariable = "GONE";
  TKMPageDriver<TSampleFilesFrame> Driver(Action);
  EXPECT_EQ(Driver.Page().cmbVariables.ItemIndex(), 0);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FOverrideVariable, "");
}

TEST_F(PageHost, AValidationRefusalWritesNothingAndShowsThePage) {
  TKMPageEditor Editor(Action);
  Editor.ReadPages();
  Editor.SetActivePage(1);
  auto& Files = Editor.PageOf<TSampleFilesFrame>();
  EXPECT_FALSE(Files.txtSource.UserType("x"));  // not reachable on a hidden tab
  Files.txtSource.SetText("");
  Editor.PageOf<TSamplePropertiesFrame>().veProperties.SetCells(1, 1, "Release");
  EXPECT_FALSE(Editor.Accept());
  EXPECT_EQ(Messages, std::vector<std::string>{"Source is required."});
  EXPECT_EQ(Editor.ActivePageIndex(), 0);
  EXPECT_EQ(Action.FSource, "%BUILD%/in.txt");
  EXPECT_EQ(Action.FProperties, std::vector<std::string>{"Configuration=Debug"});
}

TEST_F(PageHost, TheModalEditorWritesOnOkOnlyAndOkWaitsForValidPages) {
  {
    auto Answer = SetModalHandler<TKMPageEditor>([](TKMPageEditor& Editor) {
      Editor.PageOf<TSampleFilesFrame>().txtSource.UserType("");
      Editor.btnCancel.UserClick();
    });
    EXPECT_FALSE(EditActionProperties(Action));
    EXPECT_EQ(Action.FSource, "%BUILD%/in.txt");
  }
  auto Answer = SetModalHandler<TKMPageEditor>([](TKMPageEditor& Editor) {
    auto& Files = Editor.PageOf<TSampleFilesFrame>();
    Files.txtSource.UserType("");
    Editor.btnOK.UserClick();  // refused: the editor stays open
    EXPECT_EQ(Editor.ModalResult(), mrNone);
    Files.txtSource.UserType("/ok.txt");
    Editor.btnOK.UserClick();
  });
  EXPECT_TRUE(EditActionProperties(Action));
  EXPECT_EQ(Action.FSource, "/ok.txt");
  EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(PageHost, TheBrowseButtonGoesThroughTheHostsFileBrowser) {
  TKMPageDriver<TSampleFilesFrame> Driver(Action);
  auto& Edit = Driver.Page().txtSource;
  {
    auto Answer = SetModalHandler<TOpenDialog>([](TOpenDialog&) { return false; });
    Edit.UserClickButton();
    EXPECT_EQ(Edit.Text(), "%BUILD%/in.txt");
  }
  TOpenDialog Seen;
  auto Answer = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Seen.SetTitle(D.Title());
    Seen.SetFilter(D.Filter());
    Seen.SetFileName(D.FileName());
    Seen.SetInitialDir(D.InitialDir());
    D.SetFileName("/data/chosen.txt");
  });
  Edit.UserClickButton();
  EXPECT_EQ(Seen.Title(), "Select File");
  EXPECT_EQ(Seen.Filter(), "Text Files (*.txt)|*.txt|All Files|*.*");
  EXPECT_EQ(Seen.FileName(), "%BUILD%/in.txt");
  EXPECT_EQ(Seen.InitialDir(), "%BUILD%");
  EXPECT_EQ(Edit.Text(), "/data/chosen.txt");
}

TEST_F(PageHost, PagesTalkThroughTheirOwnerAndAreToldOfActivation) {
  TKMPageEditor Editor(Action);
  auto& Files = Editor.PageOf<TSampleFilesFrame>();
  auto& Props = Editor.PageOf<TSamplePropertiesFrame>();
  Editor.ReadPages();  // checking "link" from code announces the mode
  EXPECT_EQ(Props.lblMode.Caption(), "Not moving");
  Files.rbMove.UserClick();
  EXPECT_EQ(Props.lblMode.Caption(), "Moving");
  Editor.SetActivePage(1);
  Editor.SetActivePage(0);
  EXPECT_EQ(Props.Activations, (std::vector<std::string>{"activate", "deactivate"}));
}

TEST_F(PageHost, GridEditingReachesTheActionOnAccept) {
  TKMPageEditor Editor(Action);
  Editor.ReadPages();
  Editor.SetActivePage(1);
  auto& Page = Editor.PageOf<TSamplePropertiesFrame>();
  Application().Idle();
  ASSERT_TRUE(Page.btnAdd.UserClick());
  ASSERT_TRUE(Page.veProperties.UserEditCell(0, 2, "Platform"));
  ASSERT_TRUE(Page.veProperties.UserEditCell(1, 2, "x64"));
  EXPECT_FALSE(Page.veProperties.UserEditCell(0, 2, "configuration"));  // keys are unique
  ASSERT_TRUE(Page.btnAdd.UserClick());  // an empty row, dropped on writing
  ASSERT_TRUE(Page.veProperties.UserSelectCell(0, 1));
  ASSERT_TRUE(Page.btnDelete.UserClick());
  ASSERT_TRUE(Editor.Accept());
  EXPECT_EQ(Action.FProperties, std::vector<std::string>{"Platform=x64"});
}

TEST_F(PageHost, HintsPassTheApplicationEventsThenThePage) {
  TKMPageDriver<TSampleFilesFrame> Driver(Action);
  TApplicationEvents Events;
  Events.OnShowHint = [](std::string& HintStr, bool&, THintInfo&) { HintStr += "!"; };
  EXPECT_EQ(Driver.Editor().HintFor(Driver.Page().txtSource), "Files below /opt/tool!");
}

TEST(UIFunctions, TheFolderBrowserAndTheTextEditorAnswerThroughHandlers) {
  std::string Dir = "/start";
  EXPECT_FALSE(TUIFunctions::ActionBrowseForDirectory(nullptr, Dir, "Select Directory"));
  {
    auto Answer = SetModalHandler<TBrowseFolderDialog>([](TBrowseFolderDialog& D) {
      EXPECT_EQ(D.Title(), "Select Directory");
      D.SetDirectory("/picked");
    });
    EXPECT_TRUE(TUIFunctions::ActionBrowseForDirectory(nullptr, Dir, "Select Directory"));
    EXPECT_EQ(Dir, "/picked");
  }
  TKMRunContext Context;
  Context.Variables.Set("VER", "1.2");
  TSampleCopyAction Action;
  Action.SetContext(&Context);
  std::string Text = "old";
  auto Answer = SetModalHandler<TKMTextFieldEditor>([](TKMTextFieldEditor& Editor) {
    EXPECT_EQ(Editor.memText.Text(), "old");
    Editor.memText.UserType("v%VER%");
    EXPECT_EQ(Editor.ExpandedText(), "v1.2");
    Editor.btnOK.UserClick();
  });
  EXPECT_TRUE(EditTextField(Text, &Action));
  EXPECT_EQ(Text, "v%VER%");
}

// ------------------------------------------------------------ option pages

class TSampleOptions : public TKMOptionsObject {
  KM_DECLARE_CLASS(TSampleOptions)
  std::string GetName() const override { return "Sample"; }
  std::string GetCategory() const override { return "Tests"; }
  std::string GetOptionKey() const override { return "Sample"; }
  std::string Location() const { return FLocation; }
  void SetLocation(const std::string& Value) {
    if (Value == FLocation) return;
    FLocation = Value;
    SetModified(true);
  }

private:
  std::string FLocation = "/usr/bin/tool";
};

class TSampleOptionsFrame : public TFrame, public IKMOptionPage {
public:
  TButtonEdit txtLocation{this, "txtLocation"};
  std::vector<TComponent*> InitOwners;

  std::string GetPageName() const override { return "Sample"; }
  void InitPage(TComponent* Owner) override { InitOwners.push_back(Owner); }
  void ReadOptions(TKMOptionsObject& Options) override {
    txtLocation.SetText(dynamic_cast<TSampleOptions&>(Options).Location());
  }
  void WriteOptions(TKMOptionsObject& Options) override {
    dynamic_cast<TSampleOptions&>(Options).SetLocation(txtLocation.Text());
  }
};

TEST(OptionPages, TheOptionsDialogInitialisesReadsAndWritesItsPages) {
  TSampleOptions Options;
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TSampleOptionsFrame>()});
  auto& Page = Editor.PageOf<TSampleOptionsFrame>();
  {
    auto Answer = SetModalHandler<TKMOptionsEditor>([](TKMOptionsEditor& E) {
      E.PageOf<TSampleOptionsFrame>().txtLocation.UserType("/elsewhere");
      E.btnCancel.UserClick();
    });
    EXPECT_EQ(Editor.Execute(), mrCancel);
    EXPECT_FALSE(Options.Modified());
  }
  EXPECT_EQ(Page.txtLocation.Text(), "/elsewhere");
  auto Answer = SetModalHandler<TKMOptionsEditor>([](TKMOptionsEditor& E) {
    EXPECT_EQ(E.PageOf<TSampleOptionsFrame>().txtLocation.Text(), "/usr/bin/tool");  // read again
    E.PageOf<TSampleOptionsFrame>().txtLocation.UserType("/opt/tool");
    E.btnOK.UserClick();
  });
  EXPECT_EQ(Editor.Execute(), mrOk);
  EXPECT_EQ(Options.Location(), "/opt/tool");
  EXPECT_TRUE(Options.Modified());
  EXPECT_EQ(Page.InitOwners, std::vector<TComponent*>{&Editor});
}

}  // namespace
