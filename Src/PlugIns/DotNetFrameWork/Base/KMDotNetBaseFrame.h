#pragma once

#include <string>

#include "KMActionPage.h"
#include "KMDotNetAction.h"

// The framework versions a page offers for the action: for SDK tools only
// those with an SDK, and only versions the action accepts; with AllVersions,
// every installed framework.
void ListSDKVersions(TComboBox& Combo, const TKMDotNetAction& Action, bool AllVersions);

// A version combo box bound to the action's SDKVersion: reading lists the
// versions (ListSDKVersions) and selects the stored one, the first one when
// it is not listed, keeping a stored version this machine cannot offer when
// the action overrides the default; writing stores the selected text (the
// empty text when nothing is selected).
TKMBinding<TKMDotNetAction> BindSDKVersion(TComboBox& Combo, bool AllVersions);

// The browse behind most file buttons of the package's pages and dialogs:
// the page base's file browse titled "Select File", starting at the edit's
// expanded text; true when a file was chosen.
bool GetFile(IKMAction& Action, TCustomEdit& Edit, const std::string& Filter);

// Base page of the .NET tool actions: the framework or SDK version panel
// with the 64-bit choice. It reads and writes the panel before the rows of
// its descendants.
class TDotNetToolBaseFrame : public TKMActionPage<TKMDotNetAction> {
public:
  TDotNetToolBaseFrame();

  virtual void DoInitPage(IKMAction& Action);
  std::string PageName() const override { return {}; }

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
  int FToolType = 0;

private:
  void ReadVersionPanel(TKMDotNetAction& Action);
  void WriteVersionPanel(TKMDotNetAction& Action);
  TKMBinding<TKMDotNetAction> FVersion;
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
