#include "KMNDOCFrame.h"

#include "KMDotNetBaseFrame.h"
#include "KMNDocEditAssemblyForm.h"
#include "KMNDocIntf.h"
#include "RtlPaths.h"

namespace {

// A line split at its first "="; a line without one is all assembly.
std::pair<std::string, std::string> SplitAssemblyLine(const std::string& Line) {
  const size_t Equals = Line.find('=');
  if (Equals == std::string::npos) return {Line, {}};
  return {Line.substr(0, Equals), Line.substr(Equals + 1)};
}

} // namespace

TNDOCFrame::TNDOCFrame() {
  lblModes.SetCaption("NDoc modes");
  rbProj.SetCaption("Use NDoc project file");
  rbAss.SetCaption("Specify assemblies");
  rbFind.SetCaption("Search for assembiles (specify a starting directory)");
  lblMaxDepth.SetCaption("Maximum depth");
  lblOptions.SetCaption("Options");
  chkVerbose.SetCaption("Verbose output");
  lblNamespaceSumm.SetCaption("Namespace summaries file:");
  lblVersion.SetCaption("NDoc version");
  rbNDoc12.SetCaption("1.2");
  rbNDoc13.SetCaption("1.3");
  rbNDoc12.SetChecked(true);
  actAddAssembly.SetCaption("Add");
  actEditAssembly.SetCaption("Edit");
  actRemoveAssembly.SetCaption("Remove");
  Button1.SetAction(&actAddAssembly);
  Button2.SetAction(&actEditAssembly);
  Button3.SetAction(&actRemoveAssembly);

  using A = TKMNDocAction;
  Bindings({
      BindRadios(&A::FNDocMode, {{rbProj, TNDocMode::ndocUseProjectFile},
                                 {rbAss, TNDocMode::ndocAssemblies},
                                 {rbFind, TNDocMode::ndocFindAssemblies}}),
      Bind(txtProjFile, &A::FProjectFile),
      Bind(txtFindDir, &A::FFindDirectory),
      Bind(txtMaxDepth, &A::FMaximumDepth),
      Bind(chkVerbose, &A::FVerbose),
      Bind(txtNamespaceSumm, &A::FNamespaceSummFile),
      // Checking "1.3" announces it; "1.2" is checked from the start and announces nothing.
      {[this](A& Action) { (Action.FNDocVersion == TNDocVersion::NDoc13 ? rbNDoc13 : rbNDoc12).SetChecked(true); },
       [this](A& Action) { Action.FNDocVersion = GetNDocVersion(); }},
      {[this](A& Action) {
         FAssemblies.Assign(Action.FAssemblies);
         PopulateAssembliesLB();
       },
       [this](A& Action) { Action.FAssemblies.Assign(FAssemblies); }},
  });
  // The project file brings its own options.
  for (TRadioButton* Mode : {&rbProj, &rbAss, &rbFind})
    EnableWhen(*Mode, [this] { return !rbProj.Checked(); }, {&chkVerbose, &txtNamespaceSumm});
  rbNDoc12.OnClick = [this](TObject&) { NDocVersionChanged(); };
  rbNDoc13.OnClick = [this](TObject&) { NDocVersionChanged(); };

  txtProjFile.OnButtonClick = [this](TObject&) {
    GetFile(Action(), txtProjFile, "NDoc Project Files (*.ndoc)|*.ndoc");
  };
  txtNamespaceSumm.OnButtonClick = [this](TObject&) {
    GetFile(Action(), txtNamespaceSumm, "Text Files (*.txt)|*.txt|All Files|*.*");
  };
  FolderButton(txtFindDir, "Select the base directory");

  actAddAssembly.OnExecute = [this](TObject&) { AddAssembly(); };
  actEditAssembly.OnExecute = [this](TObject&) { EditAssembly(); };
  actRemoveAssembly.OnExecute = [this](TObject&) { RemoveAssembly(); };
  actEditAssembly.OnUpdate = [this](TObject&) {
    const bool Selected = lbAssemblies.ItemIndex() >= 0;
    actEditAssembly.SetEnabled(Selected);
    actRemoveAssembly.SetEnabled(Selected);
  };
}

TNDocVersion TNDOCFrame::GetNDocVersion() const {
  return rbNDoc13.Checked() ? TNDocVersion::NDoc13 : TNDocVersion::NDoc12;
}

void TNDOCFrame::NDocVersionChanged() {
  auto* PageOwner = dynamic_cast<IPropertyPageOwner*>(Owner());
  if (!PageOwner) return;
  for (int Index = 0; Index < PageOwner->GetPageCount(); ++Index)
    if (auto* Page = dynamic_cast<IKMNDocPropertyPage*>(PageOwner->GetPage(Index)))
      Page->NDocVersionChanged(GetNDocVersion());
}

void TNDOCFrame::PopulateAssembliesLB() {
  lbAssemblies.Items().Clear();
  for (int Index = 0; Index < FAssemblies.Count(); ++Index) {
    const auto [Assembly, XmlDoc] = SplitAssemblyLine(FAssemblies[Index]);
    lbAssemblies.Items().Add(XmlDoc.empty() ? Assembly : Assembly + " (" + ExtractFileName(XmlDoc) + ")");
  }
}

void TNDOCFrame::AddAssembly() {
  auto Form = CreateForm<TNDocEditAssemblyForm>(nullptr, &Action());
  if (Form->ShowModal() != mrOk) return;
  FAssemblies.Add(Form->GetAssemblyAndXMLDoc());
  PopulateAssembliesLB();
}

void TNDOCFrame::EditAssembly() {
  const int Index = lbAssemblies.ItemIndex();
  if (Index < 0 || Index >= FAssemblies.Count()) return;
  auto Form = CreateForm<TNDocEditAssemblyForm>(nullptr, &Action());
  const auto [Assembly, XmlDoc] = SplitAssemblyLine(FAssemblies[Index]);
  Form->PopulateFields(Assembly, XmlDoc);
  if (Form->ShowModal() != mrOk) return;
  FAssemblies.Put(Index, Form->GetAssemblyAndXMLDoc());
  PopulateAssembliesLB();
}

void TNDOCFrame::RemoveAssembly() {
  const int Index = lbAssemblies.ItemIndex();
  if (Index < 0 || Index >= FAssemblies.Count()) return;
  if (MessageDlg("Are you sure you want to delete the selected assembly reference?", mtConfirmation,
                 {mbOK, mbCancel}, 0) != mrOk)
    return;
  FAssemblies.Delete(Index);
  PopulateAssembliesLB();
}
