#pragma once
// The "Options" page of the spell-check action.

#include "KMPages.h"
#include "Vcl.h"

class TSpellCheckOptionsFrame : public TFrame, public IPropertyPage {
public:
  TSpellCheckOptionsFrame();
  std::string PageName() const override { return "Options"; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;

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

private:
  IKMAction* FAction = nullptr;
};
