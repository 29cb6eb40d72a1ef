#include "KMSandCastleFrames.h"

#include "KMProject.h"

namespace {
// The accept button of Edit moves a typed text into Memo as a new line.
void AcceptInto(TButtonEdit& Edit, TMemo& Memo) {
  Edit.SetAltBtnVisible(true);
  Edit.OnAltBtnClick = [&Edit, &Memo](TObject&) {
    if (Edit.Text().empty()) return;
    Memo.Lines().Add(Edit.Text());
    Edit.SetText("");
  };
}
} // namespace

// ------------------------------------------------------- MRefBuilder pages

void TSandCastleMRefBuilderPage::SetupAssemblies(TRadioButton& Specify, TButtonEdit& Assembly, TMemo& Memo,
                                                 TRadioButton& UseFileSet, TComboBox& FileSets,
                                                 const std::string& Filter) {
  FFileSets = &FileSets;
  Specify.SetChecked(true);
  UseFileSet.SetCaption("Use FileSet");
  FileSets.SetStyle(csDropDownList);
  FileSets.SetEnabled(false);
  AcceptInto(Assembly, Memo);
  BrowseButton(Assembly, {Filter});
  EnableWith(Specify, {&Assembly, &Memo});
  EnableWith(UseFileSet, {&FileSets});
}

void TSandCastleMRefBuilderPage::ReadActionData(IKMAction& Action) {
  DoInitPage(Action);
  TKMActionPage::ReadActionData(Action);
}

// Each read lists the file sets afresh, after an empty first entry.
void TSandCastleMRefBuilderPage::DoInitPage(IKMAction& Action) {
  FFileSets->Items().Clear();
  FFileSets->Items().Add("");
  if (TKMProject* Project = Action.AsAction().GetProject())
    FFileSets->Items().AddStrings(Project->Objects().FileSetNames());
}

TSandCastleMRefBuilderFrame::TSandCastleMRefBuilderFrame() {
  lblAssemblies.SetCaption("Input assemblies");
  RadioButtonSpecifyAssemblies.SetCaption("Specify assemblies");
  lblOutput.SetCaption("Output file");
  SetupAssemblies(RadioButtonSpecifyAssemblies, RzButtonEditAssembly, RzMemoAssemblies, RadioButtonUseFileSet,
                  RzComboBoxFileSet, ".Net Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files (*.*)|*.*");
  BrowseButton(RzButtonEditOutputFile, {"All Files (*.*)|*.*"});
  using A = TKMSandCastleMRefBuilderAction;
  Bindings({
      Bind(RadioButtonSpecifyAssemblies, RadioButtonUseFileSet, &A::FUseInputFileSet),
      BindText(RzComboBoxFileSet, &A::FInputFileSetName, tmIgnoreCase),
      Bind(RzMemoAssemblies, &A::FAssemblies),
      Bind(RzButtonEditOutputFile, &A::FOutputFile),
  });
}

TSandCastleMRefBuilderOptionsFrame::TSandCastleMRefBuilderOptionsFrame() {
  lblAssemblies.SetCaption("Dependency assemblies");
  RadioButtonSpecifyDependencyAssemblies.SetCaption("Specify dependency assemblies");
  lblOutputContent.SetCaption("Output content");
  CheckBoxInternalAPI.SetCaption("Include internal APIs in output");
  CheckBoxIncludeNamespaces.SetCaption("Include namespaces in output");
  SetupAssemblies(RadioButtonSpecifyDependencyAssemblies, RzButtonEditDepencyAssemblies, RzMemoDepencyAssemblies,
                  RadioButtonUseFileSet, RzComboBoxFileSet, ".Net Assemblies|*.dll;*.exe|All Files|*.*");
  using A = TKMSandCastleMRefBuilderAction;
  Bindings({
      Bind(RadioButtonSpecifyDependencyAssemblies, RadioButtonUseFileSet, &A::FUseDependencyFileSet),
      BindText(RzComboBoxFileSet, &A::FDependencyFileSetName, tmIgnoreCase),
      Bind(RzMemoDepencyAssemblies, &A::FDependencyAssemblies),
      Bind(CheckBoxInternalAPI, &A::FIncludeInternal),
      Bind(CheckBoxIncludeNamespaces, &A::FIncludeNamespace),
  });
}

// ---------------------------------------------------------- BuildAssembler

TSandCastleBuildAssemblerFrame::TSandCastleBuildAssemblerFrame() {
  lblOptions.SetCaption("Options");
  lblManifest.SetCaption("Manifest location");
  lblConfig.SetCaption("Configuration file location");
  lblNote.SetCaption("Note: The working directory will be set to the directory that contains the configuration file.");
  using A = TKMSandCastleBuildAssemblerAction;
  Bindings({
      Bind(RzButtonEditManifestLocation, &A::FManifestFile),
      Bind(RzButtonEditConfigLocation, &A::FConfigFile),
  });
  BrowseButton(RzButtonEditManifestLocation, {"XML Manifest (*.xml)|*.xml|All Files (*.*)|*.*"});
  BrowseButton(RzButtonEditConfigLocation, {"Configuration File (*.config)|*.config|All Files (*.*)|*.*"});
}

// ------------------------------------------------------------ XslTransform

TSandCastleXslTransformFrame::TSandCastleXslTransformFrame() {
  lblFiles.SetCaption("File locations");
  lblInput.SetCaption("Input file");
  lblOutput.SetCaption("Output file");
  lblTransforms.SetCaption("Transform files");
  using A = TKMSandCastleXslTransformAction;
  Bindings({
      Bind(RzButtonEditInputFile, &A::FInputFile),
      Bind(RzButtonEditOutputFile, &A::FOutputFile),
      Bind(RzMemoTransformFiles, &A::FTransformFiles),
  });
  static const char* const Filters[] = {"Xml Files (*.xml)|*.xml|All Files (*.*)|*.*",
                                        "Xsl Files (*.xsl)|*.xsl|All Files (*.*)|*.*"};
  RzButtonEditTransformFiles.SetTag(1);
  for (TButtonEdit* Edit : {&RzButtonEditInputFile, &RzButtonEditOutputFile, &RzButtonEditTransformFiles})
    BrowseButton(*Edit, {Filters[Edit->Tag()]});
  AcceptInto(RzButtonEditTransformFiles, RzMemoTransformFiles);
}

TSandCastleXslTransformArgumentsFrame::TSandCastleXslTransformArgumentsFrame() {
  lblArguments.SetCaption("Arguments");
  ValueListEditorArguments.SetKeyOptions(keyEdit);
  Bindings({Bind(ValueListEditorArguments, &TKMSandCastleXslTransformAction::FArguments)});
}
