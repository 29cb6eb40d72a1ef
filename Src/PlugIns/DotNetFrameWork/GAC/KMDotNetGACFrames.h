#pragma once

#include "KMDotNetBaseFrame.h"
#include "KMDotNetGACAction.h"

// Shared by the install and uninstall pages: the reference-count panel and
// the browse buttons.
class TGACFrameBase : public TKMActionPage<TKMGACAction, TDotNetToolBaseFrame>, public IPropertyPageValidation {
public:
  TGACFrameBase();

  TLabel lblOptions{this, "lblOptions"};
  TCheckBox chkReinstall{this, "chkReinstall"};
  TCheckBox chkRefCount{this, "chkRefCount"};
  TPanel Panel1{this, "Panel1"};
  TLabel lblScheme{&Panel1, "lblScheme"};
  TLabel lblID{&Panel1, "lblID"};
  TLabel lblDescription{&Panel1, "lblDescription"};
  TEdit txtScheme{&Panel1, "txtScheme"};
  TEdit txtID{&Panel1, "txtID"};
  TEdit txtDescription{&Panel1, "txtDescription"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};

protected:
  bool ValidateReference();
  // The edit's button browses with OpenDialog1 and Filter.
  void BrowseButton(TButtonEdit& Edit, const std::string& Filter);
};

class TGACInstallFrame : public TKMActionPage<TGACInstallAction, TGACFrameBase> {
public:
  TGACInstallFrame();
  std::string PageName() const override { return "GAC Install"; }
  bool Validate() override;

  TRadioButton rbAssemblyPath{this, "rbAssemblyPath"};
  TRadioButton rbAssemblyListfile{this, "rbAssemblyListfile"};
  TButtonEdit txtAssemblyPath{this, "txtAssemblyPath"};
  TButtonEdit txtAssemblyListFile{this, "txtAssemblyListFile"};
};

class TGACUninstallFrame : public TKMActionPage<TGACUninstallAction, TGACFrameBase> {
public:
  TGACUninstallFrame();
  std::string PageName() const override { return "GAC Uninstall"; }
  bool Validate() override;

  TRadioButton rbAssemblyName{this, "rbAssemblyName"};
  TRadioButton rbAssemblyListfile{this, "rbAssemblyListfile"};
  TRadioButton rbAssemblyPath{this, "rbAssemblyPath"};
  TEdit txtAssemblyName{this, "txtAssemblyName"};
  TButtonEdit txtAssemblyListFile{this, "txtAssemblyListFile"};
  TButtonEdit txtAssemblyPath{this, "txtAssemblyPath"};
};

// The download-cache page: a plain page with the version list of every
// installed framework and no 64-bit choice.
class TGACListFrame : public TKMActionPage<TGACListAction> {
public:
  TGACListFrame();
  std::string PageName() const override { return "GAC Download Cache"; }

  TLabel lblSDKVer{this, "lblSDKVer"};
  TLabel lblAction{this, "lblAction"};
  TRadioButton rbUseDefaultSDK{this, "rbUseDefaultSDK"};
  TRadioButton rbUseSDK{this, "rbUseSDK"};
  TComboBox cbSDKs{this, "cbSDKs"};
  TPanel pnlAction{this, "pnlAction"};
  TRadioButton rbList{&pnlAction, "rbList"};
  TRadioButton rbDelete{&pnlAction, "rbDelete"};
};
