#pragma once
// Driving a compiler action's pages: the editor with its pages in tab order,
// and the path-list buttons' EditPath settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KMAction.h"
#include "KMPageHost.h"
#include "KMPathEditor.h"

// The editor of an action with the given pages, in this order.
template <class... TPages> class TCompilerPages : public TKMPageEditor {
public:
  explicit TCompilerPages(IKMAction& Action) : TKMPageEditor(Action, {PageClassOf<TPages>()...}) { ReadPages(); }
  // Makes T's page the active one.
  template <class T> T& Show() {
    int Index = 0, Found = 0;
    ((std::is_same_v<T, TPages> ? (Found = Index) : 0, ++Index), ...);
    SetActivePage(Found);
    return PageOf<T>();
  }
  std::vector<std::string> PageNames() {
    std::vector<std::string> Names;
    for (int I = 0; I < GetPageCount(); ++I) Names.push_back(GetPage(I)->PageName());
    return Names;
  }
};

// What a path-list button shows in EditPath.
struct TPathListCase {
  std::string Caption, Title, FileSpec;
  char Separator;
  TKMPathEditOptions Options;
  bool Browse;
};

// Clicks the edit's button twice over the list "x<sep>y", deleting the first
// item each time: cancelled the text stays, accepted it becomes "y".
inline void ExpectPathListButton(TButtonEdit& Edit, IKMAction& Action, const TPathListCase& C) {
  SCOPED_TRACE(C.Caption);
  Edit.UserType(std::string("x") + C.Separator + "y");
  bool Accept = false;
  auto Scope = SetModalHandler<TKMPathEdit>([&](TKMPathEdit& Form) {
    EXPECT_EQ(Form.Caption(), C.Caption);
    EXPECT_EQ(Form.RzGroupBox1.Caption(), C.Title);
    EXPECT_EQ(Form.FileSpec(), C.FileSpec);
    EXPECT_EQ(Form.TheSeparator(), C.Separator);
    EXPECT_EQ(Form.Options(), C.Options);
    EXPECT_EQ(Form.txtEditPath.ButtonVisible(), C.Browse);
    EXPECT_EQ(Form.Expander(), static_cast<IStringExpand*>(&Action));
    EXPECT_EQ(Form.lstSPath.Items().Count(), 2);
    Form.lstSPath.UserClick(0);
    Application().Idle();
    Form.actDelete.Execute();
    (Accept ? Form.btnOK : Form.btnCancel).UserClick();
  });
  Edit.UserClickButton();
  EXPECT_EQ(Edit.Text(), std::string("x") + C.Separator + "y");
  Accept = true;
  Edit.UserClickButton();
  EXPECT_EQ(Edit.Text(), "y");
}

// Answers file and folder dialogs: records each one's filter, or its caption
// and start folder, and picks Chosen.
struct TBrowseRecorder {
  std::vector<std::string> Seen;
  std::string Chosen = "/p/chosen";
  TModalHandlerScope Files = SetModalHandler<TOpenDialog>([this](TOpenDialog& D) {
    Seen.push_back(D.Filter());
    D.SetFileName(Chosen);
    return true;
  });
  TModalHandlerScope Folders = SetModalHandler<TBrowseFolderDialog>([this](TBrowseFolderDialog& D) {
    Seen.push_back(D.Caption() + "|" + D.Directory());
    D.SetDirectory(Chosen);
    return true;
  });
};
