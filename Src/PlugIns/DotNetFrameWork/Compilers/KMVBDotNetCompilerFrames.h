#pragma once
// The property pages of the VB.NET compiler action.

#include "KMCompilerPageFrames.h"
#include "KMVBDotNetCompilerAction.h"

class TVBDOTNETCompilerMainFrame : public TKMCompilerMainFrame<TKMCustomVBDotNetCompilerAction> {
public:
  TVBDOTNETCompilerMainFrame();

  TCheckBox chkTargetCF{this, "chkTargetCF"};
};

class TVBDotNetCompilerAssembliesFrame : public TKMCompilerAssembliesFrame<TKMCustomVBDotNetCompilerAction> {
public:
  TVBDotNetCompilerAssembliesFrame();

  TLabel lblAddModules{this, "lblAddModules"};
  TButtonEdit txtAddModules{this, "txtAddModules"};
  TLabel lblImports{this, "lblImports"};
  TButtonEdit txtImports{this, "txtImports"};
  TCheckBox chkdelaysign{this, "chkdelaysign"};
  TLabel lblKeyContainer{this, "lblKeyContainer"};
  TButtonEdit txtKeyContainer{this, "txtKeyContainer"};
  TLabel lblKeyfile{this, "lblKeyfile"};
  TButtonEdit txtKeyfile{this, "txtKeyfile"};
};

class TVBDotNetDebuggingFrame : public TKMCompilerDebuggingFrame<TKMCustomVBDotNetCompilerAction> {
public:
  TVBDotNetDebuggingFrame();

  TCheckBox chkNoCode{this, "chkNoCode"};
  TCheckBox chkRemoveIntChecks{this, "chkRemoveIntChecks"};
};

class TVBDotNetCompilerOptionsFrame : public TKMCompilerOptionsFrame<TKMCustomVBDotNetCompilerAction> {
public:
  TVBDotNetCompilerOptionsFrame();

  TCheckBox chkVerbose{this, "chkVerbose"};
  TLabel lblSDKPath{this, "lblSDKPath"};
  TButtonEdit txtSDKPath{this, "txtSDKPath"};
  TLabel lblRootNamespace{this, "lblRootNamespace"};
  TEdit txtRootNamespace{this, "txtRootNamespace"};
};

class TVBDotNetCompilerResourcesFrame : public TKMCompilerResourcesFrame<TKMCustomVBDotNetCompilerAction> {
public:
  TVBDotNetCompilerResourcesFrame();
  std::string PageName() const override { return "Resources && Language"; }

  TLabel lblICOFile{this, "lblICOFile"};
  TButtonEdit txtICOFile{this, "txtICOFile"};
  TLabel lblLanguage{this, "lblLanguage"};
  TCheckBox chkExplicit{this, "chkExplicit"};
  TCheckBox chkStrict{this, "chkStrict"};
  TLabel lblStringCompare{this, "lblStringCompare"};
  TComboBox cbStringCompare{this, "cbStringCompare"};
};
