#pragma once
// The pages' fixture and the catchers of the dialogs a page opens.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DotNetActionFixture.h"
#include "KMAction.h"
#include "KMPageHost.h"
#include "Vcl.h"

// A machine with one framework, v2.0, with its SDK, the default version.
class TDotNetPageFixture : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
  }
};

// Answers every message box with OK and records its text.
struct TMessageCatcher {
  std::vector<std::string> Texts;
  TModalHandlerScope Scope = SetModalHandler<TMessageDlgRequest>([this](TMessageDlgRequest& R) {
    Texts.push_back(R.Msg);
    return mrOk;
  });
};

// Answers the next file dialogs: records where each started and its filter
// and title, and picks Chosen (cancels when Chosen is empty).
struct TFileDialogCatcher {
  explicit TFileDialogCatcher(std::string AChosen) : Chosen(std::move(AChosen)) {}
  std::string Chosen, Start, Filter, Title;
  TModalHandlerScope Scope = SetModalHandler<TOpenDialog>([this](TOpenDialog& D) {
    Start = D.FileName();
    Filter = D.Filter();
    Title = D.Title();
    if (Chosen.empty()) return false;
    D.SetFileName(Chosen);
    return true;
  });
};

// Answers the next folder dialogs likewise.
struct TFolderDialogCatcher {
  explicit TFolderDialogCatcher(std::string AChosen) : Chosen(std::move(AChosen)) {}
  std::string Chosen, Start, Title;
  TModalHandlerScope Scope = SetModalHandler<TBrowseFolderDialog>([this](TBrowseFolderDialog& D) {
    Start = D.Directory();
    Title = D.Title();
    if (Chosen.empty()) return false;
    D.SetDirectory(Chosen);
    return true;
  });
};

// The option-line pages: the lines each ended by a line break; the working
// folder chosen from its expanded text.
template <class TPage, class TAction> void CheckOptionLinePage(TKMRunContext& Context, const std::string& Name,
                                                               const std::string& Heading) {
  Context.Variables.Set("Work", "/w");
  auto Action = NewAction<TAction>();
  Action->SetContext(&Context);
  Action->FStartDir = "%Work%/work";
  TKMPageDriver<TPage> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), Name);
  EXPECT_EQ(Page.lblMain.Caption(), Heading);
  Page.Memo1.UserType("-k a.snk\n-q");
  TFolderDialogCatcher Dialog("/chosen");
  ASSERT_TRUE(Page.txtStartDir.UserClickButton());
  EXPECT_EQ(Dialog.Start, "/w/work");
  EXPECT_EQ(Dialog.Title, "Select the working folder");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FOptions, "-k a.snk\r\n-q\r\n");
  EXPECT_EQ(Action->FStartDir, "/chosen");
}
