#pragma once

#include "KMActionPage.h"
#include "KMMSILAssembler.h"

class TMSILAssemblerFrame : public TKMActionPage<TKMMSILAssemblerAction> {
public:
  TMSILAssemblerFrame();
  std::string PageName() const override { return "Assembly Source"; }

  TLabel lblSource{this, "lblSource"};
  TMemo txtSource{this, "txtSource"};
  TLabel lblSourceNote{this, "lblSourceNote"};
  TButton RzButton1{this, "RzButton1"};
  TLabel lblResFile{this, "lblResFile"};
  TButtonEdit txtResFile{this, "txtResFile"};
  TLabel lblOutputFile{this, "lblOutputFile"};
  TButtonEdit txtOutputFile{this, "txtOutputFile"};
  TLabel lblCompilerOptions{this, "lblCompilerOptions"};
  TPanel pnlTarget{this, "pnlTarget"};
  TRadioButton RzRadioButton1{&pnlTarget, "RzRadioButton1"};
  TRadioButton rbCreateDLL{&pnlTarget, "rbCreateDLL"};
  TCheckBox cbDebug{this, "cbDebug"};
  TCheckBox cbQuiet{this, "cbQuiet"};
  TCheckBox cbUseKey{this, "cbUseKey"};
  TEdit txtKey{this, "txtKey"};
  TLabel lblOverrides{this, "lblOverrides"};
  TCheckBox cbBase{this, "cbBase"};
  TNumericEdit edtBase{this, "edtBase"};
  TCheckBox cbAlignment{this, "cbAlignment"};
  TNumericEdit edtAlignment{this, "edtAlignment"};
  TCheckBox cbFlags{this, "cbFlags"};
  TNumericEdit edtFlags{this, "edtFlags"};
  TCheckBox cbSubsystem{this, "cbSubsystem"};
  TNumericEdit edtSubsytem{this, "edtSubsytem"};

private:
  void AddSourceFile();
  // The last file added through "Add file...".
  std::string FLastfile;
};
