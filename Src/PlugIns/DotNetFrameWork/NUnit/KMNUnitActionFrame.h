#pragma once
// The "NUnit Files" page: the project file or assemblies, the result and
// transform files and the CI server's options.

#include <string>

#include "KMActionPage.h"
#include "KMNUnitAction.h"

class TNUnitActionFrame : public TKMActionPage<TKMNUnitAction> {
public:
  TNUnitActionFrame();
  std::string PageName() const override { return "NUnit Files"; }

  TLabel lblInputFiles{this, "lblInputFiles"};
  TRadioButton rbProjFile{this, "rbProjFile"};
  TButtonEdit txtProjectFile{this, "txtProjectFile"};
  TRadioButton rbAssemblies{this, "rbAssemblies"};
  TButtonEdit txtAssembly{this, "txtAssembly"};
  TMemo memAssemblies{this, "memAssemblies"};
  TLabel lblOutputFile{this, "lblOutputFile"};
  TButtonEdit txtOutputFile{this, "txtOutputFile"};
  TLabel lblTransformFile{this, "lblTransformFile"};
  TButtonEdit txtTransformFile{this, "txtTransformFile"};
  TLabel lblCINote{this, "lblCINote"};
  TCheckBox chkRegWithBrenvale{this, "chkRegWithBrenvale"};
  TCheckBox chkCIFailIfTestsFail{this, "chkCIFailIfTestsFail"};
  TCheckBox chkCIFailIfTestsError{this, "chkCIFailIfTestsError"};
  TCheckBox chkCIQuiet{this, "chkCIQuiet"};
  TCheckBox chkCIVerbose{this, "chkCIVerbose"};
};
