#pragma once

#include <string>

#include "KMPages.h"
#include "Vcl.h"

class TKMDotNetAction;

// Base page of the .NET tool actions: the framework or SDK version panel
// with the 64-bit choice. Descendants call the inherited ReadActionData and
// WriteActionData first.
class TDotNetToolBaseFrame : public TFrame, public IPropertyPage {
public:
  TDotNetToolBaseFrame();

  virtual void DoInitPage(IKMAction& Action);
  std::string PageName() const override { return {}; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;

  TLabel lblMain{this, "lblMain"};
  TBevel bev1{this, "bev1"};
  TImage imageMain{this, "imageMain"};
  TImage Image3{this, "Image3"};
  TPanel pnlSDKVersion{this, "pnlSDKVersion"};
  TLabel lblSDKVer{&pnlSDKVersion, "lblSDKVer"};
  TRadioButton rbUseDefaultSDK{&pnlSDKVersion, "rbUseDefaultSDK"};
  TRadioButton rbUseSDK{&pnlSDKVersion, "rbUseSDK"};
  TComboBox cbSDKs{&pnlSDKVersion, "cbSDKs"};
  TCheckBox chkUse64BitTools{&pnlSDKVersion, "chkUse64BitTools"};
  TImage imgSDKVersion{&pnlSDKVersion, "imgSDKVersion"};
  TBevel bevSDKVersion{&pnlSDKVersion, "bevSDKVersion"};

protected:
  IKMAction* FAction = nullptr;
  int FToolType = 0;
};

// A page that shows nothing but the version panel.
class TDotNetToolGenericVersionFrame : public TDotNetToolBaseFrame {
public:
  TDotNetToolGenericVersionFrame();
  std::string PageName() const override { return FPageName; }
  void ReadActionData(IKMAction& Action) override;

private:
  std::string FPageName;
};
