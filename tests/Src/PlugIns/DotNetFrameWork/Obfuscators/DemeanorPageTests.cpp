// The Demeanor option page, settings page and exclude page, driven as a user would.
#include <deque>

#include "KMDemeanorFrames.h"
#include "KMPageHost.h"
#include "Support/DotNetActionFixture.h"

namespace {

using DemeanorPageTest = TDotNetFixture;
using C = TDemeanorCategory;
using N = TDemeanorNamingOption;
using TLines = std::vector<std::string>;

// Records message boxes and answers input boxes from a queue (an empty
// queue cancels).
struct TUserAnswers {
  std::vector<std::string> Messages;
  std::vector<std::string> Asked; // "caption|prompt|initial"
  std::deque<std::string> Inputs;
  TModalHandlerScope MessageScope = SetModalHandler<TMessageDlgRequest>([this](TMessageDlgRequest& R) {
    Messages.push_back(R.Msg);
    return mrOk;
  });
  TModalHandlerScope InputScope = SetModalHandler<TInputQueryRequest>([this](TInputQueryRequest& Q) {
    Asked.push_back(Q.Caption + "|" + Q.Prompt + "|" + Q.Value);
    if (Inputs.empty()) return false;
    Q.Value = Inputs.front();
    Inputs.pop_front();
    return true;
  });
};

TEST_F(DemeanorPageTest, OptionPageReadsBrowsesAndWrites) {
  TKMDemeanorOptions Options;
  Options.SetDemeanorExe("/opt/owl/Demeanor.exe");
  Options.SetModified(false);
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TDemeanorOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TDemeanorOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "Demeanor");
  EXPECT_EQ(Page.txtLocation.Text(), "/opt/owl/Demeanor.exe");
  std::string StartDir, Filter;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    StartDir = D.InitialDir();
    Filter = D.Filter();
    D.SetFileName("/usr/owl/Demeanor.exe");
    return true;
  });
  ASSERT_TRUE(Page.txtLocation.UserClickButton());
  EXPECT_EQ(StartDir, "/opt/owl");
  EXPECT_EQ(Filter, "Demeanor.Exe|Demeanor.Exe");
  Editor.WritePages();
  EXPECT_EQ(Options.GetDemeanorExe(), "/usr/owl/Demeanor.exe");
  EXPECT_TRUE(Options.Modified());
}

TEST_F(DemeanorPageTest, SettingsPageShowsTheStoredValuesAndWritesThemBack) {
  auto Action = NewOpen<TKMDemeanorAction>();
  Action->FAssemblyName = "/src/App.exe";
  Action->FOutputFolder = "/out";
  Action->FReportFile = "";
  Action->FNaming = N::dnoNumeric;
  Action->FVerbose = true;
  TKMPageDriver<TDemeanorPEFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Settings");
  EXPECT_EQ(Page.lblFiles.Caption(), "Files && directories");
  // Reading suggests nothing: the stored values show as they are.
  EXPECT_EQ(Page.edOutFolder.Text(), "/out");
  EXPECT_EQ(Page.edReportFile.Text(), "");
  EXPECT_TRUE(Page.rbNumbers.Checked());
  EXPECT_TRUE(Page.cbVerbose.Checked());
  for (int I = 0; I < 8; ++I) EXPECT_TRUE(Page.lbCategories.Checked(I)) << I;

  Page.rbUnicode.UserClick();
  Page.cbObfuscateAll.UserClick();
  Page.cbCompilerControlled.UserClick();
  Page.cbMetadata.UserClick();
  Page.cbForce.UserClick();
  Page.cbVerbose.UserClick();
  ASSERT_EQ(Page.lbCategories.Items()[3], "Method");
  ASSERT_EQ(Page.lbCategories.Items()[7], "Resources");
  Page.lbCategories.UserToggle(3);
  Page.lbCategories.UserToggle(7);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FNaming, N::dnoUnicode);
  EXPECT_TRUE(Action->FObfuscateAll && Action->FCompilerControlled && Action->FInSitu && Action->FForceParameters);
  EXPECT_FALSE(Action->FVerbose);
  EXPECT_FALSE(Action->FObfuscateCategories.Contains(C::dcMethods));
  EXPECT_FALSE(Action->FObfuscateCategories.Contains(C::dcResources));
  EXPECT_TRUE(Action->FObfuscateCategories.Contains(C::dcTypes));
  const std::string Line = CommandLine(*Action);
  EXPECT_NE(Line.find("/noMethods"), std::string::npos) << Line;
  EXPECT_NE(Line.find("/noResources"), std::string::npos) << Line;
  EXPECT_EQ(Line.find("/noTypes"), std::string::npos) << Line;
}

TEST_F(DemeanorPageTest, NamingOutsideTheThreeChecksNoneAndWritesUnicode) {
  auto Action = NewAction<TKMDemeanorAction>();
  Action->FNaming = static_cast<N>(5);
  TKMPageDriver<TDemeanorPEFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_FALSE(Page.rbNames.Checked() || Page.rbNumbers.Checked() || Page.rbUnicode.Checked());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FNaming, N::dnoUnicode);
}

TEST_F(DemeanorPageTest, BrowsingTheAssemblySuggestsOutputAndReportOnce) {
  auto Action = NewAction<TKMDemeanorAction>();
  TKMPageDriver<TDemeanorPEFrame> Driver(*Action);
  auto& Page = Driver.Page();
  std::string Chosen = "/src/App.exe", Filter;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Filter = D.Filter();
    D.SetFileName(Chosen);
    return true;
  });
  ASSERT_TRUE(Page.edAssembly.UserClickButton());
  EXPECT_EQ(Filter, "Assembly files (*.exe;*.dll)|*.exe;*.dll|All files (*.*)|*.*");
  EXPECT_EQ(Page.edOutFolder.Text(), "/src/Demeanor");
  EXPECT_EQ(Page.edReportFile.Text(), "/src/Demeanor/AppReport.xml");
  Chosen = "/other/Lib.dll";
  ASSERT_TRUE(Page.edAssembly.UserClickButton());
  EXPECT_EQ(Page.edOutFolder.Text(), "/src/Demeanor");
  EXPECT_EQ(Page.edReportFile.Text(), "/src/Demeanor/AppReport.xml");
}

TEST_F(DemeanorPageTest, TypingSuggestsFromTheFinishedPathWhenTheEditIsLeft) {
  auto Action = NewAction<TKMDemeanorAction>();
  Action->FOutputFolder = "/keep";
  TKMPageDriver<TDemeanorPEFrame> Driver(*Action);
  auto& Page = Driver.Page();
  for (const std::string Typed : {"/", "/w", "/work/Tool.exe"}) Page.edAssembly.UserType(Typed);
  EXPECT_EQ(Page.edReportFile.Text(), "");
  Page.cbVerbose.SetFocus();
  // A stored output folder stays; the report follows it.
  EXPECT_EQ(Page.edOutFolder.Text(), "/keep");
  EXPECT_EQ(Page.edReportFile.Text(), "/keep/ToolReport.xml");
}

TEST_F(DemeanorPageTest, LeavingAnEmptyAssemblySuggestsNothing) {
  auto Action = NewAction<TKMDemeanorAction>();
  TKMPageDriver<TDemeanorPEFrame> Driver(*Action);
  auto& Page = Driver.Page();
  Page.edAssembly.UserType("");
  Page.cbVerbose.SetFocus();
  EXPECT_EQ(Page.edOutFolder.Text(), "");
  EXPECT_EQ(Page.edReportFile.Text(), "");
}

TEST_F(DemeanorPageTest, FolderAndReportBrowseStartAtTheTypedText) {
  auto Action = NewAction<TKMDemeanorAction>();
  Action->FOutputFolder = "%Out%";
  Action->FReportFile = "%Out%/r.xml";
  TKMPageDriver<TDemeanorPEFrame> Driver(*Action);
  auto& Page = Driver.Page();
  std::string FolderStart, FolderTitle, ReportFilter;
  auto Folders = SetModalHandler<TBrowseFolderDialog>([&](TBrowseFolderDialog& D) {
    FolderStart = D.Directory();
    FolderTitle = D.Caption();
    D.SetDirectory("/chosen");
    return true;
  });
  auto Files = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    ReportFilter = D.Filter();
    D.SetFileName("/chosen/rep.xml");
    return true;
  });
  ASSERT_TRUE(Page.edOutFolder.UserClickButton());
  ASSERT_TRUE(Page.edReportFile.UserClickButton());
  EXPECT_EQ(FolderStart, "%Out%");
  EXPECT_EQ(FolderTitle, "Select Directory");
  EXPECT_EQ(ReportFilter, "Report files (*.xml)|*.xml|All files (*.*)|*.*");
  EXPECT_EQ(Page.edOutFolder.Text(), "/chosen");
  EXPECT_EQ(Page.edReportFile.Text(), "/chosen/rep.xml");
}

TEST_F(DemeanorPageTest, ExcludePageAddsEditsDeletesAndKeepsTheOrderOfEachKind) {
  auto Action = NewAction<TKMDemeanorAction>();
  Action->SetExclude({"A.B", "C"});
  Action->SetRegularExpressions({"^X.*"});
  TKMPageDriver<TDemeanorExcludeFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Excluded Types and Members");
  ASSERT_EQ(Page.lvExcludes.Items().Count(), 3);
  EXPECT_EQ(Page.lvExcludes.Items()[2].Data(), 1);

  TUserAnswers User;
  std::string Chosen;
  auto Menu = SetModalHandler<TPopupMenu>([&](TPopupMenu& M) { M.FindItem(Chosen)->Click(); });
  User.Inputs = {"Zed"};
  Chosen = "Regular Expression...";
  Page.btnAdd.UserClick();
  User.Inputs = {"D"};
  Chosen = "Standard...";
  Page.btnAdd.UserClick();
  EXPECT_EQ(Page.lvExcludes.Selected()->Caption(), "D");
  EXPECT_EQ(User.Asked, (TLines{"Exclude|Type or member:|[Regular expression for type or member]",
                                "Exclude|Type or member:|[Name of type or member]"}));
  // An empty answer and a cancel add nothing.
  User.Inputs = {""};
  Page.btnAdd.UserClick();
  Page.btnAdd.UserClick();
  EXPECT_EQ(Page.lvExcludes.Items().Count(), 5);

  Page.lvExcludes.UserClick(0);
  User.Inputs = {"A.B2"};
  Page.btnEdit.UserClick();
  Page.lvExcludes.UserClick(1);
  {
    TKeysHeld Ctrl({VK_CONTROL});
    Page.lvExcludes.UserClick(2);
  }
  Page.btnDelete.UserClick();
  EXPECT_TRUE(User.Messages.empty());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FExclude.ToStringArray(), (TLines{"A.B2", "D"}));
  EXPECT_EQ(Action->FRegularExpressions.ToStringArray(), (TLines{"Zed"}));
}

TEST_F(DemeanorPageTest, DuplicatesAreRefusedButTheEditedItemMayKeepItsText) {
  auto Action = NewAction<TKMDemeanorAction>();
  Action->SetExclude({"Name"});
  Action->SetRegularExpressions({"^Expr$"});
  TKMPageDriver<TDemeanorExcludeFrame> Driver(*Action);
  auto& Page = Driver.Page();
  TUserAnswers User;
  auto Menu = SetModalHandler<TPopupMenu>([&](TPopupMenu& M) { M.FindItem("Standard...")->Click(); });
  User.Inputs = {"NAME", "^expr$"};
  Page.btnAdd.UserClick();
  Page.btnAdd.UserClick();
  EXPECT_EQ(User.Messages, (TLines{"\"NAME\" is already in list", "\"^expr$\" is already in list"}));
  EXPECT_EQ(Page.lvExcludes.Items().Count(), 2);

  User.Messages.clear();
  Page.lvExcludes.UserClick(0);
  User.Inputs = {"Name", "NAME", "^EXPR$"};
  Page.btnEdit.UserClick(); // unchanged: accepted quietly
  Page.btnEdit.UserClick(); // its own text in another case
  Page.btnEdit.UserClick(); // the other item's text
  EXPECT_EQ(User.Messages, (TLines{"\"^EXPR$\" is already in list"}));
  EXPECT_EQ(Page.lvExcludes.Items()[0].Caption(), "NAME");
  EXPECT_EQ(Page.lvExcludes.Items()[0].Data(), 0);
  // Nothing selected: "Edit..." asks nothing.
  Page.lvExcludes.ClearSelection();
  const size_t Asked = User.Asked.size();
  Page.btnEdit.UserClick();
  EXPECT_EQ(User.Asked.size(), Asked);
}

} // namespace
