#pragma once
// The "Options" page of the spell-check action.

#include "KMActionPage.h"
#include "KMSpellCheckAction.h"

class TSpellCheckOptionsFrame : public TKMActionPage<TKMSpellCheckAction> {
public:
  TSpellCheckOptionsFrame();
  std::string PageName() const override { return "Options"; }

  TLabel lblWordsToIgnore{this, "lblWordsToIgnore"};
  TCheckBox chkIgnoreTextFile{this, "chkIgnoreTextFile"};
  TButtonEdit edtIgnoreFile{this, "edtIgnoreFile"};
  TLabel lblIgnoreFileNote{this, "lblIgnoreFileNote"};
  TCheckBox chkIgnoreWords{this, "chkIgnoreWords"};
  TMemo memWords{this, "memWords"};
  TLabel lblWordsNote{this, "lblWordsNote"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox chkFailIfUnknown{this, "chkFailIfUnknown"};
  TCheckBox chkWriteUnknown{this, "chkWriteUnknown"};
  TButtonEdit edtUnknownWords{this, "edtUnknownWords"};
  TCheckBox chkLogUnknown{this, "chkLogUnknown"};
  TCheckBox chkIgnoreHTML{this, "chkIgnoreHTML"};
  TCheckBox chkIgnoreURL{this, "chkIgnoreURL"};
  TCheckBox chkIgnoreUppercase{this, "chkIgnoreUppercase"};
  TCheckBox chkIgnoreNum{this, "chkIgnoreNum"};
};
