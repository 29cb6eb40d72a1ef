#pragma once

#include "KMASPNetCompilerAction.h"
#include "KMDotNetBaseFrame.h"

class TASPNetCompilerFrame : public TKMActionPage<TASPNetCompilerAction, TDotNetToolBaseFrame> {
public:
  TASPNetCompilerFrame();
  std::string PageName() const override { return "Compiler Options"; }

  TPanel pnlApplication{this, "pnlApplication"};
  TRadioButton btnUseFullMetabase{&pnlApplication, "btnUseFullMetabase"};
  TEdit txtMetabasePath{&pnlApplication, "txtMetabasePath"};
  TRadioButton btnUseVirtual{&pnlApplication, "btnUseVirtual"};
  TEdit txtVirtualPath{&pnlApplication, "txtVirtualPath"};
  TPanel pnlPhysical{&pnlApplication, "pnlPhysical"};
  TRadioButton btnNoPhysical{&pnlPhysical, "btnNoPhysical"};
  TRadioButton btnUsePhysical{&pnlPhysical, "btnUsePhysical"};
  TButtonEdit txtPhysicalPath{&pnlApplication, "txtPhysicalPath"};
  TLabel lblStartingDirectoryHeading{this, "lblStartingDirectoryHeading"};
  TLabel lblStartingDirectory{this, "lblStartingDirectory"};
  TButtonEdit txtStartingDirectory{this, "txtStartingDirectory"};
};

class TASPNetTargetFrame : public TKMActionPage<TASPNetCompilerAction> {
public:
  TASPNetTargetFrame();
  std::string PageName() const override { return "Target"; }

  TLabel lblMain{this, "lblMain"};
  TRadioButton btnNoTargetDir{this, "btnNoTargetDir"};
  TRadioButton btnUseTargetDir{this, "btnUseTargetDir"};
  TButtonEdit txtTargetDir{this, "txtTargetDir"};
  TCheckBox boxUpdate{this, "boxUpdate"};
  TCheckBox boxOverwrite{this, "boxOverwrite"};
  TCheckBox boxDebug{this, "boxDebug"};
  TCheckBox boxRebuild{this, "boxRebuild"};
  TCheckBox boxFixedNames{this, "boxFixedNames"};
  TCheckBox chkErrorStack{this, "chkErrorStack"};
};

class TASPNetStrongNameFrame : public TKMActionPage<TASPNetCompilerAction> {
public:
  TASPNetStrongNameFrame();
  std::string PageName() const override { return "Strong Name"; }

  TLabel lblMain{this, "lblMain"};
  TRadioButton btnNoStrongName{this, "btnNoStrongName"};
  TRadioButton btnUseKeyFile{this, "btnUseKeyFile"};
  TButtonEdit txtKeyFilePath{this, "txtKeyFilePath"};
  TRadioButton btnUseKeyContainer{this, "btnUseKeyContainer"};
  TEdit txtKeyContainerName{this, "txtKeyContainerName"};
  TCheckBox boxAllowPartially{this, "boxAllowPartially"};
  TCheckBox boxDelaySign{this, "boxDelaySign"};
};
