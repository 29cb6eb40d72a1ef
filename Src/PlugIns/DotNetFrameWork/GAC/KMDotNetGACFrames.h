#pragma once

#include "KMDotNetBaseFrame.h"

class TKMGACAction;

// Shared by the install and uninstall pages: the reference-count panel and
// the browse buttons.
class TGACFrameBase : public TDotNetToolBaseFrame, public IPropertyPageValidation {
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
  // The options both pages share: force and the reference triple.
  void ReadOptions(const TKMGACAction& Action);
  void WriteOptions(TKMGACAction& Action) const;
  void UpdateReferencePanel();
  bool ValidateReference();
  // Browse for Edit's file with OpenDialog1, starting at its expanded text.
  void Browse(TCustomEdit& Edit, const std::string& Filter);
};

class TGACInstallFrame : public TGACFrameBase {
public:
  TGACInstallFrame();
  std::string PageName() const override { return "GAC Install"; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;
  bool Validate() override;

  TRadioButton rbAssemblyPath{this, "rbAssemblyPath"};
  TRadioButton rbAssemblyListfile{this, "rbAssemblyListfile"};
  TButtonEdit txtAssemblyPath{this, "txtAssemblyPath"};
  TButtonEdit txtAssemblyListFile{this, "txtAssemblyListFile"};
};

class TGACUninstallFrame : public TGACFrameBase {
public:
  TGACUninstallFrame();
  std::string PageName() const override { return "GAC Uninstall"; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;
  bool Validate() override;

  TRadioButton rbAssemblyName{this, "rbAssemblyName"};
  TRadioButton rbAssemblyListfile{this, "rbAssemblyListfile"};
  TRadioButton rbAssemblyPath{this, "rbAssemblyPath"};
  TEdit txtAssemblyName{this, "txtAssemblyName"};
  TButtonEdit txtAssemblyListFile{this, "txtAssemblyListFile"};
  TButtonEdit txtAssemblyPath{this, "txtAssemblyPath"};
};

// The download-cache page: a plain frame with a version list of its own.
class TGACListFrame : public TFrame, public IPropertyPage {
public:
  TGACListFrame();
  std::string PageName() const override { return "GAC Download Cache"; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;

  TLabel lblSDKVer{this, "lblSDKVer"};
  TLabel lblAction{this, "lblAction"};
  TRadioButton rbUseDefaultSDK{this, "rbUseDefaultSDK"};
  TRadioButton rbUseSDK{this, "rbUseSDK"};
  TComboBox cbSDKs{this, "cbSDKs"};
  TPanel pnlAction{this, "pnlAction"};
  TRadioButton rbList{&pnlAction, "rbList"};
  TRadioButton rbDelete{&pnlAction, "rbDelete"};
};
