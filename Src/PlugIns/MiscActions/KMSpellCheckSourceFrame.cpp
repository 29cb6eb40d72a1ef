#include "KMSpellCheckSourceFrame.h"

#include "KMProject.h"

TSpellCheckSourceFrame::TSpellCheckSourceFrame() {
  lblSource.SetCaption("Source");
  lblExpanded.SetCaption("Variables will be expanded");
  rbTextFile.SetCaption("Text file");
  rbFileSet.SetCaption("FileSet");
  rbText.SetCaption("Text");
  cboFileSet.SetStyle(csDropDownList);
  using A = TKMSpellCheckAction;
  Bindings({
      BindRadios(&A::FSource, {{rbTextFile, scFile}, {rbFileSet, scFileSet}, {rbText, scText}}),
      Bind(memSourceText, &A::FSourceText),
      Bind(edtSourceFile, &A::FSourceFile),
      BindStoredName(cboFileSet, &A::FSourceFileSet, " is not a file set of this project"),
  });
  BrowseButton(edtSourceFile, TKMFileBrowse("Text Files (*.txt)|*.txt|All Files|*.*").AsTyped());
}

// Each read lists the file sets afresh.
void TSpellCheckSourceFrame::DoInitPage(IKMAction& Action) {
  cboFileSet.Items().Clear();
  if (TKMProject* Project = Action.AsAction().GetProject())
    cboFileSet.Items().AddStrings(Project->Objects().FileSetNames());
}

void TSpellCheckSourceFrame::ReadActionData(IKMAction& Action) {
  DoInitPage(Action);
  TKMActionPage::ReadActionData(Action);
}
