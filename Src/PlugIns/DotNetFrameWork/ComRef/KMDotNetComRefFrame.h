#pragma once

#include "KMActionPage.h"
#include "KMDotNetComRefAction.h"

// The one page of the COM reference fix action.
class TDotNetComRefFrame : public TKMActionPage<TKMDotNetComReferenceFixAction> {
public:
  TDotNetComRefFrame();
  std::string PageName() const override { return "Options"; }

  TLabel lblOptions{this, "lblOptions"};
  TLabel lblProjectFile{this, "lblProjectFile"};
  TButtonEdit txtProjectFile{this, "txtProjectFile"};
  TLabel lblReferenceName{this, "lblReferenceName"};
  TEdit txtReferenceName{this, "txtReferenceName"};
  TLabel lblReferenceNote{this, "lblReferenceNote"};
  TLabel lblProgID{this, "lblProgID"};
  TEdit txtProgID{this, "txtProgID"};
  TLabel lblProgIDNote{this, "lblProgIDNote"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};

private:
  void txtProjectFileButtonClick();
};
