#pragma once
// The property pages of the C# compiler action.

#include "KMCSharpCompilerAction.h"
#include "KMCompilerPageFrames.h"

class TCSharpCompilerMainFrame : public TKMCompilerMainFrame<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerMainFrame();

  TLabel lblDoco{this, "lblDoco"};
  TButtonEdit txtDoco{this, "txtDoco"};
};

class TCSharpCompilerDebuggingFrame : public TKMCompilerWarningLevelFrame<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerDebuggingFrame();

  TCheckBox chkChecked{this, "chkChecked"};
  TCheckBox chkFullPath{this, "chkFullPath"};
};

class TCSharpCompilerAssembliesFrame : public TKMCompilerAssembliesFrame<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerAssembliesFrame();

  TCheckBox chkDoNotImport{this, "chkDoNotImport"};
  TLabel lblAddModules{this, "lblAddModules"};
  TButtonEdit txtAddModules{this, "txtAddModules"};
};

class TCSharpCompilerOptionsFrame : public TKMCompilerCodePageFrame<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerOptionsFrame();

  TLabel lblFileAlign{this, "lblFileAlign"};
  TComboBox cbFileAlign{this, "cbFileAlign"};
  TLabel lblBytes{this, "lblBytes"};
  TCheckBox chkIncremental{this, "chkIncremental"};
  TCheckBox chkNoConfig{this, "chkNoConfig"};
  TCheckBox chkUnsafe{this, "chkUnsafe"};
};

class TCSharpCompilerResourcesFrame : public TKMCompilerResourcesFrame<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerResourcesFrame();

  TLabel lblICOFile{this, "lblICOFile"};
  TButtonEdit txtICOFile{this, "txtICOFile"};
};
