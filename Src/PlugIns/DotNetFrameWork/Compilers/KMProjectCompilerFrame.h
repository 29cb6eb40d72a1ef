#pragma once
// The page of the project compiler actions: the project file, the
// configuration offered from it, the assembly search paths and the Compact
// Framework settings, above the version panel. One class per kind of
// project, each with its own name and help context.

#include <string>

#include "KMDotNetBaseFrame.h"
#include "KMDotNetManagedCompilerAction.h"

class TProjectCompilerFrame : public TKMActionPage<TKMManagedCompilerAction, TDotNetToolBaseFrame> {
public:
  TProjectCompilerFrame();
  std::string PageName() const override { return FPageName; }

  // Fills the configurations from the project file, keeping the text shown
  // (selected when the project lists it, in any letter case). A project
  // that is missing, does not load or whose name does not expand gives an
  // empty list.
  void LoadConfigurations();
  // The project file's name expanded through the action; raises when it
  // cannot be expanded.
  std::string GetProjectFile() const;

  void txtProjectFileButtonClick();
  void Button1Click() { LoadConfigurations(); }

  TButtonEdit txtProjectFile{this, "txtProjectFile"};
  TLabel lblConfigs{this, "lblConfigs"};
  TComboBox cbConfigs{this, "cbConfigs"};
  TButton Button1{this, "Button1"};
  TLabel lblAssemblySearchPaths{this, "lblAssemblySearchPaths"};
  TButtonEdit txtAssemblySearchPaths{this, "txtAssemblySearchPaths"};
  TLabel lblCFResCompiler{this, "lblCFResCompiler"};
  TButtonEdit txtCFResCompiler{this, "txtCFResCompiler"};
  TLabel lblCFPath{this, "lblCFPath"};
  TButtonEdit txtCFPath{this, "txtCFPath"};
  TLabel lblNote{this, "lblNote"};

protected:
  TProjectCompilerFrame(std::string PageName, int HelpContext);

private:
  std::string FPageName;
};

class TVBProjPropertyPage : public TProjectCompilerFrame {
public:
  TVBProjPropertyPage() : TProjectCompilerFrame("VB.NET Project", 2540) {}
};

class TJSharpPropertyPage : public TProjectCompilerFrame {
public:
  TJSharpPropertyPage() : TProjectCompilerFrame("J# Project", 2560) {}
};

class TCSharpBuilderPropertyPage : public TProjectCompilerFrame {
public:
  TCSharpBuilderPropertyPage() : TProjectCompilerFrame("C# Builder Project", 2570) {}
};
