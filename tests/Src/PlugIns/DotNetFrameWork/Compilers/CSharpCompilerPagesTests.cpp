// The C# compiler's property pages, driven as a user would.
#include <gtest/gtest.h>

#include <functional>

#include "CompilerPagesTestSupport.h"
#include "CompilerTestSupport.h"
#include "KMCSharpCompilerFrames.h"
#include "KMCodePagePicker.h"
#include "KMCodePages.h"
#include "KMDotNetResourceListForm.h"
#include "KMPageHost.h"
#include "KMPathEditor.h"

namespace {

using A = TKMCustomCSharpCompilerAction;

class CSharpPagesTest : public TCompilerFixture {
protected:
  std::unique_ptr<TKMCSharpCompilerAction> Action = NewAction<TKMCSharpCompilerAction>();
};

// The five pages on one editor, in the order the host shows them.
class TEditor : public TKMPageEditor {
public:
  explicit TEditor(IKMAction& Action)
      : TKMPageEditor(Action, {PageClassOf<TCSharpCompilerMainFrame>(), PageClassOf<TCSharpCompilerDebuggingFrame>(),
                               PageClassOf<TCSharpCompilerAssembliesFrame>(),
                               PageClassOf<TCSharpCompilerOptionsFrame>(),
                               PageClassOf<TCSharpCompilerResourcesFrame>()}) {
    ReadPages();
  }
  TCSharpCompilerMainFrame& Main() { return Show<TCSharpCompilerMainFrame>(0); }
  TCSharpCompilerDebuggingFrame& Debugging() { return Show<TCSharpCompilerDebuggingFrame>(1); }
  TCSharpCompilerAssembliesFrame& Assemblies() { return Show<TCSharpCompilerAssembliesFrame>(2); }
  TCSharpCompilerOptionsFrame& Options() { return Show<TCSharpCompilerOptionsFrame>(3); }
  TCSharpCompilerResourcesFrame& Resources() { return Show<TCSharpCompilerResourcesFrame>(4); }

private:
  template <class T> T& Show(int Index) {
    SetActivePage(Index);
    return PageOf<T>();
  }
};

TEST_F(CSharpPagesTest, PagesReadAndWriteTheirProperties) {
  Action->FProjectDir = "C:\\proj";
  Action->FFiles = "a.cs;b.cs";
  Action->FDocFile = "doc.xml";
  Action->FOutputFile = "out.dll";
  Action->FTarget = TDotNetTarget::Module;
  Action->FRecurseDir = "src";
  Action->FRecurseFiles = "*.cs";
  Action->FChecked = true;
  Action->FDebug = TDotNetDebugOptions::DebugPDBOnly;
  Action->FSupressWarnings = "168";
  Action->FWarningLevel = TDotNetWarningLevels::WarnLevel3;
  Action->FModules = "m.netmodule";
  Action->FFileAlign = TCSharpFileAlign::fa2048;
  Action->FCodePage = "1252";
  Action->FLinkResources = "l.resources";
  Action->FIcon = "app.ico";
  TEditor Editor(*Action);
  std::vector<std::string> Names;
  for (int I = 0; I < Editor.GetPageCount(); ++I) Names.push_back(Editor.GetPage(I)->PageName());
  EXPECT_EQ(Names, (std::vector<std::string>{"Files && Directories", "Debugging", "Assemblies", "Options", "Resources"}));

  auto& Main = Editor.Main();
  EXPECT_EQ(Main.lblMain.Caption(), "Input files");
  EXPECT_EQ(Main.lblSDKVer.Caption(), "Framework Version");  // the base page's version panel
  EXPECT_TRUE(Main.rbUseDefaultSDK.Checked());
  EXPECT_EQ(Main.txtProjectDirectory.Text() + "|" + Main.txtFilesToCompile.Text() + "|" + Main.txtDoco.Text() + "|" +
                Main.txtOutputfile.Text() + "|" + Main.cbTarget.Text() + "|" + Main.txtSearchSubDir.Text() + "|" +
                Main.txtSearchFile.Text(),
            "C:\\proj|a.cs;b.cs|doc.xml|out.dll|Module|src|*.cs");
  Main.cbTarget.UserSelect("Windows Executable");
  Main.txtOutputfile.UserType("app.exe");
  auto& Debugging = Editor.Debugging();
  EXPECT_TRUE(Debugging.chkChecked.Checked());
  EXPECT_EQ(Debugging.cbDebug.Text(), "Debug PDB Only");
  EXPECT_EQ(Debugging.cbWarningLevel.Text(), "3 - Displays level 2 warnings plus certain, less-severe warnings");
  Debugging.cbDebug.UserSelect("Debug Off");
  Debugging.cbWarningLevel.UserSelect(0);
  Debugging.chkWarnAsError.UserClick();
  Debugging.txtSupressWarnings.UserType("168,219");
  auto& Assemblies = Editor.Assemblies();
  EXPECT_EQ(Assemblies.txtAddModules.Text(), "m.netmodule");
  Assemblies.chkDoNotImport.UserClick();
  Assemblies.txtReferences.UserType("r.dll");
  auto& Options = Editor.Options();
  EXPECT_EQ(Options.cbFileAlign.Text(), "2048");
  Options.cbFileAlign.UserSelect("8192");
  Options.chkUnsafe.UserClick();
  Options.txtMainMethod.UserType("App.Main");
  auto& Resources = Editor.Resources();
  EXPECT_EQ(Resources.txtResource.Text(), "l.resources");
  Resources.txtEmbedResrouce.UserType("e.resources=Id");
  ASSERT_TRUE(Editor.Accept());

  EXPECT_EQ(Action->FTarget, TDotNetTarget::WindowsExe);
  EXPECT_EQ(Action->FOutputFile, "app.exe");
  EXPECT_EQ(Action->FFiles, "a.cs;b.cs");
  EXPECT_EQ(Action->FDebug, TDotNetDebugOptions::DebugOff);
  EXPECT_EQ(Action->FWarningLevel, TDotNetWarningLevels::WarnOff);
  EXPECT_TRUE(Action->FWarnAsError);
  EXPECT_EQ(Action->FSupressWarnings, "168,219");
  EXPECT_TRUE(Action->FNoSTDLib);
  EXPECT_EQ(Action->FReferences, "r.dll");
  EXPECT_EQ(Action->FFileAlign, TCSharpFileAlign::fa8192);
  EXPECT_TRUE(Action->FCompileUnsafe);
  EXPECT_EQ(Action->FMainClass, "App.Main");
  EXPECT_EQ(Action->FCodePage, "1252");
  EXPECT_EQ(Action->FResources, "e.resources=Id");
  EXPECT_EQ(Action->FIcon, "app.ico");
}

TEST_F(CSharpPagesTest, CombosWithoutAMatchingItemLeaveTheirPropertyUnchanged) {
  // Target: an unknown value keeps the item read before; the others select nothing.
  Action->FTarget = TDotNetTarget::Module;
  Action->FDebug = static_cast<TDotNetDebugOptions>(9);
  Action->FWarningLevel = static_cast<TDotNetWarningLevels>(9);
  Action->FFileAlign = static_cast<TCSharpFileAlign>(9);
  TEditor Editor(*Action);
  Action->FTarget = static_cast<TDotNetTarget>(7);
  Editor.ReadPages();
  EXPECT_EQ(Editor.Main().cbTarget.Text(), "Module");
  EXPECT_EQ(Editor.Debugging().cbDebug.ItemIndex(), -1);
  EXPECT_EQ(Editor.Debugging().cbWarningLevel.ItemIndex(), -1);
  EXPECT_EQ(Editor.Options().cbFileAlign.ItemIndex(), -1);
  ASSERT_TRUE(Editor.Accept());
  EXPECT_EQ(Action->FTarget, TDotNetTarget::Module);
  EXPECT_EQ(static_cast<int>(Action->FDebug), 9);
  EXPECT_EQ(static_cast<int>(Action->FWarningLevel), 9);
  EXPECT_EQ(static_cast<int>(Action->FFileAlign), 9);
}

TEST_F(CSharpPagesTest, ListButtonsOpenThePathEditorWithTheirSettings) {
  struct TCase {
    std::function<TButtonEdit&(TEditor&)> Edit;
    TPathListCase List;
  } Cases[] = {
      {[](TEditor& E) -> TButtonEdit& { return E.Main().txtFilesToCompile; },
       {"Files to compile", "Files", "*.*", ';', poSelectDir, true}},
      {[](TEditor& E) -> TButtonEdit& { return E.Assemblies().txtAddModules; },
       {"Modules to be part of the assembly", "Add Modules", "*.*", ',', poSelectDir, true}},
      {[](TEditor& E) -> TButtonEdit& { return E.Assemblies().txtReferences; },
       {"Import metadata from files that contain assemblies", "Add References", "*.*", ',', poSelectDir, true}},
      {[](TEditor& E) -> TButtonEdit& { return E.Assemblies().txtAssemblyLocation; },
       {"Location of Assemblies", "Add Assembly Locations", "*.*", ',', poSelectDir, true}},
      {[](TEditor& E) -> TButtonEdit& { return E.Options().txtDefine; },
       {"Define Preprocessor Symbols", "Preprocessor Symbols", "", ';', poSelectDir, false}},
      {[](TEditor& E) -> TButtonEdit& { return E.Resources().txtICOFile; },
       {"Insert ico file into output file", "Add Icons", "*.ico", ',', poSelectDir, true}},
      {[](TEditor& E) -> TButtonEdit& { return E.Resources().txtWin32Res; },
       {"Insert Resource Files into output file", "Resource Files", "*.res", ',', poSelectDir, true}},
  };
  TEditor Editor(*Action);
  for (const auto& C : Cases) ExpectPathListButton(C.Edit(Editor), *Action, C.List);
}

TEST_F(CSharpPagesTest, ResourceButtonsEditTheirListsAndFilesBrowse) {
  Action->FLinkResources = "a.resources";
  TEditor Editor(*Action);
  auto& Resources = Editor.Resources();
  auto Scope = SetModalHandler<TDotNetResourceListEditForm>([](TDotNetResourceListEditForm& Form) {
    EXPECT_EQ(Form.Caption(), "Resource Files");
    EXPECT_EQ(Form.GetFilter(),
              "Resource Files (*.resource)|*.resource|Resources Files (*.resources)|*.resources|All Files (*.*)|*.*");
    Form.ResourceList.UserEditCell(0, 1, "new.resources");
    Form.ResourceList.UserEditCell(1, 1, "N");
    Form.btnOK.UserClick();
  });
  Resources.txtResource.UserClickButton();
  Resources.txtEmbedResrouce.UserClickButton();
  EXPECT_EQ(Resources.txtResource.Text(), "new.resources=N,a.resources");
  EXPECT_EQ(Resources.txtEmbedResrouce.Text(), "new.resources=N");

  // The file edits browse with their filters, the project directory for a folder.
  std::vector<std::string> Browsed;
  auto Files = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Browsed.push_back(D.Filter());
    D.SetFileName("/p/chosen");
    return true;
  });
  auto Folders = SetModalHandler<TBrowseFolderDialog>([&](TBrowseFolderDialog& D) {
    Browsed.push_back(D.Caption() + "|" + D.Directory());
    D.SetDirectory("/p/dir");
    return true;
  });
  Action->FProjectDir = "/p/%Sub%";
  Context.Variables.Set("Sub", "work");
  Action->SetContext(&Context);
  Editor.ReadPages();
  auto& Main = Editor.Main();
  Main.txtDoco.UserClickButton();
  Main.txtOutputfile.UserClickButton();
  Main.txtProjectDirectory.UserClickButton();
  EXPECT_EQ(Browsed, (std::vector<std::string>{"XML Files (*.xml)|*.xml|All Files (*.*)|*.*",
                                               "Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
                                               "Select the working folder|/p/work"}));
  EXPECT_EQ(Main.txtDoco.Text() + "|" + Main.txtOutputfile.Text() + "|" + Main.txtProjectDirectory.Text(),
            "/p/chosen|/p/chosen|/p/dir");
}

TEST_F(CSharpPagesTest, CodePageShowsItsNameAndThePickerFillsIt) {
  Action->FCodePage = "1252";
  TEditor Editor(*Action);
  auto& Options = Editor.Options();
  EXPECT_EQ(Options.lblCodePage.Caption(), TUnicodeUtils::CodePageToString(1252));
  Options.txtCodePage.UserType("");
  EXPECT_EQ(Options.lblCodePage.Caption(), "");
  Options.txtCodePage.UserType("abc");
  EXPECT_EQ(Options.lblCodePage.Caption(), TUnicodeUtils::CodePageToString(0));

  bool Accept = false;
  auto Scope = SetModalHandler<TCodePageForm>([&](TCodePageForm& Form) {
    Form.ListBox1.UserClick(
        Form.ListBox1.Items().IndexOf("65001 - " + TUnicodeUtils::CodePageToString(65001)));
    (Accept ? Form.Button1 : Form.Button2).UserClick();
  });
  Options.txtCodePage.UserClickButton();
  EXPECT_EQ(Options.txtCodePage.Text(), "abc");
  Accept = true;
  Options.txtCodePage.UserClickButton();
  EXPECT_EQ(Options.txtCodePage.Text(), "65001");
  EXPECT_EQ(Options.lblCodePage.Caption(), TUnicodeUtils::CodePageToString(65001));
  ASSERT_TRUE(Editor.Accept());
  EXPECT_EQ(Action->FCodePage, "65001");
}

} // namespace
