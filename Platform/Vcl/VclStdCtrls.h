#pragma once
// Standard controls: static ones, edits, buttons, check boxes, radio
// buttons, combo boxes and list boxes.
//
// Event rules (as the VCL):
// - Edits: setting Text from code fires OnChange when the text changes and
//   clears Modified; UserType sets Modified and fires OnChange too.
// - Check boxes: setting Checked fires OnClick when the state changes.
// - Radio buttons: checking one unchecks its siblings (the radio buttons of
//   the same parent), which fire nothing; it fires its own OnClick when it
//   was not checked. Unchecking from code fires nothing.
// - Combo and list boxes: changing ItemIndex, Text or Items from code fires
//   nothing; a user's selection fires OnClick, then (combo boxes) OnSelect,
//   or OnChange when OnSelect is not set; typing into an editable combo
//   box fires OnChange.
//
// The Items of combo and list boxes are plain TStringLists that code may
// change freely (use Assign, not assignment); their OnChange belongs to the
// control, which keeps selection and check marks with the items that stay.

#include <string>
#include <vector>

#include "RtlDateTime.h"
#include "RtlStringList.h"
#include "VclClasses.h"

// -------------------------------------------------------- static controls

class TLabel : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
};

class TBevel : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
};

class TImage : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
};

class TPanel : public TWinControl {
public:
  using TWinControl::TWinControl;
};

class TGroupBox : public TWinControl {
public:
  using TWinControl::TWinControl;
};

// ------------------------------------------------------------------- edits

class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TWinControl* AParent = nullptr, const std::string& AName = {});

  virtual std::string Text() const { return FText; }
  // Fires OnChange when the text changes; clears Modified.
  void SetText(const std::string& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // Set when a user changed the text.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value) { FPasswordChar = Value; }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  // What the control shows: the text, or one mask character per character.
  std::string DisplayText() const;

  // A user replaces the whole text (refused on a read-only edit).
  virtual bool UserType(const std::string& Value);

  TNotifyEvent OnChange;

protected:
  // Stores a new text; fires OnChange when it differs.
  void ChangeText(const std::string& Value);
  virtual void Change();
  // What SetText does: the text, Modified cleared.
  virtual void DoSetText(const std::string& Value);

private:
  std::string FText;
  bool FReadOnly = false;
  bool FModified = false;
  char FPasswordChar = 0;
  int FMaxLength = 0;
};

class TEdit : public TCustomEdit {
public:
  using TCustomEdit::TCustomEdit;
};

// A single-line edit that shows its text masked; Text is the clear value.
class TPasswordEdit : public TEdit {
public:
  explicit TPasswordEdit(TWinControl* AParent = nullptr, const std::string& AName = {});
};

// An edit with a browse button and an optional second ("accept") button.
class TButtonEdit : public TEdit {
public:
  using TEdit::TEdit;

  bool ButtonVisible() const { return FButtonVisible; }
  void SetButtonVisible(bool Value) { FButtonVisible = Value; }
  bool AltBtnVisible() const { return FAltBtnVisible; }
  void SetAltBtnVisible(bool Value) { FAltBtnVisible = Value; }
  const std::string& ButtonHint() const { return FButtonHint; }
  void SetButtonHint(const std::string& Value) { FButtonHint = Value; }
  const std::string& AltBtnHint() const { return FAltBtnHint; }
  void SetAltBtnHint(const std::string& Value) { FAltBtnHint = Value; }

  // A user presses the browse button or the second button.
  bool UserClickButton();
  bool UserClickAltBtn();

  TNotifyEvent OnButtonClick;
  TNotifyEvent OnAltBtnClick;

private:
  bool FButtonVisible = true;
  bool FAltBtnVisible = false;
  std::string FButtonHint;
  std::string FAltBtnHint;
};

// A multi-line edit. Text is the whole text with CR LF between lines;
// Lines holds the lines (changing them changes Text and fires OnChange).
class TMemo : public TCustomEdit {
public:
  explicit TMemo(TWinControl* AParent = nullptr, const std::string& AName = {});
  ~TMemo() override;

  TStrings& Lines() { return FLines; }
  const TStrings& Lines() const { return FLines; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }

protected:
  void Change() override;

private:
  void LinesChanged();
  TStringList FLines;
  bool FSyncing = false;
  bool FWordWrap = true;
};

// An edit of a number, shown with a display format such as ",0;(,0)"
// (thousands separators; negatives in parentheses).
class TNumericEdit : public TCustomEdit {
public:
  explicit TNumericEdit(TWinControl* AParent = nullptr, const std::string& AName = {});

  // The number the text shows (0 when it shows none).
  double Value() const;
  void SetValue(double Value);
  int IntValue() const;
  void SetIntValue(int Value) { SetValue(Value); }
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& Value);

  // A user types a number as the format shows it ("1,234", "(5)"); other
  // text is refused.
  bool UserType(const std::string& Value) override;

private:
  std::string FDisplayFormat = "0";
};

// The number shown by a display format: sections "positive;negative", each
// a pattern of ',' '0' '#' '.' with literal text around it.
std::string FormatNumber(const std::string& DisplayFormat, double Value);
// Reads a number as FormatNumber writes it; false when the text is no number.
bool TryParseFormattedNumber(const std::string& Text, double& Value);

// An integer edit with spin buttons, kept within MinValue..MaxValue (when
// MaxValue is above MinValue).
class TSpinEdit : public TCustomEdit {
public:
  explicit TSpinEdit(TWinControl* AParent = nullptr, const std::string& AName = {});

  // The number the text shows, kept within the range (0 when it shows none).
  int Value() const;
  void SetValue(int Value);
  int MinValue() const { return FMinValue; }
  int MaxValue() const { return FMaxValue; }
  void SetMinValue(int Value) { FMinValue = Value; }
  void SetMaxValue(int Value) { FMaxValue = Value; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  bool AllowKeyEdit() const { return FAllowKeyEdit; }
  void SetAllowKeyEdit(bool Value) { FAllowKeyEdit = Value; }

  // A user types a whole number (kept within the range); other text is refused.
  bool UserType(const std::string& Value) override;
  bool UserSpinUp();
  bool UserSpinDown();

private:
  int Clamp(int Value) const;
  int FMinValue = 0;
  int FMaxValue = 100;
  int FIncrement = 1;
  bool FAllowKeyEdit = true;
};

enum TDateTimeKind { dtkDate, dtkTime };

// A date or time edit over a TDateTime; Text shows "yyyy-mm-dd" or "hh:nn:ss".
class TDateTimeEdit : public TCustomEdit {
public:
  explicit TDateTimeEdit(TWinControl* AParent = nullptr, const std::string& AName = {},
                         TDateTimeKind AKind = dtkDate);

  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  TDateTime DateTime() const { return FDateTime; }
  // Fires OnChange when the shown value changes.
  void SetDateTime(TDateTime Value);
  TDateTime Date() const;
  TDateTime Time() const;

  // A user picks a value.
  bool UserSetDateTime(TDateTime Value);
  // A user types "yyyy-mm-dd" (date) or "hh:nn[:ss]" (time); other text is refused.
  bool UserType(const std::string& Value) override;

protected:
  // Text from code is read as the user's would be; other text raises EConvertError.
  void DoSetText(const std::string& Value) override;

private:
  bool TryRead(const std::string& Value, TDateTime& Result) const;
  std::string Shown(TDateTime Value) const;
  TDateTimeKind FKind;
  TDateTime FDateTime = 0;
};

// ----------------------------------------------------------------- buttons

class TButton : public TWinControl {
public:
  using TWinControl::TWinControl;

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }

  // Gives the parent form the button's modal result, then runs OnClick (or
  // the action); the handler may set the form's result back to mrNone.
  void Click() override;
  // A user presses the button.
  bool UserClick();
  bool DialogKey(char Key) override;

private:
  TModalResult FModalResult = mrNone;
  bool FDefault = false;
  bool FCancel = false;
  int FImageIndex = -1;
};

// A button that takes no focus; with a GroupIndex it stays down, one per group.
class TSpeedButton : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool Down() const { return FDown; }
  // Putting a grouped button down puts the others of its group up.
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }

  void Click() override;
  bool UserClick();

private:
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  int FImageIndex = -1;
};

// A button with an image; it takes no focus.
class TImageButton : public TSpeedButton {
public:
  using TSpeedButton::TSpeedButton;
};

// ------------------------------------------------------ check boxes, radios

class TCheckBox : public TWinControl {
public:
  using TWinControl::TWinControl;

  bool Checked() const { return FChecked; }
  // Fires OnClick when the state changes.
  void SetChecked(bool Value);
  // A user clicks the box: toggles it (OnClick).
  bool UserClick();

private:
  bool FChecked = false;
};

class TRadioButton : public TWinControl {
public:
  using TWinControl::TWinControl;

  bool Checked() const { return FChecked; }
  // true: unchecks the sibling radio buttons (silently) and fires OnClick
  // when it was not checked; false: unchecks it, firing nothing.
  void SetChecked(bool Value);
  // A user clicks the button: checks it.
  bool UserClick();

private:
  bool FChecked = false;
};

// A group of radio buttons given by Items; setting ItemIndex from code
// fires OnClick when it changes, as a user's choice does.
class TRadioGroup : public TWinControl {
public:
  explicit TRadioGroup(TWinControl* AParent = nullptr, const std::string& AName = {});

  TStrings& Items() { return FItems; }
  const TStrings& Items() const { return FItems; }
  int ItemIndex() const;
  void SetItemIndex(int Value);
  bool UserSelect(int Index);

private:
  TStringList FItems;
  int FItemIndex = -1;
};

// ------------------------------------------------- combo boxes, list boxes

// Keeps per-item state (selection, check marks) in step with a string list
// that code may change in any way: items kept before and after the changed
// part keep their state.
class TItemStateTracker {
public:
  void Attach(TStringList& Items);
  void Reset();
  // Reconciles after a change; answers the new index of OldIndex (-1 when gone).
  void Sync(const TStringList& Items);
  int MapIndex(int OldIndex) const;
  std::vector<int>& States() { return FStates; }
  const std::vector<int>& States() const { return FStates; }

private:
  struct TEntry {
    std::string Text;
    TObject* Object;
  };
  std::vector<TEntry> FShadow;
  std::vector<int> FStates;
  std::vector<int> FMap;  // old index -> new index or -1
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
public:
  explicit TComboBox(TWinControl* AParent = nullptr, const std::string& AName = {});
  ~TComboBox() override;

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  // Items and their objects (a TStringList; the objects are not owned).
  TStrings& Items() { return FItems; }
  const TStrings& Items() const { return FItems; }
  int ItemIndex() const { return FItemIndex; }
  // Selects an item (-1: none) and shows its text; fires nothing.
  void SetItemIndex(int Value);
  // The selected item's text (drop-down list), or the typed text.
  std::string Text() const;
  // Drop-down list: selects the item of that text (none when absent).
  // Editable: shows the text and selects the item of that text, if any.
  // Fires nothing.
  void SetText(const std::string& Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }
  bool Sorted() const { return FItems.Sorted(); }
  void SetSorted(bool Value) { FItems.SetSorted(Value); }

  // A user picks an item: OnClick, then OnSelect (or OnChange without OnSelect).
  bool UserSelect(int Index);
  bool UserSelect(const std::string& ItemText);
  // A user types into an editable combo box: OnChange.
  bool UserType(const std::string& Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

private:
  void ItemsChanged();
  TStringList FItems;
  TItemStateTracker FTracker;
  TComboBoxStyle FStyle = csDropDown;
  int FItemIndex = -1;
  std::string FText;
  int FDropDownCount = 8;
};

class TListBox : public TWinControl {
public:
  explicit TListBox(TWinControl* AParent = nullptr, const std::string& AName = {});
  ~TListBox() override;

  TStrings& Items() { return FItems; }
  const TStrings& Items() const { return FItems; }
  int Count() const { return FItems.Count(); }
  // The current item; in a single-selection list also the selected one.
  int ItemIndex() const { return FItemIndex; }
  // Makes an item current and the only selected one (-1: none); fires nothing.
  void SetItemIndex(int Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool Sorted() const { return FItems.Sorted(); }
  void SetSorted(bool Value) { FItems.SetSorted(Value); }
  bool Selected(int Index) const;
  // Selects or deselects an item (a single-selection list selects only it); fires nothing.
  void SetSelected(int Index, bool Value);
  int SelCount() const;
  void ClearSelection();

  // A user clicks an item: it becomes current and the only selected one
  // (with Ctrl held in a multiple-selection list, its selection toggles);
  // fires OnClick.
  bool UserClick(int Index);
  // A user double-clicks an item: OnClick, then OnDblClick.
  bool UserDblClick(int Index);

protected:
  void CheckIndex(int Index) const;
  TItemStateTracker& Tracker() { return FTracker; }
  const TItemStateTracker& Tracker() const { return FTracker; }
  virtual void ItemsChanged();

private:
  TStringList FItems;
  TItemStateTracker FTracker;  // state bit 1: selected; bit 2: checked
  int FItemIndex = -1;
  bool FMultiSelect = false;
};

class TCheckListBox : public TListBox {
public:
  using TListBox::TListBox;

  bool Checked(int Index) const;
  // Fires nothing.
  void SetChecked(int Index, bool Value);
  // A user clicks an item's check box: toggles it, fires OnClickCheck.
  bool UserToggle(int Index);

  TNotifyEvent OnClickCheck;
};
