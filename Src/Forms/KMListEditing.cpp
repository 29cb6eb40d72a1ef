#include "KMListEditing.h"

#include "KMAction.h"
#include "KMVariables.h"

bool AddUniqueItem(TStrings& Items, const std::string& Item) {
  if (Items.IndexOf(Item) >= 0) return false;
  Items.Add(Item);
  return true;
}

void DeleteSelectedItems(TListBox& List) {
  for (int I = List.Count() - 1; I >= 0; --I)
    if (List.Selected(I)) List.Items().Delete(I);
}

void DeleteSelectedItems(TListView& List) {
  for (int I = List.Items().Count() - 1; I >= 0; --I)
    if (List.Items()[I].Selected()) List.Items().Delete(I);
}

void DeleteCurrentItem(TListBox& List) {
  const int Index = List.ItemIndex();
  if (Index < 0) return;
  List.Items().Delete(Index);
  if (List.Count() > 0) List.SetItemIndex(Index < List.Count() ? Index : List.Count() - 1);
}

void MoveCurrentItem(TListBox& List, int Delta) {
  const int Index = List.ItemIndex();
  const int Target = Index + Delta;
  if (Index < 0 || Target < 0 || Target >= List.Count()) return;
  List.Items().Move(Index, Target);
  List.SetItemIndex(Target);
}

std::string FileListText(const TStrings& Files) {
  if (Files.Count() == 1) return Files[0];
  return Files.CommaText();
}

void SplitFileList(const std::string& Text, TStrings& Names) {
  if (Text.find(',') == std::string::npos)
    Names.SetText(Text);
  else
    Names.SetCommaText(Text);
}

void ShowExpandedHint(IStringExpand* Expander, std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
  CanShow = true;
  auto* Edit = dynamic_cast<TCustomEdit*>(HintInfo.HintControl);
  if (!Edit || Edit->Text().empty()) return;
  HintStr = Edit->Text();
  if (!Expander) return;
  try {
    // An action reports a bad expression; a plain expander gives the text back.
    if (auto* Action = dynamic_cast<IKMAction*>(Expander))
      HintStr = Action->ExpandExpression(HintStr, true);
    else
      HintStr = Expander->ExpandString(HintStr);
  } catch (const Exception& E) {
    HintStr = E.Message();
    HintInfo.HintColor = clExpandErrorHint;
  }
}

void SetupDialogButtons(TButton& OK, TButton& Cancel, TButton& Help, const std::string& OKCaption,
                        const std::string& CancelCaption, const std::string& HelpCaption) {
  OK.SetCaption(OKCaption);
  OK.SetDefault(true);
  OK.SetModalResult(mrOk);
  Cancel.SetCaption(CancelCaption);
  Cancel.SetCancel(true);
  Cancel.SetModalResult(mrCancel);
  Help.SetCaption(HelpCaption);
  Help.OnClick = [&Help](TObject&) { Application().HelpContext(Help.HelpContext()); };
}
