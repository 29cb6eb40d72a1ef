#include "KMSpellCheckDictionaryFrame.h"


TSpellCheckDictionaryFrame::TSpellCheckDictionaryFrame() {
  lblDictionaries.SetCaption("Dictionaries");
  lblInstruction.SetCaption("Select a dictionary file and then add it to the list of active dictionaries");
  lblActive.SetCaption("Active Dictionaries");
  lblMoreDictionaries.SetCaption(
      "More dictionaries: any hunspell dictionary, with its .dic file renamed to .adm and its .aff file beside it");
  edtCustomDic.SetAltBtnVisible(true);
  edtCustomDic.OnButtonClick = [this](TObject&) { Browse(); };
  edtCustomDic.OnAltBtnClick = [this](TObject&) { Accept(); };
  Bindings({
      Bind(RzMemo1, Property(&TKMSpellCheckAction::Dictionaries, &TKMSpellCheckAction::SetDictionaries)),
  });
}

void TSpellCheckDictionaryFrame::Browse() {
  if (FLastDic.empty()) FLastDic = GetAppDictionaryFolder();
  std::string File = FLastDic;
  if (ChooseFile(File, {"Addict Dictionary Files (*.adm)|*.adm|Addict User Dictionary Files "
                        "(*.adu)|*.adu|All Files|*.*"}))
    edtCustomDic.SetText(File);
}

void TSpellCheckDictionaryFrame::Accept() {
  RzMemo1.Lines().Add(edtCustomDic.Text());
  FLastDic = edtCustomDic.Text();
  edtCustomDic.SetText({});
}
