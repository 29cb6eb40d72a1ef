#include "KMMSBuildPropertiesFrame.h"

TMSBuildPropertyFrame::TMSBuildPropertyFrame() {
  lblProperties.SetCaption("Project properties to set");
  veProperties.SetTitleCaptions("Property", "Value");
  veProperties.SetKeyOptions(keyEdit | keyUnique);
  lblProjectProperties.SetCaption("Properties Defined In The Project");
  lblDblClickNote.SetCaption("(Double-click a property to add it to the \"Properties to Set\" list)");
  lbProjectProperties.SetSorted(true);
  lbProjectProperties.SetEnabled(false);
  chkShowImported.SetCaption("Show imported properties");

  using A = TMSBuildAction;
  Bindings({
      Bind(veProperties, &A::FProperties),
      Bind(chkShowImported, &A::FDesignTimeShowAllProperties),
      // The names the grid holds now are no longer offered.
      {[this](A&) { RefreshPropertiesList(); }, nullptr},
  });
  chkShowImported.OnClick = [this](TObject&) { RefreshPropertiesList(); };
  lbProjectProperties.OnDblClick = [this](TObject&) {
    const int Index = lbProjectProperties.ItemIndex();
    if (Index < 0) return;
    const std::string Name = lbProjectProperties.Items()[Index];
    int Row = 0;
    if (veProperties.FindRow(Name, Row)) return;
    veProperties.InsertRow(Name, "", true);
    lbProjectProperties.Items().Delete(Index);
  };
}

void TMSBuildPropertyFrame::SetPropertyList(const std::string& PropsFromProject, const std::string& AllProperties) {
  FPropsFromProject.SetText(PropsFromProject);
  FAllProperties.SetText(AllProperties);
  RefreshPropertiesList();
}

void TMSBuildPropertyFrame::RefreshPropertiesList() {
  lbProjectProperties.Items().Clear();
  lbProjectProperties.Items().AddStrings((chkShowImported.Checked() ? FAllProperties : FPropsFromProject).ToStringArray());
  for (int Row = 1; Row < veProperties.RowCount(); ++Row) {
    const int Index = lbProjectProperties.Items().IndexOf(veProperties.Keys(Row));
    if (Index >= 0) lbProjectProperties.Items().Delete(Index);
  }
  lbProjectProperties.SetEnabled(lbProjectProperties.Count() > 0);
}
