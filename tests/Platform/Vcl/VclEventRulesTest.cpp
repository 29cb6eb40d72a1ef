// The event rules of the controls: which events code and users fire.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Vcl.h"

namespace {

// A frame with one control of each kind, every event recorded by name.
class TEventFrame : public TFrame {
public:
  // Holds event names in firing order. The rule cases compare the whole vector, so a missing,
  // extra or swapped event fails them.
  std::vector<std::string> Events;

  // The controls stand after Events, so they are destroyed before the vector that their handlers
  // write to. A container must also come before the controls built on it, since they take its
  // address.
  TEdit edt{this, "edt"};
  TMemo mem{this, "mem"};
  TCheckBox chk{this, "chk"};
  TPanel pnl{this, "pnl"};
  // rb1 and rb2 share pnl as their parent while rbOther sits on the frame, which gives two
  // separate radio groups to test against each other.
  TRadioButton rb1{&pnl, "rb1"};
  TRadioButton rb2{&pnl, "rb2"};
  TRadioButton rbOther{this, "rbOther"};
  TComboBox cbo{this, "cbo"};
  TComboBox cboList{this, "cboList"};
  TListBox lst{this, "lst"};
  TCheckListBox clb{this, "clb"};
  TSpinEdit spn{this, "spn"};
  TDateTimeEdit dte{this, "dte"};
  TRadioGroup rg{this, "rg"};
  TListView lv{this, "lv"};
  TButtonEdit bed{this, "bed"};
  // Only this panel gets disabled. chkOnOff stays enabled itself, so a refused click on it must
  // come from its parent.
  TPanel pnlOff{this, "pnlOff"};
  TCheckBox chkOnOff{&pnlOff, "chkOnOff"};

  // Connects the recorders first and fills the controls afterwards, so setup may record events of
  // its own. The clear at the end gives each case an empty log.
  TEventFrame() {
    for (TControl* C : std::vector<TControl*>{&edt, &mem, &chk, &rb1, &rb2, &rbOther, &cbo, &cboList, &lst, &clb,
                                              &spn, &dte, &rg, &lv, &bed, &chkOnOff}) {
      C->OnClick = Record(C->Name() + ".OnClick");
      C->OnDblClick = Record(C->Name() + ".OnDblClick");
    }
    // The combo boxes are not in this list of TCustomEdit pointers, so their OnChange is set one
    // by one below.
    for (TCustomEdit* E : std::vector<TCustomEdit*>{&edt, &mem, &spn, &dte, &bed})
      E->OnChange = Record(E->Name() + ".OnChange");
    cbo.OnChange = Record("cbo.OnChange");
    cboList.OnChange = Record("cboList.OnChange");
    cboList.SetStyle(csDropDownList);
    clb.OnClickCheck = Record("clb.OnClickCheck");
    bed.OnButtonClick = Record("bed.OnButtonClick");
    bed.OnAltBtnClick = Record("bed.OnAltBtnClick");
    // Adds the caption of the item concerned, because moving a selection touches two items and a
    // case must tell them apart.
    lv.OnChange = [this](TObject&, TListItem& Item, TItemChange) { Events.push_back("lv.OnChange:" + Item.Caption()); };
    for (const char* S : {"a", "b", "c"}) {
      cbo.Items().Add(S);
      cboList.Items().Add(S);
      lst.Items().Add(S);
      clb.Items().Add(S);
      rg.Items().Add(S);
      lv.Items().Add().SetCaption(S);
    }
    // With the range 1 to 10 in place, a case that sets 50 ends at 10.
    spn.SetMinValue(1);
    spn.SetMaxValue(10);
    pnlOff.SetEnabled(false);
    // Must stay the last step, or events from the setup above would show up in the expected lists.
    Events.clear();
  }

  // The lambda copies Name, because callers pass a temporary string, and keeps the frame's
  // address, so the frame must stay where it was built while its handlers are in use.
  TNotifyEvent Record(const std::string& Name) {
    return [this, Name](TObject&) { Events.push_back(Name); };
  }
};

using TEvents = std::vector<std::string>;

// One row of the rule table: Act works on a new frame, Expected is the complete event log
// afterwards, and Check looks at the state the events do not show.
struct TRuleCase {
  const char* Name;
  std::function<void(TEventFrame&)> Act;
  TEvents Expected;
  // May be nullptr, which makes an empty std::function that the test body skips.
  std::function<void(TEventFrame&)> Check;
};

class TEventRules : public testing::TestWithParam<TRuleCase> {};

// Builds a new frame for each case, so no text, check mark or handler carries over from one row to
// the next.
TEST_P(TEventRules, FiresTheVclEvents) {
  const TRuleCase& Case = GetParam();
  TEventFrame F;
  Case.Act(F);
  EXPECT_EQ(F.Events, Case.Expected);
  if (Case.Check) Case.Check(F);
}

// A code path and a user path often differ for the same control, so many rows come in pairs.
// Setting an edit to the text it already has fires nothing. Moving the list view from item 0 to
// item 2 logs "a" for the selection, then "a" again for its loss and "c" for the new item, hence
// three entries.
const TRuleCase RuleCases[] = {
    // Edits.
    {"EditTextFromCode", [](auto& F) { F.edt.SetText("x"); }, {"edt.OnChange"},
     [](auto& F) { EXPECT_FALSE(F.edt.Modified()); }},
    {"EditSameTextFromCode", [](auto& F) { F.edt.SetText(""); }, {}, nullptr},
    {"EditUserTyping", [](auto& F) { EXPECT_TRUE(F.edt.UserType("abc")); }, {"edt.OnChange"},
     [](auto& F) { EXPECT_TRUE(F.edt.Modified()); EXPECT_TRUE(F.edt.Focused()); }},
    {"EditTextFromCodeClearsModified",
     [](auto& F) { F.edt.UserType("a"); F.edt.SetText("b"); }, {"edt.OnChange", "edt.OnChange"},
     [](auto& F) { EXPECT_FALSE(F.edt.Modified()); }},
    {"ReadOnlyEditRefusesTyping", [](auto& F) { F.edt.SetReadOnly(true); EXPECT_FALSE(F.edt.UserType("a")); }, {},
     nullptr},
    {"MemoLinesChangeText", [](auto& F) { F.mem.Lines().Add("one"); F.mem.Lines().Add("two"); },
     {"mem.OnChange", "mem.OnChange"}, [](auto& F) { EXPECT_EQ(F.mem.Text(), "one\r\ntwo"); }},
    {"MemoTextSetsLines", [](auto& F) { F.mem.SetText("a\r\nb\r\n"); }, {"mem.OnChange"},
     [](auto& F) { EXPECT_EQ(F.mem.Lines().Count(), 2); EXPECT_EQ(F.mem.Text(), "a\r\nb\r\n"); }},
    {"ButtonEditButtons", [](auto& F) { F.bed.UserClickButton(); EXPECT_FALSE(F.bed.UserClickAltBtn()); },
     {"bed.OnButtonClick"}, nullptr},
    {"ButtonEditSecondButton", [](auto& F) { F.bed.SetAltBtnVisible(true); F.bed.UserClickAltBtn(); },
     {"bed.OnAltBtnClick"}, nullptr},
    {"SpinValueFromCodeIsClamped", [](auto& F) { F.spn.SetValue(50); }, {"spn.OnChange"},
     [](auto& F) { EXPECT_EQ(F.spn.Value(), 10); EXPECT_EQ(F.spn.Text(), "10"); }},
    {"SpinRefusesText", [](auto& F) { EXPECT_FALSE(F.spn.UserType("x")); }, {}, nullptr},
    {"DateEditValue", [](auto& F) { F.dte.SetDateTime(EncodeDate(2005, 1, 1)); }, {"dte.OnChange"},
     [](auto& F) { EXPECT_EQ(F.dte.Text(), "2005-01-01"); }},
    // Check boxes.
    {"CheckFromCodeFiresClick", [](auto& F) { F.chk.SetChecked(true); F.chk.SetChecked(true); }, {"chk.OnClick"},
     nullptr},
    {"UncheckFromCodeFiresClick", [](auto& F) { F.chk.SetChecked(true); F.chk.SetChecked(false); },
     {"chk.OnClick", "chk.OnClick"}, nullptr},
    {"UserClickToggles", [](auto& F) { F.chk.UserClick(); }, {"chk.OnClick"},
     [](auto& F) { EXPECT_TRUE(F.chk.Checked()); }},
    {"DisabledParentRefusesUser", [](auto& F) { EXPECT_FALSE(F.chkOnOff.UserClick()); }, {},
     [](auto& F) { EXPECT_FALSE(F.chkOnOff.Checked()); }},
    {"HiddenParentRefusesUser", [](auto& F) { F.pnl.SetVisible(false); EXPECT_FALSE(F.rb1.UserClick()); }, {},
     nullptr},
    {"CodeStillWorksOnDisabledControl", [](auto& F) { F.chkOnOff.SetChecked(true); }, {"chkOnOff.OnClick"},
     nullptr},
    // Radio buttons.
    {"CheckingRadioUnchecksSiblingsSilently",
     [](auto& F) { F.rb2.SetChecked(true); F.rbOther.SetChecked(true); F.Events.clear(); F.rb1.SetChecked(true); },
     {"rb1.OnClick"},
     [](auto& F) {
       // rb2 was checked before the log was cleared, so it does lose its mark here, yet Expected
       // holds no rb2.OnClick.
       EXPECT_FALSE(F.rb2.Checked());
       EXPECT_TRUE(F.rbOther.Checked());  // another parent, another group
     }},
    {"UncheckingRadioFiresNothing", [](auto& F) { F.rb1.SetChecked(true); F.Events.clear(); F.rb1.SetChecked(false); },
     {}, nullptr},
    {"ClickingCheckedRadioFiresNothing", [](auto& F) { F.rb1.SetChecked(true); F.Events.clear(); F.rb1.UserClick(); },
     {}, nullptr},
    {"RadioGroupIndexFromCodeFiresClick", [](auto& F) { F.rg.SetItemIndex(1); F.rg.SetItemIndex(1); },
     {"rg.OnClick"}, nullptr},
    // Combo boxes.
    {"ComboChangesFromCodeFireNothing",
     [](auto& F) {
       // Index 1 is selected first, then "free" matches no item and drops the index to -1. Adding
       // "d" leaves both text and index alone, and none of the four changes is logged.
       F.cbo.SetItemIndex(1);
       F.cbo.SetText("free");
       F.cbo.Items().Add("d");
       F.cboList.SetItemIndex(2);
     },
     {}, [](auto& F) { EXPECT_EQ(F.cbo.Text(), "free"); EXPECT_EQ(F.cbo.ItemIndex(), -1); }},
    {"ComboUserSelectFiresClickAndChange", [](auto& F) { F.cboList.UserSelect(2); },
     {"cboList.OnClick", "cboList.OnChange"}, [](auto& F) { EXPECT_EQ(F.cboList.Text(), "c"); }},
    {"ComboOnSelectReplacesOnChange",
     [](auto& F) {
       // Assigned inside the case because the frame leaves OnSelect unset. The OnChange recorder
       // is still connected, so its absence from Expected shows that OnSelect takes its place.
       F.cboList.OnSelect = F.Record("cboList.OnSelect");
       F.cboList.UserSelect(0);
     },
     {"cboList.OnClick", "cboList.OnSelect"}, nullptr},
    {"EditableComboTyping", [](auto& F) { F.cbo.UserType("B"); }, {"cbo.OnChange"},
     [](auto& F) { EXPECT_EQ(F.cbo.ItemIndex(), 1); EXPECT_EQ(F.cbo.Text(), "B"); }},
    {"DropDownListRefusesTyping", [](auto& F) { EXPECT_FALSE(F.cboList.UserType("a")); }, {}, nullptr},
    {"DropDownListTextSelectsItem", [](auto& F) { F.cboList.SetText("zz"); F.cboList.SetText("B"); }, {},
     [](auto& F) { EXPECT_EQ(F.cboList.ItemIndex(), 1); EXPECT_EQ(F.cboList.Text(), "b"); }},
    // List boxes.
    {"ListIndexFromCodeFiresNothing", [](auto& F) { F.lst.SetItemIndex(1); }, {},
     [](auto& F) { EXPECT_TRUE(F.lst.Selected(1)); }},
    {"ListUserClick", [](auto& F) { F.lst.UserClick(2); }, {"lst.OnClick"},
     [](auto& F) { EXPECT_EQ(F.lst.ItemIndex(), 2); }},
    {"ListDoubleClick", [](auto& F) { F.lst.UserDblClick(0); }, {"lst.OnClick", "lst.OnDblClick"}, nullptr},
    {"CheckListToggle", [](auto& F) { F.clb.SetChecked(0, true); F.clb.UserToggle(0); }, {"clb.OnClickCheck"},
     [](auto& F) { EXPECT_FALSE(F.clb.Checked(0)); }},
    // List views.
    {"ListViewSelectionFromCodeFiresChange",
     [](auto& F) { F.lv.SetItemIndex(0); F.lv.SetItemIndex(2); },
     {"lv.OnChange:a", "lv.OnChange:a", "lv.OnChange:c"}, [](auto& F) { EXPECT_EQ(F.lv.SelCount(), 1); }},
    {"ListViewUserClick", [](auto& F) { F.lv.UserClick(1); }, {"lv.OnChange:b", "lv.OnClick"}, nullptr},
};

// Names the generated tests after the Name field. GoogleTest needs these names to be unique and
// free of spaces and punctuation, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Controls, TEventRules, testing::ValuesIn(RuleCases),
                         [](const testing::TestParamInfo<TRuleCase>& Info) { return std::string(Info.param.Name); });

TEST(Keyboard, KeyPreviewSeesKeysFirstAndCanSwallowThem) {
  TForm Form;
  TEdit Edit{&Form, "Edit"};
  std::vector<std::string> Seen;
  Form.SetKeyPreview(true);
  // Key is a reference, so what the form's handler writes to it decides what the edit gets to see.
  Form.OnKeyPress = [&](TObject&, char& Key) {
    Seen.push_back(std::string("form:") + Key);
    // The key is recorded before it is zeroed, so "form:x" appears in the log but no "edit:x"
    // follows.
    if (Key == 'x') Key = 0;
  };
  Edit.OnKeyPress = [&](TObject&, char& Key) { Seen.push_back(std::string("edit:") + Key); };
  Edit.UserKeyPress('a');
  Edit.UserKeyPress('x');
  EXPECT_EQ(Seen, (std::vector<std::string>{"form:a", "edit:a", "form:x"}));
}

TEST(Keyboard, HeldKeysShowInTheKeyState) {
  EXPECT_EQ(GetShiftState(), 0u);
  {
    // The keys count as held for the lifetime of this object. The closing brace releases them,
    // which the last check relies on.
    TKeysHeld Keys({VK_CONTROL, VK_SHIFT});
    // GetKeyState reports a pressed key in the high bit of a signed short, so "down" reads as a
    // negative number.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetShiftState(), ssCtrl | ssShift);
  }
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST(Keyboard, InjectedKeyUpIsRecorded) {
  // The record is shared beyond this test, so it is emptied first. Otherwise the count of exactly
  // one could include earlier events.
  InjectedKeyboardEvents().clear();
  SendKeyboardEvent(VK_F4, MapVirtualKey(VK_F4), true);
  ASSERT_EQ(InjectedKeyboardEvents().size(), 1u);
  EXPECT_EQ(InjectedKeyboardEvents()[0].ScanCode, 0x3E);
  EXPECT_TRUE(InjectedKeyboardEvents()[0].KeyUp);
}

TEST(Actions, ButtonsFollowTheirActionAndIdleUpdatesIt) {
  TForm Form;
  TActionList List{&Form, "ActionList1"};
  TAction Act{&List, "actGo", "&Go"};
  TButton Button{&Form, "btnGo"};
  TSpeedButton Speed{&Form, "sbGo"};
  bool Allowed = false;
  int Runs = 0;
  // Reads Allowed by reference on each update, so changing the flag has no effect on the controls
  // until the next Idle or Execute.
  Act.OnUpdate = [&](TObject&) { Act.SetEnabled(Allowed); };
  Act.OnExecute = [&](TObject&) { ++Runs; };
  Button.SetAction(&Act);
  Speed.SetAction(&Act);
  // Comes after SetAction, which hands over the action's caption, as the Button check below shows.
  Speed.SetCaption("");  // glyph only
  EXPECT_EQ(Button.Caption(), "&Go");

  // Runs the action's OnUpdate, which disables the action, and the linked button follows.
  Application().Idle();
  EXPECT_FALSE(Button.Enabled());
  EXPECT_FALSE(Button.UserClick());
  EXPECT_FALSE(Act.Execute());  // the update runs first and leaves it disabled

  Allowed = true;
  Application().Idle();
  EXPECT_TRUE(Speed.Enabled());
  EXPECT_EQ(Speed.Caption(), "");  // only what changed is taken over
  EXPECT_TRUE(Button.UserClick());
  EXPECT_TRUE(Speed.UserClick());
  // Two accepted clicks make two runs. The refused click and the refused Execute above added none.
  EXPECT_EQ(Runs, 2);
}

TEST(Actions, ListUpdateHandledKeepsTheActionsOwnUpdateFromRunning) {
  TActionList List;
  TAction A{&List, "A"};
  int OwnUpdates = 0;
  A.OnUpdate = [&](TObject&) { ++OwnUpdates; };
  // Runs ahead of the action's own handler. Setting Handled ends the update there, so OwnUpdates
  // stays at 0 although A did get disabled.
  List.OnUpdate = [](TBasicAction& Action, bool& Handled) {
    Action.SetEnabled(false);
    Handled = true;
  };
  List.UpdateActions();
  EXPECT_EQ(OwnUpdates, 0);
  EXPECT_FALSE(A.Enabled());
  // With no handler on the list, the next update reaches A itself and the counter goes to 1.
  List.OnUpdate = nullptr;
  List.UpdateActions();
  EXPECT_EQ(OwnUpdates, 1);
}

TEST(Actions, ControlsOutliveTheirActionSafely) {
  TButton Button;
  {
    // The inner scope destroys the action while the button still refers to it. The button must
    // drop its pointer at that moment, not on its next use.
    TAction Act;
    Button.SetAction(&Act);
  }
  EXPECT_EQ(Button.Action(), nullptr);
  // Has no expectation of its own: the click only has to return with no action attached.
  Button.UserClick();
}

TEST(SpeedButtons, OneButtonOfAGroupIsDown) {
  TPanel Bar;
  TSpeedButton A{&Bar, "A"}, B{&Bar, "B"};
  // Sharing a nonzero group index on the same parent makes the two buttons exclude each other, so
  // pressing B releases A.
  A.SetGroupIndex(1);
  B.SetGroupIndex(1);
  A.UserClick();
  B.UserClick();
  EXPECT_FALSE(A.Down());
  EXPECT_TRUE(B.Down());
  B.UserClick();  // AllowAllUp is off: it stays down
  EXPECT_TRUE(B.Down());
}

TEST(Focus, EnterAndExitFollowTheFocus) {
  TFrame Frame;
  TEdit A{&Frame, "A"}, B{&Frame, "B"};
  TSpeedButton Glyph{&Frame, "Glyph"};
  std::vector<std::string> Seen;
  // Only A's exit and B's enter are recorded, so A gaining focus first leaves no trace. The
  // expected order is the old control's exit before the new one's enter.
  A.OnExit = [&](TObject&) { Seen.push_back("A.exit"); };
  B.OnEnter = [&](TObject&) { Seen.push_back("B.enter"); };
  // Typing moves the focus as a side effect, so no separate call to focus an edit is needed here.
  A.UserType("1");
  B.UserType("2");
  Glyph.UserClick();  // takes no focus
  EXPECT_TRUE(B.Focused());
  EXPECT_EQ(Seen, (std::vector<std::string>{"A.exit", "B.enter"}));
}

TEST(Components, OwnerFindsControlsPlacedOnItsContainers) {
  TFrame Frame;
  TPanel Panel{&Frame, "pnlSDKVersion"};
  TRadioButton Radio{&Panel, "rbUseSDK"};
  // The radio button was built with the panel, yet the frame owns it, so a search from the frame
  // can find it.
  EXPECT_EQ(Radio.Owner(), &Frame);
  // Names match without regard to case, but the type must fit: asking for the same name as a TEdit
  // throws and does not return null.
  EXPECT_EQ(&FindComponentAs<TRadioButton>(Frame, "RBUSESDK"), &Radio);
  EXPECT_THROW(FindComponentAs<TEdit>(Frame, "rbUseSDK"), EVclError);
  EXPECT_EQ(Radio.ClassName(), "TRadioButton");
}

TEST(Hints, ApplicationEventsRewriteTheHint) {
  TEdit Edit;
  Edit.SetHint("Short|Long help");
  // The text before the bar is the short hint, so "Short|Long help" yields "Short".
  THintInfo Plain = Application().ShowHintFor(Edit);
  EXPECT_EQ(Plain.HintStr, "Short");
  {
    // The handler takes part only while this object lives. After the closing brace the plain hint
    // is back.
    TApplicationEvents Events;
    Events.OnShowHint = [](std::string& HintStr, bool& CanShow, THintInfo& Info) {
      HintStr = "[" + HintStr + "]";
      Info.HintColor = 0x8080FF;
      CanShow = true;
    };
    THintInfo Changed = Application().ShowHintFor(Edit);
    EXPECT_EQ(Changed.HintStr, "[Short]");
    EXPECT_EQ(Changed.HintColor, 0x8080FF);
    EXPECT_EQ(Changed.HintControl, &Edit);
  }
  EXPECT_EQ(Application().ShowHintFor(Edit).HintStr, "Short");
}

TEST(NumericEdit, DisplayFormatTable) {
  // The part after the semicolon formats negative numbers, so -4096 becomes "(4,096)" while 0 uses
  // the first part and shows "0". With one decimal, 1000.25 rounds up to "1,000.3".
  struct {
    const char* Format;
    double Value;
    const char* Shown;
  } Cases[] = {
      {",0;(,0)", 1234567, "1,234,567"}, {",0;(,0)", -4096, "(4,096)"}, {",0;(,0)", 0, "0"},
      {"0", -12, "-12"},                 {"0.00", 3.14159, "3.14"},     {"#,##0.0", 1000.25, "1,000.3"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(FormatNumber(Case.Format, Case.Value), Case.Shown) << Case.Format << " " << Case.Value;
    double Back = 0;
    // Checks only that the shown text parses. Rounding has already lost digits, so "3.14" could
    // not give 3.14159 back.
    ASSERT_TRUE(TryParseFormattedNumber(Case.Shown, Back));
  }
  TNumericEdit Edit;
  Edit.SetDisplayFormat(",0;(,0)");
  Edit.SetIntValue(-4096);
  EXPECT_EQ(Edit.Text(), "(4,096)");
  // Parentheses are read back as a minus sign, giving -1024. The refused "12abc" then leaves that
  // value untouched.
  EXPECT_TRUE(Edit.UserType("(1,024)"));
  EXPECT_EQ(Edit.IntValue(), -1024);
  EXPECT_FALSE(Edit.UserType("12abc"));
  EXPECT_EQ(Edit.IntValue(), -1024);
}

TEST(DateTimeEdit, TimeEditKeepsItsDatePart) {
  TDateTimeEdit Time{nullptr, "t", dtkTime};
  // The date stays hidden in a time edit, so it is set here and compared later: typing 14:30
  // replaces 08:00 but keeps 3 February 2001.
  Time.SetDateTime(EncodeDateTime(2001, 2, 3, 8, 0, 0, 0));
  EXPECT_TRUE(Time.UserType("14:30"));
  EXPECT_EQ(Time.Text(), "14:30:00");
  EXPECT_DOUBLE_EQ(Time.DateTime(), EncodeDateTime(2001, 2, 3, 14, 30, 0, 0));
  // Bad input from a user is refused with false, while bad text from code throws.
  EXPECT_FALSE(Time.UserType("25:00"));
  EXPECT_THROW(Time.SetText("noon"), EConvertError);
}

TEST(PasswordEdit, TextIsClearDisplayIsMasked) {
  TPasswordEdit Edit;
  Edit.UserType("s3cret");
  EXPECT_EQ(Edit.Text(), "s3cret");
  // One asterisk stands for each character, six for the six typed.
  EXPECT_EQ(Edit.DisplayText(), "******");
}

TEST(DragDrop, TheTargetDecides) {
  TFrame Frame;
  TListView Target{&Frame, "lv"};
  TShellList Source{&Frame, "sl"};
  TEdit Other{&Frame, "edt"};
  int Drops = 0;
  EXPECT_FALSE(Target.UserDragDrop(Source));  // no OnDragOver: refused
  // Accepts by identity, not by type: only the one Source object passes, so the drag from Other is
  // refused.
  Target.OnDragOver = [&](TObject&, TObject& From, bool& Accept) { Accept = &From == &Source; };
  Target.OnDragDrop = [&](TObject&, TObject&) { ++Drops; };
  EXPECT_FALSE(Target.UserDragDrop(Other));
  EXPECT_TRUE(Target.UserDragDrop(Source));
  // The two refused drags never reached OnDragDrop, so just the accepted one is counted.
  EXPECT_EQ(Drops, 1);
}

}  // namespace
