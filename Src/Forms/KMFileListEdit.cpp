#include "KMFileListEdit.h"

#include "KMListEditing.h"

TFileListEditor::TFileListEditor(TComponent* AOwner) : TFileListEditor(AOwner, nullptr) {}

TFileListEditor::TFileListEditor(TComponent* AOwner, IStringExpand* AExpander) : TForm(AOwner), FExpander(AExpander) {
  SetCaption("File List");
  txtAddFiles.SetAltBtnVisible(true);
  txtAddFiles.SetAltBtnHint("Add File To List");
  txtFiles.SetWordWrap(false);
  SetupDialogButtons(btnOK, btnCancel, btnHelp);
  AgOpenDialog1.SetTitle("Select Files");
  AgOpenDialog1.SetFilter("All Files (*.*)|*.*");
  AgOpenDialog1.SetOptions(AgOpenDialog1.Options() | ofAllowMultiSelect | ofHideReadOnly);

  txtAddFiles.OnButtonClick = [this](TObject&) {
    if (AgOpenDialog1.Execute()) txtAddFiles.SetText(FileListText(AgOpenDialog1.Files()));
  };
  txtAddFiles.OnAltBtnClick = [this](TObject&) {
    TStringList Names;
    SplitFileList(txtAddFiles.Text(), Names);
    txtFiles.Lines().AddStrings(Names);
  };
}

void TFileListEditor::ApplicationEventsShowHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
  ShowExpandedHint(FExpander, HintStr, CanShow, HintInfo);
}
