#include "KMDotNetResourceListForm.h"

#include "RtlStringList.h"
#include "VclDialogs.h"
#include "VclValueListEditing.h"

TEditStyle KMDotNetResourceListForm::TFixedValueListEditor::GetEditStyle(int ACol, int ARow) const {
  if (ACol != 0) return esSimple;
  if (const TItemProp* Props = FindItemProps(Row()); Props && Props->Assigned()) return Props->EditStyle();
  TStringList Values;
  if (GetPickList(ARow, Values) && Values.Count() > 0) return esPickList;
  return esSimple;
}

TDotNetResourceListEditForm::TDotNetResourceListEditForm(TComponent* AOwner) : TForm(AOwner) {
  ResourceList.SetTitleCaptions("Resource File", "Identifier (optional)");
  ResourceList.SetKeyOptions(keyEdit);
  BindValueListEditing(ResourceList, ActionList1, actAddVariable, actDeleteVariable);
  btnAdd.SetAction(&actAddVariable);
  btnDelete.SetAction(&actDeleteVariable);
  btnOK.SetCaption("OK");
  btnOK.SetDefault(true);
  btnOK.SetModalResult(mrOk);
  btnCancel.SetCaption("Cancel");
  btnCancel.SetCancel(true);
  btnCancel.SetModalResult(mrCancel);
  btnOK.OnClick = [this](TObject& Sender) { btnOKClick(Sender); };
  OnCreate = [this](TObject& Sender) { FormCreate(Sender); };
  ResourceList.OnEditButtonClick = [this](TObject& Sender) { ResourceListEditButtonClick(Sender); };
}

void TDotNetResourceListEditForm::FormCreate(TObject&) {
  const int Row = ResourceList.InsertRow("XXXXX", "", true);
  ResourceList.SetRow(Row);
  ResourceList.ItemProps("XXXXX").SetEditStyle(esEllipsis);
  ResourceList.SetKeys(Row, "");
}

void TDotNetResourceListEditForm::SetList(const std::string& Text) {
  TStringList Lines;
  std::string Entries = Text;
  for (char& C : Entries)
    if (C == ',') C = '\n';
  if (Entries.empty()) return;
  Lines.SetText(Entries);
  for (int I = 0; I < Lines.Count(); ++I) {
    const std::string& Line = Lines[I];
    const size_t Equals = Line.find('=');
    if (Equals == std::string::npos)
      ResourceList.InsertRow(Line, "", true);
    else
      ResourceList.InsertRow(Line.substr(0, Equals), Line.substr(Equals + 1), true);
  }
  for (int Row = 1; Row < ResourceList.RowCount(); ++Row) ResourceList.ItemProps(Row).SetEditStyle(esEllipsis);
}

std::string TDotNetResourceListEditForm::GetList() const {
  std::string Result;
  for (int Row = 1; Row < ResourceList.RowCount(); ++Row) {
    const std::string File = ResourceList.Cells(0, Row);
    // An empty row is no entry; a row with an identifier alone never gets
    // here (OK refuses it).
    if (File.empty()) continue;
    if (!Result.empty()) Result += ",";
    const std::string Id = ResourceList.Cells(1, Row);
    Result += Id.empty() ? File : File + "=" + Id;
  }
  return Result;
}

int TDotNetResourceListEditForm::RowWithoutFile() const {
  for (int Row = 1; Row < ResourceList.RowCount(); ++Row)
    if (ResourceList.Cells(0, Row).empty() && !ResourceList.Cells(1, Row).empty()) return Row;
  return 0;
}

void TDotNetResourceListEditForm::btnOKClick(TObject&) {
  const int Row = RowWithoutFile();
  if (Row == 0) return;
  ShowMessage("Row " + std::to_string(Row) + " has the identifier " + ResourceList.Cells(1, Row) +
              " but no resource file. Enter its file or clear the identifier.");
  SetModalResult(mrNone);
}

void TDotNetResourceListEditForm::ResourceListEditButtonClick(TObject&) {
  OpenDialog1.SetFileName(ResourceList.Cells(ResourceList.Col(), ResourceList.Row()));
  if (OpenDialog1.Execute()) ResourceList.SetCells(ResourceList.Col(), ResourceList.Row(), OpenDialog1.FileName());
}

bool EditResourceList(const std::string& Caption, const std::string& Filter, std::string& List) {
  auto Form = CreateForm<TDotNetResourceListEditForm>(nullptr);
  Form->SetCaption(Caption);
  Form->SetFilter(Filter);
  Form->SetList(List);
  if (Form->ShowModal() != mrOk) return false;
  List = Form->GetList();
  return true;
}
