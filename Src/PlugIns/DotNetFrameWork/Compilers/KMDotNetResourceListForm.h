#pragma once
// The editor of a compiler's managed-resource list: entries separated by
// ",", each a file name, optionally "=" and an identifier, shown as a grid
// of file and identifier with a browse button in the file column.

#include <string>

#include "Vcl.h"
#include "VclGrids.h"

namespace KMDotNetResourceListForm {
// The host's grid with the edit button in the key column.
class TFixedValueListEditor : public ::TFixedValueListEditor {
public:
  using ::TFixedValueListEditor::TFixedValueListEditor;
  TEditStyle GetEditStyle(int ACol, int ARow) const override;
};
} // namespace KMDotNetResourceListForm

class TDotNetResourceListEditForm : public TForm {
public:
  explicit TDotNetResourceListEditForm(TComponent* AOwner = nullptr);

  std::string GetFilter() const { return OpenDialog1.Filter(); }
  void SetFilter(const std::string& Value) { OpenDialog1.SetFilter(Value); }
  // The rows as "file=identifier" or "file" entries joined by ","; an empty
  // row is left out.
  std::string GetList() const;
  // The first row (1-based) that has an identifier but no file; 0 when none.
  int RowWithoutFile() const;
  void SetList(const std::string& Text);

  void FormCreate(TObject& Sender);
  void ResourceListEditButtonClick(TObject& Sender);
  // Refuses OK, with a message naming the row, while a row has an
  // identifier but no file.
  void btnOKClick(TObject& Sender);

  KMDotNetResourceListForm::TFixedValueListEditor ResourceList{this, "ResourceList"};
  TActionList ActionList1{this, "ActionList1"};
  TAction actAddVariable{&ActionList1, "actAddVariable"};
  TAction actDeleteVariable{&ActionList1, "actDeleteVariable"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnDelete{this, "btnDelete"};
  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};

// Edits List in the modal editor; on OK List takes the edited list and the
// answer is true.
bool EditResourceList(const std::string& Caption, const std::string& Filter, std::string& List);
