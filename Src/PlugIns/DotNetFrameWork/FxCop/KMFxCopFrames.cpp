#include "KMFxCopFrames.h"

#include <utility>

#include "KMFxCopOptions.h"
#include "KMListEditing.h"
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

// ------------------------------------------------------------------ lists

TFxCopPage::TList::TList(TFxCopPage& Page, const TListNames& Names, const TButtonCaptions& Captions)
    : List(&Page, Names.List), AddButton(&Page, Names.Add), EditButton(&Page, Names.Edit),
      DeleteButton(&Page, Names.Delete), FPage(Page) {
  List.SetMultiSelect(true);
  AddButton.SetCaption(Captions.Add);
  EditButton.SetCaption(Captions.Edit);
  DeleteButton.SetCaption(Captions.Delete);
  EditButton.OnClick = [this](TObject&) { EditSelected(); };
  List.OnDblClick = [this](TObject&) { EditSelected(); };
  DeleteButton.OnClick = [this](TObject&) { DeleteSelectedItems(List); };
}

int TFxCopPage::TList::SelectedIndex() const {
  const int Index = List.ItemIndex();
  return Index >= 0 && List.Selected(Index) ? Index : -1;
}

bool TFxCopPage::TList::AddItem(const std::string& Item) { return AddUniqueItem(List.Items(), Item); }

void TFxCopPage::TList::AddSelected(const std::string& Item) {
  AddItem(Item);
  List.SetItemIndex(List.Items().IndexOf(Item));
}

void TFxCopPage::TList::AddAnswer(const std::string& Title, const std::string& Prompt, std::string Preset) {
  if (InputQuery(Title, Prompt, Preset) && !Preset.empty()) AddItem(Preset);
}

void TFxCopPage::TList::EditSelected() {
  const int Index = SelectedIndex();
  if (Index < 0) return;
  std::string Value = List.Items()[Index];
  if (!InputQuery("Edit value", "New value:", Value)) return;
  List.Items().Delete(Index);
  if (!Value.empty()) List.SetItemIndex(List.Items().Add(Value));
}

TFxCopPage::TMenuList::TMenuList(TFxCopPage& Page, const TListNames& Names, const TButtonCaptions& Captions,
                                 const TMenuNames& MenuNames)
    : TList(Page, Names, Captions), Menu(&Page, MenuNames.Menu), FilesItem(&Menu, MenuNames.Files, "Files..."),
      FolderItem(&Menu, MenuNames.Folder, "Folder..."), OtherItem(&Menu, MenuNames.Other, "Other..."),
      Dialog(&Page, MenuNames.Dialog) {
  AddButton.OnClick = [this](TObject&) {
    Menu.Popup(AddButton.Left(), AddButton.Top() + AddButton.Height());
  };
  FilesItem.OnClick = [this](TObject&) { AddFiles(); };
  FolderItem.OnClick = [this](TObject&) { AddFolder(); };
  OtherItem.OnClick = [this](TObject&) { AddAnswer(FSetup.OtherTitle, FSetup.OtherPrompt, "*.*"); };
}

void TFxCopPage::TMenuList::SetupAdd(TAddMenu Setup) {
  FSetup = std::move(Setup);
  SetupDialog(Dialog, FSetup.Filter, FSetup.DefaultExt, FSetup.SeveralFiles);
}

void TFxCopPage::TMenuList::AddFiles() {
  if (!Dialog.Execute()) return;
  for (const std::string& File : Dialog.Files().ToStringArray()) AddItem(File);
}

void TFxCopPage::TMenuList::AddFolder() {
  std::string Folder = FSetup.FolderAtCurrentDir ? GetCurrentDir() : std::string();
  if (FPage.ChooseFolder(Folder, FSetup.FolderTitle)) AddItem(Folder);
}

// ------------------------------------------------ directories and imports

TFrameFxCopAdditional::TFrameFxCopAdditional() {
  lblDirectories.SetCaption("Target assemblies dependency folders");
  lblImports.SetCaption("Import reports and projects");
  chkSearchGac.SetCaption("Search global assembly cache for missing references");
  Imports.SetupAdd({.Filter = "FxCop Projects and Reports (*.FxCop;*.xml)|*.FxCop;*.xml|All files (*.*)|*.*",
                    .DefaultExt = "FxCop",
                    .SeveralFiles = false,
                    .FolderTitle = "Select a folder containing reports and/or project sto import:",
                    .FolderAtCurrentDir = true,
                    .OtherTitle = "Other imports",
                    .OtherPrompt = "File/Folder:"});

  using A = TKMFxCopAction;
  Bindings({
      CommaList(lbDirectories.Items(), &A::FDirectories),
      CommaList(lbImports.Items(), &A::FImportReports),
      Bind(chkSearchGac, &A::FSearchGac),
  });
  btnAddDirs.OnClick = [this](TObject&) {
    const int Index = Directories.SelectedIndex();
    std::string Folder = Index >= 0 ? lbDirectories.Items()[Index] : GetCurrentDir();
    if (ChooseFolder(Folder, "Select Directory")) Directories.AddSelected(Folder);
  };
}

// ------------------------------------------------------------------ rules

TFrameFxCopRules::TFrameFxCopRules() {
  lblRules.SetCaption("Rules");
  lblExclude.SetCaption("Exclude specific rules");
  lblExcludeNote.SetCaption("one rule per line");
  Rules.SetupAdd({.Filter = AssembliesFilter,
                  .DefaultExt = "dll",
                  .SeveralFiles = true,
                  .FolderTitle = "Select a folder containing rules assemblies",
                  .FolderAtCurrentDir = true,
                  .OtherTitle = "Other rule",
                  .OtherPrompt = "Filename:"});

  using A = TKMFxCopAction;
  Bindings({
      CommaList(lbRules.Items(), &A::FRules),
      CommaList(edtExcludeRules.Lines(), &A::FExludeRules),
  });
  miDefaultRules.OnClick = [this](TObject&) { Rules.AddSelected("$(FxCopDir)\\Rules"); };
}

// ---------------------------------------------------------------- targets

TFrameFxCopTargets::TFrameFxCopTargets() {
  lblProjectFile.SetCaption("Project file");
  lblTargets.SetCaption("Targets");
  lbTargets.SetSorted(true);
  Targets.SetupAdd({.Filter = AssembliesFilter,
                    .DefaultExt = "dll",
                    .SeveralFiles = true,
                    .FolderTitle = "Select a folder containing target assemblies",
                    .FolderAtCurrentDir = false,
                    .OtherTitle = "Other target",
                    .OtherPrompt = "Filename:"});
  SetupDialog(dlgProject, "FxCop Projects (*.FxCop)|*.FxCop|All files (*.*)|*.*", "FxCop", false);

  using A = TKMFxCopAction;
  Bindings({
      Bind(edProjectFile, &A::FProjectFile),
      CommaList(lbTargets.Items(), &A::FTargets),
  });
  edProjectFile.OnButtonClick = [this](TObject&) { Browse(edProjectFile, dlgProject); };
}

// ------------------------------------------------------ types and members

TFrameFxCopTypesAndMembers::TFrameFxCopTypesAndMembers() {
  lblTypes.SetCaption("Types and members");
  Bindings({CommaList(lbTypes.Items(), &TKMFxCopAction::FAnalyzeTypes)});
  btnAdd.OnClick = [this](TObject&) { Types.AddAnswer("Add type or member to check", "Name:", "*"); };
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
    if (ChooseFolder(Folder,
                     "Select the folder containing the mscorlib.dll used when compiling the target assemblies:") &&
        !Folder.empty())
      edPlatform.SetText(Folder);
  };
}
