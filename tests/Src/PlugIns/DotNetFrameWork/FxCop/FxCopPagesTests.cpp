// The FxCop option page and the action's five pages, driven as a user would.
#include <deque>

#include <gmock/gmock.h>

#include "KMFxCopAction.h"
#include "KMFxCopFrames.h"
#include "KMFxCopOptions.h"
#include "KMFxCopOptionsFrame.h"
#include "KMPageHost.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "Registry.h"
#include "RtlPaths.h"
#include "Support/PageFixture.h"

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

// ------------------------------------------------------------ action pages

using TLines = std::vector<std::string>;

TLines Items(const TListBox& List) { return List.Items().ToStringArray(); }

// Answers input queries from Inputs (cancels when none is left), records
// "caption|prompt|preset"; answers file dialogs with Files, recording the
// filter, default extension and whether several may be chosen; answers
// folder browsers with Folder, recording title and start; records the
// items of a pop-up menu and chooses Chosen of them.
struct TUser {
  std::deque<std::string> Inputs;
  TLines Asked;
  TLines Files;
  std::string Filter, DefaultExt, FileStart;
  bool Several = false;
  std::string Folder, FolderTitle, FolderStart;
  std::string Chosen;
  TModalHandlerScope Input = SetModalHandler<TInputQueryRequest>([this](TInputQueryRequest& Q) {
    Asked.push_back(Q.Caption + "|" + Q.Prompt + "|" + Q.Value);
    if (Inputs.empty()) return false;
    Q.Value = Inputs.front();
    Inputs.pop_front();
    return true;
  });
  TModalHandlerScope Open = SetModalHandler<TOpenDialog>([this](TOpenDialog& D) {
    Filter = D.Filter();
    DefaultExt = D.DefaultExt();
    FileStart = D.FileName();
    Several = (D.Options() & ofAllowMultiSelect) != 0;
    if (Files.empty()) return false;
    D.Files().Clear();
    D.Files().AddStrings(Files);
    D.SetFileName(Files.front());
    return true;
  });
  TModalHandlerScope Browse = SetModalHandler<TBrowseFolderDialog>([this](TBrowseFolderDialog& D) {
    FolderTitle = D.Title();
    FolderStart = D.Directory();
    if (Folder.empty()) return false;
    D.SetDirectory(Folder);
    return true;
  });
  TLines Shown; // the captions of the last menu shown
  TModalHandlerScope Menu = SetModalHandler<TPopupMenu>([this](TPopupMenu& M) {
    Shown.clear();
    for (int I = 0; I < M.Count(); ++I) Shown.push_back(M.Items(I).Caption());
    if (TMenuItem* Item = M.FindItem(Chosen)) Item->Click();
  });
};

class FxCopPages : public ::testing::Test {
protected:
  void TearDown() override { OptionsService().Clear(); }
  std::unique_ptr<TKMFxCopAction> Action = NewAction<TKMFxCopAction>();
};

// Each list with its buttons under its page's names and captions, its Add
// menu (none where Add asks itself), and Edit, a double-click and Delete
// working on that list alone.
TEST_F(FxCopPages, EveryListHasItsControlsAndEditsItsOwnLines) {
  struct TCase {
    int Page;
    std::string TKMFxCopAction::*Field;
    const char* List;
    TLines Buttons, Captions, Menu;
  };
  const TLines MenuItems = {"Files...", "Folder...", "Other..."};
  const TCase Cases[] = {
      {0, &TKMFxCopAction::FDirectories, "lbDirectories", {"btnAddDirs", "btnEditDirs", "btnDelDirs"},
       {"&Add...", "&Edit...", "&Delete"}, {}},
      {0, &TKMFxCopAction::FImportReports, "lbImports", {"btnAddImports", "btnEditImports", "btnDelImports"},
       {"Add", "Edit...", "Delete"}, MenuItems},
      {1, &TKMFxCopAction::FRules, "lbRules", {"btnAdd", "btnEdit", "btnDelete"}, {"&Add", "&Edit...", "&Delete"},
       {"Files...", "Folder...", "Other...", "-", "Default Rules Folder"}},
      {2, &TKMFxCopAction::FTargets, "lbTargets", {"btnAdd", "btnEdit", "btnDelete"}, {"&Add", "&Edit...", "&Delete"},
       MenuItems},
      {3, &TKMFxCopAction::FAnalyzeTypes, "lbTypes", {"btnAdd", "btnEdit", "btnDelete"},
       {"&Add...", "&Edit...", "&Delete"}, {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.List);
    auto Action = NewAction<TKMFxCopAction>();
    (*Action).*Case.Field = "a,b,c";
    TKMPageEditor Editor(*Action, {PageClassOf<TFrameFxCopAdditional>(), PageClassOf<TFrameFxCopRules>(),
                                   PageClassOf<TFrameFxCopTargets>(), PageClassOf<TFrameFxCopTypesAndMembers>()});
    Editor.ReadPages();
    Editor.SetActivePage(Case.Page);
    auto& Page = dynamic_cast<TComponent&>(*Editor.GetPage(Case.Page));
    auto& List = FindComponentAs<TListBox>(Page, Case.List);
    auto& Add = FindComponentAs<TButton>(Page, Case.Buttons[0]);
    auto& Edit = FindComponentAs<TButton>(Page, Case.Buttons[1]);
    auto& Delete = FindComponentAs<TButton>(Page, Case.Buttons[2]);
    EXPECT_EQ((TLines{Add.Caption(), Edit.Caption(), Delete.Caption()}), Case.Captions);
    EXPECT_TRUE(List.MultiSelect());

    TUser User; // cancels whatever Add asks
    EXPECT_TRUE(Add.UserClick());
    EXPECT_EQ(User.Shown, Case.Menu);
    User.Inputs = {"", "d"};
    EXPECT_TRUE(List.UserClick(0));
    EXPECT_TRUE(Edit.UserClick()); // "a" edited to empty: removed
    EXPECT_TRUE(List.UserDblClick(0)); // "b" becomes "d"
    EXPECT_EQ(Items(List), (TLines{"c", "d"}));
    EXPECT_TRUE(List.UserClick(0));
    EXPECT_TRUE(Delete.UserClick());
    ASSERT_TRUE(Editor.Accept());
    EXPECT_EQ((*Action).*Case.Field, "d");
  }
}

TEST_F(FxCopPages, TargetsKeepCommaTextSortedAndEditLines) {
  Action->FProjectFile = "p.FxCop";
  Action->FTargets = "\"/my dir/b.dll\",a.dll";
  TKMPageDriver<TFrameFxCopTargets> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Targets");
  EXPECT_EQ(Page.edProjectFile.Text(), "p.FxCop");
  EXPECT_EQ(Items(Page.lbTargets), (TLines{"/my dir/b.dll", "a.dll"}));

  TUser User;
  User.Chosen = "Files...";
  User.Files = {"/x/C.dll", "A.DLL"}; // A.DLL is held already
  Page.btnAdd.UserClick();
  EXPECT_TRUE(User.Several);
  EXPECT_EQ(User.Filter, "Assemblies (*.exe;*.dll)|*.exe;*.dll|All files (*.*)|*.*");
  EXPECT_EQ(User.DefaultExt, "dll");
  EXPECT_EQ(Items(Page.lbTargets), (TLines{"/my dir/b.dll", "/x/C.dll", "a.dll"}));

  User.Chosen = "Other...";
  User.Inputs = {"z*.dll"};
  Page.btnAdd.UserClick();
  User.Chosen = "Folder...";
  User.Folder = "/lib";
  Page.btnAdd.UserClick();
  EXPECT_EQ(User.FolderTitle, "Select a folder containing target assemblies");
  EXPECT_EQ(User.FolderStart, "");
  EXPECT_EQ(Items(Page.lbTargets), (TLines{"/lib", "/my dir/b.dll", "/x/C.dll", "a.dll", "z*.dll"}));

  // An edited line moves to its sorted place and stays selected; an empty answer removes it.
  Page.lbTargets.UserClick(4);
  User.Inputs = {"/0.dll"};
  Page.btnEdit.UserClick();
  EXPECT_EQ(Items(Page.lbTargets), (TLines{"/0.dll", "/lib", "/my dir/b.dll", "/x/C.dll", "a.dll"}));
  EXPECT_EQ(Page.lbTargets.ItemIndex(), 0);
  Page.lbTargets.UserClick(1);
  User.Inputs = {""};
  Page.lbTargets.UserDblClick(1);
  EXPECT_EQ(User.Asked, (TLines{"Other target|Filename:|*.*", "Edit value|New value:|z*.dll",
                                "Edit value|New value:|/lib"}));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FTargets, "/0.dll,\"/my dir/b.dll\",/x/C.dll,a.dll");
}

TEST_F(FxCopPages, ProjectFileBrowseStartsAtTheExpandedText) {
  TKMRunContext Context;
  Context.Variables.Set("P", "/proj");
  Action->SetContext(&Context);
  Action->FProjectFile = "%P%/a.FxCop";
  TKMPageDriver<TFrameFxCopTargets> Driver(*Action);
  TUser User;
  Driver.Page().edProjectFile.UserClickButton(); // cancelled
  EXPECT_EQ(User.FileStart, "/proj/a.FxCop");
  EXPECT_EQ(User.Filter, "FxCop Projects (*.FxCop)|*.FxCop|All files (*.*)|*.*");
  EXPECT_EQ(User.DefaultExt, "FxCop");
  EXPECT_EQ(Driver.Page().edProjectFile.Text(), "%P%/a.FxCop");
  User.Files = {"/b.FxCop"};
  Driver.Page().edProjectFile.UserClickButton();
  EXPECT_EQ(Driver.Page().edProjectFile.Text(), "/b.FxCop");
}

TEST_F(FxCopPages, RulesExclusionsDefaultFolderAndHints) {
  OptionsService().RegisterOptionsClass(OptionsClassOf<TKMFxCopOptions>(), "");
  FxCopOptions()->SetFxCopExe("/opt/fx/FxCopCmd.exe");
  Action->FRules = "a.dll";
  Action->FExludeRules = "CA1000,CA2000";
  TKMPageDriver<TFrameFxCopRules> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Rules");
  EXPECT_EQ(Page.edtExcludeRules.Lines().ToStringArray(), (TLines{"CA1000", "CA2000"}));

  TUser User;
  User.Chosen = "Default Rules Folder";
  Page.btnAdd.UserClick();
  Page.btnAdd.UserClick(); // held already
  EXPECT_EQ(Items(Page.lbRules), (TLines{"a.dll", "$(FxCopDir)\\Rules"}));
  EXPECT_EQ(Page.lbRules.ItemIndex(), 1);
  User.Chosen = "Folder...";
  User.Folder = "/r";
  Page.btnAdd.UserClick();
  EXPECT_EQ(User.FolderTitle, "Select a folder containing rules assemblies");
  EXPECT_EQ(User.FolderStart, GetCurrentDir());

  Page.lbRules.SetHint("Uses $(FxCopDir)\\Rules");
  EXPECT_EQ(Driver.Editor().HintFor(Page.lbRules), "Uses /opt/fx/\\Rules");

  Page.edtExcludeRules.UserType("CA1\r\nCA 2");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FRules, "a.dll,$(FxCopDir)\\Rules,/r");
  EXPECT_EQ(Action->FExludeRules, "CA1,\"CA 2\"");
}

TEST_F(FxCopPages, HintsStayWithoutTheOptionObject) {
  TKMPageDriver<TFrameFxCopTypesAndMembers> Driver(*Action);
  Driver.Page().lbTypes.SetHint("$(FxCopDir)x");
  EXPECT_EQ(Driver.Editor().HintFor(Driver.Page().lbTypes), "$(FxCopDir)x");
}

TEST_F(FxCopPages, TypesAddAndDeleteSeveral) {
  Action->FAnalyzeTypes = "A,B,C";
  TKMPageDriver<TFrameFxCopTypesAndMembers> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Types and Members");
  EXPECT_TRUE(Page.lbTypes.MultiSelect());
  TUser User;
  User.Inputs = {"N.T", "n.t", ""};
  for (int I = 0; I < 3; ++I) Page.btnAdd.UserClick();
  EXPECT_EQ(User.Asked.front(), "Add type or member to check|Name:|*");
  EXPECT_EQ(Items(Page.lbTypes), (TLines{"A", "B", "C", "N.T"}));
  Page.lbTypes.SetSelected(0, true);
  Page.lbTypes.SetSelected(2, true);
  Page.btnDelete.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FAnalyzeTypes, "B,N.T");
}

TEST_F(FxCopPages, DirectoriesStartAtTheSelectedLineAndImportsTakeOneFile) {
  Action->FDirectories = "/d1";
  Action->FSearchGac = true;
  TKMPageDriver<TFrameFxCopAdditional> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Directories and Imports");
  EXPECT_TRUE(Page.chkSearchGac.Checked());
  TUser User;
  User.Folder = "/d2";
  Page.btnAddDirs.UserClick();
  EXPECT_EQ(User.FolderStart, GetCurrentDir());
  EXPECT_EQ(User.FolderTitle, "Select Directory");
  EXPECT_EQ(Page.lbDirectories.ItemIndex(), 1);
  Page.lbDirectories.UserClick(0);
  User.Folder = "/D2";
  Page.btnAddDirs.UserClick();
  EXPECT_EQ(User.FolderStart, "/d1");
  EXPECT_EQ(Items(Page.lbDirectories), (TLines{"/d1", "/d2"}));

  User.Chosen = "Files...";
  User.Files = {"/r.FxCop"};
  Page.btnAddImports.UserClick();
  EXPECT_FALSE(User.Several);
  EXPECT_EQ(User.Filter, "FxCop Projects and Reports (*.FxCop;*.xml)|*.FxCop;*.xml|All files (*.*)|*.*");
  EXPECT_EQ(User.DefaultExt, "FxCop");
  User.Chosen = "Folder...";
  User.Folder = "/reports";
  Page.btnAddImports.UserClick();
  EXPECT_EQ(User.FolderTitle, "Select a folder containing reports and/or project sto import:");
  User.Chosen = "Other...";
  User.Inputs = {"o.xml"};
  Page.btnAddImports.UserClick();
  EXPECT_EQ(User.Asked, (TLines{"Other imports|File/Folder:|*.*"}));
  Page.chkSearchGac.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FDirectories, "/d1,/d2");
  EXPECT_EQ(Action->FImportReports, "/r.FxCop,/reports,o.xml");
  EXPECT_FALSE(Action->FSearchGac);
}

TEST_F(FxCopPages, OptionsReadWriteCultureAndBrowse) {
  Action->FOutputFilename = "%Out%/r.xml";
  Action->FCulture = "xx";
  Action->FVerboseReport = true;
  TKMPageDriver<TFrameFxCopOptions> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Options");
  EXPECT_EQ(Page.lblFiles.Caption(), "Files && directories");
  EXPECT_EQ(Page.ComboBoxCulture.Items().Count(), 69);
  EXPECT_EQ(Page.ComboBoxCulture.ItemIndex(), -1); // not listed
  EXPECT_EQ(Page.edPlatform.Text(), "");           // the placeholder is replaced
  EXPECT_TRUE(Page.chkVerbose.Checked());
  EXPECT_TRUE(Page.chkCapture.Checked());

  TUser User;
  Page.edOutput.UserClickButton(); // cancelled: unchanged; starts at the text as typed
  EXPECT_EQ(User.FileStart, "%Out%/r.xml");
  EXPECT_EQ(User.Filter, "Report files (*.xml)|*.xml|All files (*.*)|*.*");
  User.Files = {"/t.xsl"};
  Page.edXSLT.UserClickButton();
  EXPECT_EQ(User.Filter, "XSL files (*,xsl;*.xslt)|*.xsl;*.xslt|All files (*.*)|*.*");
  Page.edtOutXSL.UserClickButton();
  EXPECT_EQ(User.Filter, "XSL files (*,xsl;*.xslt)|*.xsl;*.xslt|All files (*.*)|*.*");
  Page.edPlatform.UserType("/v2");
  User.Folder = "/v4";
  Page.edPlatform.UserClickButton();
  EXPECT_EQ(User.FolderStart, "/v2");
  EXPECT_EQ(User.FolderTitle, "Select the folder containing the mscorlib.dll used when compiling the target assemblies:");
  Page.chkCapture.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FOutputFilename, "%Out%/r.xml");
  EXPECT_EQ(Action->FTransformationXSL, "/t.xsl");
  EXPECT_EQ(Action->FOutXSL, "/t.xsl");
  EXPECT_EQ(Action->FPlatformFolder, "/v4");
  EXPECT_EQ(Action->FCulture, "");
  EXPECT_FALSE(Action->FCaptureOutput);

  Page.ComboBoxCulture.UserSelect("zh-CHT");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FCulture, "zh-CHT");
}

} // namespace
