#include "KMFileDependencyFrame.h"

#include "RtlStrings.h"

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
  using A = TFileDependencyAction;
  Bindings({
      Bind(txtFileNames, &A::FFileNames),
      Bind(RadioButton2, rbFail, &A::FFail),
      Bind(cbRecurse, &A::FRecurseFolders),
      Bind(cbLog, &A::FLogMatches),
      Bind(cbFailIfNonExistent, &A::FFailIfFilesNonExistent),
  });
}

// The chosen file goes on a line of its own.
void TDependencyFileFrame::AddFile() {
  std::string File = lastfolder;
  if (!ChooseFile(File, {"All Files (*.*)|*.*", "Add New File"})) return;
  std::string Text = txtFileNames.Text();
  if (!Text.empty() && !EndsStr("\r\n", Text)) Text += "\r\n";
  txtFileNames.SetText(Text + File);
}
