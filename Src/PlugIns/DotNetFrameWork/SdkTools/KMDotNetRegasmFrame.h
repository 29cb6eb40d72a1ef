#pragma once

#include "KMDotNetBaseFrame.h"
#include "KMDotNetRegasmAction.h"

class TKMRegasmActionFrame : public TKMActionPage<TKMRegasmAction, TDotNetToolBaseFrame> {
public:
  TKMRegasmActionFrame();
  std::string PageName() const override { return "Regasm Options"; }

  TLabel lblAssembly{this, "lblAssembly"};
  TLabel lblOptions{this, "lblOptions"};
  TPanel pnlMode{this, "pnlMode"};
  TRadioButton rbAssemblyReg{&pnlMode, "rbAssemblyReg"};
  TRadioButton rbUnreg{&pnlMode, "rbUnreg"};
  TCheckBox cbGenRegFile{this, "cbGenRegFile"};
  TButtonEdit txtRegFile{this, "txtRegFile"};
  TCheckBox cbTlb{this, "cbTlb"};
  TButtonEdit txtTlbFile{this, "txtTlbFile"};
  TButtonEdit txtAssemblyPath{this, "txtAssemblyPath"};
  TCheckBox chkCodebase{this, "chkCodebase"};
  TCheckBox chkRegistered{this, "chkRegistered"};
  TCheckBox chkNoLogo{this, "chkNoLogo"};
  TCheckBox chkSilent{this, "chkSilent"};
  TCheckBox chkVerbose{this, "chkVerbose"};
};
