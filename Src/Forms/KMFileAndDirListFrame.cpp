#include "KMFileAndDirListFrame.h"

#include "KMListEditing.h"
#include "RtlPaths.h"

namespace {

const int HeadingHelpContext = 2370;
const int BevelRightEdge = 490;
const int BevelGap = 10;
// The width of one character of the bold heading, for its automatic size.
const int HeadingCharWidth = 7;

}  // namespace

TFilesAndDirListFrame::TFilesAndDirListFrame(TComponent* AOwner) : TKMPage(AOwner) {
  for (TControl* Control : std::initializer_list<TControl*>{&Image1, &lblHeading, &Bevel1})
    Control->SetHelpContext(HeadingHelpContext);
  lblHeading.SetBounds(30, 8, 0, 13);
  SetHeading("Exclude Files");
  lbFiles.SetMultiSelect(true);
  btnAdd.SetCaption("Add");
  btnEdit.SetCaption("Edit");
  btnDelete.SetCaption("Delete");
  odFiles.SetFilter("All files (*.*)|*.*");
  odFiles.SetOptions(ofHideReadOnly | ofNoValidate | ofAllowMultiSelect | ofEnableSizing);

  btnAdd.OnClick = [this](TObject&) {
    menuFiles.SetEnabled(FAllowFiles);
    menuFolder.SetEnabled(FAllowFolders);
    menuOther.SetEnabled(FAllowOther);
    PopupMenu1.SetPopupComponent(&btnAdd);
    PopupMenu1.Popup(btnAdd.Left(), btnAdd.Top() + btnAdd.Height());
  };
  menuFiles.OnClick = [this](TObject&) { AddFiles(); };
  menuFolder.OnClick = [this](TObject&) { AddFolder(); };
  menuOther.OnClick = [this](TObject&) { AddOther(); };
  btnEdit.OnClick = [this](TObject&) { EditItem(); };
  btnDelete.OnClick = [this](TObject&) { DeleteSelectedItems(lbFiles); };
}

bool TFilesAndDirListFrame::CheckFileName(std::string&) { return true; }

void TFilesAndDirListFrame::SetupDialog(const std::string& AHeading, const std::string& ADefaultOtherWildCard,
                                        const std::string& ADefaultFolderWildCard) {
  SetHeading(AHeading);
  SetDefOtherWld(ADefaultOtherWildCard);
  SetDefFolderWld(ADefaultFolderWildCard);
}

void TFilesAndDirListFrame::SetHeading(const std::string& Value) {
  lblHeading.SetCaption(Value);
  lblHeading.SetWidth(static_cast<int>(Value.size()) * HeadingCharWidth);
  Bevel1.SetLeft(lblHeading.Left() + lblHeading.Width() + BevelGap);
  Bevel1.SetWidth(BevelRightEdge - Bevel1.Left());
}

void TFilesAndDirListFrame::SetFileMultiSel(bool Value) {
  const TOpenOptions Options = odFiles.Options() & ~ofAllowMultiSelect;
  odFiles.SetOptions(Value ? Options | ofAllowMultiSelect : Options);
  menuFiles.SetCaption(Value ? "Files..." : "File...");
}

void TFilesAndDirListFrame::AddChecked(std::string Name) {
  if (lbFiles.Items().IndexOf(Name) < 0 && CheckFileName(Name)) AddUniqueItem(lbFiles.Items(), Name);
}

void TFilesAndDirListFrame::AddFiles() {
  if (!odFiles.Execute()) return;
  for (int I = 0; I < odFiles.Files().Count(); ++I) AddChecked(odFiles.Files()[I]);
}

void TFilesAndDirListFrame::AddFolder() {
  std::string Folder;
  if (!ChooseFolder(Folder, "Select a folder")) return;
  AddUniqueItem(lbFiles.Items(), IncludeTrailingPathDelimiter(Folder) + FDefaultFolderWildCard);
}

void TFilesAndDirListFrame::AddOther() {
  std::string Value = FDefaultOtherWildCard;
  if (InputQuery("Other Filespec", "Filespec:", Value) && !Value.empty()) AddChecked(Value);
}

void TFilesAndDirListFrame::EditItem() {
  const int Index = lbFiles.ItemIndex();
  if (Index < 0) return;
  std::string Value = lbFiles.Items()[Index];
  if (!InputQuery("Edit value", "New value:", Value) || !CheckFileName(Value)) return;
  lbFiles.Items().Delete(Index);
  if (Value.empty()) return;
  lbFiles.Items().Add(Value);
  lbFiles.SetItemIndex(lbFiles.Count() - 1);
}
