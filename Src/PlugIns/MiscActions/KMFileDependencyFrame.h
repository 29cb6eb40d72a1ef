#pragma once
// The "Files to check" page of the file dependency action.

#include "KMActionPage.h"
#include "KMFileDependencyAction.h"

class TDependencyFileFrame : public TKMActionPage<TFileDependencyAction> {
public:
  TDependencyFileFrame();
  std::string PageName() const override { return "Files to check"; }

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
};
