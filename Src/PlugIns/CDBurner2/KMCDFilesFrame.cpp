#include "KMCDFilesFrame.h"

#include "FileSelectionsForm.h"
#include "KMCDBurnerUtils.h"
#include "KMProject.h"

namespace {
TKMCDBurnerImageAction* ImageActionOf(IKMAction& Action) {
  return dynamic_cast<TKMCDBurnerImageAction*>(&Action.AsAction());
}
} // namespace

TCDFileSelectionFrame::TCDFileSelectionFrame() {
  lblFiles.SetCaption("Files");
  btnEditFileList.SetCaption("Edit List");
  btnEditFileList.OnClick = [this](TObject&) { EditList(); };
  lbFiles.OnDblClick = [this](TObject&) { EditList(); };
  rbSpecify.SetCaption("Specify Files");
  rbFileset.SetCaption("Use FileSet");
  cboFileSet.SetStyle(csDropDownList);
  lblFileOptions.SetCaption("File Options");
  chkFailIfMissing.SetCaption("Fail if files or folders don't exist");
  chkReportAllFiles.SetCaption("Report each file or folder added");
  CheckBoxIncludeHidden.SetCaption("Include Hidden Files and Directories");
  using A = TKMCDBurnerImageAction;
  Bindings({
      {[this](A& Action) {
         FFileSelections = std::make_unique<TFileSelectionList>(Action.FFileListStr);
         DisplayFileSelections(lbFiles, *FFileSelections);
       },
       [this](A& Action) {
         TStringList Lines;
         if (FFileSelections) FFileSelections->SaveSelections(Lines);
         Action.SetFileListStr(Lines);
       }},
      Bind(rbSpecify, rbFileset, &A::FUseFileSet),
      BindStoredName(cboFileSet, &A::FFileSetName, " is not a file set of this project"),
      Bind(chkFailIfMissing, &A::FFailIfFilesMissing),
      Bind(chkReportAllFiles, &A::FReportFilesAdded),
      Bind(CheckBoxIncludeHidden, &A::FIncludeHiddenFiles),
  });
}

// Each read lists the file sets afresh.
void TCDFileSelectionFrame::DoInitPage(IKMAction& Action) {
  cboFileSet.Items().Clear();
  if (TKMProject* Project = Action.AsAction().GetProject())
    cboFileSet.Items().AddStrings(Project->Objects().FileSetNames());
}

void TCDFileSelectionFrame::ReadActionData(IKMAction& Action) {
  DoInitPage(Action);
  if (ImageActionOf(Action)) TKMActionPage::ReadActionData(Action);
}

void TCDFileSelectionFrame::WriteActionData(IKMAction& Action) {
  if (ImageActionOf(Action)) TKMActionPage::WriteActionData(Action);
}

// The editor works on a copy; OK makes its list the working list and
// passes on its hidden-files setting.
void TCDFileSelectionFrame::EditList() {
  auto Editor = CreateForm<TFrmFileSelections>(nullptr);
  Editor->Initialise(FFileSelections.get());
  if (Editor->ShowModal() != mrOk) return;
  FFileSelections = Editor->GetFileSelections();
  CheckBoxIncludeHidden.SetChecked(Editor->RzCheckBoxShowHidden.Checked());
  DisplayFileSelections(lbFiles, *FFileSelections);
}
