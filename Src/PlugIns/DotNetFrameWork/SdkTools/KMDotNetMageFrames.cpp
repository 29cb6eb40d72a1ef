#include "KMDotNetMageFrames.h"

namespace {
const char* const ManifestFilter = "Manifest Files (*.manifest)|*.manifest|All Files|*.*";
} // namespace

TKMMageActionFrame::TKMMageActionFrame() {
  lblMain.SetCaption("General options");
  lblMain.SetVisible(false);
  lblProjectPath.SetCaption("Project path");
  lblProjectName.SetCaption("Project name");
  lblProjectVersion.SetCaption("Project version");
  lblTargetProcessor.SetCaption("Target processor");
  lblTrustLevel.SetCaption("Trust level");
  lblSigning.SetCaption("Manifest signing");
  lblCertPath.SetCaption("Certificate path");
  lblCertPassword.SetCaption("Certificate password");
  ComboBoxTargetProcessor.SetStyle(csDropDownList);
  ComboBoxTargetProcessor.Items().AddStrings(std::vector<std::string>{"msil", "x86", "ia64", "amd64"});
  ComboBoxTargetProcessor.SetItemIndex(0);
  ComboBoxTrustLevel.SetStyle(csDropDownList);
  ComboBoxTrustLevel.Items().AddStrings(std::vector<std::string>{"Internet", "Intranet", "FullTrust"});
  ComboBoxTrustLevel.SetItemIndex(1);
  Bindings({
      Bind(RzButtonEditTlbFile, &TKMMageAction::FProjectPath),
      Bind(EditProjectName, &TKMMageAction::FProjectName),
      Bind(EditProjectVersion, &TKMMageAction::FVersion),
      BindText(ComboBoxTargetProcessor, &TKMMageAction::FTargetProcessor, tmIgnoreCase),
      BindText(ComboBoxTrustLevel, &TKMMageAction::FTrustLevel, tmIgnoreCase),
      Bind(RzButtonEditCertPath, &TKMMageAction::FCertificate),
      BindPassword(EditCertificatePassword, Enciphered(&TKMMageAction::FCertPassword)),
  });
  FolderButton(RzButtonEditTlbFile);
  BrowseButton(RzButtonEditCertPath, {"Certificate Files (*.pfx)|*.pfx|All Files|*.*"});
}

TKMMageModeFrame::TKMMageModeFrame() {
  lblMain.SetCaption("Manifest options");
  RadioButtonApplicationManifest.SetCaption("Application manifest");
  RadioButtonDeploymentManifest.SetCaption("Deployment manifest");
  RadioButtonUpdateManifest.SetCaption("Update manifest");
  lblApplicationFiles.SetCaption("Application files");
  lblApplicationToFile.SetCaption("Filename (leave blank for default)");
  lblDeployToFile.SetCaption("Filename (leave blank for default)");
  lblAppManifestPath.SetCaption("Application manifest path");
  lblProviderUrl.SetCaption("Provider URL");
  CheckBoxAllowLocal.SetCaption("Allow local install");
  CheckBoxAllowLocal.SetChecked(true);
  lblUpdateTarget.SetCaption("Target manifest");
  Bindings({
      BindRadios(&TKMMageAction::FManifestType, {{RadioButtonApplicationManifest, mmApplication},
                                                 {RadioButtonDeploymentManifest, mmDeployment},
                                                 {RadioButtonUpdateManifest, mmUpdate}}),
      Bind(RzButtonEditApplicationToFile, &TKMMageAction::FAppToFile),
      Bind(RzButtonEditApplicationFiles, &TKMMageAction::FApplicationFilesPath),
      Bind(RzButtonEditDeployToFile, &TKMMageAction::FDeployToFile),
      Bind(RzButtonEditAppManifestPath, &TKMMageAction::FAppManifestPath),
      Bind(RzEditProviderUrl, &TKMMageAction::FProviderUrl),
      Bind(CheckBoxAllowLocal, &TKMMageAction::FInstallLocal),
      Bind(RzButtonEditUpdateTargetManifest, &TKMMageAction::FUpdateTarget),
  });
  EnableWith(RadioButtonApplicationManifest, {&RzButtonEditApplicationFiles, &RzButtonEditApplicationToFile});
  EnableWith(RadioButtonDeploymentManifest,
             {&RzButtonEditDeployToFile, &RzButtonEditAppManifestPath, &RzEditProviderUrl, &CheckBoxAllowLocal});
  EnableWith(RadioButtonUpdateManifest, {&RzButtonEditUpdateTargetManifest});
  FolderButton(RzButtonEditApplicationFiles);
  BrowseButton(RzButtonEditApplicationToFile, {ManifestFilter});
  BrowseButton(RzButtonEditDeployToFile, {"Application Files (*.application)|*.application|All Files|*.*"});
  BrowseButton(RzButtonEditAppManifestPath, {ManifestFilter});
  BrowseButton(RzButtonEditUpdateTargetManifest, {"All Files|*.*"});
}
