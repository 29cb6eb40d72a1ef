// The Dotfuscator option page and settings page, driven as a user would.
#include "KMDotfuscatorFrames.h"
#include "KMPageHost.h"
#include "Support/DotNetActionFixture.h"

namespace {

using DotfuscatorPageTest = TDotNetFixture;
using V = TKMDotfuscatorVerbosity;

// Walks the page through one editing session: ReadPages fills the controls, a first WritePages
// with nothing changed must leave the options unmodified, then a browse changes the path and a
// second WritePages stores it.
TEST_F(DotfuscatorPageTest, OptionPageShowsThePathAndWritesOnlyAChange) {
  TKMDotfuscatorOptions Options;
  Options.SetDotfuscatorExe("/opt/dotfuscator/Dotfuscator.exe");
  // The flag is cleared after the path is set, so a true value further down can only come from
  // WritePages.
  Options.SetModified(false);
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TDotfuscatorOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TDotfuscatorOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "Dotfuscator");
  EXPECT_EQ(Page.lblLocation.Caption(), "Dotfuscator location");
  EXPECT_EQ(Page.txtLocation.Text(), "/opt/dotfuscator/Dotfuscator.exe");
  Editor.WritePages();
  EXPECT_FALSE(Options.Modified());

  std::string StartDir, Filter;
  TOpenOptions DialogOptions = 0;
  // The handler plays the user in the file dialog. It copies the dialog's settings into locals
  // because they are checked after the dialog has closed, and returning true accepts the chosen
  // name.
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    StartDir = D.InitialDir();
    Filter = D.Filter();
    DialogOptions = D.Options();
    D.SetFileName("/usr/dot/Dotfuscator.Exe");
    return true;
  });
  ASSERT_TRUE(Page.txtLocation.UserClickButton());
  EXPECT_EQ(StartDir, "/opt/dotfuscator");
  EXPECT_EQ(Filter, "Dotfuscator.Exe|Dotfuscator.Exe");
  // Masking with the three flags lets the dialog carry further options without failing the test.
  EXPECT_EQ(DialogOptions & (ofPathMustExist | ofFileMustExist | ofEnableSizing),
            ofPathMustExist | ofFileMustExist | ofEnableSizing);
  Editor.WritePages();
  EXPECT_EQ(Options.GetDotfuscatorExe(), "/usr/dot/Dotfuscator.Exe");
  EXPECT_TRUE(Options.Modified());
}

TEST_F(DotfuscatorPageTest, SettingsPageReadsAndWritesEveryField) {
  auto Action = NewAction<TKMDotfuscatorAction>();
  Action->FConfigurationFile = "%Dir%/app.xml";
  Action->FVerbosity = V::dvVerbose;
  Action->FInvestigateOnly = true;
  Action->SetProperties({"a=1", "b=two"});
  TKMPageDriver<TDotfuscatorFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Settings");
  EXPECT_EQ(Page.edConfigFile.Text(), "%Dir%/app.xml");
  EXPECT_EQ(Page.cbVerbosity.Text(), "Verbose");
  EXPECT_TRUE(Page.chkInvestigateOnly.Checked());
  EXPECT_FALSE(Page.chkShowWindow.Checked());
  EXPECT_EQ(Page.vleProperties.Strings().ToStringArray(), (std::vector<std::string>{"a=1", "b=two"}));

  Page.edConfigFile.UserType("b.xml");
  Page.cbVerbosity.UserSelect("Quiet");
  Page.chkInvestigateOnly.UserClick();
  Page.chkShowWindow.UserClick();
  // Column 1 of row 2 is the value of the second property: "b=two" becomes "b=three" and "a=1"
  // stays as it was.
  Page.vleProperties.UserEditCell(1, 2, "three");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FConfigurationFile, "b.xml");
  EXPECT_EQ(Action->FVerbosity, V::dvQuiet);
  EXPECT_FALSE(Action->FInvestigateOnly);
  EXPECT_TRUE(Action->FShowDotfuscatorWindow);
  EXPECT_EQ(Action->FProperties.ToStringArray(), (std::vector<std::string>{"a=1", "b=three"}));
}

TEST_F(DotfuscatorPageTest, VerbosityOutsideTheListIsKept) {
  auto Action = NewAction<TKMDotfuscatorAction>();
  // 7 has no entry in the combo box, so nothing is selected and the index is -1. Accept must then
  // leave the field alone; storing the index would turn 7 into -1.
  Action->FVerbosity = static_cast<V>(7);
  TKMPageDriver<TDotfuscatorFrame> Driver(*Action);
  EXPECT_EQ(Driver.Page().cbVerbosity.ItemIndex(), -1);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FVerbosity, static_cast<V>(7));
}

TEST_F(DotfuscatorPageTest, AnEmptyAddedRowAddsNoPropertyArgument) {
  auto Action = NewOpen<TKMDotfuscatorAction>();
  std::ofstream(Root / "app.xml") << "<x/>";
  Action->FConfigurationFile = (Root / "app.xml").string();
  Action->SetProperties({"a=1"});
  TKMPageDriver<TDotfuscatorFrame> Driver(*Action);
  auto& Page = Driver.Page();
  // The enabled state of the add action is checked after an idle pass.
  Driver.Idle();
  ASSERT_TRUE(Page.actAddVariable.Enabled());
  EXPECT_EQ(Page.actAddVariable.ImageIndex(), 1);
  EXPECT_EQ(Page.actDeleteVariable.ImageIndex(), 0);
  ASSERT_TRUE(Page.btnAdd.UserClick());
  ASSERT_TRUE(Driver.Accept());
  // The row added by the button is still blank on Accept. The argument therefore holds the one
  // real property, with no trailing comma and no empty name after it.
  EXPECT_EQ(CommandLine(*Action), "/p=a=\"1\" " + (Root / "app.xml").string());
}

TEST_F(DotfuscatorPageTest, BrowseStartsAtTheTypedTextAndOffersAllFiles) {
  // Dir has a value here, so the check on Start proves that the dialog gets the text as typed and
  // not "/opt/p/app.xml".
  Context.Variables.Set("Dir", "/opt/p");
  auto Action = NewAction<TKMDotfuscatorAction>();
  Action->SetContext(&Context);
  Action->FConfigurationFile = "%Dir%/app.xml";
  TKMPageDriver<TDotfuscatorFrame> Driver(*Action);
  std::string Start, Filter, Title;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Start = D.FileName();
    Filter = D.Filter();
    Title = D.Title();
    D.SetFileName("/x/c.xml");
    return true;
  });
  ASSERT_TRUE(Driver.Page().edConfigFile.UserClickButton());
  EXPECT_EQ(Start, "%Dir%/app.xml");
  EXPECT_EQ(Filter, "Configuration files (*.xml)|*.xml|All files (*.*)|*.*");
  EXPECT_EQ(Title, "Select File");
  EXPECT_EQ(Driver.Page().edConfigFile.Text(), "/x/c.xml");
}

} // namespace
