#include "KMCDBurnerOptionsFrame.h"

#include "KMCDBurnerDefineAliasForm.h"

namespace {
std::string EntryOf(const std::string& Alias, const std::string& Burner) { return Alias + " [" + Burner + "]"; }

// An entry's alias (before the first "[", without the blank in front of
// it) and burner string (after the first "[", without the last character).
void SplitEntry(const std::string& Entry, std::string& Alias, std::string& Burner) {
  const auto Open = Entry.find('[');
  if (Open == std::string::npos) {
    Alias = Entry;
    Burner.clear();
    return;
  }
  Alias = Entry.substr(0, Open > 0 && Entry[Open - 1] == ' ' ? Open - 1 : Open);
  Burner = Entry.substr(Open + 1);
  if (!Burner.empty()) Burner.pop_back();
}
} // namespace

TCDOptionsFrame::TCDOptionsFrame() {
  lblHeading.SetCaption("CD/DVD Burning Options");
  lblAliases.SetCaption("Defined CD/DVD Burner Aliases");
  btnAddAlias.SetHint("Add CD Burner alias");
  btnEditAlias.SetHint("Edit Selected Alias");
  btnEditAlias.SetEnabled(false);
  btnDeleteAlias.SetHint("Delete Alias");
  btnDeleteAlias.SetEnabled(false);
  chkCaptureAllDebugMsgs.SetCaption("Capture all debug messages");
  lblDefaultMaxImageSize.SetCaption("Default Maximum Image Size");
  spinDefaultMaxImageSize.SetMinValue(1);
  spinDefaultMaxImageSize.SetMaxValue(10000);
  lblMB.SetCaption("MB");
  lbAliases.OnClick = [this](TObject&) { UpdateButtons(); };
  btnAddAlias.OnClick = [this](TObject&) { AddAlias(); };
  btnEditAlias.OnClick = [this](TObject&) { EditAlias(); };
  btnDeleteAlias.OnClick = [this](TObject&) { DeleteAlias(); };
  using O = TKMCDOptions;
  Bindings({
      Bind(chkCaptureAllDebugMsgs, Property(&O::GetCaptureAllDebugMsgs, &O::SetCaptureAllDebugMsgs)),
      {[this](O& Options) {
         lbAliases.Items().Clear();
         const TStringList& Aliases = Options.GetBurnerAliases();
         const TStringList& Burners = Options.GetBurnerList();
         for (int I = 0; I < Aliases.Count(); ++I)
           lbAliases.Items().Add(EntryOf(Aliases[I], I < Burners.Count() ? Burners[I] : std::string()));
         UpdateButtons();
       },
       [this](O& Options) {
         TStringList Aliases, Burners;
         for (const std::string& Entry : lbAliases.Items().ToStringArray()) {
           std::string Alias, Burner;
           SplitEntry(Entry, Alias, Burner);
           Aliases.Add(Alias);
           Burners.Add(Burner);
         }
         Options.SetBurnerAliases(Aliases);
         Options.SetBurnerList(Burners);
       }},
      Bind(spinDefaultMaxImageSize, Property(&O::GetDefaultMaxImageSize, &O::SetDefaultMaxImageSize)),
  });
}

void TCDOptionsFrame::UpdateButtons() {
  const bool Selected = lbAliases.ItemIndex() >= 0;
  btnEditAlias.SetEnabled(Selected);
  btnDeleteAlias.SetEnabled(Selected);
}

void TCDOptionsFrame::AddAlias() {
  auto Form = CreateForm<TDefineAliasForm>(nullptr);
  if (Form->ShowModal() != mrOk) return;
  lbAliases.Items().Add(EntryOf(Form->edtAlias.Text(), Form->cbCDBurners.Text()));
}

void TCDOptionsFrame::EditAlias() {
  const int Index = lbAliases.ItemIndex();
  if (Index < 0) return;
  std::string Alias, Burner;
  SplitEntry(lbAliases.Items()[Index], Alias, Burner);
  auto Form = CreateForm<TDefineAliasForm>(nullptr);
  Form->cbCDBurners.SetItemIndex(Form->cbCDBurners.Items().IndexOf(Burner));
  Form->edtAlias.SetText(Alias);
  if (Form->ShowModal() != mrOk) return;
  lbAliases.Items().Put(Index, EntryOf(Form->edtAlias.Text(), Form->cbCDBurners.Text()));
}

void TCDOptionsFrame::DeleteAlias() {
  const int Index = lbAliases.ItemIndex();
  if (Index < 0) return;
  lbAliases.Items().Delete(Index);
  UpdateButtons();
}
