#pragma once
// The main page of the NDoc action: the mode and the inputs of each mode,
// the verbose switch, the namespace summaries file and the NDoc version,
// which it announces to the pages that follow it (IKMNDocPropertyPage).

#include <string>

#include "KMActionPage.h"
#include "KMNDocAction.h"

class TNDOCFrame : public TKMActionPage<TKMNDocAction>, public IPropertyPageValidation {
public:
  TNDOCFrame();
  std::string PageName() const override { return "NDoc Options"; }
  bool Validate() override { return true; }

  TNDocVersion GetNDocVersion() const;
  // Tells every page of the owner that follows the version the one chosen here.
  void NDocVersionChanged();
  // Shows each assembly line as its file, with its XML file's name in brackets.
  void PopulateAssembliesLB();

  TLabel lblModes{this, "lblModes"};
  TRadioButton rbProj{this, "rbProj"};
  TButtonEdit txtProjFile{this, "txtProjFile"};
  TRadioButton rbAss{this, "rbAss"};
  TListBox lbAssemblies{this, "lbAssemblies"};
  TActionList ActionList1{this, "ActionList1"};
  TAction actAddAssembly{&ActionList1, "actAddAssembly"};
  TAction actEditAssembly{&ActionList1, "actEditAssembly"};
  TAction actRemoveAssembly{&ActionList1, "actRemoveAssembly"};
  TButton Button1{this, "Button1"};
  TButton Button2{this, "Button2"};
  TButton Button3{this, "Button3"};
  TRadioButton rbFind{this, "rbFind"};
  TButtonEdit txtFindDir{this, "txtFindDir"};
  TLabel lblMaxDepth{this, "lblMaxDepth"};
  TEdit txtMaxDepth{this, "txtMaxDepth"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox chkVerbose{this, "chkVerbose"};
  TLabel lblNamespaceSumm{this, "lblNamespaceSumm"};
  TButtonEdit txtNamespaceSumm{this, "txtNamespaceSumm"};
  TLabel lblVersion{this, "lblVersion"};
  TPanel pnlVersion{this, "pnlVersion"};
  TRadioButton rbNDoc12{&pnlVersion, "rbNDoc12"};
  TRadioButton rbNDoc13{&pnlVersion, "rbNDoc13"};

private:
  void AddAssembly();
  void EditAssembly();
  void RemoveAssembly();
  // The working copy of the action's assemblies: "assembly=xmldoc" lines.
  TStringList FAssemblies;
};
