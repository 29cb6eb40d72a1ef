#pragma once
// The "Source" page of the spell-check action.

#include "KMActionPage.h"
#include "KMSpellCheckAction.h"

class TSpellCheckSourceFrame : public TKMActionPage<TKMSpellCheckAction> {
public:
  TSpellCheckSourceFrame();
  std::string PageName() const override { return "Source"; }
  void ReadActionData(IKMAction& Action) override;

  TLabel lblSource{this, "lblSource"};
  TLabel lblExpanded{this, "lblExpanded"};
  TRadioButton rbTextFile{this, "rbTextFile"};
  TButtonEdit edtSourceFile{this, "edtSourceFile"};
  TRadioButton rbFileSet{this, "rbFileSet"};
  TComboBox cboFileSet{this, "cboFileSet"};
  TRadioButton rbText{this, "rbText"};
  TMemo memSourceText{this, "memSourceText"};

protected:
  // Lists the project's file sets.
  void DoInitPage(IKMAction& Action);
};
