#pragma once

#include "KMDotNetBaseFrame.h"
#include "KMDotNetMageAction.h"

class TKMMageActionFrame : public TKMActionPage<TKMMageAction, TDotNetToolBaseFrame> {
public:
  TKMMageActionFrame();
  std::string PageName() const override { return "Mage Options"; }

  TLabel lblProjectPath{this, "lblProjectPath"};
  TButtonEdit RzButtonEditTlbFile{this, "RzButtonEditTlbFile"};
  TLabel lblProjectName{this, "lblProjectName"};
  TEdit EditProjectName{this, "EditProjectName"};
  TLabel lblProjectVersion{this, "lblProjectVersion"};
  TEdit EditProjectVersion{this, "EditProjectVersion"};
  TLabel lblTargetProcessor{this, "lblTargetProcessor"};
  TComboBox ComboBoxTargetProcessor{this, "ComboBoxTargetProcessor"};
  TLabel lblTrustLevel{this, "lblTrustLevel"};
  TComboBox ComboBoxTrustLevel{this, "ComboBoxTrustLevel"};
  TLabel lblSigning{this, "lblSigning"};
  TLabel lblCertPath{this, "lblCertPath"};
  TButtonEdit RzButtonEditCertPath{this, "RzButtonEditCertPath"};
  TLabel lblCertPassword{this, "lblCertPassword"};
  TPasswordEdit EditCertificatePassword{this, "EditCertificatePassword"};
};

class TKMMageModeFrame : public TKMActionPage<TKMMageAction> {
public:
  TKMMageModeFrame();
  std::string PageName() const override { return "Manifest Options"; }

  TLabel lblMain{this, "lblMain"};
  TPanel pnlType{this, "pnlType"};
  TRadioButton RadioButtonApplicationManifest{&pnlType, "RadioButtonApplicationManifest"};
  TRadioButton RadioButtonDeploymentManifest{&pnlType, "RadioButtonDeploymentManifest"};
  TRadioButton RadioButtonUpdateManifest{&pnlType, "RadioButtonUpdateManifest"};
  TLabel lblApplicationFiles{this, "lblApplicationFiles"};
  TButtonEdit RzButtonEditApplicationFiles{this, "RzButtonEditApplicationFiles"};
  TLabel lblApplicationToFile{this, "lblApplicationToFile"};
  TButtonEdit RzButtonEditApplicationToFile{this, "RzButtonEditApplicationToFile"};
  TLabel lblDeployToFile{this, "lblDeployToFile"};
  TButtonEdit RzButtonEditDeployToFile{this, "RzButtonEditDeployToFile"};
  TLabel lblAppManifestPath{this, "lblAppManifestPath"};
  TButtonEdit RzButtonEditAppManifestPath{this, "RzButtonEditAppManifestPath"};
  TLabel lblProviderUrl{this, "lblProviderUrl"};
  TEdit RzEditProviderUrl{this, "RzEditProviderUrl"};
  TCheckBox CheckBoxAllowLocal{this, "CheckBoxAllowLocal"};
  TLabel lblUpdateTarget{this, "lblUpdateTarget"};
  TButtonEdit RzButtonEditUpdateTargetManifest{this, "RzButtonEditUpdateTargetManifest"};
};
