#include "KMFxCopFrames.h"

#include "KMFxCopOptions.h"
#include "KMListEditing.h"
#include "KMUIFunctions.h"
#include "RtlPaths.h"

namespace {

const char* const AssembliesFilter = "Assemblies (*.exe;*.dll)|*.exe;*.dll|All files (*.*)|*.*";
const char* const XslFilter = "XSL files (*,xsl;*.xslt)|*.xsl;*.xslt|All files (*.*)|*.*";

const char* const Cultures[] = {
    "",   "af", "ar", "az", "be", "bg", "ca", "cs",  "da", "de", "dv", "el", "en", "es", "et",     "eu",    "fa",
    "fi", "fo", "fr", "gl", "gu", "he", "hi", "hr",  "hu", "hy", "id", "is", "it", "ja", "ka",     "kk",    "kn",
    "ko", "kok", "ky", "lt", "lv", "mk", "mn", "mr", "ms", "nl", "no", "pa", "pl", "pt", "ro",     "ru",    "sa",
    "sk", "sl", "sq", "sr", "sv", "sw", "syr", "ta", "te", "th", "tr", "tt", "uk", "ur", "uz",     "vi",    "zh-CHS",
    "zh-CHT"};

void SetupDialog(TOpenDialog& Dialog, const std::string& Filter, const std::string& DefaultExt, bool Several) {
  Dialog.SetFilter(Filter);
  Dialog.SetDefaultExt(DefaultExt);
  if (Several) Dialog.SetOptions(Dialog.Options() | ofAllowMultiSelect);
}

} // namespace

// ------------------------------------------------------------- shared

void TFxCopPage::OnShowHint(std::string& HintStr) {
  if (IKMFxCopOptions* Options = FxCopOptions()) HintStr = Options->ReplaceFxCopDir(HintStr);
}

TKMBinding<TKMFxCopAction> TFxCopPage::CommaList(TStrings& Lines, std::string TKMFxCopAction::*Field) {
  return {[&Lines, Field](TKMFxCopAction& A) { Lines.SetCommaText(A.*Field); },
          [&Lines, Field](TKMFxCopAction& A) { A.*Field = Lines.CommaText(); }};
}

void TFxCopPage::EditSelected(TListBox& List) {
  const int Index = List.ItemIndex();
  if (Index < 0 || !List.Selected(Index)) return;
  std::string Value = List.Items()[Index];
  if (!InputQuery("Edit value", "New value:", Value)) return;
  List.Items().Delete(Index);
  if (!Value.empty()) List.SetItemIndex(List.Items().Add(Value));
}

bool TFxCopPage::AddItem(TListBox& List, const std::string& Item) {
  return AddUniqueItem(List.Items(), Item);
}

void TFxCopPage::ListButtons(TListBox& List, TButton& Edit, TButton& Delete) {
  List.SetMultiSelect(true);
  Edit.OnClick = [&List](TObject&) { EditSelected(List); };
  List.OnDblClick = [&List](TObject&) { EditSelected(List); };
  Delete.OnClick = [&List](TObject&) { DeleteSelectedItems(List); };
}

void TFxCopPage::MenuButton(TButton& Add, TPopupMenu& Menu) {
  Add.OnClick = [&Add, &Menu](TObject&) { Menu.Popup(Add.Left(), Add.Top() + Add.Height()); };
}

void TFxCopPage::AddFiles(TListBox& List, TOpenDialog& Dialog) {
  if (!Dialog.Execute()) return;
  for (const std::string& File : Dialog.Files().ToStringArray()) AddItem(List, File);
}

void TFxCopPage::AddFolder(TListBox& List, std::string Start, const std::string& Title) {
  if (TUIFunctions::ActionBrowseForDirectory(FAction, Start, Title)) AddItem(List, Start);
}

void TFxCopPage::AddOther(TListBox& List, const std::string& Title, const std::string& Prompt) {
  std::string Value = "*.*";
  if (InputQuery(Title, Prompt, Value) && !Value.empty()) AddItem(List, Value);
}

// ------------------------------------------------ directories and imports

TFrameFxCopAdditional::TFrameFxCopAdditional() {
  lblDirectories.SetCaption("Target assemblies dependency folders");
  btnAddDirs.SetCaption("&Add...");
  btnEditDirs.SetCaption("&Edit...");
  btnDelDirs.SetCaption("&Delete");
  lblImports.SetCaption("Import reports and projects");
  btnAddImports.SetCaption("Add");
  btnEditImports.SetCaption("Edit...");
  btnDelImports.SetCaption("Delete");
  chkSearchGac.SetCaption("Search global assembly cache for missing references");
  SetupDialog(dlgImports, "FxCop Projects and Reports (*.FxCop;*.xml)|*.FxCop;*.xml|All files (*.*)|*.*", "FxCop",
              false);

  using A = TKMFxCopAction;
  Bindings({
      CommaList(lbDirectories.Items(), &A::FDirectories),
      CommaList(lbImports.Items(), &A::FImportReports),
      Bind(chkSearchGac, &A::FSearchGac),
  });
  ListButtons(lbDirectories, btnEditDirs, btnDelDirs);
  ListButtons(lbImports, btnEditImports, btnDelImports);
  btnAddDirs.OnClick = [this](TObject&) {
    const int Index = lbDirectories.ItemIndex();
    std::string Folder = Index >= 0 && lbDirectories.Selected(Index) ? lbDirectories.Items()[Index] : GetCurrentDir();
    if (!TUIFunctions::ActionBrowseForDirectory(FAction, Folder, "Select Directory")) return;
    AddItem(lbDirectories, Folder);
    lbDirectories.SetItemIndex(lbDirectories.Items().IndexOf(Folder));
  };
  MenuButton(btnAddImports, pmImports);
  miImportFiles.OnClick = [this](TObject&) { AddFiles(lbImports, dlgImports); };
  miImportFolder.OnClick = [this](TObject&) {
    AddFolder(lbImports, GetCurrentDir(), "Select a folder containing reports and/or project sto import:");
  };
  miImportOther.OnClick = [this](TObject&) { AddOther(lbImports, "Other imports", "File/Folder:"); };
}

// ------------------------------------------------------------------ rules

TFrameFxCopRules::TFrameFxCopRules() {
  lblRules.SetCaption("Rules");
  btnAdd.SetCaption("&Add");
  btnEdit.SetCaption("&Edit...");
  btnDelete.SetCaption("&Delete");
  lblExclude.SetCaption("Exclude specific rules");
  lblExcludeNote.SetCaption("one rule per line");
  SetupDialog(dlgRules, AssembliesFilter, "dll", true);

  using A = TKMFxCopAction;
  Bindings({
      CommaList(lbRules.Items(), &A::FRules),
      CommaList(edtExcludeRules.Lines(), &A::FExludeRules),
  });
  ListButtons(lbRules, btnEdit, btnDelete);
  MenuButton(btnAdd, pmRules);
  miFiles.OnClick = [this](TObject&) { AddFiles(lbRules, dlgRules); };
  miFolder.OnClick = [this](TObject&) {
    AddFolder(lbRules, GetCurrentDir(), "Select a folder containing rules assemblies");
  };
  miOther.OnClick = [this](TObject&) { AddOther(lbRules, "Other rule", "Filename:"); };
  miDefaultRules.OnClick = [this](TObject&) {
    const std::string Folder = "$(FxCopDir)\\Rules";
    AddItem(lbRules, Folder);
    lbRules.SetItemIndex(lbRules.Items().IndexOf(Folder));
  };
}

// ---------------------------------------------------------------- targets

TFrameFxCopTargets::TFrameFxCopTargets() {
  lblProjectFile.SetCaption("Project file");
  lblTargets.SetCaption("Targets");
  btnAdd.SetCaption("&Add");
  btnEdit.SetCaption("&Edit...");
  btnDelete.SetCaption("&Delete");
  lbTargets.SetSorted(true);
  SetupDialog(dlgTargets, AssembliesFilter, "dll", true);
  SetupDialog(dlgProject, "FxCop Projects (*.FxCop)|*.FxCop|All files (*.*)|*.*", "FxCop", false);

  using A = TKMFxCopAction;
  Bindings({
      Bind(edProjectFile, &A::FProjectFile),
      CommaList(lbTargets.Items(), &A::FTargets),
  });
  edProjectFile.OnButtonClick = [this](TObject&) { Browse(edProjectFile, dlgProject); };
  ListButtons(lbTargets, btnEdit, btnDelete);
  MenuButton(btnAdd, pmTargets);
  miFiles.OnClick = [this](TObject&) { AddFiles(lbTargets, dlgTargets); };
  miFolder.OnClick = [this](TObject&) { AddFolder(lbTargets, {}, "Select a folder containing target assemblies"); };
  miOther.OnClick = [this](TObject&) { AddOther(lbTargets, "Other target", "Filename:"); };
}

// ------------------------------------------------------ types and members

TFrameFxCopTypesAndMembers::TFrameFxCopTypesAndMembers() {
  lblTypes.SetCaption("Types and members");
  btnAdd.SetCaption("&Add...");
  btnEdit.SetCaption("&Edit...");
  btnDelete.SetCaption("&Delete");
  Bindings({CommaList(lbTypes.Items(), &TKMFxCopAction::FAnalyzeTypes)});
  ListButtons(lbTypes, btnEdit, btnDelete);
  btnAdd.OnClick = [this](TObject&) {
    std::string Name = "*";
    if (InputQuery("Add type or member to check", "Name:", Name) && !Name.empty()) AddItem(lbTypes, Name);
  };
}

// ---------------------------------------------------------------- options

TFrameFxCopOptions::TFrameFxCopOptions() {
  lblFiles.SetCaption("Files && directories");
  lblOutput.SetCaption("Output filename:");
  lblPlatform.SetCaption("Platform folder:");
  lblXSLT.SetCaption("Transformation XSL:");
  lblOutXSL.SetCaption(
      "Out XSL file (referenced by the xml-stylesheet processing instruction in the analysys report):");
  lblOptions.SetCaption("Options");
  chkCapture.SetCaption("Capture output");
  chkSummary.SetCaption("Include summary report in output");
  chkUpdateProject.SetCaption("Update project file");
  chkVerbose.SetCaption("Verbose");
  chkAXSL.SetCaption("Apply XSL tranformation to the analysis report");
  CheckBoxIgnoreGenerated.SetCaption("Ignore generated code");
  lblCulture.SetCaption("Spelling culture:");
  ComboBoxCulture.SetStyle(csDropDownList);
  for (const char* Culture : Cultures) ComboBoxCulture.Items().Add(Culture);
  edOutput.SetText("<file> is the name of the file for the analysis report, saved in XML format");
  edPlatform.SetText("<directory> is the name of the directory that contains the platform assemblies");
  edXSLT.SetText("<xsl> is the name of the XSL file to use");

  using A = TKMFxCopAction;
  Bindings({
      Bind(edOutput, &A::FOutputFilename),
      Bind(edPlatform, &A::FPlatformFolder),
      Bind(edXSLT, &A::FTransformationXSL),
      Bind(edtOutXSL, &A::FOutXSL),
      Bind(chkCapture, &A::FCaptureOutput),
      Bind(chkSummary, &A::FSummaryReport),
      Bind(chkUpdateProject, &A::FUpdateProjectFile),
      Bind(chkVerbose, &A::FVerboseReport),
      Bind(chkAXSL, &A::FApplyXSLToReport),
      Bind(CheckBoxIgnoreGenerated, &A::FIgnoreGenerated),
      BindText(ComboBoxCulture, &A::FCulture),
  });
  BrowseButton(edOutput, TKMFileBrowse("Report files (*.xml)|*.xml|All files (*.*)|*.*").AsTyped());
  BrowseButton(edXSLT, TKMFileBrowse(XslFilter).AsTyped());
  BrowseButton(edtOutXSL, TKMFileBrowse(XslFilter).AsTyped());
  edPlatform.OnButtonClick = [this](TObject&) {
    std::string Folder = edPlatform.Text();
    if (TUIFunctions::ActionBrowseForDirectory(
            FAction, Folder, "Select the folder containing the mscorlib.dll used when compiling the target assemblies:") &&
        !Folder.empty())
      edPlatform.SetText(Folder);
  };
}
