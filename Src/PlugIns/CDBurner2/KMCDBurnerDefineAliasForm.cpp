#include "KMCDBurnerDefineAliasForm.h"

#include <memory>

#include "Imapi2.h"
#include "KMCDBurnerUtils.h"

TDefineAliasForm::TDefineAliasForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Define Alias for CD Burner");
  lblCDBurners.SetCaption("Available CD/DVD Burners");
  cbCDBurners.SetStyle(csDropDownList);
  lblAlias.SetCaption("Alias");
  Button1.SetCaption("OK");
  Button1.SetDefault(true);
  Button1.OnClick = [this](TObject&) { Button1Click(); };
  Button2.SetCaption("Cancel");
  Button2.SetCancel(true);
  Button2.SetModalResult(mrCancel);
  OnCreate = [this](TObject&) { PopulateCmbWithBurners(cbCDBurners); };
}

void TDefineAliasForm::PopulateCmbWithBurners(TComboBox& Combo) {
  struct TCursorRestore {
    int Saved = Screen().Cursor();
    ~TCursorRestore() { Screen().SetCursor(Saved); }
  } Restore;
  Screen().SetCursor(crHourGlass);
  Combo.Items().Clear();
  std::unique_ptr<MsftDiscMaster2> Master;
  try {
    Master = std::make_unique<MsftDiscMaster2>();
  } catch (const std::exception& E) {
    ShowMessage(std::string("Error getting drive list : ") + E.what() + "\r\nCheck that IMAPI2 is installed!");
    return;
  }
  for (std::int32_t I = 0; I < Master->Count(); ++I) {
    try {
      MsftDiscRecorder2 Recorder;
      Recorder.InitializeDiscRecorder(Master->Item(I));
      if (Recorder.VolumePathNames().empty()) continue;  // its burner string could never match again
      Combo.Items().Add(MakeBurnerString(Recorder));
    } catch (const std::exception& E) {
      ShowMessage("Error reading CD/DVD drive " + std::to_string(I) + " : " + E.what());
    }
  }
}

void TDefineAliasForm::Button1Click() {
  const std::string Alias = edtAlias.Text();
  auto Fail = [](const std::string& Message) { MessageDlg(Message, mtError, {mbOK}, 0); };
  if (cbCDBurners.Items().Count() == 0) return Fail("No CD Burners were found on this computer.");
  if (Alias.empty()) return Fail("Please define an alias for the selected drive.");
  if (Alias.find_first_of("[]") != std::string::npos) return Fail("Please don't use the characters [ or ]");
  // An entry without a burner string would end the stored alias table.
  if (cbCDBurners.ItemIndex() < 0) return Fail("Please select a CD/DVD burner for the alias.");
  SetModalResult(mrOk);
}
