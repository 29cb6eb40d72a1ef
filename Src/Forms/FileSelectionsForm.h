#pragma once
// The modal editor of a file-selection list: a shell tree and list to
// browse, edit boxes for a file or a folder with a pattern, the entries as
// rows, and load and save of the whole list as a text file.

#include <memory>
#include <string>

#include "FileSelections.h"
#include "Vcl.h"

class TFrmFileSelections : public TForm {
public:
  explicit TFrmFileSelections(TComponent* AOwner = nullptr);
  ~TFrmFileSelections() override;

  // The working list becomes a copy of List; a null List leaves it as it is.
  // The caller keeps List.
  void Initialise(TFileSelectionList* List);
  // A copy of the working list.
  std::unique_ptr<TFileSelectionList> GetFileSelections();

  TActionList ActionList1{this, "ActionList1"};
  TAction actLoadSelections{&ActionList1, "actLoadSelections"};
  TAction actSaveSelections{&ActionList1, "actSaveSelections"};
  TAction actAddFiles{&ActionList1, "actAddFiles"};
  TAction actRemoveFiles{&ActionList1, "actRemoveFiles"};
  TAction actUpdateFile{&ActionList1, "actUpdateFile"};
  TAction actViewList{&ActionList1, "actViewList", "List"};
  TAction actViewReport{&ActionList1, "actViewReport", "Report"};
  TAction actViewSmallIcons{&ActionList1, "actViewSmallIcons", "Small Icons"};
  TAction actViewIcons{&ActionList1, "actViewIcons", "Icons"};
  TSpeedButton btnLoadSelections{this, "btnLoadSelections"};
  TSpeedButton btnSaveSelections{this, "btnSaveSelections"};
  TSpeedButton btnViewList{this, "btnViewList"};
  TSpeedButton btnViewReport{this, "btnViewReport"};
  TSpeedButton btnViewSmallIcons{this, "btnViewSmallIcons"};
  TSpeedButton btnVIewIcons{this, "btnVIewIcons"};
  TCheckBox RzCheckBoxShowHidden{this, "RzCheckBoxShowHidden"};
  TShellTree PTShellTree1{this, "PTShellTree1"};
  TShellList PTShellList1{this, "PTShellList1"};
  TPopupMenu pmView{this, "pmView"};
  TMenuItem miViewList{&pmView, "miViewList", "List"};
  TMenuItem miViewReport{&pmView, "miViewReport", "Report"};
  TMenuItem miViewSmallIcons{&pmView, "miViewSmallIcons", "Small Icons"};
  TMenuItem miViewIcons{&pmView, "miViewIcons", "Icons"};
  TLabel lblCurrDir{this, "lblCurrDir"};
  TEdit edtCurrDir{this, "edtCurrDir"};
  TLabel lblFileSpec{this, "lblFileSpec"};
  TEdit edtFileSpec{this, "edtFileSpec"};
  TCheckBox chkRegExpr{this, "chkRegExpr"};
  TCheckBox chkRecurse{this, "chkRecurse"};
  TLabel lblDestination{this, "lblDestination"};
  TEdit edtDestination{this, "edtDestination"};
  TImageButton btnAddFiles{this, "btnAddFiles"};
  TImageButton btnRemoveFiles{this, "btnRemoveFiles"};
  TImageButton btnUpdateFile{this, "btnUpdateFile"};
  TListView lvSelections{this, "lvSelections"};
  TButton Button1{this, "Button1"};
  TButton Button2{this, "Button2"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
  TSaveDialog SaveDialog1{this, "SaveDialog1"};

private:
  void AddSelectionToList(TFileSelection& Selection);
  // Appends Entry unless the list holds one of the same selection and
  // destination; shows it as a row.
  void AppendSelection(TFileSelection& Entry);
  void AddFromShellList();
  void AddFolderFiles(const std::string& Folder, bool Recurse);
  void AddFromEdits();
  // An entry of what the edit boxes show (no size text).
  TFileSelection EditsEntry() const;
  void RemoveFiles();
  void UpdateFile();
  // The destination check; an error is shown and answers false.
  bool CheckDestination();
  void ShowSelectionError(const std::string& Error);
  void ShowRows();
  void LoadSelections();
  void SaveSelections();
  void SetView(TAction& Action, TSpeedButton& Button, TViewStyle Style);
  void SetFolderControls(bool Enabled);
  void RowToEdits();
  void ShellTreeToEdits();
  void ShellListToEdits();
  void RecordEditState();
  std::string EditSelection() const;
  // The entry of the first selected row, or nullptr.
  TFileSelection* SelectedEntry();
  void SaveLastPath();

  bool FchkRecurseOriginalState = false;
  bool FchkRegExprOriginalState = false;
  std::unique_ptr<TFileSelectionList> FFileSelectionList;
  bool FDeletingFiles = false;
};

// Edits List in a modal TFrmFileSelections; on OK List is replaced by the
// edited list and the answer is true, else List stays as it was.
bool EditFileSelections(std::unique_ptr<TFileSelectionList>& List);
