#include "KMSelectDirOrFile.h"

#include "KMListEditing.h"
#include "RtlPaths.h"

TKMSelectFileOrDirectory::TKMSelectFileOrDirectory(TComponent* AOwner, const std::string& ACaption,
                                                   const std::string& ASelection, const std::string& AFileSpec)
    : TForm(AOwner) {
  SetCaption("Select Directory");
  PTShellTree1.SetShowHidden(true);
  PTShellList1.SetShowHidden(true);
  PTShellList1.SetShowFolders(false);
  PTShellTree1.SetShellList(&PTShellList1);
  Label1.SetCaption("Selection : ");
  SetupDialogButtons(btnOK, btnCancel, btnHelp);

  const auto ShowTreePath = [this](TObject&) { lblSelection.SetCaption(PTShellTree1.SelectedPath()); };
  PTShellTree1.OnClick = ShowTreePath;
  PTShellTree1.OnEnter = ShowTreePath;
  PTShellList1.OnChange = [this](TObject&, const TShellListItem& Item) { lblSelection.SetCaption(Item.DisplayName); };

  lblSelection.SetCaption(ASelection);
  try {
    PTShellTree1.SetSelectedPath(ExtractFilePath(ASelection));
  } catch (const Exception&) {
    // The tree stays where it starts.
  }
  PTShellList1.SetFileFilter(AFileSpec);
  PTShellList1.Refresh();
  SetCaption(ACaption);
}

bool SelectFileOrDirectory(const std::string& ACaption, std::string& ASelection, const std::string& AFileSpec) {
  auto Form = CreateForm<TKMSelectFileOrDirectory>(nullptr, ACaption, ASelection, AFileSpec);
  if (Form->ShowModal() != mrOk) return false;
  ASelection = Form->Selection();
  return true;
}
