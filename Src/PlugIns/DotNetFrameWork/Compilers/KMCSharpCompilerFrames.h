#pragma once
// The property pages of the C# compiler action.

#include "KMCSharpCompilerAction.h"
#include "KMDotNetBaseFrame.h"

class TCSharpCompilerMainFrame : public TKMActionPage<TKMCustomCSharpCompilerAction, TDotNetToolBaseFrame> {
public:
  TCSharpCompilerMainFrame();
  std::string PageName() const override { return "Files && Directories"; }

  TLabel lblProjectDirectory{this, "lblProjectDirectory"};
  TButtonEdit txtProjectDirectory{this, "txtProjectDirectory"};
  TLabel lblFilesToCompile{this, "lblFilesToCompile"};
  TButtonEdit txtFilesToCompile{this, "txtFilesToCompile"};
  TLabel lblFilesHint{this, "lblFilesHint"};
  TLabel lblDoco{this, "lblDoco"};
  TButtonEdit txtDoco{this, "txtDoco"};
  TLabel lblOutputfile{this, "lblOutputfile"};
  TButtonEdit txtOutputfile{this, "txtOutputfile"};
  TLabel lblTarget{this, "lblTarget"};
  TComboBox cbTarget{this, "cbTarget"};
  TLabel lblSearch{this, "lblSearch"};
  TLabel lblSearchSubDir{this, "lblSearchSubDir"};
  TEdit txtSearchSubDir{this, "txtSearchSubDir"};
  TLabel lblSearchFile{this, "lblSearchFile"};
  TEdit txtSearchFile{this, "txtSearchFile"};
};

class TCSharpCompilerDebuggingFrame : public TKMActionPage<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerDebuggingFrame();
  std::string PageName() const override { return "Debugging"; }

  TLabel lblMain{this, "lblMain"};
  TCheckBox chkChecked{this, "chkChecked"};
  TLabel lblDebug{this, "lblDebug"};
  TComboBox cbDebug{this, "cbDebug"};
  TCheckBox chkFullPath{this, "chkFullPath"};
  TLabel lblSupressWarnings{this, "lblSupressWarnings"};
  TEdit txtSupressWarnings{this, "txtSupressWarnings"};
  TLabel lblWarningLevel{this, "lblWarningLevel"};
  TComboBox cbWarningLevel{this, "cbWarningLevel"};
  TCheckBox chkWarnAsError{this, "chkWarnAsError"};
};

class TCSharpCompilerAssembliesFrame : public TKMActionPage<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerAssembliesFrame();
  std::string PageName() const override { return "Assemblies"; }

  TLabel lblMain{this, "lblMain"};
  TCheckBox chkDoNotImport{this, "chkDoNotImport"};
  TLabel lblAddModules{this, "lblAddModules"};
  TButtonEdit txtAddModules{this, "txtAddModules"};
  TLabel lblAssemblyLocation{this, "lblAssemblyLocation"};
  TButtonEdit txtAssemblyLocation{this, "txtAssemblyLocation"};
  TLabel lblReferences{this, "lblReferences"};
  TButtonEdit txtReferences{this, "txtReferences"};
};

class TCSharpCompilerOptionsFrame : public TKMActionPage<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerOptionsFrame();
  std::string PageName() const override { return "Options"; }
  void txtCodePageChange(TObject& Sender);

  TLabel lblOptimization{this, "lblOptimization"};
  TLabel lblPreprocessor{this, "lblPreprocessor"};
  TLabel lblMiscellaneous{this, "lblMiscellaneous"};
  TLabel lblFileAlign{this, "lblFileAlign"};
  TComboBox cbFileAlign{this, "cbFileAlign"};
  TLabel lblBytes{this, "lblBytes"};
  TCheckBox chkOptimize{this, "chkOptimize"};
  TLabel lblDefine{this, "lblDefine"};
  TButtonEdit txtDefine{this, "txtDefine"};
  TLabel lblBaseAddress{this, "lblBaseAddress"};
  TEdit txtBaseAddress{this, "txtBaseAddress"};
  TLabel lblCodePageCaption{this, "lblCodePageCaption"};
  TButtonEdit txtCodePage{this, "txtCodePage"};
  TLabel lblCodePage{this, "lblCodePage"};
  TCheckBox chkIncremental{this, "chkIncremental"};
  TLabel lblMainMethod{this, "lblMainMethod"};
  TEdit txtMainMethod{this, "txtMainMethod"};
  TCheckBox chkNoConfig{this, "chkNoConfig"};
  TCheckBox chkNoLogo{this, "chkNoLogo"};
  TCheckBox chkUnsafe{this, "chkUnsafe"};
  TCheckBox chkUTF8{this, "chkUTF8"};
};

class TCSharpCompilerResourcesFrame : public TKMActionPage<TKMCustomCSharpCompilerAction> {
public:
  TCSharpCompilerResourcesFrame();
  std::string PageName() const override { return "Resources"; }

  TLabel lblMain{this, "lblMain"};
  TLabel lblResource{this, "lblResource"};
  TButtonEdit txtResource{this, "txtResource"};
  TLabel lblEmbedResrouce{this, "lblEmbedResrouce"};
  TButtonEdit txtEmbedResrouce{this, "txtEmbedResrouce"};
  TLabel lblICOFile{this, "lblICOFile"};
  TButtonEdit txtICOFile{this, "txtICOFile"};
  TLabel lblWin32Res{this, "lblWin32Res"};
  TButtonEdit txtWin32Res{this, "txtWin32Res"};
};
