#pragma once
// The "NAnt" page: build file, targets, properties, target framework and
// the logging switches.

#include <string>

#include "KMActionPage.h"
#include "KMNAnt.h"

class TNAntFrame : public TKMActionPage<TNAntAction> {
public:
  TNAntFrame();
  std::string PageName() const override { return "NAnt"; }

  TLabel lblNAntOptions{this, "lblNAntOptions"};
  TLabel lblBuildFile{this, "lblBuildFile"};
  TButtonEdit txtBuildFile{this, "txtBuildFile"};
  TLabel lblTargets{this, "lblTargets"};
  TLabel lblTargetsNote{this, "lblTargetsNote"};
  TEdit txtTargets{this, "txtTargets"};
  TLabel lblProperties{this, "lblProperties"};
  TFixedValueListEditor veProps{this, "veProps"};
  TKMValueListCommands Commands{*this, veProps};
  TLabel lblFramework{this, "lblFramework"};
  TEdit txtFramework{this, "txtFramework"};
  TLabel lblLogOptions{this, "lblLogOptions"};
  TLabel lblLogLevel{this, "lblLogLevel"};
  TComboBox cbLogLevel{this, "cbLogLevel"};
  TLabel lblIndent{this, "lblIndent"};
  TComboBox cbIndent{this, "cbIndent"};
  TCheckBox chkNoLogo{this, "chkNoLogo"};
  TCheckBox chkLogFile{this, "chkLogFile"};
  TLabel lblLogFile{this, "lblLogFile"};
  TButtonEdit txtLogFile{this, "txtLogFile"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
  TSaveDialog SaveDialog1{this, "SaveDialog1"};
};
