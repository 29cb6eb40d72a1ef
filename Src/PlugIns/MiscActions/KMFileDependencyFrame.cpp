#include "KMFileDependencyFrame.h"

#include "KMFileDependencyAction.h"
#include "KMUIFunctions.h"
#include "RtlStrings.h"

namespace {
TFileDependencyAction& DependencyAction(IKMAction& Action) {
  return dynamic_cast<TFileDependencyAction&>(Action.AsAction());
}
} // namespace

TDependencyFileFrame::TDependencyFileFrame() {
  lblFiles.SetCaption("Files and folders to check");
  lblFilesNote1.SetCaption("(Put each name on a new line. Names can be files or folders, and file names");
  lblFilesNote2.SetCaption("can include wildcards.)");
  btnAddFile.SetCaption("Add...");
  btnAddFile.OnClick = [this](TObject&) { AddFile(); };
  lblBehaviour.SetCaption("Behaviour");
  rbFail.SetCaption("Action fails if no files or folders are newer than the specified date");
  RadioButton2.SetCaption("Don't execute child actions if no files or folders are newer than the specified date");
  RadioButton2.SetChecked(true);
  lblOptions.SetCaption("Options");
  cbRecurse.SetCaption("Recurse into subdirectories");
  cbLog.SetCaption("Log the names of files which are newer than the specified date/time");
  cbFailIfNonExistent.SetCaption("Fail if one or more files do not exist");
}

void TDependencyFileFrame::ReadActionData(IKMAction& Action) {
  FAction = &Action;
  const TFileDependencyAction& A = DependencyAction(Action);
  txtFileNames.SetText(A.FFileNames);
  (A.FFail ? rbFail : RadioButton2).SetChecked(true);
  cbRecurse.SetChecked(A.FRecurseFolders);
  cbLog.SetChecked(A.FLogMatches);
  cbFailIfNonExistent.SetChecked(A.FFailIfFilesNonExistent);
}

void TDependencyFileFrame::WriteActionData(IKMAction& Action) {
  TFileDependencyAction& A = DependencyAction(Action);
  A.FFileNames = txtFileNames.Text();
  A.FFail = rbFail.Checked();
  A.FRecurseFolders = cbRecurse.Checked();
  A.FLogMatches = cbLog.Checked();
  A.FFailIfFilesNonExistent = cbFailIfNonExistent.Checked();
}

// The chosen file goes on a line of its own.
void TDependencyFileFrame::AddFile() {
  std::string File = lastfolder;
  if (!TUIFunctions::ActionBrowseForFile(FAction, File, "All Files (*.*)|*.*", "Add New File")) return;
  std::string Text = txtFileNames.Text();
  if (!Text.empty() && !EndsStr("\r\n", Text)) Text += "\r\n";
  txtFileNames.SetText(Text + File);
}
