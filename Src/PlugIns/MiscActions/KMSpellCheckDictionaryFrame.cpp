#include "KMSpellCheckDictionaryFrame.h"

#include "KMSpellCheckAction.h"
#include "KMUIFunctions.h"

namespace {
TKMSpellCheckAction& SpellAction(IKMAction& Action) { return dynamic_cast<TKMSpellCheckAction&>(Action.AsAction()); }
} // namespace

TSpellCheckDictionaryFrame::TSpellCheckDictionaryFrame() {
  lblDictionaries.SetCaption("Dictionaries");
  lblInstruction.SetCaption("Select a dictionary file and then add it to the list of active dictionaries");
  lblActive.SetCaption("Active Dictionaries");
  lblMoreDictionaries.SetCaption(
      "More dictionaries: any hunspell dictionary, with its .dic file renamed to .adm and its .aff file beside it");
  edtCustomDic.SetAltBtnVisible(true);
  edtCustomDic.OnButtonClick = [this](TObject&) { Browse(); };
  edtCustomDic.OnAltBtnClick = [this](TObject&) { Accept(); };
}

void TSpellCheckDictionaryFrame::ReadActionData(IKMAction& Action) {
  FAction = &Action;
  RzMemo1.Lines().Clear();
  RzMemo1.Lines().AddStrings(SpellAction(Action).Dictionaries().ToStringArray());
}

void TSpellCheckDictionaryFrame::WriteActionData(IKMAction& Action) {
  SpellAction(Action).SetDictionaries(RzMemo1.Lines());
}

void TSpellCheckDictionaryFrame::Browse() {
  if (FLastDic.empty()) FLastDic = GetAppDictionaryFolder();
  std::string File = FLastDic;
  if (TUIFunctions::ActionBrowseForFile(FAction, File,
                                        "Addict Dictionary Files (*.adm)|*.adm|Addict User Dictionary Files "
                                        "(*.adu)|*.adu|All Files|*.*",
                                        "Select File"))
    edtCustomDic.SetText(File);
}

void TSpellCheckDictionaryFrame::Accept() {
  RzMemo1.Lines().Add(edtCustomDic.Text());
  FLastDic = edtCustomDic.Text();
  edtCustomDic.SetText({});
}
