#include <gtest/gtest.h>

#include "KMNAnt.h"
#include "KMNAntFrame.h"
#include "KMNAntOptions.h"
#include "KMNAntOptionsFrame.h"
#include "KMPageHost.h"

namespace {

using Lines = std::vector<std::string>;

class NAntPages : public ::testing::Test {
protected:
  void SetUp() override {
    Context.Variables.Set("SRC", "/src");
    Action.SetContext(&Context);
  }
  TKMRunContext Context;
  TNAntAction Action;
};

TEST_F(NAntPages, ReadsAndWritesEveryField) {
  Action.FBuildFile = "%SRC%/default.build";
  Action.FTargets = "clean build";
  Action.FProperties.AddStrings(Lines{"debug=true", "out=bin"});
  Action.FLogLevel = TNAntLogLevel::llVerbose;
  Action.FIndentLevel = TNAntIndent::i2;
  Action.FFramework = "net-4.0";
  TKMPageDriver<TNAntFrame> Driver(Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "NAnt");
  EXPECT_EQ(Page.txtBuildFile.Text(), "%SRC%/default.build");
  EXPECT_EQ(Page.txtTargets.Text(), "clean build");
  // The grid ends in an empty row to type into.
  EXPECT_EQ(Page.veProps.RowCount(), 4);
  EXPECT_EQ(Page.veProps.Cells(1, 2), "bin");
  EXPECT_EQ(Page.cbLogLevel.Text(), "Verbose");
  EXPECT_EQ(Page.cbIndent.Text(), "2");
  EXPECT_EQ(Page.txtFramework.Text(), "net-4.0");

  ASSERT_TRUE(Page.veProps.UserEditCell(0, 3, "version"));
  ASSERT_TRUE(Page.veProps.UserEditCell(1, 3, "1.2"));
  Driver.Idle();
  ASSERT_TRUE(Page.Commands.btnAdd.UserClick());
  ASSERT_TRUE(Page.veProps.UserEditCell(1, 4, "no name"));
  Page.cbLogLevel.UserSelect("Debug");
  Page.cbIndent.UserSelect("<default>");
  Page.chkNoLogo.UserClick();
  Page.chkLogFile.UserClick();
  Page.txtLogFile.UserType("nant.log");
  Page.txtTargets.UserType("test");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FProperties.ToStringArray(), (Lines{"debug=true", "out=bin", "version=1.2"}));
  EXPECT_EQ(Action.FLogLevel, TNAntLogLevel::llDebug);
  EXPECT_EQ(Action.FIndentLevel, TNAntIndent::iDefault);
  EXPECT_TRUE(Action.FNoLogo && Action.FOutputToLog);
  EXPECT_EQ(Action.FLogFile, "nant.log");
  EXPECT_EQ(Action.FTargets, "test");
}

TEST_F(NAntPages, NoPropertiesAndAnUnknownLevelChangeNothing) {
  Action.FLogLevel = TNAntLogLevel::llQuiet;
  TKMPageDriver<TNAntFrame> Driver(Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.veProps.RowCount(), 2);
  Page.cbLogLevel.UserType("Chatty");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FProperties.Count(), 0);
  EXPECT_EQ(Action.FLogLevel, TNAntLogLevel::llQuiet);
  Page.cbLogLevel.UserType("verbose");  // an item's name, in any case
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action.FLogLevel, TNAntLogLevel::llVerbose);
}

TEST_F(NAntPages, BrowsersStartAtTheExpandedFile) {
  Action.FBuildFile = "%SRC%/default.build";
  Action.FLogFile = "%SRC%/nant.log";
  TKMPageDriver<TNAntFrame> Driver(Action);
  auto& Page = Driver.Page();
  std::vector<std::string> Seen;
  auto Answer = [&](TOpenDialog& D) {
    Seen.push_back(D.FileName() + " " + D.Filter());
    D.SetFileName("/picked");
    return true;
  };
  auto Open = SetModalHandler<TOpenDialog>(Answer);
  auto Save = SetModalHandler<TSaveDialog>(Answer);
  ASSERT_TRUE(Page.txtBuildFile.UserClickButton());
  ASSERT_TRUE(Page.txtLogFile.UserClickButton());
  EXPECT_EQ(Seen, (Lines{"/src/default.build Build Files (*.build)|*.build|XML Files (*.xml)|*.xml|Text Files "
                         "(*.txt)|*.txt|All files|*.*",
                         "/src/nant.log "}));
  EXPECT_EQ(Page.txtBuildFile.Text(), "/picked");
  EXPECT_EQ(Page.txtLogFile.Text(), "/picked");
}

TEST(NAntOptionPage, EditsTheLocationAndBrowsesInItsFolder) {
  TKMNAntOptions Options;
  Options.SetNAntLocation("/opt/nant/bin/nant.exe");
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TNAntOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TNAntOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "NAnt");
  EXPECT_EQ(Page.txtLocation.Text(), "/opt/nant/bin/nant.exe");
  std::string Start, Filter;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Start = D.InitialDir();
    Filter = D.Filter();
    D.SetFileName("/usr/lib/nant/nant.exe");
    return true;
  });
  ASSERT_TRUE(Page.txtLocation.UserClickButton());
  Editor.WritePages();
  EXPECT_EQ(Start, "/opt/nant/bin");
  EXPECT_EQ(Filter, "NAnt (nant.exe)|nant.exe");
  EXPECT_EQ(Options.GetNAntLocation(), "/usr/lib/nant/nant.exe");
}

} // namespace
