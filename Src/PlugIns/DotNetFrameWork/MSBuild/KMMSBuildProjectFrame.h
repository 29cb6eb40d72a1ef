#pragma once
// The "MS Build" page: project file, MSBuild version, targets and logging.
// Each change of the project file, the version or "Show imported targets"
// loads the project and hands its property names to the sibling pages that
// take them (IKMMSBuildPropertyPage).

#include <string>

#include "KMActionPage.h"
#include "KMMSBuildAction.h"

class TMSBuildProjectFrame : public TKMActionPage<TMSBuildAction> {
public:
  TMSBuildProjectFrame();
  std::string PageName() const override { return "MS Build"; }

  // Lists the project's targets and hands its property names to the sibling pages.
  void ReloadProjectFile();
  // The framework version the project is loaded with: "v4.0" for MSBuild 12 and later.
  std::string GetSelectedMSBuildVer() const;

  TLabel lblBuildFile{this, "lblBuildFile"};
  TButtonEdit txtBuildFile{this, "txtBuildFile"};
  TLabel lblMSBuildVersion{this, "lblMSBuildVersion"};
  TComboBox cboMSBuildVersion{this, "cboMSBuildVersion"};
  TLabel lblVersionNote{this, "lblVersionNote"};
  TCheckBox chkUse64BitMSBuild{this, "chkUse64BitMSBuild"};
  TLabel lblTargets{this, "lblTargets"};
  TLabel lblTargetsNote{this, "lblTargetsNote"};
  TComboBox txtTargets{this, "txtTargets"};
  TCheckBox chkAllTargets{this, "chkAllTargets"};
  TLabel lblLogOptions{this, "lblLogOptions"};
  TLabel lblLogLevel{this, "lblLogLevel"};
  TComboBox cbLogLevel{this, "cbLogLevel"};
  TCheckBox chkNoLogo{this, "chkNoLogo"};
  TCheckBox chkStructuredLog{this, "chkStructuredLog"};
  TLabel lblOtherOptions{this, "lblOtherOptions"};
  TCheckBox chkDisableNodeReuse{this, "chkDisableNodeReuse"};
  TLabel lblMaxCPUs{this, "lblMaxCPUs"};
  TComboBox cmbMaxCPUs{this, "cmbMaxCPUs"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};

private:
  // /m and /nr: exist from MSBuild 3.5 on.
  bool HasNodeSwitches() const { return cboMSBuildVersion.ItemIndex() > 1; }
  void ReadMaxCPUs(TMSBuildAction& Action);
  void WriteMaxCPUs(TMSBuildAction& Action);
};
