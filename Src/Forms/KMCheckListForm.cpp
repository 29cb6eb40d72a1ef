#include "KMCheckListForm.h"

#include "KMListEditing.h"
#include "RtlStrings.h"

namespace {

const std::string OnMark = "|1";

std::string NameOf(const std::string& Line) { return Line.substr(0, Line.find('=')); }

std::string StateText(bool Checked) { return Checked ? "1" : "0"; }

}  // namespace

TKMCheckListDialog::TKMCheckListDialog(TComponent* AOwner, const std::string& ACaption, int AHelpContext,
                                       const TStrings& AList, const TStrings& AChanged)
    : TForm(AOwner) {
  SetBounds(0, 0, 545, 300);
  btnDefaults.SetCaption("&Defaults");
  SetupDialogButtons(btnOK, btnCancel, btnHelp, "&OK", "&Cancel", "&Help");
  btnDefaults.OnClick = [this](TObject&) { LoadDefaults(); };

  FDefaults.Assign(AList);
  SetCaption(ACaption);
  btnHelp.SetHelpContext(AHelpContext);
  LoadDefaults();
  ApplyChanges(AChanged);
}

// The Defaults button runs this too, dropping applied changes and clicks alike.
void TKMCheckListDialog::LoadDefaults() {
  chkList.Items().Clear();
  for (int I = 0; I < FDefaults.Count(); ++I) {
    // "a=Show|1" gives the value "Show|1", so the caption is "Show" and the box is checked.
    const std::string Value = FDefaults.Values(NameOf(FDefaults[I]));
    const std::string Caption = Value.size() >= OnMark.size() ? Value.substr(0, Value.size() - OnMark.size()) : "";
    chkList.Items().Add(Caption);
    chkList.SetChecked(I, EndsStr(OnMark, Value));
  }
}

void TKMCheckListDialog::ApplyChanges(const TStrings& AChanged) {
  for (int I = 0; I < AChanged.Count(); ++I) {
    const std::string Name = NameOf(AChanged[I]);
    const int Index = FDefaults.IndexOfName(Name);
    // Changes for unknown names are skipped.
    if (Index < 0) continue;
    bool Value;
    // A value that does not read as a Boolean flips the box's current state.
    if (!TryStrToBool(AChanged.ValueFromIndex(I), Value)) Value = !chkList.Checked(Index);
    chkList.SetChecked(Index, Value);
  }
}

const TStrings& TKMCheckListDialog::List() {
  FResult.Assign(FDefaults);
  for (int I = 0; I < FDefaults.Count(); ++I)
    FResult.Put(I, NameOf(FDefaults[I]) + "=" + chkList.Items()[I] + "|" + StateText(chkList.Checked(I)));
  return FResult;
}

const TStrings& TKMCheckListDialog::ChangedList() {
  FResult.Clear();
  for (int I = 0; I < FDefaults.Count(); ++I) {
    const bool DefaultOn = EndsStr("1", FDefaults[I]);
    // An option set back to its default leaves no line.
    if (chkList.Checked(I) != DefaultOn) FResult.Add(NameOf(FDefaults[I]) + "=" + StateText(chkList.Checked(I)));
  }
  return FResult;
}

bool DisplayCheckListForm(TComponent* AOwner, const std::string& ACaption, int AHelpContext, const TStrings& AList,
                          TStrings& AChanged) {
  auto Form = CreateForm<TKMCheckListDialog>(AOwner, ACaption, AHelpContext, AList, AChanged);
  if (Form->ShowModal() != mrOk) return false;
  AChanged.Assign(Form->ChangedList());
  return true;
}
