// The J# compiler's property pages, driven as a user would.
#include <gtest/gtest.h>

#include "CompilerPagesTestSupport.h"
#include "CompilerTestSupport.h"
#include "KMCodePagePicker.h"
#include "KMCodePages.h"
#include "KMDotNetResourceListForm.h"
#include "KMJSharpCompilerFrames.h"

namespace {

using TEditor = TCompilerPages<TJSharpCompilerMainFrame, TJSharpCompilerDebuggingFrame,
                               TJSharpCompilerAssembliesFrame, TJSharpCompilerOptionsFrame,
                               TJSharpCompilerResourcesFrame>;
using Lines = std::vector<std::string>;

class JSharpPagesTest : public TCompilerFixture {
protected:
  std::unique_ptr<TKMJSharpCompilerAction> Action = NewAction<TKMJSharpCompilerAction>();
};

TEST_F(JSharpPagesTest, PagesReadAndWriteTheirProperties) {
  Action->FFiles = "a.jsl";
  Action->FTarget = TDotNetTarget::WindowsExe;
  Action->FDebug = TDotNetDebugOptions::DebugOff;
  Action->FWarningLevel = TDotNetWarningLevels::WarnLevel3;
  Action->FSecureScoping = true;
  Action->FCodePage = "1252";
  Action->FWin32Resources = "w.res";
  TEditor Editor(*Action);
  EXPECT_EQ(Editor.PageNames(), (Lines{"Files && Directories", "Debugging", "Assemblies", "Options", "Resources"}));

  auto& Main = Editor.Show<TJSharpCompilerMainFrame>();
  EXPECT_EQ(Main.lblMain.Caption(), "Input files");  // not the base page's "Output file"
  EXPECT_EQ(Main.lblFilesHint.Caption(), "(eg. *.jsl or MyFile.jsl, separate multiple files with a semicolon)");
  EXPECT_EQ(Main.txtSearchFile.Hint(), "eg. *.jsl");
  EXPECT_EQ(Main.cbTarget.Text(), "Windows Executable");
  Main.cbTarget.UserSelect("Module");
  auto& Debugging = Editor.Show<TJSharpCompilerDebuggingFrame>();
  EXPECT_EQ(Debugging.cbWarningLevel.Items().ToStringArray(),
            (Lines{"0 - Turns off emission of all warning messages.", "1 - Displays severe warning messages.",
                   "2 - Displays level 1 warnings plus certain, less-severe warnings.",
                   "3 - Displays level 2 warnings plus certain, less-severe warnings",
                   "4 - Displays all level 3 warnings plus informational warnings."}));
  EXPECT_EQ(Debugging.cbWarningLevel.ItemIndex(), 3);
  EXPECT_EQ(Debugging.cbDebug.Text(), "Debug Off");
  Debugging.cbWarningLevel.UserSelect(1);
  Debugging.cbDebug.UserSelect("Full Debug");
  Debugging.txtSupressWarnings.UserType("1,2");
  auto& Assemblies = Editor.Show<TJSharpCompilerAssembliesFrame>();
  EXPECT_TRUE(Assemblies.chkSecureScoping.Checked());
  Assemblies.chkSecureScoping.UserClick();
  auto& Options = Editor.Show<TJSharpCompilerOptionsFrame>();
  EXPECT_EQ(Options.lblCodePage.Caption(), TUnicodeUtils::CodePageToString(1252));
  EXPECT_EQ(Options.lblMainMethod.Caption(), "Main method");
  Options.chkDisableLang.UserClick();
  Options.txtBaseAddress.UserType("0x400000");
  auto& Resources = Editor.Show<TJSharpCompilerResourcesFrame>();
  EXPECT_EQ(Resources.txtWin32Res.Text(), "w.res");
  ASSERT_TRUE(Editor.Accept());

  EXPECT_EQ(Action->FTarget, TDotNetTarget::Module);
  EXPECT_EQ(Action->FWarningLevel, TDotNetWarningLevels::WarnLevel1);
  EXPECT_EQ(Action->FDebug, TDotNetDebugOptions::DebugFull);
  EXPECT_EQ(Action->FSupressWarnings, "1,2");
  EXPECT_FALSE(Action->FSecureScoping);
  EXPECT_TRUE(Action->FDisableLangExt);
  EXPECT_EQ(Action->FBaseAddress, "0x400000");
  EXPECT_EQ(Action->FCodePage, "1252");
}

TEST_F(JSharpPagesTest, CombosWithoutASelectedItemLeaveTheirPropertyUnchanged) {
  Action->FDebug = static_cast<TDotNetDebugOptions>(9);
  Action->FWarningLevel = static_cast<TDotNetWarningLevels>(9);
  TEditor Editor(*Action);
  auto& Debugging = Editor.Show<TJSharpCompilerDebuggingFrame>();
  EXPECT_EQ(Debugging.cbDebug.ItemIndex(), -1);
  EXPECT_EQ(Debugging.cbWarningLevel.ItemIndex(), -1);
  ASSERT_TRUE(Editor.Accept());
  EXPECT_EQ(static_cast<int>(Action->FDebug), 9);
  EXPECT_EQ(static_cast<int>(Action->FWarningLevel), 9);
}

TEST_F(JSharpPagesTest, PackageAssociationsRoundTripAndAnEmptyAddedRowIsDropped) {
  Action->FProjectDir = Project;
  Action->FFiles = "a.jsl";
  Action->FJCPA.Add("com.a=COMA");
  {
    TEditor Editor(*Action);
    auto& Options = Editor.Show<TJSharpCompilerOptionsFrame>();
    auto& Grid = Options.ValueListEditor1;
    EXPECT_EQ(Grid.TitleCaption(0) + "|" + Grid.TitleCaption(1), "Package|Namespace");
    EXPECT_EQ(Grid.Cells(0, 1) + "=" + Grid.Cells(1, 1), "com.a=COMA");
    Application().Idle();
    ASSERT_TRUE(Options.Commands.btnAdd.UserClick());
    ASSERT_TRUE(Grid.UserEditCell(0, 2, "com.b"));
    ASSERT_TRUE(Grid.UserEditCell(1, 2, "COMB"));
    Application().Idle();
    ASSERT_TRUE(Options.Commands.btnAdd.UserClick());  // left empty
    EXPECT_EQ(Grid.RowCount(), 4);
    ASSERT_TRUE(Editor.Accept());
  }
  EXPECT_EQ(Action->FJCPA.ToStringArray(), (Lines{"com.a=COMA", "com.b=COMB"}));
  TEditor Again(*Action);
  EXPECT_EQ(Again.Show<TJSharpCompilerOptionsFrame>().ValueListEditor1.Cells(0, 2), "com.b");
  // jcpa.rsp holds the two lines and no empty one.
  ResponseLines(*Action);
  EXPECT_EQ(DryRunFile(*Action, Project + "jcpa.rsp"), (Lines{"com.a=COMA", "com.b=COMB"}));
}

TEST_F(JSharpPagesTest, ButtonsOpenTheirEditorsAndDialogs) {
  TEditor Editor(*Action);
  ExpectPathListButton(Editor.Show<TJSharpCompilerMainFrame>().txtFilesToCompile, *Action,
                       {"Files to compile", "Files", "*.*", ';', poSelectFile, true});
  auto& Assemblies = Editor.Show<TJSharpCompilerAssembliesFrame>();
  ExpectPathListButton(Assemblies.txtReferences, *Action,
                       {"Import metadata from files that contain assemblies", "Add References", "*.*", ',',
                        poSelectDir, true});
  ExpectPathListButton(Assemblies.txtAssemblyLocation, *Action,
                       {"Location of Assemblies", "Add Assembly Locations", "*.*", ',', poSelectDir, true});
  auto& Options = Editor.Show<TJSharpCompilerOptionsFrame>();
  ExpectPathListButton(Options.txtDefine, *Action,
                       {"Define Preprocessor Symbols", "Preprocessor Symbols", "", ';', poSelectDir, false});

  auto Picker = SetModalHandler<TCodePageForm>([](TCodePageForm& Form) {
    Form.ListBox1.UserClick(Form.ListBox1.Items().IndexOf("65001 - " + TUnicodeUtils::CodePageToString(65001)));
    Form.Button1.UserClick();
  });
  Options.txtCodePage.UserClickButton();
  EXPECT_EQ(Options.txtCodePage.Text(), "65001");
  EXPECT_EQ(Options.lblCodePage.Caption(), TUnicodeUtils::CodePageToString(65001));
  Options.txtCodePage.UserType("");
  EXPECT_EQ(Options.lblCodePage.Caption(), "");

  auto& Resources = Editor.Show<TJSharpCompilerResourcesFrame>();
  auto Lists = SetModalHandler<TDotNetResourceListEditForm>([](TDotNetResourceListEditForm& Form) {
    EXPECT_EQ(Form.Caption(), "Resource Files");
    Form.ResourceList.UserEditCell(0, 1, "r.resources");
    Form.btnOK.UserClick();
  });
  Resources.txtResource.UserClickButton();
  Resources.txtEmbedResrouce.UserClickButton();
  TBrowseRecorder Browse;
  Resources.txtWin32Res.UserClickButton();
  auto& Main = Editor.Show<TJSharpCompilerMainFrame>();
  Main.txtOutputfile.UserClickButton();
  Main.txtProjectDirectory.UserClickButton();
  EXPECT_EQ(Browse.Seen, (Lines{"Resource Files (*.res)|*.res|All Files (*.*)|*.*", "", "Select the working folder|"}));
  ASSERT_TRUE(Editor.Accept());
  EXPECT_EQ(Action->FLinkResources + "|" + Action->FResources + "|" + Action->FWin32Resources + "|" +
                Action->FOutputFile + "|" + Action->FProjectDir,
            "r.resources|r.resources|/p/chosen|/p/chosen|/p/chosen");
  EXPECT_EQ(Action->FCodePage, "");
}

} // namespace
