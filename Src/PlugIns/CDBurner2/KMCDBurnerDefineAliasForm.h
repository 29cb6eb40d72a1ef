#pragma once
// The dialog that gives one recorder of this machine an alias.

#include "Vcl.h"

class TDefineAliasForm : public TForm {
public:
  explicit TDefineAliasForm(TComponent* AOwner = nullptr);

  // Fills Combo with the burner strings of this machine's recorders. A
  // recorder without a volume path is left out; one that does not answer
  // is reported and skipped.
  static void PopulateCmbWithBurners(TComboBox& Combo);

  TLabel lblCDBurners{this, "lblCDBurners"};
  TComboBox cbCDBurners{this, "cbCDBurners"};
  TLabel lblAlias{this, "lblAlias"};
  TEdit edtAlias{this, "edtAlias"};
  TButton Button1{this, "Button1"};
  TButton Button2{this, "Button2"};

private:
  void Button1Click();
};
