#pragma once
// The "Files" page of the burn and ISO-creation actions: the burn list (a
// working copy until the page is written), or a file set, and the file options.

#include <memory>

#include "FileSelections.h"
#include "KMActionPage.h"
#include "KMCDBurnerImageAction.h"

class TCDFileSelectionFrame : public TKMActionPage<TKMCDBurnerImageAction> {
public:
  TCDFileSelectionFrame();
  std::string PageName() const override { return "Files"; }
  // Lists the file sets; reads only a burn or ISO-creation action.
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;

  // The burn list as the page shows it; null before an action is read.
  TFileSelectionList* WorkingList() const { return FFileSelections.get(); }

  TLabel lblFiles{this, "lblFiles"};
  TListBox lbFiles{this, "lbFiles"};
  TButton btnEditFileList{this, "btnEditFileList"};
  TRadioButton rbSpecify{this, "rbSpecify"};
  TRadioButton rbFileset{this, "rbFileset"};
  TComboBox cboFileSet{this, "cboFileSet"};
  TLabel lblFileOptions{this, "lblFileOptions"};
  TCheckBox chkFailIfMissing{this, "chkFailIfMissing"};
  TCheckBox chkReportAllFiles{this, "chkReportAllFiles"};
  TCheckBox CheckBoxIncludeHidden{this, "CheckBoxIncludeHidden"};

protected:
  void DoInitPage(IKMAction& Action);

private:
  void EditList();
  std::unique_ptr<TFileSelectionList> FFileSelections;
};
