#pragma once

#include "KMActionPage.h"
#include "KMDotNetRegSvcsAction.h"

class TRegSvcsFrame : public TKMActionPage<TRegsvcsAction> {
public:
  TRegSvcsFrame();
  std::string PageName() const override { return "Regsvcs Options"; }

  TLabel lblMode{this, "lblMode"};
  TPanel pnlMode{this, "pnlMode"};
  TRadioButton rbFindCreate{&pnlMode, "rbFindCreate"};
  TRadioButton rbFindRegister{&pnlMode, "rbFindRegister"};
  TRadioButton rbCreateRegister{&pnlMode, "rbCreateRegister"};
  TRadioButton rbUninstall{&pnlMode, "rbUninstall"};
  TLabel lblAssembly{this, "lblAssembly"};
  TButtonEdit txtAssemblyPath{this, "txtAssemblyPath"};
  TLabel lblApplication{this, "lblApplication"};
  TLabel lblAppName{this, "lblAppName"};
  TEdit edtAppName{this, "edtAppName"};
  TLabel lblAppDir{this, "lblAppDir"};
  TEdit edtAppDir{this, "edtAppDir"};
  TLabel lblParName{this, "lblParName"};
  TEdit edtParName{this, "edtParName"};
  TCheckBox cbNoReconfig{this, "cbNoReconfig"};
  TCheckBox cbCompOnly{this, "cbCompOnly"};
  TLabel lblTypeLibrary{this, "lblTypeLibrary"};
  TCheckBox cbExtlb{this, "cbExtlb"};
  TLabel lblTLBFile{this, "lblTLBFile"};
  TButtonEdit txtTLBFile{this, "txtTLBFile"};

private:
  void BrowseTypeLibrary();
};
