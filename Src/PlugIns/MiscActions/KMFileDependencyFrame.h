#pragma once
// The "Files to check" page of the file dependency action.

#include "KMPages.h"
#include "Vcl.h"

class TDependencyFileFrame : public TFrame, public IPropertyPage {
public:
  TDependencyFileFrame();
  std::string PageName() const override { return "Files to check"; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;

  TLabel lblFiles{this, "lblFiles"};
  TLabel lblFilesNote1{this, "lblFilesNote1"};
  TLabel lblFilesNote2{this, "lblFilesNote2"};
  TMemo txtFileNames{this, "txtFileNames"};
  TButton btnAddFile{this, "btnAddFile"};
  TLabel lblBehaviour{this, "lblBehaviour"};
  TRadioButton rbFail{this, "rbFail"};
  TRadioButton RadioButton2{this, "RadioButton2"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox cbRecurse{this, "cbRecurse"};
  TCheckBox cbLog{this, "cbLog"};
  TCheckBox cbFailIfNonExistent{this, "cbFailIfNonExistent"};

private:
  void AddFile();
  std::string lastfolder;
  IKMAction* FAction = nullptr;
};
