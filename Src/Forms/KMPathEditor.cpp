#include "KMPathEditor.h"

#include "KMAction.h"
#include "KMListEditing.h"

TKMPathEdit::TKMPathEdit(TComponent* AOwner, const std::string& APath, char aSeparator)
    : TForm(AOwner), FTheSeparator(aSeparator) {
  SetCaption("Search path");
  SetBounds(0, 0, 380, 395);
  RzGroupBox1.SetCaption("  Ordered List of Search Paths");
  btnReplace.SetAction(&actReplace);
  btnAdd.SetAction(&actAdd);
  btnDelete.SetAction(&actDelete);
  btnMoveUp.SetAction(&actMoveUp);
  btnMoveDown.SetAction(&actMovedown);
  SetupDialogButtons(btnOK, btnCancel, cmdHelp);
  dfsBrowseDirectoryDlg1.SetTitle("Select Directory");
  dfsBrowseDirectoryDlg1.SetCaption("Select Directory");

  // Every separator ends an item, even an empty one; the rest counts only
  // when it holds something.
  std::string::size_type Start = 0, Sep;
  while ((Sep = APath.find(aSeparator, Start)) != std::string::npos) {
    lstSPath.Items().Add(APath.substr(Start, Sep - Start));
    Start = Sep + 1;
  }
  if (Start < APath.size()) lstSPath.Items().Add(APath.substr(Start));

  const auto HasText = [this] { return !txtEditPath.Text().empty(); };
  actAdd.OnUpdate = [this, HasText](TObject&) { actAdd.SetEnabled(HasText()); };
  actReplace.OnUpdate = [this, HasText](TObject&) { actReplace.SetEnabled(HasText() && lstSPath.ItemIndex() >= 0); };
  actDelete.OnUpdate = [this](TObject&) { actDelete.SetEnabled(lstSPath.ItemIndex() >= 0); };
  actMoveUp.OnUpdate = [this](TObject&) { actMoveUp.SetEnabled(lstSPath.ItemIndex() > 0); };
  actMovedown.OnUpdate = [this](TObject&) {
    const int Index = lstSPath.ItemIndex();
    actMovedown.SetEnabled(Index >= 0 && Index < lstSPath.Count() - 1);
  };

  actAdd.OnExecute = [this](TObject&) {
    if (AddUniqueItem(lstSPath.Items(), txtEditPath.Text()))
      txtEditPath.SetText("");
    else
      MessageDlg("You can't add duplicate items", mtError, {mbOK}, 0);
  };
  actReplace.OnExecute = [this](TObject&) { lstSPath.Items().Put(lstSPath.ItemIndex(), txtEditPath.Text()); };
  actDelete.OnExecute = [this](TObject&) { DeleteCurrentItem(lstSPath); };
  actMoveUp.OnExecute = [this](TObject&) { MoveCurrentItem(lstSPath, -1); };
  actMovedown.OnExecute = [this](TObject&) { MoveCurrentItem(lstSPath, 1); };

  lstSPath.OnClick = [this](TObject&) {
    if (lstSPath.ItemIndex() >= 0) txtEditPath.SetText(lstSPath.Items()[lstSPath.ItemIndex()]);
  };
  lstSPath.OnKeyUp = [this](TObject&, int& Key, TShiftState) {
    if (Key == VK_DELETE) actDelete.Execute();
  };
  txtEditPath.OnButtonClick = [this](TObject&) { Browse(); };
  ApplicationEvents1.OnShowHint = [this](std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
    ShowExpandedHint(FExpander, HintStr, CanShow, HintInfo);
  };
}

std::string TKMPathEdit::GetSearchPath() const {
  std::string Result;
  for (int I = 0; I < lstSPath.Count(); ++I) {
    if (I > 0) Result += FTheSeparator;
    Result += lstSPath.Items()[I];
  }
  return Result;
}

void TKMPathEdit::Browse() {
  if (FOptions == poSelectDir) {
    dfsBrowseDirectoryDlg1.SetDirectory(txtEditPath.Text());
    if (dfsBrowseDirectoryDlg1.Execute()) txtEditPath.SetText(dfsBrowseDirectoryDlg1.Directory());
    return;
  }
  OpenDialog1.SetFilter(FFileSpec);
  OpenDialog1.SetTitle("Select File");
  OpenDialog1.SetFileName(txtEditPath.Text());
  if (OpenDialog1.Execute()) txtEditPath.SetText(OpenDialog1.FileName());
}

bool EditPath(IKMAction* Action, std::string& Path, const std::string& Caption, const std::string& Title,
              const std::string& FileSpec, int HelpContext, char Separator, TKMPathEditOptions Options,
              bool NoBrowse) {
  auto Form = CreateForm<TKMPathEdit>(nullptr, Path, Separator);
  Form->SetTheSeparator(Separator);
  Form->SetHelpContext(HelpContext);
  Form->SetCaption(Caption);
  Form->SetTitle(Title);
  Form->SetFileSpec(FileSpec);
  Form->SetOptions(Options);
  Form->txtEditPath.SetButtonVisible(!NoBrowse);
  Form->SetExpander(Action);
  if (Form->ShowModal() != mrOk) return false;
  Path = Form->SearchPath();
  return true;
}
