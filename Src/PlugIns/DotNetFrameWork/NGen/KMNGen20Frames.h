#pragma once

#include "KMDotNetBaseFrame.h"
#include "KMNGen20BaseAction.h"

// The assembly page of the install and uninstall actions.
class TNGen20AssemblyFrame : public TKMActionPage<TKMNGen20BaseAction, TDotNetToolBaseFrame> {
public:
  TNGen20AssemblyFrame();
  std::string PageName() const override { return "Assembly"; }

  TRadioButton btnUseAssPath{this, "btnUseAssPath"};
  TButtonEdit txtAssPath{this, "txtAssPath"};
  TRadioButton btnUseAssName{this, "btnUseAssName"};
  TMemo txtAssName{this, "txtAssName"};
  TLabel Label1{this, "Label1"};
};

// The options page of the install and uninstall actions; the queue priority
// is shown for the install action only.
class TNGen20OptionsFrame : public TKMActionPage<TKMNGen20BaseAction> {
public:
  TNGen20OptionsFrame();
  std::string PageName() const override { return "Options"; }

  TLabel lblScenarios{this, "lblScenarios"};
  TCheckBox boxDebug{this, "boxDebug"};
  TCheckBox boxProfile{this, "boxProfile"};
  TCheckBox boxNoDep{this, "boxNoDep"};
  TLabel lblConfiguration{this, "lblConfiguration"};
  TCheckBox boxExeConfig{this, "boxExeConfig"};
  TButtonEdit txtExeConfig{this, "txtExeConfig"};
  TCheckBox boxAppBase{this, "boxAppBase"};
  TButtonEdit txtAppBase{this, "txtAppBase"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox boxQueue{this, "boxQueue"};
  TLabel lblQueuePriority{this, "lblQueuePriority"};
  TComboBox cmbQueuePriority{this, "cmbQueuePriority"};
  TCheckBox boxVerbose{this, "boxVerbose"};
};

// The options page of the update action.
class TNGen20UpdateFrame : public TKMActionPage<TKMNGen20BaseAction, TDotNetToolBaseFrame> {
public:
  TNGen20UpdateFrame();
  std::string PageName() const override { return "Options"; }

  TCheckBox boxQueue{this, "boxQueue"};
  TCheckBox boxVerbose{this, "boxVerbose"};
};
