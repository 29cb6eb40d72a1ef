#include "KMCompilerPageRows.h"

#include "KMCodePagePicker.h"
#include "KMCodePages.h"
#include "RtlStrings.h"

namespace {
const std::vector<std::string> TargetTexts = {"Executable", "Library", "Module", "Windows Executable"};
} // namespace

void SetComboItems(TComboBox& Combo, const std::vector<std::string>& Items) {
  Combo.SetStyle(csDropDownList);
  for (const std::string& Item : Items) Combo.Items().Add(Item);
}

TKMBinding<TKMManagedCompilerAction> BindTarget(TComboBox& cbTarget) {
  SetComboItems(cbTarget, TargetTexts);
  return {[&cbTarget](TKMManagedCompilerAction& Action) {
            const auto Target = static_cast<size_t>(Action.FTarget);
            if (Target < TargetTexts.size())
              cbTarget.SetItemIndex(KMIndexOfText(cbTarget, TargetTexts[Target], tmExactCase));
          },
          [&cbTarget](TKMManagedCompilerAction& Action) {
            for (size_t I = 0; I < TargetTexts.size(); ++I)
              if (cbTarget.Text() == TargetTexts[I]) Action.FTarget = static_cast<TDotNetTarget>(I);
          }};
}

TKMBinding<TKMManagedCompilerAction> BindDebug(TComboBox& cbDebug) {
  SetComboItems(cbDebug, {"Debug Off", "Full Debug", "Debug PDB Only"});
  return BindIndex(cbDebug, &TKMManagedCompilerAction::FDebug);
}

void SetWarningLevelItems(TComboBox& cbWarningLevel) {
  SetComboItems(cbWarningLevel, {"0 - Turns off emission of all warning messages.",
                                 "1 - Displays severe warning messages.",
                                 "2 - Displays level 1 warnings plus certain, less-severe warnings.",
                                 "3 - Displays level 2 warnings plus certain, less-severe warnings",
                                 "4 - Displays all level 3 warnings plus informational warnings."});
}

void ShowCodePageName(const TCustomEdit& txtCodePage, TLabel& lblCodePage) {
  const std::string Text = txtCodePage.Text();
  lblCodePage.SetCaption(Text.empty() ? "" : TUnicodeUtils::CodePageToString(StrToIntDef(Text, 0)));
}

void CodePageButton(TButtonEdit& txtCodePage) {
  txtCodePage.OnButtonClick = [&txtCodePage](TObject&) {
    int CodePage;
    if (PickCodePage(CodePage)) txtCodePage.SetText(std::to_string(CodePage));
  };
}
