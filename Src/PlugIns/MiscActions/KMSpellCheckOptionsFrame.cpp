#include "KMSpellCheckOptionsFrame.h"

#include "KMMiscFrameUtils.h"
#include "KMSpellCheckAction.h"

namespace {

const char* const TextFilter = "Text Files (*.txt)|*.txt|All Files|*.*";

TKMSpellCheckAction& SpellAction(IKMAction& Action) { return dynamic_cast<TKMSpellCheckAction&>(Action.AsAction()); }

// The check boxes and the properties they show.
struct TCheckBinding {
  TCheckBox TSpellCheckOptionsFrame::*Box;
  bool TKMSpellCheckAction::*Property;
};

const TCheckBinding CheckBindings[] = {
    {&TSpellCheckOptionsFrame::chkIgnoreTextFile, &TKMSpellCheckAction::FIgnoreWordsInFile},
    {&TSpellCheckOptionsFrame::chkIgnoreWords, &TKMSpellCheckAction::FIgnoreWordsInText},
    {&TSpellCheckOptionsFrame::chkFailIfUnknown, &TKMSpellCheckAction::FFailIfUnknownWordsFound},
    {&TSpellCheckOptionsFrame::chkWriteUnknown, &TKMSpellCheckAction::FWriteUnknownWordsToFile},
    {&TSpellCheckOptionsFrame::chkLogUnknown, &TKMSpellCheckAction::FLogUnknownWords},
    {&TSpellCheckOptionsFrame::chkIgnoreHTML, &TKMSpellCheckAction::FIgnoreHTML},
    {&TSpellCheckOptionsFrame::chkIgnoreURL, &TKMSpellCheckAction::FIgnoreURL},
    {&TSpellCheckOptionsFrame::chkIgnoreUppercase, &TKMSpellCheckAction::FIgnoreUppercase},
    {&TSpellCheckOptionsFrame::chkIgnoreNum, &TKMSpellCheckAction::FIgnoreNumbers},
};

} // namespace

TSpellCheckOptionsFrame::TSpellCheckOptionsFrame() {
  lblWordsToIgnore.SetCaption("Words to ignore");
  chkIgnoreTextFile.SetCaption("Ignore words from text file");
  lblIgnoreFileNote.SetCaption("one word per line");
  chkIgnoreWords.SetCaption("Ignore specified words");
  lblWordsNote.SetCaption("Variables not expanded, one word per line");
  lblOptions.SetCaption("Options");
  chkFailIfUnknown.SetCaption("Fail action if unknown words found");
  chkWriteUnknown.SetCaption("Write unknown words to file");
  chkLogUnknown.SetCaption("Log unknown words");
  chkIgnoreHTML.SetCaption("Ignore HTML/XML tags");
  chkIgnoreURL.SetCaption("Ignore URLs and e-mail addresses");
  chkIgnoreUppercase.SetCaption("Ignore fully uppercase words");
  chkIgnoreNum.SetCaption("Ignore words containing numbers");
  for (TButtonEdit* Edit : {&edtIgnoreFile, &edtUnknownWords})
    Edit->OnButtonClick = [this, Edit](TObject&) { BrowseFileInto(FAction, *Edit, TextFilter, "Select File"); };
}

void TSpellCheckOptionsFrame::ReadActionData(IKMAction& Action) {
  FAction = &Action;
  const TKMSpellCheckAction& A = SpellAction(Action);
  for (const TCheckBinding& B : CheckBindings) (this->*B.Box).SetChecked(A.*B.Property);
  edtIgnoreFile.SetText(A.FIgnoreWordsFile);
  memWords.SetText(A.FIgnoreWordsText);
  edtUnknownWords.SetText(A.FUnknownWordFile);
}

void TSpellCheckOptionsFrame::WriteActionData(IKMAction& Action) {
  TKMSpellCheckAction& A = SpellAction(Action);
  for (const TCheckBinding& B : CheckBindings) A.*B.Property = (this->*B.Box).Checked();
  A.FIgnoreWordsFile = edtIgnoreFile.Text();
  A.FIgnoreWordsText = memWords.Text();
  A.FUnknownWordFile = edtUnknownWords.Text();
}
