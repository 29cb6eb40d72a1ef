#pragma once
// The list buttons the compiler pages share: a path list through EditPath
// and a resource list through EditResourceList.

#include <string>

#include "KMDotNetResourceListForm.h"
#include "KMPathEditor.h"
#include "Vcl.h"

class IKMAction;

// What EditPath shows for one list edit.
struct TKMPathListButton {
  std::string Caption;
  std::string Title;
  std::string FileSpec;
  char Separator;
  bool NoBrowse = false;
  TKMPathEditOptions Options = poSelectDir;
};

// The edit's button edits its text as a path list (browsing as Settings
// say), with the page's kept action; on OK the edit takes the list.
inline void PathListButton(TButtonEdit& Edit, IKMAction* const& Action, TKMPathListButton Settings) {
  Edit.OnButtonClick = [&Edit, &Action, Settings](TObject&) {
    std::string List = Edit.Text();
    if (EditPath(Action, List, Settings.Caption, Settings.Title, Settings.FileSpec, 0, Settings.Separator,
                 Settings.Options, Settings.NoBrowse))
      Edit.SetText(List);
  };
}

inline const char* const ResourceListFilter =
    "Resource Files (*.resource)|*.resource|Resources Files (*.resources)|*.resources|All Files (*.*)|*.*";

inline const char* const Win32ResourceFilter = "Resource Files (*.res)|*.res|All Files (*.*)|*.*";

// The edit's button edits its text as a resource list; on OK the edit takes the list.
inline void ResourceListButton(TButtonEdit& Edit) {
  Edit.OnButtonClick = [&Edit](TObject&) {
    std::string List = Edit.Text();
    if (EditResourceList("Resource Files", ResourceListFilter, List)) Edit.SetText(List);
  };
}
