#pragma once
// The property pages of the J# compiler action.

#include "KMCompilerPageFrames.h"
#include "KMJSharpDotNetCompilerAction.h"

class TJSharpCompilerMainFrame : public TKMCompilerMainFrame<TKMCustomJSharpCompilerAction> {
public:
  TJSharpCompilerMainFrame();
};

class TJSharpCompilerDebuggingFrame : public TKMCompilerWarningLevelFrame<TKMCustomJSharpCompilerAction> {
public:
  TJSharpCompilerDebuggingFrame() = default;
};

class TJSharpCompilerAssembliesFrame : public TKMCompilerAssembliesFrame<TKMCustomJSharpCompilerAction> {
public:
  TJSharpCompilerAssembliesFrame();

  TCheckBox chkSecureScoping{this, "chkSecureScoping"};
};

class TJSharpCompilerOptionsFrame : public TKMCompilerCodePageFrame<TKMCustomJSharpCompilerAction> {
public:
  TJSharpCompilerOptionsFrame();

  TLabel lblJavaCOM{this, "lblJavaCOM"};
  TCheckBox chkDisableLang{this, "chkDisableLang"};
  TLabel lblPackage{this, "lblPackage"};
  TLabel lblAssociation{this, "lblAssociation"};
  TFixedValueListEditor ValueListEditor1{this, "ValueListEditor1"};
  TKMValueListCommands Commands{*this, ValueListEditor1};
};

class TJSharpCompilerResourcesFrame : public TKMCompilerResourcesFrame<TKMCustomJSharpCompilerAction> {
public:
  TJSharpCompilerResourcesFrame() : TKMCompilerResourcesFrame("Create links to managed resources") {}
};
