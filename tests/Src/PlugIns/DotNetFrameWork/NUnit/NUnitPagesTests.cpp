#include <filesystem>

#include "KMNUnitAction.h"
#include "KMNUnitActionFrame.h"
#include "KMNUnitActionOptionsFrame.h"
#include "KMNUnitOptions.h"
#include "KMNUnitOptionsFrame.h"
#include "KMPageHost.h"
#include "KMTestSupport.h"
#include "Registry.h"
#include "Support/DotNetActionFixture.h"

namespace {

using Lines = std::vector<std::string>;

class NUnitPages : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Action = NewAction<TKMNUnitAction>();
    Action->SetContext(&Context);
  }
  std::unique_ptr<TKMNUnitAction> Action;
};

TEST_F(NUnitPages, FilesPageReadsAndWritesTheInputsAndCIOptions) {
  Action->FUseProjectFile = false;
  Action->FAssemblies.AddStrings(Lines{"a.dll", "b.dll"});
  Action->FXMLOutputFile = "out.xml";
  Action->FBrenvaleRegisterResults = true;
  Action->FBrenvaleQuiet = true;
  TKMPageDriver<TNUnitActionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "NUnit Files");
  EXPECT_TRUE(Page.rbAssemblies.Checked());
  EXPECT_EQ(Page.memAssemblies.Lines().ToStringArray(), (Lines{"a.dll", "b.dll"}));
  EXPECT_EQ(Page.txtOutputFile.Text(), "out.xml");
  EXPECT_TRUE(Page.chkCIQuiet.Checked() && Page.chkCIQuiet.Enabled());

  // The entry line's second button adds it to the memo.
  Page.txtAssembly.UserType("c.exe");
  ASSERT_TRUE(Page.txtAssembly.UserClickAltBtn());
  EXPECT_EQ(Page.txtAssembly.Text(), "");
  Page.memAssemblies.Lines().Add("");
  Page.rbProjFile.UserClick();
  Page.txtProjectFile.UserType("tests.nunit");
  Page.txtTransformFile.UserType("t.xslt");
  // Registration off: the other CI boxes are disabled and keep their values.
  Page.chkRegWithBrenvale.UserClick();
  for (TCheckBox* Box : {&Page.chkCIFailIfTestsFail, &Page.chkCIFailIfTestsError, &Page.chkCIQuiet, &Page.chkCIVerbose})
    EXPECT_FALSE(Box->Enabled()) << Box->Name();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FUseProjectFile);
  EXPECT_EQ(Action->FProjectFile, "tests.nunit");
  EXPECT_EQ(Action->FAssemblies.ToStringArray(), (Lines{"a.dll", "b.dll", "c.exe", ""}));  // as they stand
  EXPECT_EQ(Action->FTransformFile, "t.xslt");
  EXPECT_FALSE(Action->FBrenvaleRegisterResults);
  EXPECT_TRUE(Action->FBrenvaleQuiet && Action->FBrenvaleFailIfTestsFail && Action->FBrenvaleFailIfTestsError);
}

TEST_F(NUnitPages, FilesPageBrowsersStartAtTheExpandedTextWithTheirFilters) {
  Context.Variables.Set("T", "/tests");
  Action->FProjectFile = "%T%/all.nunit";
  TKMPageDriver<TNUnitActionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  std::vector<std::string> Seen;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Seen.push_back(D.FileName() + " " + D.Filter());
    D.SetFileName("/picked");
    return true;
  });
  for (TButtonEdit* Edit : {&Page.txtProjectFile, &Page.txtAssembly, &Page.txtOutputFile, &Page.txtTransformFile})
    ASSERT_TRUE(Edit->UserClickButton()) << Edit->Name();
  EXPECT_EQ(Seen, (Lines{"/tests/all.nunit NUnit Project (*.nunit)|*.nunit|All Files|*.*",
                         " Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files|*.*",
                         " XML Files (*.xml)|*.xml|All Files|*.*",
                         " Transform Files (*.xslt)|*.xslt|All Files|*.*"}));
  EXPECT_EQ(Page.txtAssembly.Text(), "/picked");
}

TEST_F(NUnitPages, OptionsPageReadsAndWritesTheSwitches) {
  Install({{"v2.0"}, {"v4.0"}, {"v4.0"}}, "v4.0");
  Action->FFixture = "Suite.Fast";
  Action->FNoLogo = true;
  Action->FProjectConfig = "Release";
  Action->FCategoryMaskType = TNUnitCategoryMaskType::Exclude;
  Action->FCategoryMask = "Slow";
  TKMPageDriver<TNUnitActionOptionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "NUnit Options");
  EXPECT_EQ(Page.HelpContext(), 2610);
  EXPECT_EQ(Page.cmbNUnitVersion.Items().ToStringArray(), (Lines{"NUnit 2.6", "NUnit 3.0"}));
  EXPECT_EQ(Page.cmbNUnitVersion.Text(), "NUnit 2.6");
  EXPECT_EQ(Page.txtFixture.Text(), "Suite.Fast");
  EXPECT_TRUE(Page.chkNoLogo.Checked());
  EXPECT_TRUE(Page.rbCategoryExclude.Checked());
  EXPECT_TRUE(Page.edtIncludeExcludeMask.Enabled());
  // Framework version off: the newest version, disabled; each version once.
  EXPECT_EQ(Page.cboFrameworkVer.Items().ToStringArray(), (Lines{"v2.0", "v4.0"}));
  EXPECT_EQ(Page.cboFrameworkVer.Text(), "v4.0");
  EXPECT_FALSE(Page.cboFrameworkVer.Enabled());

  Page.rbAllCategories.UserClick();
  EXPECT_FALSE(Page.edtIncludeExcludeMask.Enabled());
  Page.rbCategoryInclude.UserClick();
  EXPECT_TRUE(Page.edtIncludeExcludeMask.Enabled());
  Page.edtIncludeExcludeMask.UserType("Fast");
  Page.chkXMLOutput.UserClick();
  Page.chkFailIfNoTests.UserClick();
  Page.chkNoThreads.UserClick();
  Page.chkNoshadow.UserClick();
  Page.txtProjConfig.UserType("Debug");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FCategoryMaskType, TNUnitCategoryMaskType::Include);
  EXPECT_EQ(Action->FCategoryMask, "Fast");
  EXPECT_TRUE(Action->FXMLToConsole && Action->FFailIfNoTests && Action->FNoThread && Action->FNoShadow);
  EXPECT_EQ(Action->FProjectConfig, "Debug");
  EXPECT_EQ(Action->FFrameworkVer, "");

  Page.chkFrameworkVer.UserClick();
  EXPECT_TRUE(Page.cboFrameworkVer.Enabled());
  Page.cboFrameworkVer.UserSelect("v2.0");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FSetFrameworkVer);
  EXPECT_EQ(Action->FFrameworkVer, "v2.0");
}

TEST_F(NUnitPages, OptionsPageShowsTheSelectionOfTheChosenVersion) {
  Action->FNUnitVersion = TNUnitVersion::Version30;
  Action->FWhereExpression = "cat == Fast";
  TKMPageDriver<TNUnitActionOptionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  const std::vector<TControl*> Categories{&Page.lblCategories,       &Page.rbAllCategories, &Page.rbCategoryInclude,
                                          &Page.rbCategoryExclude,   &Page.chkNoThreads,    &Page.chkXMLOutput,
                                          &Page.edtIncludeExcludeMask};
  auto Shows = [&](bool CategoriesShown) {
    for (TControl* Control : Categories) EXPECT_EQ(Control->Visible(), CategoriesShown) << Control->Name();
    EXPECT_EQ(Page.lblWhere.Visible(), !CategoriesShown);
    EXPECT_EQ(Page.edtWhere.Visible(), !CategoriesShown);
  };
  Shows(false);
  EXPECT_EQ(Page.edtWhere.Text(), "cat == Fast");
  Page.cmbNUnitVersion.UserSelect("NUnit 2.6");
  Shows(true);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FNUnitVersion, TNUnitVersion::Version26);
}

TEST_F(NUnitPages, AChosenFrameworkVersionThisMachineLacksIsKept) {
  Install({{"v4.0"}}, "v4.0");
  Action->FSetFrameworkVer = true;
  Action->FFrameworkVer = "%FW%";
  TKMPageDriver<TNUnitActionOptionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_TRUE(Page.cboFrameworkVer.Enabled());
  EXPECT_EQ(Page.cboFrameworkVer.Text(), "%FW%");
  EXPECT_EQ(Page.cboFrameworkVer.Hint(), "%FW% is not installed on this machine");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FFrameworkVer, "%FW%");
}

class NUnitOptionPage : public ::testing::Test {
protected:
  void TearDown() override { TRegistry::SetDefaultFile(""); }
  TTempFolder Dir;
};

TEST_F(NUnitOptionPage, ShowsTheDetectedRunnerAndWritesBothLocations) {
  const std::string Console = Dir.Write("NUnit/bin/nunit-console.exe", "console");
  const std::string Gui = Dir.Write("NUnit/bin/nunit.exe", "gui");
  TRegistry::SetDefaultFile(Dir.Write(
      "machine.reg", "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\NUnitTestProject\\shell\\Open\\command]\n"
                     "@=\"\\\"" + Gui + "\\\" \\\"%1\\\"\"\n\n"));
  TKMNUnitOptions Options;
  Options.SetNUnit30Location("/opt/nunit3/nunit3-console.exe");
  Options.SetModified(false);
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TNUnitOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TNUnitOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "");
  EXPECT_EQ(Page.btnedtNUnit26Location.Text(), Console);
  EXPECT_EQ(Page.btnedtNUnit30Location.Text(), "/opt/nunit3/nunit3-console.exe");

  std::vector<std::string> Seen;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Seen.push_back(D.FileName() + " " + D.Filter() + " " + D.Title());
    D.SetFileName("/usr/lib/nunit/" + D.FilterPairs()[0].second);
    return true;
  });
  ASSERT_TRUE(Page.btnedtNUnit26Location.UserClickButton());
  ASSERT_TRUE(Page.btnedtNUnit30Location.UserClickButton());
  EXPECT_EQ(Seen, (Lines{Console + " NUnit 2.6 (nunit-console.exe)|nunit-console.exe Select File",
                         "/opt/nunit3/nunit3-console.exe NUnit 3.0 (nunit-console.exe)|nunit3-console.exe Select File"}));
  Editor.WritePages();
  EXPECT_EQ(Options.GetNUnitLocation(), "/usr/lib/nunit/nunit-console.exe");
  EXPECT_EQ(Options.GetNUnit30Location(), "/usr/lib/nunit/nunit3-console.exe");
  EXPECT_TRUE(Options.Modified());
}

} // namespace
