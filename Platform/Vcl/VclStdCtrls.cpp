/*
 * Models edits, buttons, check boxes, radios, combo boxes and list boxes as plain state that code
 * or a simulated user can change. The User methods return false when the control cannot be
 * reached; otherwise they change the state and run the events. In the edits, new text passes
 * through ChangeText, which is silent when nothing differs, and the numeric, spin and date edits
 * convert between text and value on top of it. Combo and list boxes use TItemStateTracker to keep
 * indexes and flags attached to their items while the string list is edited.
 */
#include "VclStdCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "RtlStrings.h"

namespace {

// With AllowNone, -1 passes as "nothing selected"; any other index outside 0 to Count - 1 raises.
void CheckItemIndex(int Index, int Count, bool AllowNone) {
  if ((AllowNone && Index == -1) || (Index >= 0 && Index < Count)) return;
  throw EVclError("List index out of bounds (" + IntToStr(Index) + ")");
}

std::string JoinLines(const TStrings& Lines) {
  std::string Text;
  for (int I = 0; I < Lines.Count(); ++I) {
    // Breaks go between lines only, so "a" and "b" give "a\r\nb" with no break at the end.
    if (I > 0) Text += "\r\n";
    Text += Lines[I];
  }
  return Text;
}

}  // namespace

// ------------------------------------------------------------- TCustomEdit

TCustomEdit::TCustomEdit(TWinControl* AParent, const std::string& AName) : TWinControl(AParent, AName) {}

void TCustomEdit::SetText(const std::string& Value) { DoSetText(Value); }

void TCustomEdit::DoSetText(const std::string& Value) {
  ChangeText(Value);
  // Text set by code counts as unmodified. The flag is cleared after OnChange has run, so a
  // handler still sees its earlier value.
  FModified = false;
}

void TCustomEdit::ChangeText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(*this);
}

std::string TCustomEdit::DisplayText() const {
  std::string Shown = Text();
  if (FPasswordChar == 0) return Shown;
  // One mask character stands for each UTF-8 character, not each byte: a two-byte "é" shows a
  // single mark.
  return std::string(static_cast<size_t>(Utf8Length(Shown)), FPasswordChar);
}

bool TCustomEdit::UserType(const std::string& Value) {
  if (!CanUserReach() || FReadOnly) return false;
  UserFocus();
  std::string Typed = Value;
  if (FMaxLength > 0 && static_cast<int>(Typed.size()) > FMaxLength) Typed.resize(static_cast<size_t>(FMaxLength));
  // Set before the text changes, so an OnChange handler already finds the edit modified. It is set
  // even when the typed text equals the old one.
  FModified = true;
  ChangeText(Typed);
  return true;
}

TPasswordEdit::TPasswordEdit(TWinControl* AParent, const std::string& AName) : TEdit(AParent, AName) {
  SetPasswordChar('*');
}

bool TButtonEdit::UserClickButton() {
  if (!CanUserReach() || !FButtonVisible) return false;
  UserFocus();
  if (OnButtonClick) OnButtonClick(*this);
  return true;
}

bool TButtonEdit::UserClickAltBtn() {
  if (!CanUserReach() || !FAltBtnVisible) return false;
  UserFocus();
  if (OnAltBtnClick) OnAltBtnClick(*this);
  return true;
}

// ------------------------------------------------------------------- TMemo

TMemo::TMemo(TWinControl* AParent, const std::string& AName) : TCustomEdit(AParent, AName) {
  FLines.OnChange = [this] { LinesChanged(); };
}

// The callback captures this, so it is cut off before the memo's members are destroyed.
TMemo::~TMemo() { FLines.OnChange = nullptr; }

// Text and FLines mirror each other, and FSyncing marks that one side is being copied to the
// other. Here the text is written to the lines, and the flag makes LinesChanged ignore the
// resulting callback. When the change began in the lines, the flag is already set, so only the
// event runs.
void TMemo::Change() {
  if (!FSyncing) {
    FSyncing = true;
    FLines.SetText(Text());
    FSyncing = false;
  }
  TCustomEdit::Change();
}

void TMemo::LinesChanged() {
  if (FSyncing) return;
  FSyncing = true;
  try {
    ChangeText(JoinLines(FLines));
  } catch (...) {
    // An OnChange handler may throw; with the flag left set, the memo would ignore later edits of
    // its lines.
    FSyncing = false;
    throw;
  }
  FSyncing = false;
}

// ----------------------------------------------------------- numeric edit

namespace {

struct TNumberSection {
  std::string Prefix, Suffix;
  bool Thousands = false;
  int MinIntDigits = 0;
  int Decimals = 0;
};

// Splits one format section into the literal text around the digits and the digit rules.
// "$#,##0.00 USD" gives the prefix "$", the suffix " USD", grouping on, one required integer digit
// and two decimals.
TNumberSection ReadSection(const std::string& Section) {
  TNumberSection Result;
  size_t Start = Section.find_first_of("0#,.");
  if (Start == std::string::npos) {
    Result.Prefix = Section;
    return Result;
  }
  size_t End = Section.find_first_not_of("0#,.", Start);
  if (End == std::string::npos) End = Section.size();
  std::string Pattern = Section.substr(Start, End - Start);
  Result.Prefix = Section.substr(0, Start);
  Result.Suffix = Section.substr(End);
  Result.Thousands = Pattern.find(',') != std::string::npos;
  size_t Dot = Pattern.find('.');
  std::string IntPart = Pattern.substr(0, Dot);
  Result.MinIntDigits = static_cast<int>(std::count(IntPart.begin(), IntPart.end(), '0'));
  if (Dot != std::string::npos) {
    std::string Frac = Pattern.substr(Dot + 1);
    // Both '0' and '#' add a decimal place, so the fraction has a fixed width.
    Result.Decimals =
        static_cast<int>(std::count(Frac.begin(), Frac.end(), '0') + std::count(Frac.begin(), Frac.end(), '#'));
  }
  return Result;
}

std::string GroupThousands(const std::string& Digits) {
  std::string Result;
  int Count = 0;
  for (auto It = Digits.rbegin(); It != Digits.rend(); ++It) {
    // Working from the right, a comma goes in after every third digit but never in front of the
    // first: "1234567" becomes "1,234,567".
    if (Count > 0 && Count % 3 == 0) Result.insert(Result.begin(), ',');
    Result.insert(Result.begin(), *It);
    ++Count;
  }
  return Result;
}

}  // namespace

// Uses the second section of the format, if there is one, for negative values. With
// "#,##0.00;(#,##0.00)", -1234.5 becomes "(1,234.50)"; with the first section alone it becomes
// "-1,234.50".
std::string FormatNumber(const std::string& DisplayFormat, double Value) {
  std::vector<std::string> Sections = SplitString(DisplayFormat, ";");
  if (Sections.empty()) Sections.push_back("0");
  bool Negative = Value < 0;
  bool UseNegativeSection = Negative && Sections.size() > 1;
  TNumberSection Section = ReadSection(UseNegativeSection ? Sections[1] : Sections[0]);
  // Halves round away from zero.
  double Scale = std::pow(10.0, Section.Decimals);
  double Magnitude = std::round(std::fabs(Value) * Scale) / Scale;
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.*f", Section.Decimals, Magnitude);
  std::string Number = Buffer;
  size_t Dot = Number.find('.');
  std::string IntDigits = Number.substr(0, Dot);
  std::string Fraction = Dot == std::string::npos ? std::string() : Number.substr(Dot);
  // Without a '0' before the point, a zero integer part is hidden: 0.5 in "#.00" gives ".50".
  if (IntDigits == "0" && Section.MinIntDigits == 0) IntDigits.clear();
  while (static_cast<int>(IntDigits.size()) < Section.MinIntDigits) IntDigits.insert(IntDigits.begin(), '0');
  if (Section.Thousands) IntDigits = GroupThousands(IntDigits);
  // The sign depends on the rounded magnitude, so -0.001 with two decimals shows "0.00" and not
  // "-0.00". A negative section brings its own marking, so no minus is added there.
  std::string Sign = Negative && !UseNegativeSection && (Magnitude != 0) ? "-" : "";
  return Section.Prefix + Sign + IntDigits + Fraction + Section.Suffix;
}

// Accepts what FormatNumber writes for grouped and bracketed numbers: "(1,234.50)" loses its
// brackets and commas and yields -1234.5. Blank text counts as 0. When the text is no number, the
// result is false and Value is left alone.
bool TryParseFormattedNumber(const std::string& Text, double& Value) {
  std::string S = Trim(Text);
  bool Negative = false;
  if (S.size() >= 2 && S.front() == '(' && S.back() == ')') {
    Negative = true;
    S = Trim(S.substr(1, S.size() - 2));
  }
  S.erase(std::remove(S.begin(), S.end(), ','), S.end());
  if (S.empty()) {
    Value = 0;
    return true;
  }
  double Parsed = 0;
  if (!TryStrToFloat(S, Parsed)) return false;
  Value = Negative ? -Parsed : Parsed;
  return true;
}

TNumericEdit::TNumericEdit(TWinControl* AParent, const std::string& AName) : TCustomEdit(AParent, AName) {
  ChangeText(FormatNumber(FDisplayFormat, 0));
}

// The text is the only store of the number, so a value reads back as precisely as it is shown:
// 1.234 shown with two decimals returns 1.23. Text that cannot be parsed reads as 0.
double TNumericEdit::Value() const {
  double Read = 0;
  return TryParseFormattedNumber(Text(), Read) ? Read : 0;
}

void TNumericEdit::SetValue(double Value) { SetText(FormatNumber(FDisplayFormat, Value)); }

int TNumericEdit::IntValue() const { return static_cast<int>(std::lround(Value())); }

void TNumericEdit::SetDisplayFormat(const std::string& Value) {
  // Read before the text is rewritten, because no other copy of the number exists.
  double Current = this->Value();
  FDisplayFormat = Value;
  SetText(FormatNumber(FDisplayFormat, Current));
}

bool TNumericEdit::UserType(const std::string& Value) {
  double Parsed = 0;
  // Text that is no number is refused before the focus moves or anything changes; accepted text is
  // stored as typed, without reformatting.
  if (!TryParseFormattedNumber(Value, Parsed)) return false;
  return TCustomEdit::UserType(Value);
}

// --------------------------------------------------------------- spin edit

TSpinEdit::TSpinEdit(TWinControl* AParent, const std::string& AName) : TCustomEdit(AParent, AName) { ChangeText("0"); }

int TSpinEdit::Clamp(int Value) const {
  // A maximum not above the minimum means no limits, as with 0 and 0. It also keeps std::clamp
  // from getting bounds in the wrong order.
  if (FMaxValue <= FMinValue) return Value;
  return std::clamp(Value, FMinValue, FMaxValue);
}

int TSpinEdit::Value() const {
  int Read = 0;
  TryStrToInt(Trim(Text()), Read);
  return Clamp(Read);
}

void TSpinEdit::SetValue(int Value) { SetText(IntToStr(Clamp(Value))); }

bool TSpinEdit::UserType(const std::string& Value) {
  int Parsed = 0;
  if (!FAllowKeyEdit || !TryStrToInt(Trim(Value), Parsed)) return false;
  // An entry out of range is pulled to the nearest limit: 150 in a range of 0 to 100 is stored as
  // "100".
  return TCustomEdit::UserType(IntToStr(Clamp(Parsed)));
}

// Goes straight to the base UserType, so the arrows work even when FAllowKeyEdit forbids typing,
// while a read-only edit still refuses. At the limit the text stays the same and no OnChange
// fires.
bool TSpinEdit::UserSpinUp() { return TCustomEdit::UserType(IntToStr(Clamp(Value() + FIncrement))); }

bool TSpinEdit::UserSpinDown() { return TCustomEdit::UserType(IntToStr(Clamp(Value() - FIncrement))); }

// ---------------------------------------------------------- date-time edit

TDateTimeEdit::TDateTimeEdit(TWinControl* AParent, const std::string& AName, TDateTimeKind AKind)
    : TCustomEdit(AParent, AName), FKind(AKind) {
  ChangeText(Shown(FDateTime));
}

// FDateTime holds the full date and time; the text shows only the half chosen by FKind. Switching
// the kind therefore loses nothing.
std::string TDateTimeEdit::Shown(TDateTime Value) const {
  return FKind == dtkDate ? FormatDateTime("yyyy-mm-dd", Value) : FormatDateTime("hh:nn:ss", Value);
}

void TDateTimeEdit::SetKind(TDateTimeKind Value) {
  FKind = Value;
  ChangeText(Shown(FDateTime));
}

void TDateTimeEdit::SetDateTime(TDateTime Value) {
  // Stored before the text changes, so an OnChange handler reads the new value. If only the hidden
  // half differs, the text is equal and OnChange stays quiet.
  FDateTime = Value;
  ChangeText(Shown(Value));
  SetModified(false);
}

TDateTime TDateTimeEdit::Date() const { return DateOf(FDateTime); }

TDateTime TDateTimeEdit::Time() const { return TimeOf(FDateTime); }

bool TDateTimeEdit::UserSetDateTime(TDateTime Value) {
  // The base UserType makes these checks too, but only after FDateTime would have been
  // overwritten, so a refused edit has to stop here.
  if (!CanUserReach() || ReadOnly()) return false;
  FDateTime = Value;
  return TCustomEdit::UserType(Shown(Value));
}

// Reads the half that is shown and takes the other half from FDateTime, so typing a date keeps the
// time of day and typing a time keeps the date. Result is written only on success.
bool TDateTimeEdit::TryRead(const std::string& Value, TDateTime& Result) const {
  std::string S = Trim(Value);
  if (FKind == dtkDate) {
    TDateTime Day = 0;
    if (S.size() != 10 || !TryStrToDateTime(S, Day)) return false;
    Result = DateOf(Day) + TimeOf(FDateTime);
    return true;
  }
  int H = 0, M = 0, Sec = 0;
  char Extra = 0;
  // The seconds may be left out: "9:05" reads two numbers and gets 0 seconds. The extra character
  // catches a tail after them, so "12:30:15x" reads four fields and is refused.
  int Read = std::sscanf(S.c_str(), "%d:%d:%d%c", &H, &M, &Sec, &Extra);
  if (Read != 2 && Read != 3) return false;
  TDateTime Clock = 0;
  if (!TryEncodeTime(H, M, Read == 3 ? Sec : 0, 0, Clock)) return false;
  Result = DateOf(FDateTime) + Clock;
  return true;
}

bool TDateTimeEdit::UserType(const std::string& Value) {
  TDateTime Read = 0;
  if (!TryRead(Value, Read)) return false;
  return UserSetDateTime(Read);
}

void TDateTimeEdit::DoSetText(const std::string& Value) {
  TDateTime Read = 0;
  if (!TryRead(Value, Read)) throw EConvertError("'" + Value + "' is not a valid date or time");
  // The text is rebuilt from the value, so "9:05" set on a time edit ends up as "09:05:00".
  SetDateTime(Read);
}

// ----------------------------------------------------------------- buttons

void TButton::Click() {
  // The result is set before TControl::Click, so code run by the click can still replace it.
  if (TCustomForm* Form = GetParentForm(*this)) Form->SetModalResult(FModalResult);
  TControl::Click();
}

bool TButton::UserClick() {
  if (!CanUserReach()) return false;
  UserFocus();
  Click();
  return true;
}

// Escape presses the cancel button and Enter the default one. False means the key was not used,
// either because it does not fit or because the button cannot be reached.
bool TButton::DialogKey(char Key) {
  if (!((Key == '\x1b' && FCancel) || (Key == '\r' && FDefault))) return false;
  return UserClick();
}

void TSpeedButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // Only pressing a button that belongs to a group affects others; group 0 stands alone.
  if (!Value || FGroupIndex == 0 || !Parent()) return;
  for (int I = 0; I < Parent()->ControlCount(); ++I) {
    auto* Other = dynamic_cast<TSpeedButton*>(Parent()->Controls(I));
    // Written to the field directly, so the released buttons do not go through SetDown themselves.
    if (Other && Other != this && Other->FGroupIndex == FGroupIndex) Other->FDown = false;
  }
}

// A click presses a grouped button, and a second click releases it only with FAllowAllUp;
// otherwise one stays down. Outside a group, Down is not touched. The state is settled before
// TControl::Click runs.
void TSpeedButton::Click() {
  if (FGroupIndex != 0) {
    if (!FDown)
      SetDown(true);
    else if (FAllowAllUp)
      SetDown(false);
  }
  TControl::Click();
}

bool TSpeedButton::UserClick() {
  if (!CanUserReach()) return false;
  Click();
  return true;
}

// -------------------------------------------------- check boxes and radios

void TCheckBox::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // A change made by code runs Click as well, just as a user's click does; setting the same value
  // is silent.
  Click();
}

bool TCheckBox::UserClick() {
  if (!CanUserReach()) return false;
  UserFocus();
  SetChecked(!FChecked);
  return true;
}

void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (!Value) return;
  if (Parent())
    for (int I = 0; I < Parent()->ControlCount(); ++I) {
      auto* Sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(I));
      // Siblings are cleared through the field, so only the newly checked button runs Click. They
      // are all out before it does.
      if (Sibling && Sibling != this) Sibling->FChecked = false;
    }
  Click();
}

bool TRadioButton::UserClick() {
  if (!CanUserReach()) return false;
  UserFocus();
  SetChecked(true);
  return true;
}

TRadioGroup::TRadioGroup(TWinControl* AParent, const std::string& AName) : TWinControl(AParent, AName) {}

// The items can shrink below the stored index: with index 4 and three items left this gives -1.
// FItemIndex itself is not changed.
int TRadioGroup::ItemIndex() const { return FItemIndex < FItems.Count() ? FItemIndex : -1; }

void TRadioGroup::SetItemIndex(int Value) {
  CheckItemIndex(Value, FItems.Count(), true);
  if (Value == ItemIndex()) return;
  FItemIndex = Value;
  Click();
}

bool TRadioGroup::UserSelect(int Index) {
  // The index is checked before reachability, so a wrong index raises even on a disabled control.
  CheckItemIndex(Index, FItems.Count(), false);
  if (!CanUserReach()) return false;
  UserFocus();
  SetItemIndex(Index);
  return true;
}

// --------------------------------------------------------- item tracking

void TItemStateTracker::Attach(TStringList& Items) {
  Reset();
  Sync(Items);
}

void TItemStateTracker::Reset() {
  FShadow.clear();
  FStates.clear();
  FMap.clear();
}

// Compares the list with a copy from the previous call and carries each item's state to its new
// place. Items equal at the start and at the end are matched; those between lose their state.
// Deleting B from A, B, C finds a prefix of 1 and a suffix of 1, so FMap becomes 0, -1, 1. An item
// matches only if both its text and its object are the same.
void TItemStateTracker::Sync(const TStringList& Items) {
  const size_t OldCount = FShadow.size();
  const size_t NewCount = static_cast<size_t>(Items.Count());
  auto Same = [&](size_t Old, size_t New) {
    return FShadow[Old].Text == Items[static_cast<int>(New)] &&
           FShadow[Old].Object == Items.Objects(static_cast<int>(New));
  };
  size_t Prefix = 0;
  while (Prefix < OldCount && Prefix < NewCount && Same(Prefix, Prefix)) ++Prefix;
  size_t Suffix = 0;
  // The suffix stops where the prefix ended, or duplicates would be matched twice: going from A, A
  // to a single A has a prefix of 1 and leaves nothing for the suffix.
  while (Suffix < OldCount - Prefix && Suffix < NewCount - Prefix && Same(OldCount - 1 - Suffix, NewCount - 1 - Suffix))
    ++Suffix;

  FMap.assign(OldCount, -1);
  std::vector<int> States(NewCount, 0);
  for (size_t I = 0; I < Prefix; ++I) {
    FMap[I] = static_cast<int>(I);
    States[I] = FStates[I];
  }
  for (size_t K = 0; K < Suffix; ++K) {
    size_t Old = OldCount - 1 - K, New = NewCount - 1 - K;
    FMap[Old] = static_cast<int>(New);
    States[New] = FStates[Old];
  }
  FStates = std::move(States);
  FShadow.clear();
  for (int I = 0; I < Items.Count(); ++I) FShadow.push_back({Items[I], Items.Objects(I)});
}

// Translates an index from before the latest Sync to one after it, or -1 if the item was not
// matched. Apply it once per Sync, since the map describes that one step only.
int TItemStateTracker::MapIndex(int OldIndex) const {
  if (OldIndex < 0 || OldIndex >= static_cast<int>(FMap.size())) return -1;
  return FMap[static_cast<size_t>(OldIndex)];
}

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TWinControl* AParent, const std::string& AName) : TWinControl(AParent, AName) {
  FItems.OnChange = [this] { ItemsChanged(); };
}

TComboBox::~TComboBox() { FItems.OnChange = nullptr; }

void TComboBox::ItemsChanged() {
  FTracker.Sync(FItems);
  // The index has to be mapped after Sync, which builds the map. FText is left as it is, so an
  // editable box keeps its text when the chosen item goes away.
  FItemIndex = FTracker.MapIndex(FItemIndex);
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  // A pure drop-down list cannot hold free text, so what was typed gives way to the selected item
  // or to nothing.
  if (FStyle == csDropDownList) FText = FItemIndex >= 0 ? FItems[FItemIndex] : std::string();
}

void TComboBox::SetItemIndex(int Value) {
  // A differing count shows that the tracker has not yet taken in the latest edit, so the index is
  // mapped before it is used.
  if (static_cast<int>(FTracker.States().size()) != FItems.Count()) ItemsChanged();
  CheckItemIndex(Value, FItems.Count(), true);
  FItemIndex = Value;
  FText = Value >= 0 ? FItems[Value] : std::string();
}

std::string TComboBox::Text() const {
  if (FStyle == csDropDownList) return FItemIndex >= 0 && FItemIndex < FItems.Count() ? FItems[FItemIndex] : "";
  return FText;
}

void TComboBox::SetText(const std::string& Value) {
  if (static_cast<int>(FTracker.States().size()) != FItems.Count()) ItemsChanged();
  // Text equal to an item also selects that item. Without a match the index is -1, and a drop-down
  // list ends up empty while other styles keep the text.
  FItemIndex = FItems.IndexOf(Value);
  FText = FStyle == csDropDownList && FItemIndex < 0 ? std::string() : Value;
}

bool TComboBox::UserSelect(int Index) {
  CheckItemIndex(Index, FItems.Count(), false);
  if (!CanUserReach()) return false;
  UserFocus();
  SetItemIndex(Index);
  Click();
  // OnSelect takes the place of OnChange; a selection runs one of them, not both.
  if (OnSelect)
    OnSelect(*this);
  else if (OnChange)
    OnChange(*this);
  return true;
}

bool TComboBox::UserSelect(const std::string& ItemText) {
  int Index = FItems.IndexOf(ItemText);
  if (Index < 0) throw EVclError("No item \"" + ItemText + "\" in " + Name());
  return UserSelect(Index);
}

bool TComboBox::UserType(const std::string& Value) {
  if (FStyle != csDropDown || !CanUserReach()) return false;
  UserFocus();
  // Compared before SetText overwrites FText, since SetText itself fires no event.
  bool Changed = Value != FText;
  SetText(Value);
  if (Changed && OnChange) OnChange(*this);
  return true;
}

// ----------------------------------------------------------------- TListBox

namespace {
// Both flags share one int per item, so the tracker moves them together and masking out one keeps
// the other: state 3 with the selection cleared becomes 2.
constexpr int StateSelected = 1;
constexpr int StateChecked = 2;
}  // namespace

TListBox::TListBox(TWinControl* AParent, const std::string& AName) : TWinControl(AParent, AName) {
  FItems.OnChange = [this] { ItemsChanged(); };
}

TListBox::~TListBox() { FItems.OnChange = nullptr; }

void TListBox::ItemsChanged() {
  FTracker.Sync(FItems);
  FItemIndex = FTracker.MapIndex(FItemIndex);
}

void TListBox::CheckIndex(int Index) const {
  // Catches up with item edits the tracker has not seen, even from const methods, because States
  // is indexed right after this check and must be as long as the list.
  if (static_cast<int>(FTracker.States().size()) != FItems.Count()) const_cast<TListBox*>(this)->ItemsChanged();
  CheckItemIndex(Index, FItems.Count(), false);
}

void TListBox::SetItemIndex(int Value) {
  // Checked before the selection is cleared, so a bad index raises and leaves the old selection in
  // place. -1 skips the check and selects nothing.
  if (Value != -1) CheckIndex(Value);
  ClearSelection();
  FItemIndex = Value;
  if (Value >= 0) FTracker.States()[static_cast<size_t>(Value)] |= StateSelected;
}

void TListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  // Leaving multiple selection keeps the current item only if it is selected; any other selected
  // items are dropped.
  if (!Value) SetItemIndex(FItemIndex >= 0 && Selected(FItemIndex) ? FItemIndex : -1);
}

bool TListBox::Selected(int Index) const {
  CheckIndex(Index);
  return (FTracker.States()[static_cast<size_t>(Index)] & StateSelected) != 0;
}

void TListBox::SetSelected(int Index, bool Value) {
  CheckIndex(Index);
  if (!FMultiSelect) {
    // In single selection, deselecting the current item leaves none, while deselecting another one
    // changes nothing: with 1 selected, turning off 3 selects 1 again.
    SetItemIndex(Value ? Index : (Index == FItemIndex ? -1 : FItemIndex));
    return;
  }
  int& State = FTracker.States()[static_cast<size_t>(Index)];
  State = Value ? (State | StateSelected) : (State & ~StateSelected);
}

int TListBox::SelCount() const {
  if (static_cast<int>(FTracker.States().size()) != FItems.Count()) const_cast<TListBox*>(this)->ItemsChanged();
  int Count = 0;
  for (int State : FTracker.States())
    if (State & StateSelected) ++Count;
  return Count;
}

void TListBox::ClearSelection() {
  if (static_cast<int>(FTracker.States().size()) != FItems.Count()) ItemsChanged();
  for (int& State : FTracker.States()) State &= ~StateSelected;
}

bool TListBox::UserClick(int Index) {
  CheckIndex(Index);
  if (!CanUserReach()) return false;
  UserFocus();
  if (FMultiSelect && IsKeyDown(VK_CONTROL)) {
    SetSelected(Index, !Selected(Index));
    // The clicked item becomes the current one even when the toggle has just deselected it.
    FItemIndex = Index;
  } else {
    SetItemIndex(Index);
  }
  Click();
  return true;
}

bool TListBox::UserDblClick(int Index) {
  if (!UserClick(Index)) return false;
  if (OnDblClick) OnDblClick(*this);
  return true;
}

bool TCheckListBox::Checked(int Index) const {
  CheckIndex(Index);
  return (Tracker().States()[static_cast<size_t>(Index)] & StateChecked) != 0;
}

void TCheckListBox::SetChecked(int Index, bool Value) {
  CheckIndex(Index);
  int& State = Tracker().States()[static_cast<size_t>(Index)];
  State = Value ? (State | StateChecked) : (State & ~StateChecked);
}

// Toggles the check mark only; the selection and the current item stay as they are. OnClickCheck
// is fired here and not in SetChecked, so changes made by code are silent.
bool TCheckListBox::UserToggle(int Index) {
  CheckIndex(Index);
  if (!CanUserReach()) return false;
  UserFocus();
  SetChecked(Index, !Checked(Index));
  if (OnClickCheck) OnClickCheck(*this);
  return true;
}
