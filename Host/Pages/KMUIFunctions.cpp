#include "KMUIFunctions.h"

#include "KMAction.h"
#include "RtlPaths.h"

bool TUIFunctions::ActionBrowseForFile(IKMAction* Action, std::string& FileName, const std::string& Filter,
                                       const std::string& Title, const std::string& DefaultExt,
                                       TOpenOptions Options, int HelpContext) {
  (void)Action;
  TOpenDialog Dialog;
  Dialog.SetTitle(Title);
  Dialog.SetFilter(Filter);
  Dialog.SetDefaultExt(DefaultExt);
  Dialog.SetOptions(Options);
  Dialog.SetHelpContext(HelpContext);
  Dialog.SetFileName(FileName);
  Dialog.SetInitialDir(ExtractFileDir(FileName));
  if (!Dialog.Execute()) return false;
  FileName = Dialog.FileName();
  return true;
}

bool TUIFunctions::ActionBrowseForDirectory(IKMAction* Action, std::string& Directory, const std::string& Title) {
  (void)Action;
  TBrowseFolderDialog Dialog;
  Dialog.SetTitle(Title);
  Dialog.SetCaption(Title);
  Dialog.SetDirectory(Directory);
  if (!Dialog.Execute()) return false;
  Directory = Dialog.Directory();
  return true;
}

TKMTextFieldEditor::TKMTextFieldEditor() : TForm(nullptr) {
  SetCaption("Edit Text");
  btnOK.SetCaption("OK");
  btnOK.SetModalResult(mrOk);
  btnOK.SetDefault(true);
  btnCancel.SetCaption("Cancel");
  btnCancel.SetModalResult(mrCancel);
  btnCancel.SetCancel(true);
  AfterConstruction();
}

std::string TKMTextFieldEditor::ExpandedText() const {
  return FAction ? FAction->ExpandString(memText.Text()) : memText.Text();
}

bool EditTextField(std::string& Text, IKMAction* Action, const std::string& Caption) {
  TKMTextFieldEditor Editor;
  Editor.SetCaption(Caption);
  Editor.SetAction(Action);
  Editor.memText.SetText(Text);
  if (Editor.ShowModal() != mrOk) return false;
  Text = Editor.memText.Text();
  return true;
}
