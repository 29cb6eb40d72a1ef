#include "KMDotNetBaseFrame.h"

#include "KMAction.h"
#include "KMDotNetAction.h"
#include "KMDotNetInfo.h"

TDotNetToolBaseFrame::TDotNetToolBaseFrame() {
  lblMain.SetCaption("Output file");
  lblSDKVer.SetCaption("SDK version");
  rbUseDefaultSDK.SetCaption("Use default SDK version");
  rbUseSDK.SetCaption("Use");
  cbSDKs.SetStyle(csDropDownList);
  chkUse64BitTools.SetCaption("Use 64-bit tools");
  cbSDKs.OnChange = [this](TObject&) { rbUseSDK.SetChecked(true); };
}

void TDotNetToolBaseFrame::DoInitPage(IKMAction& Action) {
  auto& DotNet = dynamic_cast<TKMDotNetAction&>(Action.AsAction());
  switch (DotNet.GetDotNetToolType()) {
  case dttPlain: pnlSDKVersion.SetVisible(false); break;
  case dttFramework:
    lblSDKVer.SetCaption("Framework Version");
    rbUseDefaultSDK.SetCaption("Use default Framework version");
    break;
  default: break;
  }
}

void TDotNetToolBaseFrame::ReadActionData(IKMAction& Action) {
  FAction = &Action;
  DoInitPage(Action);
  auto& DotNet = dynamic_cast<TKMDotNetAction&>(Action.AsAction());
  FToolType = DotNet.GetDotNetToolType();
  if (FToolType == dttPlain) return;

  (DotNet.GetOverrideSDKDefault() ? rbUseSDK : rbUseDefaultSDK).SetChecked(true);
  const std::string Default = FToolType == dttFramework ? GetDefaultFrameworkVersion() : GetDefaultSDKVersion();
  chkUse64BitTools.SetChecked(DotNet.GetArchitecture() == dav64Bit);
  if (Default != "None") {
    rbUseDefaultSDK.SetCaption(rbUseDefaultSDK.Caption() + " (" + Default + ")");
    if (!DotNet.IsValidSDKVersion(Default)) {
      rbUseDefaultSDK.SetCaption(rbUseDefaultSDK.Caption() + " (Not a supported version for this action)");
      rbUseDefaultSDK.SetEnabled(false);
      rbUseSDK.SetChecked(true);
    }
  } else {
    rbUseDefaultSDK.SetCaption(rbUseDefaultSDK.Caption() + " (No SDKs were found)");
  }

  const auto& Service = DotNetFrameWorkInfoService();
  cbSDKs.Items().Clear();
  for (int I = 0; I < Service.GetFrameworkCount(); ++I) {
    const auto* Entry = Service.GetFramework(I);
    if (FToolType == dttSDK && Entry->GetSDKDir32().empty()) continue;
    const std::string Name = Entry->GetVersionName();
    if (DotNet.IsValidSDKVersion(Name) && cbSDKs.Items().IndexOf(Name) < 0)
      cbSDKs.Items().Add(Name);
  }
  const std::string Current = DotNet.GetSDKVersion();
  int Index = cbSDKs.Items().IndexOf(Current);
  // A stored version this machine cannot offer stays as it is, marked, so
  // accepting the page does not change the project behind the user's back.
  if (Index < 0 && DotNet.GetOverrideSDKDefault() && !Current.empty()) {
    Index = cbSDKs.Items().Add(Current);
    cbSDKs.SetHint(Service.FindFramework(Current) ? Current + " is not a supported version for this action"
                                                  : Current + " is not installed on this machine");
  }
  cbSDKs.SetItemIndex(Index >= 0 ? Index : (cbSDKs.Items().Count() > 0 ? 0 : -1));
}

void TDotNetToolBaseFrame::WriteActionData(IKMAction& Action) {
  if (FToolType == dttPlain) return;
  auto& DotNet = dynamic_cast<TKMDotNetAction&>(Action.AsAction());
  DotNet.SetOverrideSDKDefault(rbUseSDK.Checked());
  DotNet.SetSDKVersion(cbSDKs.ItemIndex() >= 0 ? cbSDKs.Items()[cbSDKs.ItemIndex()] : std::string());
  DotNet.SetArchitecture(chkUse64BitTools.Checked() ? dav64Bit : dav32Bit);
}

TDotNetToolGenericVersionFrame::TDotNetToolGenericVersionFrame() : FPageName("Framework Version") {
  lblMain.SetVisible(false);
  bev1.SetVisible(false);
  imageMain.SetVisible(false);
  pnlSDKVersion.SetLeft(0);
  pnlSDKVersion.SetTop(0);
}

void TDotNetToolGenericVersionFrame::ReadActionData(IKMAction& Action) {
  TDotNetToolBaseFrame::ReadActionData(Action);
  FPageName = FToolType == dttFramework ? "Framework Version" : "SDK Version";
}
