#include "KMNUnitActionOptionsFrame.h"

#include "KMDotNetInfo.h"

TNUnitActionOptionFrame::TNUnitActionOptionFrame() {
  SetHelpContext(2610);
  lblOptions.SetCaption("Options");
  lblVersion.SetCaption("Version");
  cmbNUnitVersion.SetStyle(csDropDownList);
  for (const char* Name : TNUnitVersionDesc) cmbNUnitVersion.Items().Add(Name);
  lblFixture.SetCaption("Fixture");
  chkNoLogo.SetCaption("Don't display logo");
  chkXMLOutput.SetCaption("Display XML in output");
  chkFailIfNoTests.SetCaption("Fail if no tests run");
  lblProjConfig.SetCaption("Project configuration");
  chkNoThreads.SetCaption("No threads");
  chkFrameworkVer.SetCaption("Set framework version");
  cboFrameworkVer.SetStyle(csDropDownList);
  cboFrameworkVer.SetEnabled(false);
  chkNoshadow.SetCaption("Disable shadow copy");
  lblCategories.SetCaption("Categories");
  rbAllCategories.SetCaption("All");
  rbCategoryInclude.SetCaption("Include");
  rbCategoryExclude.SetCaption("Exclude");
  lblWhere.SetCaption("Where clause");

  using A = TKMNUnitAction;
  using M = TNUnitCategoryMaskType;
  Bindings({
      BindIndex(cmbNUnitVersion, &A::FNUnitVersion),
      Bind(txtFixture, &A::FFixture),
      Bind(chkNoLogo, &A::FNoLogo),
      Bind(chkXMLOutput, &A::FXMLToConsole),
      Bind(chkFailIfNoTests, &A::FFailIfNoTests),
      Bind(txtProjConfig, &A::FProjectConfig),
      Bind(chkNoThreads, &A::FNoThread),
      Bind(chkFrameworkVer, &A::FSetFrameworkVer),
      Bind(chkNoshadow, &A::FNoShadow),
      BindRadios(&A::FCategoryMaskType,
                 {{rbAllCategories, M::None}, {rbCategoryInclude, M::Include}, {rbCategoryExclude, M::Exclude}}),
      Bind(edtIncludeExcludeMask, &A::FCategoryMask),
      Bind(edtWhere, &A::FWhereExpression),
      {[this](A& Action) { ReadFrameworkVer(Action); },
       [this](A& Action) { Action.FFrameworkVer = chkFrameworkVer.Checked() ? cboFrameworkVer.Text() : std::string(); }},
      {[this](A&) { ShowVersionControls(); }, nullptr},
  });
  cmbNUnitVersion.OnChange = [this](TObject&) { ShowVersionControls(); };
  EnableWith(chkFrameworkVer, {&cboFrameworkVer});
  auto Selects = [this] { return rbCategoryInclude.Checked() || rbCategoryExclude.Checked(); };
  for (TRadioButton* Radio : {&rbAllCategories, &rbCategoryInclude, &rbCategoryExclude})
    EnableWhen(*Radio, Selects, {&edtIncludeExcludeMask});
}

// Lists every installed version once; a chosen version this machine lacks
// stays listed, marked, so that accepting the page keeps it.
void TNUnitActionOptionFrame::ReadFrameworkVer(TKMNUnitAction& Action) {
  const auto& Service = DotNetFrameWorkInfoService();
  cboFrameworkVer.Items().Clear();
  for (int I = 0; I < Service.GetFrameworkCount(); ++I) {
    const std::string Name = Service.GetFramework(I)->GetVersionName();
    if (cboFrameworkVer.Items().IndexOf(Name) < 0) cboFrameworkVer.Items().Add(Name);
  }
  if (Action.FSetFrameworkVer && !Action.FFrameworkVer.empty())
    SelectStoredName(cboFrameworkVer, Action.FFrameworkVer,
                     Action.FFrameworkVer + " is not installed on this machine");
  else
    cboFrameworkVer.SetItemIndex(cboFrameworkVer.Items().Count() - 1);
}

void TNUnitActionOptionFrame::ShowVersionControls() {
  const int Index = cmbNUnitVersion.ItemIndex();
  if (Index != 0 && Index != 1) return;
  const bool Categories = Index == 0;
  for (TControl* Control : std::initializer_list<TControl*>{&lblCategories, &rbAllCategories, &rbCategoryInclude,
                                                            &rbCategoryExclude, &edtIncludeExcludeMask,
                                                            &chkNoThreads, &chkXMLOutput})
    Control->SetVisible(Categories);
  lblWhere.SetVisible(!Categories);
  edtWhere.SetVisible(!Categories);
}
