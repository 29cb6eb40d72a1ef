/*
 * Fills drop-down lists with names from one source function shared by all variable combos.
 * Installing a source does not refill existing combos; they call it at their next Refresh.
 */
#include "VclHostCtrls.h"

namespace {

TVariableSource& Source() {
  static TVariableSource Instance;
  return Instance;
}

}  // namespace

TVariableCombo::TVariableCombo(TWinControl* AParent, const std::string& AName) : TComboBox(AParent, AName) {
  SetStyle(csDropDownList);
  Refresh();
}

void TVariableCombo::SetAddEmptyEntry(bool Value) {
  if (FAddEmptyEntry == Value) return;
  FAddEmptyEntry = Value;
  Refresh();
}

void TVariableCombo::Refresh() {
  // Saved by name, because refilling can change the indexes.
  std::string Chosen = ItemIndex() >= 0 ? Text() : std::string();
  Items().BeginUpdate();
  Items().Clear();
  if (FAddEmptyEntry) Items().Add("");
  if (Source())
    for (const std::string& Name : Source()()) Items().Add(Name);
  Items().EndUpdate();
  // Stays -1, no selection, when the name is gone; among equal names the last one wins.
  int Index = -1;
  for (int I = 0; I < Items().Count(); ++I)
    if (Items()[I] == Chosen) Index = I;
  SetItemIndex(Index);
}

void TVariableCombo::SetVariableSource(TVariableSource Value) { Source() = std::move(Value); }

const TVariableSource& TVariableCombo::VariableSource() { return Source(); }
