// The FxCop option page and the action's five pages, driven as a user would.
#include <deque>

#include <gmock/gmock.h>

#include "KMFxCopOptions.h"
#include "KMFxCopOptionsFrame.h"
#include "KMPageHost.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "PageTestSupport.h"
#include "Registry.h"

namespace {

class FxCopOptionPage : public ::testing::Test {
protected:
  void TearDown() override { TRegistry::SetDefaultFile(""); }
  TTempFolder Dir;
};

TEST_F(FxCopOptionPage, ShowsTheDetectedProgramClearingStoresEmptyAndDetectsAgain) {
  const std::string Exe = Dir.Write("FxCop/FxCopCmd.exe", "fxcop");
  TRegistry::SetDefaultFile(Dir.Write("machine.reg", "Windows Registry Editor Version 5.00\n\n"
                                                     "[HKEY_CURRENT_USER\\Software\\Microsoft\\FxCop]\n"
                                                     "\"InstallRoot\"=\"" + Dir / "FxCop" + "\"\n\n"));
  TKMFxCopOptions Options;
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TFxCopOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TFxCopOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "FxCop");
  EXPECT_EQ(Page.lblLocation.Caption(), "FxCop location");
  EXPECT_EQ(Page.txtLocation.Text(), Exe);
  EXPECT_TRUE(Options.Modified()); // the detected path counts as entered

  Page.txtLocation.UserType("");
  Editor.WritePages();
  Options.SetModified(false);
  EXPECT_EQ(Options.GetFxCopExe(), Exe); // empty again: detected afresh
  EXPECT_TRUE(Options.Modified());
}

TEST_F(FxCopOptionPage, BrowseStartsInTheFolderOfTheTextAndCancelKeepsIt) {
  TKMFxCopOptions Options;
  Options.SetFxCopExe("/opt/fx/FxCopCmd.exe");
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TFxCopOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TFxCopOptionsFrame>();
  std::string InitialDir, Filter;
  TOpenOptions Flags = 0;
  std::string Chosen;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    InitialDir = D.InitialDir();
    Filter = D.Filter();
    Flags = D.Options();
    if (Chosen.empty()) return false;
    D.SetFileName(Chosen);
    return true;
  });
  Page.txtLocation.UserClickButton();
  EXPECT_EQ(InitialDir, "/opt/fx");
  EXPECT_EQ(Filter, "FxCopCmd.Exe|FxCopCmd.exe");
  EXPECT_EQ(Flags & (ofPathMustExist | ofFileMustExist | ofEnableSizing),
            ofPathMustExist | ofFileMustExist | ofEnableSizing);
  EXPECT_EQ(Page.txtLocation.Text(), "/opt/fx/FxCopCmd.exe");
  Chosen = "/usr/fx/FxCopCmd.exe";
  Page.txtLocation.UserClickButton();
  Editor.WritePages();
  EXPECT_EQ(Options.GetFxCopExe(), "/usr/fx/FxCopCmd.exe");
}

} // namespace
