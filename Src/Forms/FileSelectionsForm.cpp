/*
 * Runs the modal dialog that edits a list of file selections on a private copy. A click in the
 * shell tree, the shell list or a row fills the edit boxes; the add and update actions turn those
 * boxes, or the items selected in the shell list, into entries. The working list holds the data
 * and a row only shows an entry, found again by its selection text and destination, so entry and
 * row must change together. EditFileSelections clones the caller's list in, shows the form and
 * takes a clone back on OK.
 */
#include "FileSelectionsForm.h"

#include <filesystem>
#include <initializer_list>

#include "Registry.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

// ShowRows reads the last path under this key and SaveLastPath writes it, so both must go on using
// the same key and value name.
const char* const OptionsKey = "\\Software\\Orlix\\Kestrelmonde\\8.0\\Options\\CDBurner";
const char* const LastPathValue = "LastPath";

enum { imgFolder = 0, imgFile = 1 };
// Sub-items of a row.
enum { siRecurse = 0, siSelection = 1, siDestination = 2, siSize = 3 };

// The destination on the medium that mirrors Path: the path without its
// drive, with the medium's "\" between its parts.
std::string RemoveDrive(const std::string& Path) {
  // With the drive "C:", "C:\Data\Sub" becomes "\Data\Sub". A path without a drive keeps all its
  // parts.
  std::string Rest = Path;
  const std::string Drive = ExtractFileDrive(Path);
  if (!Drive.empty()) Rest.erase(Rest.find(Drive), Drive.size());
  return ToWindowsPath(Rest);
}

// Archives that the shell shows as folders count as files.
bool IsShellFolder(const TShellListItem& Item) {
  // The extension is lowered first, so "A.ZIP" counts as a file too.
  return Item.IsFolder && LowerCase(ExtractFileExt(Item.PathName)) != ".zip";
}

// A file entry shows an empty cell, because recursion means nothing for it.
std::string RecurseText(TFileSelection& Entry) {
  if (!Entry.IsFolder()) return {};
  return Entry.Recurse() ? "Yes" : "No";
}

// Whole kilobytes, rounded down: 2047 bytes give "1KB" and 1023 give "0KB". The error-code
// overload keeps a file that has vanished from throwing; it shows as "0KB".
std::string KilobyteText(const std::string& FileName) {
  std::error_code Ec;
  const auto Size = std::filesystem::file_size(FileName, Ec);
  return IntToStr(static_cast<std::int64_t>(Ec ? 0 : Size / 1024)) + "KB";
}

}  // namespace

TFrmFileSelections::TFrmFileSelections(TComponent* AOwner)
    : TForm(AOwner), FFileSelectionList(std::make_unique<TFileSelectionList>()) {
  SetCaption("File Selection");
  actLoadSelections.SetHint("Load Selection from File");
  actSaveSelections.SetHint("Save Selection to File");
  actAddFiles.SetHint("Add Selected File(s)");
  actRemoveFiles.SetHint("Remove Selected File(s)");
  actUpdateFile.SetHint("Update File/Folder");
  actViewList.SetHint("List View");
  actViewReport.SetHint("Report View");
  actViewSmallIcons.SetHint("Small Icon View");
  actViewIcons.SetHint("Icon View");
  btnLoadSelections.SetAction(&actLoadSelections);
  btnSaveSelections.SetAction(&actSaveSelections);
  btnAddFiles.SetAction(&actAddFiles);
  btnRemoveFiles.SetAction(&actRemoveFiles);
  btnUpdateFile.SetAction(&actUpdateFile);
  const std::pair<TSpeedButton*, TAction*> Views[] = {{&btnViewList, &actViewList},
                                                      {&btnViewReport, &actViewReport},
                                                      {&btnViewSmallIcons, &actViewSmallIcons},
                                                      {&btnVIewIcons, &actViewIcons}};
  // The shared group index keeps a single view button down at a time. SetAction gives a button its
  // action's caption, so the captions are cleared only after this loop.
  for (auto [Button, Action] : Views) {
    Button->SetAction(Action);
    Button->SetGroupIndex(1);
  }
  // Glyph-only buttons.
  for (TSpeedButton* Button : {&btnLoadSelections, &btnSaveSelections, &btnViewList, &btnViewReport,
                               &btnViewSmallIcons, &btnVIewIcons})
    Button->SetCaption("");
  const std::pair<TMenuItem*, TAction*> MenuViews[] = {{&miViewList, &actViewList},
                                                       {&miViewReport, &actViewReport},
                                                       {&miViewSmallIcons, &actViewSmallIcons},
                                                       {&miViewIcons, &actViewIcons}};
  // The action pointer is copied into the handler, because the array and the loop reference are
  // gone by the time a menu item is clicked.
  for (const auto& View : MenuViews) View.first->OnClick = [Action = View.second](TObject&) { Action->Execute(); };
  actViewList.OnExecute = [this](TObject&) { SetView(actViewList, btnViewList, vsList); };
  actViewReport.OnExecute = [this](TObject&) { SetView(actViewReport, btnViewReport, vsReport); };
  actViewSmallIcons.OnExecute = [this](TObject&) { SetView(actViewSmallIcons, btnViewSmallIcons, vsSmallIcon); };
  actViewIcons.OnExecute = [this](TObject&) { SetView(actViewIcons, btnVIewIcons, vsIcon); };

  RzCheckBoxShowHidden.SetCaption("Show Hidden Files and Directories");
  RzCheckBoxShowHidden.SetChecked(true);
  // The check box has no click handler yet, so both shell controls are set here to match it.
  PTShellTree1.SetShowHidden(true);
  PTShellList1.SetShowHidden(true);
  PTShellTree1.SetShellList(&PTShellList1);
  PTShellList1.SetMultiSelect(true);
  lblCurrDir.SetCaption("File/folder:");
  lblFileSpec.SetCaption("File spec:");
  chkRegExpr.SetCaption("Regular Expression");
  chkRecurse.SetCaption("Recurse");
  lblDestination.SetCaption("Destination:");
  lvSelections.SetViewStyle(vsReport);
  lvSelections.SetMultiSelect(true);
  lvSelections.SetReadOnly(true);
  lvSelections.SetRowSelect(true);
  // The first column belongs to the item itself and the other three to sub-items 0 to 2, so the
  // size, sub-item 3, has no column.
  lvSelections.Columns() = {"Type", "Recurse", "File/Folder", "Destination"};
  Button1.SetCaption("OK");
  Button1.SetDefault(true);
  Button1.SetModalResult(mrOk);
  Button2.SetCaption("Cancel");
  Button2.SetCancel(true);
  Button2.SetModalResult(mrCancel);
  OpenDialog1.SetFilter("Text (*.txt)|*.txt");
  SaveDialog1.SetFilter("Text (*.txt)|*.txt");
  SaveDialog1.SetDefaultExt("*.txt");
  SaveDialog1.SetOptions(SaveDialog1.Options() | ofOverwritePrompt);

  for (TAction* Action : {&actAddFiles, &actRemoveFiles, &actUpdateFile, &actSaveSelections})
    Action->SetEnabled(false);
  actLoadSelections.OnExecute = [this](TObject&) { LoadSelections(); };
  actSaveSelections.OnExecute = [this](TObject&) { SaveSelections(); };
  // The focus picks the source: the shell list's selected items when it has the focus, otherwise
  // the edit boxes.
  actAddFiles.OnExecute = [this](TObject&) {
    if (PTShellList1.Focused())
      AddFromShellList();
    else
      AddFromEdits();
  };
  actRemoveFiles.OnExecute = [this](TObject&) { RemoveFiles(); };
  actUpdateFile.OnExecute = [this](TObject&) { UpdateFile(); };

  actSaveSelections.OnUpdate = [this](TObject&) {
    actSaveSelections.SetEnabled(FFileSelectionList->GetSelectionCount() > 0);
  };
  actAddFiles.OnUpdate = [this](TObject&) {
    actAddFiles.SetEnabled(!edtCurrDir.Text().empty() && !lvSelections.Focused() &&
                           !FFileSelectionList->DoesSelectionExist(EditSelection(), edtDestination.Text()));
  };
  // Removal is offered only while the edit boxes still name the first selected row; typing another
  // path or pattern turns it off.
  actRemoveFiles.OnUpdate = [this](TObject&) {
    TListItem* Row = lvSelections.Selected();
    actRemoveFiles.SetEnabled(!PTShellList1.Focused() && Row && EditSelection() == Row->SubItems()[siSelection]);
  };
  // Exactly one row must be selected, which also means Row is not null below. Then either an edit
  // box was changed, or a check box differs from the state kept by RecordEditState while the boxes
  // still name that row. Just after a row fills the boxes neither holds, so the action stays off
  // until something is changed.
  actUpdateFile.OnUpdate = [this](TObject&) {
    TListItem* Row = lvSelections.Selected();
    bool Enabled = !PTShellList1.Focused() && lvSelections.SelCount() == 1 && !edtCurrDir.Text().empty();
    if (Enabled) {
      const bool EditsModified = edtCurrDir.Modified() || edtFileSpec.Modified() || edtDestination.Modified();
      const bool ChecksChanged = chkRecurse.Checked() != FchkRecurseOriginalState ||
                                 chkRegExpr.Checked() != FchkRegExprOriginalState;
      Enabled = EditsModified || (EditSelection() == Row->SubItems()[siSelection] && ChecksChanged);
    }
    actUpdateFile.SetEnabled(Enabled);
  };

  RzCheckBoxShowHidden.OnClick = [this](TObject&) {
    PTShellTree1.SetShowHidden(RzCheckBoxShowHidden.Checked());
    PTShellList1.SetShowHidden(RzCheckBoxShowHidden.Checked());
    PTShellTree1.Refresh();
    PTShellList1.Refresh();
  };
  PTShellTree1.OnClick = [this](TObject&) { ShellTreeToEdits(); };
  PTShellList1.OnClick = [this](TObject&) { ShellListToEdits(); };
  PTShellList1.OnChange = [this](TObject&, const TShellListItem&) { ShellListToEdits(); };
  lvSelections.OnClick = [this](TObject&) { RowToEdits(); };
  // RemoveFiles changes many rows in one go, so its flag keeps the edit boxes from being refilled
  // from a half-removed selection.
  lvSelections.OnChange = [this](TObject&, TListItem&, TItemChange) {
    if (FDeletingFiles) return;
    if (lvSelections.SelCount() > 0) actRemoveFiles.SetEnabled(true);
    RowToEdits();
  };
  lvSelections.OnDragOver = [this](TObject&, TObject& Source, bool& Accept) { Accept = &Source == &PTShellList1; };
  // A drop runs the ordinary add action, so the focus rule above applies to it as well.
  lvSelections.OnDragDrop = [this](TObject&, TObject&) { actAddFiles.Execute(); };
  OnShow = [this](TObject&) { ShowRows(); };
  // Only OK stores the tree's folder; Cancel leaves the old one in the registry.
  Button1.OnClick = [this](TObject&) { SaveLastPath(); };

  // Going through the action sets the view style, the checked action and the pressed button
  // together.
  actViewList.Execute();
}

TFrmFileSelections::~TFrmFileSelections() {
  // Rows go before the list they show; no change event may reach it.
  lvSelections.OnChange = nullptr;
  PTShellList1.OnChange = nullptr;
}

// No rows are touched here; OnShow builds them, so the call belongs before the form is shown.
void TFrmFileSelections::Initialise(TFileSelectionList* List) {
  if (List) FFileSelectionList = List->Clone();
}

std::unique_ptr<TFileSelectionList> TFrmFileSelections::GetFileSelections() { return FFileSelectionList->Clone(); }

// ------------------------------------------------------------------- rows

void TFrmFileSelections::AddSelectionToList(TFileSelection& Selection) {
  // Selection text and destination are the key by which SelectedEntry finds an entry again, so no
  // two rows may share both. An entry without selection text gets no row.
  const std::string Text = Selection.GetSelection();
  if (Text.empty()) return;
  for (int I = 0; I < lvSelections.Items().Count(); ++I) {
    const TStrings& Sub = lvSelections.Items()[I].SubItems();
    if (Sub[siSelection] == Text && Sub[siDestination] == Selection.Destination()) return;
  }
  // The sub-items must be added in the order of the si constants, since other methods read and
  // replace them by those positions.
  TListItem& Row = lvSelections.Items().Add();
  Row.SetImageIndex(Selection.IsFolder() ? imgFolder : imgFile);
  Row.SubItems().Add(RecurseText(Selection));
  Row.SubItems().Add(Text);
  Row.SubItems().Add(Selection.Destination());
  Row.SubItems().Add(Selection.Size());
  lvSelections.SetSelected(&Row);
}

// The list parses its own entry from the text line, so Entry may be a local of the caller.
// GetSelection runs first and applies the pattern rule, so a folder with an empty pattern is
// compared as "*.*".
void TFrmFileSelections::AppendSelection(TFileSelection& Entry) {
  if (FFileSelectionList->DoesSelectionExist(Entry.GetSelection(), Entry.Destination())) return;
  AddSelectionToList(FFileSelectionList->AddSelection(Entry.AsString()));
}

void TFrmFileSelections::ShowRows() {
  lvSelections.Items().Clear();
  for (int I = 0; I < FFileSelectionList->GetSelectionCount(); ++I)
    AddSelectionToList(FFileSelectionList->GetSelectionAtIndex(I));
  // Adding a row also selects it, so the selection left by the loop is dropped here.
  lvSelections.ClearSelection();
  try {
    TRegistry Reg(KEY_READ);
    if (Reg.OpenKeyReadOnly(OptionsKey) && Reg.ValueExists(LastPathValue))
      PTShellTree1.SetSelectedPath(Reg.ReadString(LastPathValue));
  } catch (const Exception&) {
    // A folder that is gone, or a registry that cannot be read.
  }
  // This comes after the tree's path is restored, so that the edit boxes end up showing the first
  // row.
  if (lvSelections.Items().Count() > 0) lvSelections.SetSelected(&lvSelections.Items()[0]);
}

// The pointer belongs to the working list and dies when the entry is deleted or the list is
// replaced.
TFileSelection* TFrmFileSelections::SelectedEntry() {
  TListItem* Row = lvSelections.Selected();
  if (!Row) return nullptr;
  return FFileSelectionList->FindSelection(Row->SubItems()[siSelection], Row->SubItems()[siDestination]);
}

// ----------------------------------------------------------------- adding

void TFrmFileSelections::AddFromShellList() {
  lvSelections.Items().BeginUpdate();
  // The keys are read once, before the loop, so that all selected items are treated alike. Ctrl
  // turns a folder into single file entries, including those of its subfolders; Shift with Ctrl
  // limits that to the folder's own files. Plain files ignore both keys.
  const bool Ctrl = IsKeyDown(VK_CONTROL);
  const bool Shift = IsKeyDown(VK_SHIFT);
  for (int I = 0; I < PTShellList1.Count(); ++I) {
    const TShellListItem& Item = PTShellList1.Items(I);
    if (!Item.Selected) continue;
    const bool Folder = IsShellFolder(Item);
    if (Folder && Ctrl) {
      AddFolderFiles(Item.PathName, !Shift);
      continue;
    }
    // A file goes to the medium's root, while a folder keeps its place: "C:\Data" goes to "\Data".
    // The pattern stays empty, which the pattern rule turns into "*.*" for a folder.
    TFileSelection Entry;
    Entry.SetPath(Item.PathName);
    Entry.SetIsFolder(Folder);
    Entry.SetRecurse(Folder);
    Entry.SetDestination(Folder ? RemoveDrive(Item.PathName) : "\\");
    Entry.SetSize(Item.SizeText());
    AppendSelection(Entry);
  }
  lvSelections.Items().EndUpdate();
}

// Adds the files found now as separate file entries, so files created in the folder later are not
// covered. ExtractFilePath keeps the last separator: "C:\Data\a.txt" gets the destination
// "\Data\".
void TFrmFileSelections::AddFolderFiles(const std::string& Folder, bool Recurse) {
  TStringList Files;
  TFileSelection::ProcessFolder(Files, Folder, "*", Recurse, false, true);
  for (int I = 0; I < Files.Count(); ++I) {
    TFileSelection Entry;
    Entry.SetPath(Files[I]);
    Entry.SetSize(KilobyteText(Files[I]));
    Entry.SetDestination(RemoveDrive(ExtractFilePath(Files[I])));
    AppendSelection(Entry);
  }
}

// The check comes first because it may fill in an empty destination, which EditsEntry then reads.
void TFrmFileSelections::AddFromEdits() {
  if (!CheckDestination()) return;
  TFileSelection Entry = EditsEntry();
  AppendSelection(Entry);
}

TFileSelection TFrmFileSelections::EditsEntry() const {
  TFileSelection Entry;
  Entry.SetPath(edtCurrDir.Text());
  Entry.SetRegExprPattern(edtFileSpec.Text());
  // The enabled state of the file spec box is what tells a folder from a file, so whatever fills
  // the edit boxes must set it as well.
  Entry.SetIsFolder(edtFileSpec.Enabled());
  Entry.SetRecurse(chkRecurse.Checked());
  Entry.SetIsRegExpr(chkRegExpr.Checked());
  Entry.SetDestination(edtDestination.Text());
  return Entry;
}

// An empty box becomes "\", which also makes reading the first character valid. "\Data\Sub"
// passes; "Data" fails the first test and "\a:b" the second.
bool TFrmFileSelections::CheckDestination() {
  if (edtDestination.Text().empty()) edtDestination.SetText("\\");
  const std::string Destination = edtDestination.Text();
  std::string Error;
  if (Destination[0] != '\\')
    Error = "The destination must start with a \"\\\"";
  else if (Destination.find_first_of("/:*?\"<>|") != std::string::npos)
    Error = "The destination directory can't contain the following characters:  / : * ? \" < > |";
  if (Error.empty()) return true;
  ShowSelectionError(Error);
  return false;
}

void TFrmFileSelections::ShowSelectionError(const std::string& Error) {
  MessageDlg("Unable to add/modify selection: \r\n\r\n" + Error, mtError, {mbOK}, 0);
}

// ------------------------------------------------------- remove and update

void TFrmFileSelections::RemoveFiles() {
  FDeletingFiles = true;
  try {
    // Going from the last row to the first keeps the remaining indexes right after a delete. The
    // entry goes before its row, because the row holds the key needed to find it.
    for (int I = lvSelections.Items().Count() - 1; I >= 0; --I) {
      TListItem& Row = lvSelections.Items()[I];
      if (!Row.Selected()) continue;
      FFileSelectionList->DeleteSelection(Row.SubItems()[siSelection], Row.SubItems()[siDestination]);
      lvSelections.Items().Delete(I);
    }
  } catch (...) {
    FDeletingFiles = false;
    throw;
  }
  FDeletingFiles = false;
  // The flag is already cleared, so selecting the first row fills the edit boxes again.
  if (lvSelections.Items().Count() > 0) lvSelections.SetSelected(&lvSelections.Items()[0]);
}

void TFrmFileSelections::UpdateFile() {
  if (!CheckDestination()) return;
  TFileSelection* Entry = SelectedEntry();
  if (!Entry || lvSelections.SelCount() != 1) return;
  TFileSelection Updated = EditsEntry();
  // Two equal entries would put the same files on the medium twice.
  TFileSelection* Same = FFileSelectionList->FindSelection(Updated.GetSelection(), Updated.Destination());
  // Finding the entry itself is allowed: when only a check box changed, selection text and
  // destination still match the entry being updated.
  if (Same && Same != Entry) {
    ShowSelectionError("The list already holds " + Updated.GetSelection() + " with the destination " +
                       Updated.Destination());
    return;
  }
  *Entry = Updated;
  // The entry was overwritten in place and keeps its position in the list. The row must take the
  // new key at once, or SelectedEntry would no longer find it. The size is blanked because the
  // edit boxes supply none.
  TListItem& Row = *lvSelections.Selected();
  Row.SetImageIndex(Entry->IsFolder() ? imgFolder : imgFile);
  Row.SubItems().Put(siRecurse, RecurseText(*Entry));
  Row.SubItems().Put(siSelection, Entry->GetSelection());
  Row.SubItems().Put(siDestination, Entry->Destination());
  Row.SubItems().Put(siSize, "");
  RecordEditState();
}

// ------------------------------------------------------------- edit boxes

std::string TFrmFileSelections::EditSelection() const {
  return TFileSelection::GenerateSelectionString(edtCurrDir.Text(), edtFileSpec.Text());
}

// Sets the baseline against which the update action detects changes.
void TFrmFileSelections::RecordEditState() {
  edtCurrDir.SetModified(false);
  edtFileSpec.SetModified(false);
  edtDestination.SetModified(false);
  FchkRecurseOriginalState = chkRecurse.Checked();
  FchkRegExprOriginalState = chkRegExpr.Checked();
}

void TFrmFileSelections::SetFolderControls(bool Enabled) {
  // The element type is spelled out because pointers to different control classes do not deduce to
  // one list type.
  for (TControl* Control : std::initializer_list<TControl*>{&edtFileSpec, &lblFileSpec, &chkRecurse, &chkRegExpr})
    Control->SetEnabled(Enabled);
}

// Without a selected row or a matching entry the boxes keep what they show.
void TFrmFileSelections::RowToEdits() {
  TFileSelection* Entry = SelectedEntry();
  if (!Entry) return;
  edtCurrDir.SetText(Entry->Path());
  edtFileSpec.SetText(Entry->GetRegExprPattern());
  chkRecurse.SetChecked(Entry->Recurse());
  chkRegExpr.SetChecked(Entry->IsRegExpr());
  edtDestination.SetText(Entry->Destination());
  SetFolderControls(Entry->IsFolder());
  RecordEditState();
}

// Enabling the file spec box makes this a folder entry. The destination is the root, not the
// folder's own path as in ShellListToEdits, and the check boxes keep their state.
void TFrmFileSelections::ShellTreeToEdits() {
  edtCurrDir.SetText(PTShellTree1.SelectedPath());
  lblFileSpec.SetEnabled(true);
  edtFileSpec.SetEnabled(true);
  edtFileSpec.SetText("*.*");
  edtCurrDir.SetModified(false);
  edtFileSpec.SetModified(false);
  edtDestination.SetText("\\");
}

void TFrmFileSelections::ShellListToEdits() {
  // The focused item may be unselected, so the list's selected item stands in for it. With
  // neither, or with an item that has no path, the boxes stay as they are.
  const TShellListItem* Item = PTShellList1.ItemFocused();
  if (!Item || !Item->Selected) Item = PTShellList1.Selected();
  if (!Item || Item->PathName.empty()) return;
  edtCurrDir.SetText(Item->PathName);
  edtDestination.SetText("\\");
  const bool Folder = IsShellFolder(*Item);
  SetFolderControls(Folder);
  edtFileSpec.SetText(Folder ? "*.*" : "");
  chkRecurse.SetChecked(Folder);
  chkRegExpr.SetChecked(false);
  if (Folder) edtDestination.SetText(RemoveDrive(Item->PathName));
  RecordEditState();
}

// ------------------------------------------------------- views, load, save

void TFrmFileSelections::SetView(TAction& Action, TSpeedButton& Button, TViewStyle Style) {
  // Only the shell list changes its style; the rows stay in report view.
  PTShellList1.SetViewStyle(Style);
  for (TAction* View : {&actViewList, &actViewReport, &actViewSmallIcons, &actViewIcons})
    View->SetChecked(View == &Action);
  Button.SetDown(true);
}

void TFrmFileSelections::LoadSelections() {
  if (!OpenDialog1.Execute()) return;
  // The file is read into a separate list first, so an unreadable file or a malformed line leaves
  // the working list as it was. A good file replaces the list rather than adding to it.
  std::unique_ptr<TFileSelectionList> Loaded;
  try {
    Loaded = std::make_unique<TFileSelectionList>(OpenDialog1.FileName());
  } catch (const Exception& E) {
    MessageDlg("Error loading selections: " + E.Message(), mtError, {mbOK}, 0);
    return;
  }
  FFileSelectionList = std::move(Loaded);
  ShowRows();
  MessageDlg("Selections Loaded.", mtInformation, {mbOK}, 0);
}

void TFrmFileSelections::SaveSelections() {
  if (!SaveDialog1.Execute()) return;
  try {
    FFileSelectionList->SaveSelectionsToFile(SaveDialog1.FileName());
  } catch (const Exception& E) {
    // What the application shows for an error it is handed.
    MessageDlg(E.Message(), mtError, {mbOK}, 0);
    return;
  }
  MessageDlg("Selections Saved.", mtInformation, {mbOK}, 0);
}

void TFrmFileSelections::SaveLastPath() {
  try {
    TRegistry Reg;
    // Unlike the read in ShowRows, this creates the key when it does not exist.
    if (Reg.OpenKey(OptionsKey, true)) Reg.WriteString(LastPathValue, PTShellTree1.SelectedPath());
  } catch (const ERegistryException&) {
    // A registry that cannot be written keeps its old value.
  }
}

// A null List starts the dialog with an empty list. On OK the old list is destroyed, so pointers
// to its entries must not be kept across the call.
bool EditFileSelections(std::unique_ptr<TFileSelectionList>& List) {
  auto Form = CreateForm<TFrmFileSelections>(nullptr);
  Form->Initialise(List.get());
  if (Form->ShowModal() != mrOk) return false;
  List = Form->GetFileSelections();
  return true;
}
