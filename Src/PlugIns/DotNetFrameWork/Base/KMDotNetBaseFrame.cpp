#include "KMDotNetBaseFrame.h"

#include "KMDotNetInfo.h"

void ListSDKVersions(TComboBox& Combo, const TKMDotNetAction& Action, bool AllVersions) {
  const auto& Service = DotNetFrameWorkInfoService();
  const bool SDKOnly = !AllVersions && Action.GetDotNetToolType() == dttSDK;
  Combo.Items().Clear();
  for (int I = 0; I < Service.GetFrameworkCount(); ++I) {
    const auto* Entry = Service.GetFramework(I);
    if (SDKOnly && Entry->GetSDKDir32().empty()) continue;
    const std::string Name = Entry->GetVersionName();
    if (AllVersions || (Action.IsValidSDKVersion(Name) && Combo.Items().IndexOf(Name) < 0)) Combo.Items().Add(Name);
  }
}

TKMBinding<TKMDotNetAction> BindSDKVersion(TComboBox& Combo, bool AllVersions) {
  return {[&Combo, AllVersions](TKMDotNetAction& Action) {
            ListSDKVersions(Combo, Action, AllVersions);
            const std::string Current = Action.GetSDKVersion();
            // A stored version this machine cannot offer stays as it is, marked, so
            // accepting the page does not change the project behind the user's back.
            std::string Missing;
            if (Action.GetOverrideSDKDefault())
              Missing = DotNetFrameWorkInfoService().FindFramework(Current)
                            ? Current + " is not a supported version for this action"
                            : Current + " is not installed on this machine";
            SelectStoredName(Combo, Current, Missing, 0);
          },
          [&Combo](TKMDotNetAction& Action) {
            Action.SetSDKVersion(Combo.ItemIndex() >= 0 ? Combo.Items()[Combo.ItemIndex()] : std::string());
          }};
}

TDotNetToolBaseFrame::TDotNetToolBaseFrame() : FVersion(BindSDKVersion(cbSDKs, false)) {
  lblMain.SetCaption("Output file");
  lblSDKVer.SetCaption("SDK version");
  rbUseDefaultSDK.SetCaption("Use default SDK version");
  rbUseSDK.SetCaption("Use");
  cbSDKs.SetStyle(csDropDownList);
  chkUse64BitTools.SetCaption("Use 64-bit tools");
  cbSDKs.OnChange = [this](TObject&) { rbUseSDK.SetChecked(true); };
  Bindings({
      {[this](TKMDotNetAction& A) { ReadVersionPanel(A); }, [this](TKMDotNetAction& A) { WriteVersionPanel(A); }},
  });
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

void TDotNetToolBaseFrame::ReadVersionPanel(TKMDotNetAction& DotNet) {
  DoInitPage(*FAction);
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
  FVersion.Read(DotNet);
}

void TDotNetToolBaseFrame::WriteVersionPanel(TKMDotNetAction& DotNet) {
  if (FToolType == dttPlain) return;
  DotNet.SetOverrideSDKDefault(rbUseSDK.Checked());
  FVersion.Write(DotNet);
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

bool GetFile(IKMAction& Action, TCustomEdit& Edit, const std::string& Filter) {
  return KMBrowseFile(&Action, Edit, {Filter});
}
