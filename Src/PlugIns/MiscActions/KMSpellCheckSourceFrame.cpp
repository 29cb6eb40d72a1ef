#include "KMSpellCheckSourceFrame.h"

#include "KMMiscFrameUtils.h"
#include "KMProject.h"
#include "KMSpellCheckAction.h"

namespace {
const char* const TextFilter = "Text Files (*.txt)|*.txt|All Files|*.*";

TKMSpellCheckAction& SpellAction(IKMAction& Action) { return dynamic_cast<TKMSpellCheckAction&>(Action.AsAction()); }
} // namespace

TSpellCheckSourceFrame::TSpellCheckSourceFrame() {
  lblSource.SetCaption("Source");
  lblExpanded.SetCaption("Variables will be expanded");
  rbTextFile.SetCaption("Text file");
  rbFileSet.SetCaption("FileSet");
  rbText.SetCaption("Text");
  cboFileSet.SetStyle(csDropDownList);
  edtSourceFile.OnButtonClick = [this](TObject&) { BrowseFileInto(FAction, edtSourceFile, TextFilter, "Select File"); };
}

// Each read lists the file sets afresh.
void TSpellCheckSourceFrame::DoInitPage() {
  cboFileSet.Items().Clear();
  if (TKMProject* Project = FAction ? FAction->AsAction().GetProject() : nullptr)
    cboFileSet.Items().AddStrings(Project->Objects().FileSetNames());
}

void TSpellCheckSourceFrame::ReadActionData(IKMAction& Action) {
  FAction = &Action;
  DoInitPage();
  const TKMSpellCheckAction& A = SpellAction(Action);
  TRadioButton* const Buttons[] = {&rbTextFile, &rbFileSet, &rbText};
  Buttons[A.FSource]->SetChecked(true);
  memSourceText.SetText(A.FSourceText);
  edtSourceFile.SetText(A.FSourceFile);
  SelectStoredName(cboFileSet, A.FSourceFileSet, A.FSourceFileSet + " is not a file set of this project");
}

void TSpellCheckSourceFrame::WriteActionData(IKMAction& Action) {
  TKMSpellCheckAction& A = SpellAction(Action);
  if (rbTextFile.Checked())
    A.FSource = scFile;
  else if (rbFileSet.Checked())
    A.FSource = scFileSet;
  else if (rbText.Checked())
    A.FSource = scText;
  A.FSourceText = memSourceText.Text();
  A.FSourceFile = edtSourceFile.Text();
  A.FSourceFileSet = cboFileSet.Text();
}
