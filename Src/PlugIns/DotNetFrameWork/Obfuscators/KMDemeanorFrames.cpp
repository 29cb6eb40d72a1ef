#include "KMDemeanorFrames.h"

#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {
const char* const Categories[] = {"Enumerations", "Events", "Fields", "Method",
                                  "Parameters", "Properties", "Types", "Resources"};
}

// ------------------------------------------------------------ option page

TDemeanorOptionsFrame::TDemeanorOptionsFrame() {
  lblLocation.SetCaption("Demeanor location");
  OpenDialog1.SetFilter("Demeanor.Exe|Demeanor.Exe");
  OpenDialog1.SetOptions(ofPathMustExist | ofFileMustExist | ofEnableSizing);
  txtLocation.OnButtonClick = [this](TObject&) { Browse(txtLocation, OpenDialog1); };
  Bindings({
      Bind(txtLocation, Property(&TKMDemeanorOptions::GetDemeanorExe, &TKMDemeanorOptions::SetDemeanorExe)),
  });
}

// ---------------------------------------------------------- settings page

TDemeanorPEFrame::TDemeanorPEFrame() {
  using A = TKMDemeanorAction;
  using N = TDemeanorNamingOption;
  lblFiles.SetCaption("Files && directories");
  lblAssembly.SetCaption("Assembly:");
  lblOutFolder.SetCaption("Output folder:");
  lblReportFile.SetCaption("Report file:");
  lblNaming.SetCaption("Naming method");
  rbNames.SetCaption("Names");
  rbNumbers.SetCaption("Numbers");
  rbUnicode.SetCaption("Unicode");
  lblOptions.SetCaption("Options");
  cbObfuscateAll.SetCaption("Obfuscate all");
  cbCompilerControlled.SetCaption("Compiler controlled");
  cbMetadata.SetCaption("Obfuscate metadata insitu");
  cbForce.SetCaption("Force parameters");
  cbVerbose.SetCaption("Verbose");
  lblElements.SetCaption("Elements");
  for (const char* Category : Categories) lbCategories.Items().Add(Category);

  // The suggestions wait for a finished path: a browse, or leaving the edit.
  edAssembly.OnButtonClick = [this](TObject&) {
    if (BrowseFile(edAssembly,
                   TKMFileBrowse("Assembly files (*.exe;*.dll)|*.exe;*.dll|All files (*.*)|*.*").AsTyped()))
      SuggestPaths();
  };
  edAssembly.OnExit = [this](TObject&) { SuggestPaths(); };
  edOutFolder.OnButtonClick = [this](TObject&) {
    std::string Folder = edOutFolder.Text();
    if (ChooseFolder(Folder)) edOutFolder.SetText(Folder);
  };
  BrowseButton(edReportFile, TKMFileBrowse("Report files (*.xml)|*.xml|All files (*.*)|*.*").AsTyped());

  Bindings({
      Bind(edAssembly, &A::FAssemblyName),
      Bind(edOutFolder, &A::FOutputFolder),
      Bind(edReportFile, &A::FReportFile),
      Bind(cbObfuscateAll, &A::FObfuscateAll),
      Bind(cbCompilerControlled, &A::FCompilerControlled),
      Bind(cbMetadata, &A::FInSitu),
      Bind(cbForce, &A::FForceParameters),
      Bind(cbVerbose, &A::FVerbose),
      {[this](A& Action) {
         rbNames.SetChecked(Action.FNaming == N::dnoName);
         rbNumbers.SetChecked(Action.FNaming == N::dnoNumeric);
         rbUnicode.SetChecked(Action.FNaming == N::dnoUnicode);
       },
       [this](A& Action) {
         Action.FNaming = rbNames.Checked() ? N::dnoName : rbNumbers.Checked() ? N::dnoNumeric : N::dnoUnicode;
       }},
      {[this](A& Action) {
         for (int I = 0; I < 8; ++I)
           lbCategories.SetChecked(I, Action.FObfuscateCategories.Contains(static_cast<TDemeanorCategory>(I)));
       },
       [this](A& Action) {
         TDemeanorCategories Set;
         for (int I = 0; I < 8; ++I)
           if (lbCategories.Checked(I)) Set.Include(static_cast<TDemeanorCategory>(I));
         Action.FObfuscateCategories = Set;
       }},
  });
}

void TDemeanorPEFrame::SuggestPaths() {
  const std::string Assembly = edAssembly.Text();
  if (Assembly.empty()) return;
  if (edOutFolder.Text().empty()) edOutFolder.SetText(ExtractFilePath(Assembly) + "Demeanor");
  if (edReportFile.Text().empty() && !edOutFolder.Text().empty())
    edReportFile.SetText(IncludeTrailingPathDelimiter(edOutFolder.Text()) + ExtractFileNameWithoutExt(Assembly) +
                         "Report.xml");
}

// ----------------------------------------------------------- exclude page

TDemeanorExcludeFrame::TDemeanorExcludeFrame() {
  lblExcludes.SetCaption("Excluded types or members");
  lvExcludes.SetViewStyle(vsReport);
  lvExcludes.Columns() = {"Type or Member"};
  lvExcludes.SetShowColumnHeaders(false);
  lvExcludes.SetRowSelect(true);
  lvExcludes.SetMultiSelect(true);
  lvExcludes.SetReadOnly(true);
  btnAdd.SetCaption("Add");
  btnEdit.SetCaption("Edit...");
  btnDelete.SetCaption("Delete");
  btnAdd.OnClick = [this](TObject&) { popAdd.Popup(btnAdd.Left(), btnAdd.Top() + btnAdd.Height()); };
  btnEdit.OnClick = [this](TObject&) { EditItem(); };
  btnDelete.OnClick = [this](TObject&) { DeleteItems(); };
  miStandard.OnClick = [this](TObject&) { AddItem("[Name of type or member]", ekName); };
  miRegularExpression.OnClick = [this](TObject&) {
    AddItem("[Regular expression for type or member]", ekRegularExpression);
  };

  Bindings({
      {[this](TKMDemeanorAction& A) {
         lvExcludes.Items().Clear();
         for (const auto* List : {&A.FExclude, &A.FRegularExpressions})
           for (const std::string& Line : List->ToStringArray()) {
             TListItem& Item = lvExcludes.Items().Add();
             Item.SetCaption(Line);
             Item.SetData(List == &A.FExclude ? ekName : ekRegularExpression);
           }
       },
       [this](TKMDemeanorAction& A) {
         std::vector<std::string> Lines[2];
         for (int I = 0; I < lvExcludes.Items().Count(); ++I) {
           const TListItem& Item = lvExcludes.Items()[I];
           Lines[Item.Data() == ekName ? 0 : 1].push_back(Item.Caption());
         }
         A.SetExclude(Lines[0]);
         A.SetRegularExpressions(Lines[1]);
       }},
  });
}

bool TDemeanorExcludeFrame::IsDuplicate(const std::string& Text, const TListItem* Except) {
  for (int I = 0; I < lvExcludes.Items().Count(); ++I) {
    const TListItem& Item = lvExcludes.Items()[I];
    if (&Item != Except && SameText(Item.Caption(), Text)) {
      ShowMessage(Format("\"%s\" is already in list", Text));
      return true;
    }
  }
  return false;
}

void TDemeanorExcludeFrame::AddItem(const std::string& Initial, int Kind) {
  std::string Text = Initial;
  if (!InputQuery("Exclude", "Type or member:", Text) || Text.empty() || IsDuplicate(Text, nullptr)) return;
  TListItem& Item = lvExcludes.Items().Add();
  Item.SetCaption(Text);
  Item.SetData(Kind);
  lvExcludes.SetSelected(&Item);
}

void TDemeanorExcludeFrame::EditItem() {
  TListItem* Item = lvExcludes.Selected();
  if (!Item) return;
  std::string Text = Item->Caption();
  if (!InputQuery("Exclude", "Type or member:", Text) || Text.empty() || IsDuplicate(Text, Item)) return;
  Item->SetCaption(Text);
}

void TDemeanorExcludeFrame::DeleteItems() {
  for (int I = lvExcludes.Items().Count() - 1; I >= 0; --I)
    if (lvExcludes.Items()[I].Selected()) lvExcludes.Items().Delete(I);
}
