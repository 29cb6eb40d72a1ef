#include "KMAssemblyInfoUpdaterEntriesFrame.h"

#include "KMUIFunctions.h"

TAssemblyInfoUpdaterEntriesFrame::TAssemblyInfoUpdaterEntriesFrame() {
  lblAttributes.SetCaption("Attributes");
  AttributeList.SetTitleCaptions("Attribute", "Value");
  AttributeList.SetKeyOptions(keyEdit);

  using A = TKMAssemblyInfoUpdaterAction;
  Bindings({
      Bind(AttributeList, &A::FAttributes),
      {[this](A&) { ShowEditButtons(); }, nullptr},
  });
  AttributeList.OnEditButtonClick = [this](TObject&) {
    const int Col = AttributeList.Col(), Row = AttributeList.Row();
    std::string Text = AttributeList.Cells(Col, Row);
    if (EditTextField(Text, FAction)) AttributeList.SetCells(Col, Row, Text);
  };
}

void TAssemblyInfoUpdaterEntriesFrame::ShowEditButtons() {
  if (AttributeList.Strings().Count() == 0) {
    TStringList Empty{""};
    AttributeList.SetStrings(Empty);
  }
  for (int Row = 1; Row < AttributeList.RowCount(); ++Row) AttributeList.ItemProps(Row).SetEditStyle(esEllipsis);
}
