#include "KMSpellCheckOptionsFrame.h"

namespace {
const char* const TextFilter = "Text Files (*.txt)|*.txt|All Files|*.*";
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
  using A = TKMSpellCheckAction;
  Bindings({
      Bind(chkIgnoreTextFile, &A::FIgnoreWordsInFile),
      Bind(edtIgnoreFile, &A::FIgnoreWordsFile),
      Bind(chkIgnoreWords, &A::FIgnoreWordsInText),
      Bind(memWords, &A::FIgnoreWordsText),
      Bind(chkFailIfUnknown, &A::FFailIfUnknownWordsFound),
      Bind(chkWriteUnknown, &A::FWriteUnknownWordsToFile),
      Bind(edtUnknownWords, &A::FUnknownWordFile),
      Bind(chkLogUnknown, &A::FLogUnknownWords),
      Bind(chkIgnoreHTML, &A::FIgnoreHTML),
      Bind(chkIgnoreURL, &A::FIgnoreURL),
      Bind(chkIgnoreUppercase, &A::FIgnoreUppercase),
      Bind(chkIgnoreNum, &A::FIgnoreNumbers),
  });
  BrowseButton(edtIgnoreFile, TKMFileBrowse(TextFilter).AsTyped());
  BrowseButton(edtUnknownWords, TKMFileBrowse(TextFilter).AsTyped());
}
