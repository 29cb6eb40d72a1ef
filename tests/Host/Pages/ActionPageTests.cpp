// The page bases and their binding rows, driven through a sample page that
// uses every kind of row, as a package's pages do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KMActionPage.h"
#include "KMCipher.h"
#include "KMPageHost.h"

namespace {

enum TSampleMode : int { smCopy, smMove, smLink };
enum TSampleLevel : int { slLow, slMiddle, slHigh };

class TSampleBaseAction : public TKMAction {
public:
  std::string FTool;
  std::vector<std::string> Writes;  // the order of writes through the accessors
  int FArchitecture = 0;
  bool GetOverride() const { return FOverride; }
  void SetOverride(bool Value) {
    Writes.push_back("Override");
    FOverride = Value;
  }

private:
  bool FOverride = false;
};

class TSampleAction : public TSampleBaseAction {
  KM_DECLARE_ACTION(TSampleAction, "action.test.bindings")
  std::string GetActionName() const override { return "Sample"; }

  std::string FFile = "%OUT%/a.txt";
  std::string FNotes = "first\r\nsecond";
  std::string FOptions = "/a";
  TStringList FWords;
  bool FLog = true;
  int FCount = 7;
  int FSize = 1234;
  TSampleMode FMode = smMove;
  bool FUseList = false;
  bool FUsePath = false;
  TSampleLevel FLevel = slHigh;
  std::string FProcessor = "X86";
  std::string FTarget = "Build;Test";
  std::string FFileSet = "Sources";
  std::string FPassword;  // enciphered
  std::string GetName() const { return FName; }
  void SetName(const std::string& Value) {
    Writes.push_back("Name");
    FName = Value;
  }

private:
  std::string FName = "sample";
};

// Rows of a base page, then the derived page's own.
class TSampleBaseFrame : public TKMActionPage<TSampleBaseAction> {
public:
  TSampleBaseFrame() {
    Bindings({
        Bind(rbDefault, rbOverride, Property(&TSampleBaseAction::GetOverride, &TSampleBaseAction::SetOverride)),
        Bind(chk64Bit, &TSampleBaseAction::FArchitecture, 1, 0),
    });
  }
  std::string PageName() const override { return "Base"; }

  TRadioButton rbDefault{this, "rbDefault"};
  TRadioButton rbOverride{this, "rbOverride"};
  TCheckBox chk64Bit{this, "chk64Bit"};
};

class TSampleFrame : public TKMActionPage<TSampleAction, TSampleBaseFrame> {
public:
  TSampleFrame() {
    edtSize.SetDisplayFormat(",0");
    cbLevel.SetStyle(csDropDownList);
    cbLevel.Items().AddStrings(std::vector<std::string>{"Low", "Middle", "High"});
    cbProcessor.SetStyle(csDropDownList);
    cbProcessor.Items().AddStrings(std::vector<std::string>{"msil", "x86"});
    cbFileSet.SetStyle(csDropDownList);
    cbFileSet.Items().AddStrings(std::vector<std::string>{"Binaries", "Docs"});
    Bindings({
        Bind(edtFile, &TSampleAction::FFile),
        Bind(memNotes, &TSampleAction::FNotes),
        BindLines(memOptions, &TSampleAction::FOptions),
        Bind(memWords, &TSampleAction::FWords, lfNoEmptyLines),
        Bind(chkLog, &TSampleAction::FLog),
        Bind(spnCount, &TSampleAction::FCount),
        Bind(edtSize, &TSampleAction::FSize),
        BindRadios(&TSampleAction::FMode, {{rbCopy, smCopy}, {rbMove, smMove}, {rbLink, smLink}}),
        Bind(rbName, rbList, &TSampleAction::FUseList),
        Bind(rbPath, &TSampleAction::FUsePath),
        BindIndex(cbLevel, &TSampleAction::FLevel),
        BindText(cbProcessor, &TSampleAction::FProcessor, tmIgnoreCase),
        BindText(cbTarget, &TSampleAction::FTarget),
        BindStoredName(cbFileSet, &TSampleAction::FFileSet, " is not a file set of this project"),
        BindPassword(edtPassword, Enciphered(&TSampleAction::FPassword)),
        Bind(edtName, Property(&TSampleAction::GetName, &TSampleAction::SetName)),
    });
    EnableWith(chkLog, {&pnlLog});
    EnableWhen(cbLevel, [this] { return cbLevel.ItemIndex() > slLow; }, {&spnCount});
    BrowseButton(edtFile, {"Text Files (*.txt)|*.txt"});
  }
  std::string PageName() const override { return "Sample"; }

  TButtonEdit edtFile{this, "edtFile"};
  TMemo memNotes{this, "memNotes"};
  TMemo memOptions{this, "memOptions"};
  TMemo memWords{this, "memWords"};
  TCheckBox chkLog{this, "chkLog"};
  TPanel pnlLog{this, "pnlLog"};
  TEdit edtLogFile{&pnlLog, "edtLogFile"};
  TSpinEdit spnCount{this, "spnCount"};
  TNumericEdit edtSize{this, "edtSize"};
  TPanel pnlMode{this, "pnlMode"};
  TRadioButton rbCopy{&pnlMode, "rbCopy"};
  TRadioButton rbMove{&pnlMode, "rbMove"};
  TRadioButton rbLink{&pnlMode, "rbLink"};
  TPanel pnlSource{this, "pnlSource"};
  TRadioButton rbName{&pnlSource, "rbName"};
  TRadioButton rbList{&pnlSource, "rbList"};
  TRadioButton rbPath{&pnlSource, "rbPath"};
  TComboBox cbLevel{this, "cbLevel"};
  TComboBox cbProcessor{this, "cbProcessor"};
  TComboBox cbTarget{this, "cbTarget"};
  TComboBox cbFileSet{this, "cbFileSet"};
  TPasswordEdit edtPassword{this, "edtPassword"};
  TEdit edtName{this, "edtName"};
};

class ActionPage : public testing::Test {
protected:
  void SetUp() override {
    SetCipherKeyProvider(&Key);
    Context.Variables.Set("OUT", "/o");
    Action.SetContext(&Context);
    Action.FWords.AddStrings(std::vector<std::string>{"alpha", "beta"});
    Action.FPassword = EncryptString("secret");
    Boxes = SetModalHandler<TMessageDlgRequest>([this](TMessageDlgRequest& M) { Messages.push_back(M.Msg); });
  }
  void TearDown() override { SetCipherKeyProvider(nullptr); }

  TKMCipherKeySetting Key{TKMCipherKeySetting::NewKeyText()};
  TKMRunContext Context;
  TSampleAction Action;
  std::vector<std::string> Messages;
  TModalHandlerScope Boxes;
};

TEST_F(ActionPage, ReadingFillsEveryKindOfControl) {
  TKMPageDriver<TSampleFrame> Driver(Action);
  TSampleFrame& P = Driver.Page();
  EXPECT_EQ(&P.Action(), &Action);
  EXPECT_TRUE(P.rbDefault.Checked());
  EXPECT_FALSE(P.chk64Bit.Checked());
  EXPECT_EQ(P.edtFile.Text(), "%OUT%/a.txt");
  EXPECT_EQ(P.memNotes.Lines().ToStringArray(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(P.memWords.Lines().ToStringArray(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(P.memOptions.Text(), "/a");
  EXPECT_TRUE(P.chkLog.Checked());
  EXPECT_EQ(P.spnCount.Value(), 7);
  EXPECT_EQ(P.edtSize.Text(), "1,234");
  EXPECT_TRUE(P.rbMove.Checked());
  EXPECT_TRUE(P.rbName.Checked());
  EXPECT_EQ(P.cbLevel.Text(), "High");
  EXPECT_EQ(P.cbProcessor.Text(), "x86");  // found ignoring case
  EXPECT_EQ(P.cbTarget.Text(), "Build;Test");
  EXPECT_EQ(P.edtPassword.Text(), "secret");
  EXPECT_EQ(P.edtName.Text(), "sample");
}

TEST_F(ActionPage, WritingStoresWhatTheUserChoseBaseRowsFirst) {
  TKMPageDriver<TSampleFrame> Driver(Action);
  TSampleFrame& P = Driver.Page();
  P.rbOverride.UserClick();
  P.chk64Bit.UserClick();
  P.edtFile.UserType("b.txt");
  P.memWords.UserType("gamma\r\n\r\ndelta\r\n");
  P.memOptions.UserType("/x\n/y");
  P.chkLog.UserClick();
  P.spnCount.UserType("12");
  P.edtSize.UserType("2,048");
  P.rbLink.UserClick();
  P.rbList.UserClick();
  P.cbLevel.UserSelect(0);
  P.cbProcessor.UserSelect("msil");
  P.cbTarget.UserType("Clean");
  P.edtPassword.UserType("other");
  P.edtName.UserType("renamed");
  ASSERT_TRUE(Driver.Accept());

  EXPECT_TRUE(Action.GetOverride());
  EXPECT_EQ(Action.FArchitecture, 1);
  EXPECT_EQ(Action.FFile, "b.txt");
  EXPECT_EQ(Action.FWords.ToStringArray(), (std::vector<std::string>{"gamma", "delta"}));
  EXPECT_EQ(Action.FOptions, "/x\r\n/y\r\n");  // each line ended by a line break
  EXPECT_FALSE(Action.FLog);
  EXPECT_EQ(Action.FCount, 12);
  EXPECT_EQ(Action.FSize, 2048);
  EXPECT_EQ(Action.FMode, smLink);
  EXPECT_TRUE(Action.FUseList);
  EXPECT_EQ(Action.FLevel, slLow);
  EXPECT_EQ(Action.FProcessor, "msil");
  EXPECT_EQ(Action.FTarget, "Clean");
  EXPECT_EQ(DecryptString(Action.FPassword), "other");
  EXPECT_EQ(Action.GetName(), "renamed");
  EXPECT_EQ(Action.Writes, (std::vector<std::string>{"Override", "Name"}));
}

TEST_F(ActionPage, NoChoiceLeavesTheFieldUnchanged) {
  Action.FLevel = static_cast<TSampleLevel>(9);  // outside the list
  Action.FMode = static_cast<TSampleMode>(5);
  TKMPageDriver<TSampleFrame> Driver(Action);
  TSampleFrame& P = Driver.Page();
  EXPECT_EQ(P.cbLevel.ItemIndex(), -1);
  EXPECT_FALSE(P.rbCopy.Checked() || P.rbMove.Checked() || P.rbLink.Checked());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FLevel, 9);
  EXPECT_EQ(Action.FMode, 5);
}

TEST_F(ActionPage, RadioRowsOfOneGroupGiveTheLastRowPriority) {
  struct TCase {
    bool UseList, UsePath;
    const char* Checked;
  };
  for (const TCase& C : {TCase{false, false, "rbName"}, TCase{true, false, "rbList"}, TCase{false, true, "rbPath"},
                         TCase{true, true, "rbPath"}}) {
    Action.FUseList = C.UseList;
    Action.FUsePath = C.UsePath;
    TKMPageDriver<TSampleFrame> Driver(Action);
    TSampleFrame& P = Driver.Page();
    for (TRadioButton* R : {&P.rbName, &P.rbList, &P.rbPath})
      EXPECT_EQ(R->Checked(), R->Name() == C.Checked) << R->Name() << " " << C.UseList << C.UsePath;
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action.FUseList, P.rbList.Checked());
    EXPECT_EQ(Action.FUsePath, P.rbPath.Checked());
  }
}

TEST_F(ActionPage, AStoredNameTheListLacksIsKeptWithAHint) {
  {
    TKMPageDriver<TSampleFrame> Driver(Action);
    TSampleFrame& P = Driver.Page();
    EXPECT_EQ(P.cbFileSet.Items().ToStringArray(), (std::vector<std::string>{"Binaries", "Docs", "Sources"}));
    EXPECT_EQ(P.cbFileSet.Text(), "Sources");
    EXPECT_EQ(P.cbFileSet.Hint(), "Sources is not a file set of this project");
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action.FFileSet, "Sources");
  }
  for (const std::string Name : {"Docs", ""}) {
    Action.FFileSet = Name;
    TKMPageDriver<TSampleFrame> Driver(Action);
    EXPECT_EQ(Driver.Page().cbFileSet.Items().Count(), 2);
    EXPECT_EQ(Driver.Page().cbFileSet.Text(), Name);
    EXPECT_EQ(Driver.Page().cbFileSet.Hint(), "");
  }
}

TEST(StoredName, FallsBackToTheGivenItemWhenNotKept) {
  TComboBox Combo;
  Combo.Items().AddStrings(std::vector<std::string>{"v2.0", "v4.0"});
  SelectStoredName(Combo, "v9.9", "", 0);
  EXPECT_EQ(Combo.ItemIndex(), 0);
  SelectStoredName(Combo, "v4.0", "", 0);
  EXPECT_EQ(Combo.ItemIndex(), 1);
  Combo.Items().Clear();
  SelectStoredName(Combo, "v9.9", "", 0);
  EXPECT_EQ(Combo.ItemIndex(), -1);
}

TEST_F(ActionPage, AnUnchangedPasswordKeepsItsStoredForm) {
  const std::string Stored = Action.FPassword;
  TKMPageDriver<TSampleFrame> Driver(Action);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FPassword, Stored);
}

TEST_F(ActionPage, APasswordThatDoesNotDecipherIsKeptUntilANewOneIsTyped) {
  Action.FPassword = "KMC1:damaged";
  {
    TKMPageDriver<TSampleFrame> Driver(Action);
    EXPECT_EQ(Driver.Page().edtPassword.Text(), "");
    EXPECT_EQ(Driver.Page().edtPassword.Hint(), KMUndecipherableHint);
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action.FPassword, "KMC1:damaged");
  }
  TKMPageDriver<TSampleFrame> Driver(Action);
  Driver.Page().edtPassword.UserType("fresh");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(DecryptString(Action.FPassword), "fresh");
}

TEST_F(ActionPage, EnablingFollowsItsControlAfterReadingAndOnEveryChoice) {
  Action.FLog = false;
  TKMPageDriver<TSampleFrame> Driver(Action);
  TSampleFrame& P = Driver.Page();
  EXPECT_FALSE(P.pnlLog.Enabled());
  EXPECT_FALSE(P.edtLogFile.Enabled());
  EXPECT_TRUE(P.spnCount.Enabled());
  P.chkLog.UserClick();
  EXPECT_TRUE(P.pnlLog.Enabled());
  EXPECT_TRUE(P.edtLogFile.Enabled());
  P.cbLevel.UserSelect("Low");
  EXPECT_FALSE(P.spnCount.Enabled());
}

TEST_F(ActionPage, BrowsingStartsAtTheExpandedTextAndACancelKeepsIt) {
  TKMPageDriver<TSampleFrame> Driver(Action);
  TSampleFrame& P = Driver.Page();
  std::vector<std::string> Starts;
  bool Confirm = false;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Starts.push_back(D.FileName());
    EXPECT_EQ(D.Filter(), "Text Files (*.txt)|*.txt");
    if (Confirm) D.SetFileName("/chosen.txt");
    return Confirm;
  });
  P.edtFile.UserClickButton();
  EXPECT_EQ(P.edtFile.Text(), "%OUT%/a.txt");
  P.edtFile.UserType("%NOPE%/x.txt");
  Confirm = true;
  P.edtFile.UserClickButton();
  EXPECT_EQ(P.edtFile.Text(), "/chosen.txt");
  EXPECT_EQ(Starts, (std::vector<std::string>{"/o/a.txt", ""}));
}

TEST_F(ActionPage, RefuseShowsAnErrorAndAnswersFalse) {
  struct TRefusing : TKMActionPage<TSampleAction>, IPropertyPageValidation {
    std::string PageName() const override { return "Refusing"; }
    bool Validate() override { return Refuse("File is required."); }
  };
  TKMPageDriver<TRefusing> Driver(Action);
  EXPECT_FALSE(Driver.Accept());
  EXPECT_EQ(Messages, (std::vector<std::string>{"File is required."}));
}

TEST_F(ActionPage, GridAndLineRowsDropBlankKeysAndTakeVectorsOfLines) {
  struct TLines : TKMActionPage<TSampleAction> {
    TLines() {
      Bindings({
          Bind(veProperties, &TSampleAction::FWords),
          Bind(memFiles, &TSampleAction::Writes, lfNoEmptyLines),
      });
    }
    std::string PageName() const override { return "Lines"; }
    TFixedValueListEditor veProperties{this, "veProperties"};
    TKMValueListCommands Commands{*this, veProperties};
    TMemo memFiles{this, "memFiles"};
  };
  Action.FWords.Clear();
  Action.FWords.AddStrings(std::vector<std::string>{"A=1", "B="});
  Action.Writes = {"x", "y"};
  TKMPageDriver<TLines> Driver(Action);
  TLines& P = Driver.Page();
  EXPECT_EQ(P.veProperties.Cells(1, 1), "1");
  EXPECT_EQ(P.memFiles.Lines().ToStringArray(), (std::vector<std::string>{"x", "y"}));
  P.veProperties.SetKeyOptions(keyEdit);
  P.veProperties.InsertRow("", "orphan", true);
  P.veProperties.InsertRow("  ", "blank", true);
  EXPECT_EQ(P.Commands.btnAdd.Caption() + P.Commands.btnDelete.Caption(), "&Add&Delete");
  ASSERT_TRUE(P.veProperties.UserEditCell(0, 4, "C"));
  Driver.Idle();
  ASSERT_TRUE(P.Commands.btnAdd.UserClick());
  ASSERT_TRUE(P.veProperties.UserEditCell(1, 5, "3"));
  ASSERT_TRUE(P.veProperties.UserEditCell(0, 5, "D"));
  P.memFiles.UserType("z\r\n\r\nw");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FWords.ToStringArray(), (std::vector<std::string>{"A=1", "B=", "C=blank", "D=3"}));
  EXPECT_EQ(Action.Writes, (std::vector<std::string>{"z", "w"}));
}

// ------------------------------------------------------------ option pages

class TSampleOptions : public TKMOptionsObject {
  KM_DECLARE_CLASS(TSampleOptions)
  std::string GetName() const override { return "Sample"; }
  std::string GetCategory() const override { return "Tests"; }
  std::string GetOptionKey() const override { return "Sample"; }
  const std::string& GetLocation() const { return FLocation; }
  void SetLocation(const std::string& Value) {
    if (Value == FLocation) return;
    FLocation = Value;
    SetModified(true);
  }
  bool FDefault13 = false;

private:
  std::string FLocation = "/opt/tool/bin/tool.exe";
};

class TSampleOptionsFrame : public TKMOptionPage<TSampleOptions> {
public:
  TSampleOptionsFrame() {
    Bindings({
        Bind(txtLocation, Property(&TSampleOptions::GetLocation, &TSampleOptions::SetLocation)),
        Bind(rb12, rb13, &TSampleOptions::FDefault13),
    });
    txtLocation.OnButtonClick = [this](TObject&) { Browse(txtLocation, OpenDialog1); };
    BrowseButton(txtScript, {"Scripts (*.sh)|*.sh", "Select Script"});
    FolderButton(txtWork);
  }
  std::string GetPageName() const override { return "Sample"; }

  TButtonEdit txtLocation{this, "txtLocation"};
  TButtonEdit txtScript{this, "txtScript"};
  TButtonEdit txtWork{this, "txtWork"};
  TRadioButton rb12{this, "rb12"};
  TRadioButton rb13{this, "rb13"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};

TEST(OptionPage, ReadsAndWritesThroughTheAccessorsAndBrowsesInTheFolder) {
  TSampleOptions Options;
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TSampleOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TSampleOptionsFrame>();
  EXPECT_EQ(&Page.Options(), &Options);
  EXPECT_EQ(Page.txtLocation.Text(), "/opt/tool/bin/tool.exe");
  EXPECT_TRUE(Page.rb12.Checked());

  std::string StartFolder;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    StartFolder = D.InitialDir();
    D.SetFileName("/usr/bin/tool.exe");
    return true;
  });
  Page.txtLocation.UserClickButton();
  Page.rb13.UserClick();
  Editor.WritePages();
  EXPECT_EQ(StartFolder, "/opt/tool/bin");
  EXPECT_EQ(Options.GetLocation(), "/usr/bin/tool.exe");
  EXPECT_TRUE(Options.Modified());
  EXPECT_TRUE(Options.FDefault13);
}

// An option page has no action: the host's browsers start at the text as typed.
TEST(OptionPage, HostBrowsersStartAtTheTextAsTyped) {
  TSampleOptions Options;
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TSampleOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TSampleOptionsFrame>();
  Page.txtScript.SetText("%Dir%/run.sh");
  Page.txtWork.SetText("%Dir%/work");
  std::string FileStart, FileTitle, FolderStart;
  auto Files = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    FileStart = D.FileName();
    FileTitle = D.Title();
    D.SetFileName("/usr/bin/run.sh");
    return true;
  });
  auto Folders = SetModalHandler<TBrowseFolderDialog>([&](TBrowseFolderDialog& D) {
    FolderStart = D.Directory();
    D.SetDirectory("/srv/work");
    return true;
  });
  Page.txtScript.UserClickButton();
  Page.txtWork.UserClickButton();
  EXPECT_EQ(FileStart, "%Dir%/run.sh");
  EXPECT_EQ(FileTitle, "Select Script");
  EXPECT_EQ(FolderStart, "%Dir%/work");
  EXPECT_EQ(Page.txtScript.Text(), "/usr/bin/run.sh");
  EXPECT_EQ(Page.txtWork.Text(), "/srv/work");
}

} // namespace
