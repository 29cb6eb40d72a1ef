#include "KMMiscFrameUtils.h"

#include "KMUIFunctions.h"

void BrowseFileInto(IKMAction* Action, TCustomEdit& Edit, const std::string& Filter, const std::string& Title) {
  std::string File = Edit.Text();
  if (TUIFunctions::ActionBrowseForFile(Action, File, Filter, Title)) Edit.SetText(File);
}

void SelectStoredName(TComboBox& Combo, const std::string& Name, const std::string& Hint) {
  Combo.SetHint({});
  for (int I = 0; I < Combo.Items().Count(); ++I)
    if (Combo.Items()[I] == Name) {
      Combo.SetItemIndex(I);
      return;
    }
  if (Name.empty()) {
    Combo.SetItemIndex(-1);
    return;
  }
  Combo.SetItemIndex(Combo.Items().Add(Name));
  Combo.SetHint(Hint);
}
