// The VB.NET compiler's property pages, driven as a user would.
#include <gtest/gtest.h>

#include "CompilerPagesTestSupport.h"
#include "CompilerTestSupport.h"
#include "KMDotNetResourceListForm.h"
#include "KMVBDotNetCompilerFrames.h"

namespace {

using TEditor = TCompilerPages<TVBDOTNETCompilerMainFrame, TVBDotNetCompilerAssembliesFrame, TVBDotNetDebuggingFrame,
                               TVBDotNetCompilerOptionsFrame, TVBDotNetCompilerResourcesFrame>;

// Google Test builds a new fixture object for each test, so Action starts fresh and no property
// set in one test reaches the next. The member initializer runs while the fixture is being
// constructed, before SetUp.
class VBDotNetPagesTest : public TCompilerFixture {
protected:
  std::unique_ptr<TKMVBDotNetCompilerAction> Action = NewAction<TKMVBDotNetCompilerAction>();
};

// Takes values on a round trip: properties are set on the action, the pages must show them, a
// user's edits are made on each page, and Accept must leave the edits in the action. Some values
// are seeded but not edited, to prove that Accept keeps them.
TEST_F(VBDotNetPagesTest, PagesReadAndWriteTheirProperties) {
  Action->FFiles = "a.vb";
  Action->FTarget = TDotNetTarget::Exe;
  Action->FImports = "System,System.IO";
  Action->FKeyFile = "k.snk";
  Action->FDebug = TDotNetDebugOptions::DebugPDBOnly;
  Action->FQuiet = true;
  Action->FSDKPath = "/sdk";
  Action->FRootNameSpace = "Root";
  Action->FOptionCompare = TVBDotNetOptionCompare::OptCompareText;
  Action->FIcon = "app.ico";
  // The editor is built after the properties are set; the tests here keep that order whenever they
  // expect a page to show a seeded value.
  TEditor Editor(*Action);
  // The doubled "&&" is the usual caption escape for one literal ampersand; a single one would
  // mark a shortcut key.
  EXPECT_EQ(Editor.PageNames(), (std::vector<std::string>{"Files && Directories", "Assemblies", "Debugging",
                                                           "Options", "Resources && Language"}));

  auto& Main = Editor.Show<TVBDOTNETCompilerMainFrame>();
  EXPECT_EQ(Main.lblMain.Caption(), "Input files");
  EXPECT_EQ(Main.lblSDKVer.Caption(), "Framework Version");
  EXPECT_EQ(Main.lblFilesHint.Caption(), "(eg. *.vb or MyFile.vb, separate multiple files with a semicolon)");
  EXPECT_EQ(Main.cbTarget.Items().ToStringArray(),
            (std::vector<std::string>{"Executable", "Library", "Module", "Windows Executable"}));
  // Two fields are joined with "|" so that one comparison covers both and a failure prints the
  // pair.
  EXPECT_EQ(Main.txtFilesToCompile.Text() + "|" + Main.cbTarget.Text(), "a.vb|Executable");
  Main.cbTarget.UserSelect("Library");
  Main.chkTargetCF.UserClick();
  Main.txtSearchFile.UserType("*.vb");
  auto& Assemblies = Editor.Show<TVBDotNetCompilerAssembliesFrame>();
  EXPECT_EQ(Assemblies.txtImports.Text() + "|" + Assemblies.txtKeyfile.Text(), "System,System.IO|k.snk");
  Assemblies.chkdelaysign.UserClick();
  Assemblies.txtKeyContainer.UserType("Container");
  auto& Debugging = Editor.Show<TVBDotNetDebuggingFrame>();
  // FQuiet is the only flag seeded as true, and no box on this page has been clicked yet.
  EXPECT_TRUE(Debugging.chkNoCode.Checked());
  EXPECT_EQ(Debugging.cbDebug.Text(), "Debug PDB Only");
  Debugging.cbDebug.UserSelect("Full Debug");
  Debugging.chkRemoveIntChecks.UserClick();
  auto& Options = Editor.Show<TVBDotNetCompilerOptionsFrame>();
  EXPECT_EQ(Options.lblMainMethod.Caption(), "Main class");
  EXPECT_EQ(Options.txtSDKPath.Text() + "|" + Options.txtRootNamespace.Text(), "/sdk|Root");
  Options.chkVerbose.UserClick();
  Options.txtMainMethod.UserType("Module1");
  auto& Resources = Editor.Show<TVBDotNetCompilerResourcesFrame>();
  EXPECT_EQ(Resources.cbStringCompare.Text(), "Use Locale-specific text semantics");
  EXPECT_EQ(Resources.txtICOFile.Text(), "app.ico");
  Resources.cbStringCompare.UserSelect("Binary (default)");
  Resources.chkStrict.UserClick();
  // A failed Accept ends the test here, since the property checks below only mean something once
  // the edits have been taken over.
  ASSERT_TRUE(Editor.Accept());

  EXPECT_EQ(Action->FTarget, TDotNetTarget::Lib);
  EXPECT_TRUE(Action->FTargetCF);
  EXPECT_EQ(Action->FRecurseFiles, "*.vb");
  EXPECT_TRUE(Action->FDelaySign);
  EXPECT_EQ(Action->FKeyContainer, "Container");
  // Seeded and shown on its page but never edited, so it must come back as "k.snk"; FQuiet below
  // is checked for the same reason.
  EXPECT_EQ(Action->FKeyFile, "k.snk");
  EXPECT_EQ(Action->FDebug, TDotNetDebugOptions::DebugFull);
  EXPECT_TRUE(Action->FQuiet);
  EXPECT_TRUE(Action->FRemoveIntChecks);
  EXPECT_TRUE(Action->FVerbose);
  EXPECT_EQ(Action->FMainClass, "Module1");
  EXPECT_EQ(Action->FOptionCompare, TVBDotNetOptionCompare::OptCompareBinary);
  EXPECT_TRUE(Action->FOptionStrict);
  EXPECT_FALSE(Action->FOptionExplicit);
}

// Covers both ways for a combo to have no selection: a stored value that matches no item, and a
// selection cleared afterwards. An index of -1 must not be turned into an enum value on Accept.
TEST_F(VBDotNetPagesTest, CombosWithoutASelectedItemLeaveTheirPropertyUnchanged) {
  // The cast forces in a number the combo has no item for; the page then shows index -1, and 9
  // must still be there after Accept.
  Action->FDebug = static_cast<TDotNetDebugOptions>(9);
  TEditor Editor(*Action);
  EXPECT_EQ(Editor.Show<TVBDotNetDebuggingFrame>().cbDebug.ItemIndex(), -1);
  // The property was not set by this test, so what must survive is its initial value,
  // OptCompareBinary.
  Editor.Show<TVBDotNetCompilerResourcesFrame>().cbStringCompare.SetItemIndex(-1);
  ASSERT_TRUE(Editor.Accept());
  EXPECT_EQ(static_cast<int>(Action->FDebug), 9);
  EXPECT_EQ(Action->FOptionCompare, TVBDotNetOptionCompare::OptCompareBinary);  // not "any other item"
}

// The separator belongs to the property: files and defines are split at ";", the other lists at
// ",", as in "System,System.IO". The last value is false just for namespaces and preprocessor
// symbols, which are names and not paths.
TEST_F(VBDotNetPagesTest, ListButtonsOpenThePathEditorWithTheirSettings) {
  TEditor Editor(*Action);
  ExpectPathListButton(Editor.Show<TVBDOTNETCompilerMainFrame>().txtFilesToCompile, *Action,
                       {"Files to compile", "Files", "*.*", ';', poSelectFile, true});
  auto& Assemblies = Editor.Show<TVBDotNetCompilerAssembliesFrame>();
  ExpectPathListButton(Assemblies.txtAddModules, *Action,
                       {"Modules to be part of the assembly", "Add Modules", "*.*", ',', poSelectDir, true});
  ExpectPathListButton(Assemblies.txtReferences, *Action,
                       {"Import metadata from files that contain assemblies", "Add References", "*.*", ',',
                        poSelectDir, true});
  ExpectPathListButton(Assemblies.txtAssemblyLocation, *Action,
                       {"Location of Assemblies", "Add Assembly Locations", "*.*", ',', poSelectDir, true});
  ExpectPathListButton(Assemblies.txtImports, *Action,
                       {"Edit Namespaces Import", "Namespaces", "*.*", ',', poSelectDir, false});
  ExpectPathListButton(Editor.Show<TVBDotNetCompilerOptionsFrame>().txtDefine, *Action,
                       {"Define Preprocessor Symbols", "Preprocessor Symbols", "", ';', poSelectFile, false});
}

TEST_F(VBDotNetPagesTest, FileAndFolderButtonsBrowseWithTheirFiltersAndCaptions) {
  Action->FProjectDir = "/p/%Sub%";
  Action->FSDKPath = "/sdk/%Sub%";
  Context.Variables.Set("Sub", "work");
  // The action needs the context to resolve variables: with Sub set to "work", "/p/%Sub%" has to
  // reach the folder dialog as "/p/work".
  Action->SetContext(&Context);
  TEditor Editor(*Action);
  // Must exist before the first button is clicked, because it notes each dialog in the order
  // opened.
  TBrowseRecorder Browse;
  auto& Main = Editor.Show<TVBDOTNETCompilerMainFrame>();
  Main.txtOutputfile.UserClickButton();
  Main.txtProjectDirectory.UserClickButton();
  auto& Assemblies = Editor.Show<TVBDotNetCompilerAssembliesFrame>();
  Assemblies.txtKeyContainer.UserClickButton();
  Assemblies.txtKeyfile.UserClickButton();
  auto& Options = Editor.Show<TVBDotNetCompilerOptionsFrame>();
  Options.txtSDKPath.UserClickButton();
  auto& Resources = Editor.Show<TVBDotNetCompilerResourcesFrame>();
  Resources.txtICOFile.UserClickButton();
  Resources.txtWin32Res.UserClickButton();
  // Seven clicks give seven entries. A folder dialog is noted as caption and start folder, a file
  // dialog as its filter, which is empty for the output file, key container and key file.
  EXPECT_EQ(Browse.Seen, (std::vector<std::string>{"", "Select the working folder|/p/work", "", "",
                                                   "Select the SDK directory|/sdk/work",
                                                   "Icon Files (*.ico)|*.ico|All Files (*.*)|*.*",
                                                   "Resource Files (*.res)|*.res|All Files (*.*)|*.*"}));
  for (TButtonEdit* Edit : {&Main.txtOutputfile, &Main.txtProjectDirectory, &Assemblies.txtKeyContainer,
                            &Assemblies.txtKeyfile, &Options.txtSDKPath, &Resources.txtICOFile, &Resources.txtWin32Res})
    EXPECT_EQ(Edit->Text(), "/p/chosen") << Edit->Name();
  ASSERT_TRUE(Editor.Accept());
  // The path picked in the dialog replaces the stored text, so "/sdk/%Sub%" is gone from FSDKPath
  // after Accept.
  EXPECT_EQ(Action->FKeyContainer, "/p/chosen");
  EXPECT_EQ(Action->FSDKPath, "/p/chosen");
}

TEST_F(VBDotNetPagesTest, ResourceButtonsEditTheirLists) {
  Action->FResources = "a.resources";
  TEditor Editor(*Action);
  auto& Resources = Editor.Show<TVBDotNetCompilerResourcesFrame>();
  // One handler answers both buttons, so caption and filter are checked twice. Scope has to
  // outlive both clicks, or the second dialog would open without a handler.
  auto Scope = SetModalHandler<TDotNetResourceListEditForm>([](TDotNetResourceListEditForm& Form) {
    EXPECT_EQ(Form.Caption(), "Resource Files");
    EXPECT_EQ(Form.GetFilter(),
              "Resource Files (*.resource)|*.resource|Resources Files (*.resources)|*.resources|All Files (*.*)|*.*");
    Form.ResourceList.UserEditCell(0, 1, "new.resources");
    Form.btnOK.UserClick();
  });
  Resources.txtEmbedResrouce.UserClickButton();
  Resources.txtResource.UserClickButton();
  ASSERT_TRUE(Editor.Accept());
  // The embedded list already held "a.resources", and the new entry lands in front of it; the
  // linked list was empty, so the same edit leaves just "new.resources".
  EXPECT_EQ(Action->FResources, "new.resources,a.resources");
  EXPECT_EQ(Action->FLinkResources, "new.resources");
}

} // namespace
