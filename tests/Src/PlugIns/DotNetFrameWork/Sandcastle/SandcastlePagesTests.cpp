// The Sandcastle option page and the pages of its three actions, driven as a user would.
#include <gmock/gmock.h>

#include "KMPageHost.h"
#include "KMProject.h"
#include "KMSandCastleFrames.h"
#include "KMSandCastleOptionsFrame.h"
#include "Support/PageFixture.h"

namespace {

using TLines = std::vector<std::string>;

// Answers file dialogs with Chosen (cancels when empty) and records each as
// "title|filter|start".
struct TFiles {
  std::string Chosen;
  TLines Asked;
  TModalHandlerScope Scope = SetModalHandler<TOpenDialog>([this](TOpenDialog& D) {
    Asked.push_back(D.Title() + "|" + D.Filter() + "|" + D.FileName());
    if (Chosen.empty()) return false;
    D.SetFileName(Chosen);
    return true;
  });
};

TEST(SandCastleOptionPage, ReadsBrowsesByTagAndWritesThePaths) {
  TKMSandCastleOptions Options;
  Options.SetMRefBuilderPath("/sc/MRefBuilder.exe");
  Options.SetXslTransformPath("/sc/XslTransform.exe");
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TSandCastleOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TSandCastleOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "SandCastle Options");
  EXPECT_EQ(Page.lblLocation.Caption(), "SandCastle location");
  EXPECT_EQ(Page.RzButtonEditMRefBuilderLocation.Text(), "/sc/MRefBuilder.exe");
  EXPECT_EQ(Page.RzButtonEditBuildAssemblerLocation.Text(), "");

  TFiles Dialog;
  Page.RzButtonEditMRefBuilderLocation.UserClickButton(); // cancelled
  Dialog.Chosen = "/b/BuildAssembler.exe";
  Page.RzButtonEditBuildAssemblerLocation.UserClickButton();
  Dialog.Chosen = "";
  Page.RzButtonEditXslTransformLocation.UserClickButton();
  EXPECT_EQ(Dialog.Asked, (TLines{"Select File|MRefBuilder.exe|MRefBuilder.exe|All Files|*.*|/sc/MRefBuilder.exe",
                                  "Select File|BuildAssembler.exe|BuildAssembler.exe|All Files|*.*|",
                                  "Select File|XslTransform.exe|XslTransform.exe|All Files|*.*|/sc/XslTransform.exe"}));
  Editor.WritePages();
  EXPECT_EQ(Options.GetMRefBuilderPath(), "/sc/MRefBuilder.exe");
  EXPECT_EQ(Options.GetBuildAssemblerPath(), "/b/BuildAssembler.exe");
  EXPECT_EQ(Options.GetXslTransformPath(), "/sc/XslTransform.exe");
}

class SandCastlePages : public ::testing::Test {
protected:
  void SetUp() override {
    Context.Project = &Project;
    Context.Variables.Set("Dir", "/docs");
    for (const char* Name : {"Inputs", "Deps"}) {
      auto Set = std::make_unique<TKMFileSet>();
      Set->Name = Name;
      Project.Objects().FileSets().push_back(std::move(Set));
    }
  }
  template <class T> std::unique_ptr<T> Make() {
    auto Action = NewAction<T>();
    Action->SetContext(&Context);
    return Action;
  }
  TKMProject Project;
  TKMRunContext Context;
};

TEST_F(SandCastlePages, InputPageListsFileSetsAndSwitchesBetweenTheSources) {
  auto Action = Make<TKMSandCastleMRefBuilderAction>();
  Action->FUseInputFileSet = true;
  Action->FInputFileSetName = "inputs";
  Action->FAssemblies.Add("a.dll");
  Action->FOutputFile = "%Dir%/r.xml";
  TKMPageDriver<TSandCastleMRefBuilderFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Input && Output");
  EXPECT_EQ(Page.RzComboBoxFileSet.Items().ToStringArray(), (TLines{"", "Inputs", "Deps"}));
  EXPECT_EQ(Page.RzComboBoxFileSet.Text(), "Inputs"); // letter case ignored
  EXPECT_TRUE(Page.RadioButtonUseFileSet.Checked());
  EXPECT_FALSE(Page.RadioButtonSpecifyAssemblies.Checked());
  EXPECT_TRUE(Page.RzComboBoxFileSet.Enabled());
  EXPECT_FALSE(Page.RzMemoAssemblies.Enabled());
  EXPECT_FALSE(Page.RzButtonEditAssembly.Enabled());

  // Choosing the assemblies disables the list; the name stays until written.
  Page.RadioButtonSpecifyAssemblies.UserClick();
  EXPECT_FALSE(Page.RzComboBoxFileSet.Enabled());
  EXPECT_TRUE(Page.RzMemoAssemblies.Enabled());
  Page.RzButtonEditAssembly.UserClickAltBtn(); // empty: nothing
  Page.RzButtonEditAssembly.UserType("b.dll");
  Page.RzButtonEditAssembly.UserClickAltBtn();
  EXPECT_EQ(Page.RzButtonEditAssembly.Text(), "");

  TFiles Dialog;
  Dialog.Chosen = "/o/out.xml";
  Page.RzButtonEditOutputFile.UserClickButton();
  EXPECT_EQ(Dialog.Asked, (TLines{"Select File|All Files (*.*)|*.*|/docs/r.xml"}));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_FALSE(Action->FUseInputFileSet);
  EXPECT_EQ(Action->FInputFileSetName, "Inputs");
  EXPECT_EQ(Action->FAssemblies.ToStringArray(), (TLines{"a.dll", "b.dll"}));
  EXPECT_EQ(Action->FOutputFile, "/o/out.xml");
}

TEST_F(SandCastlePages, AFileSetTheProjectLacksIsWrittenEmptyAndFailsValidation) {
  auto Action = Make<TKMSandCastleMRefBuilderAction>();
  Action->FUseInputFileSet = true;
  Action->FInputFileSetName = "Gone";
  Action->FOutputFile = "r.xml";
  TKMPageDriver<TSandCastleMRefBuilderFrame> Driver(*Action);
  EXPECT_EQ(Driver.Page().RzComboBoxFileSet.ItemIndex(), -1);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FInputFileSetName, "");
  TKMValidationErrors Errors;
  EXPECT_FALSE(Action->Validate(Errors));

  Driver.Page().RzComboBoxFileSet.UserSelect(2);
  Driver.Page().RzComboBoxFileSet.UserSelect(0); // the empty first entry
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FInputFileSetName, "");
}

TEST_F(SandCastlePages, OptionsPageWritesDependenciesAndContent) {
  auto Action = Make<TKMSandCastleMRefBuilderAction>();
  Action->FDependencyAssemblies.Add("%Dir%/d.dll");
  TKMPageDriver<TSandCastleMRefBuilderOptionsFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Options");
  EXPECT_TRUE(Page.RadioButtonSpecifyDependencyAssemblies.Checked());
  EXPECT_FALSE(Page.RzComboBoxFileSet.Enabled());
  EXPECT_FALSE(Page.CheckBoxInternalAPI.Checked());
  EXPECT_TRUE(Page.CheckBoxIncludeNamespaces.Checked());

  TFiles Dialog;
  Dialog.Chosen = "/lib/e.dll";
  Page.RzButtonEditDepencyAssemblies.UserType("%Dir%/x.dll");
  Page.RzButtonEditDepencyAssemblies.UserClickButton();
  Page.RzButtonEditDepencyAssemblies.UserType("%Bad");
  Page.RzButtonEditDepencyAssemblies.UserClickButton();
  EXPECT_EQ(Dialog.Asked, (TLines{"Select File|.Net Assemblies|*.dll;*.exe|All Files|*.*|/docs/x.dll",
                                  "Select File|.Net Assemblies|*.dll;*.exe|All Files|*.*|"}));
  EXPECT_EQ(Page.RzButtonEditDepencyAssemblies.Text(), "/lib/e.dll"); // into the edit, not the memo
  Page.RzButtonEditDepencyAssemblies.UserClickAltBtn();
  Page.RadioButtonUseFileSet.UserClick();
  Page.RzComboBoxFileSet.UserSelect("Deps");
  Page.CheckBoxInternalAPI.UserClick();
  Page.CheckBoxIncludeNamespaces.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FDependencyAssemblies.ToStringArray(), (TLines{"%Dir%/d.dll", "/lib/e.dll"}));
  EXPECT_TRUE(Action->FUseDependencyFileSet);
  EXPECT_EQ(Action->FDependencyFileSetName, "Deps");
  EXPECT_TRUE(Action->FIncludeInternal);
  EXPECT_FALSE(Action->FIncludeNamespace);
}

TEST_F(SandCastlePages, BuildAssemblerPageBrowsesFromTheExpandedText) {
  auto Action = Make<TKMSandCastleBuildAssemblerAction>();
  Action->FManifestFile = "%Dir%/m.xml";
  Action->FConfigFile = "%Bad";
  TKMPageDriver<TSandCastleBuildAssemblerFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "BuildAssembler Options");
  TFiles Dialog;
  Page.RzButtonEditManifestLocation.UserClickButton();
  Dialog.Chosen = "/c/s.config";
  Page.RzButtonEditConfigLocation.UserClickButton();
  EXPECT_EQ(Dialog.Asked, (TLines{"Select File|XML Manifest (*.xml)|*.xml|All Files (*.*)|*.*|/docs/m.xml",
                                  "Select File|Configuration File (*.config)|*.config|All Files (*.*)|*.*|"}));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FManifestFile, "%Dir%/m.xml");
  EXPECT_EQ(Action->FConfigFile, "/c/s.config");
}

TEST_F(SandCastlePages, XslTransformPagesEditFilesAndArguments) {
  auto Action = Make<TKMSandCastleXslTransformAction>();
  Action->FInputFile = "in.xml";
  Action->FTransformFiles.Add("a.xsl");
  Action->FArguments.Add("mode=full");
  TKMPageEditor Editor(*Action, {PageClassOf<TSandCastleXslTransformFrame>(),
                                 PageClassOf<TSandCastleXslTransformArgumentsFrame>()});
  Editor.ReadPages();
  auto& Files = Editor.PageOf<TSandCastleXslTransformFrame>();
  EXPECT_EQ(Files.PageName(), "XslTransform Options");
  EXPECT_EQ(Files.RzButtonEditInputFile.Text(), "in.xml");
  TFiles Dialog;
  Dialog.Chosen = "/t/b.xsl";
  Files.RzButtonEditTransformFiles.UserClickButton();
  Files.RzButtonEditTransformFiles.UserClickAltBtn();
  Dialog.Chosen = "/t/out.xml";
  Files.RzButtonEditOutputFile.UserClickButton();
  EXPECT_EQ(Dialog.Asked, (TLines{"Select File|Xsl Files (*.xsl)|*.xsl|All Files (*.*)|*.*|",
                                  "Select File|Xml Files (*.xml)|*.xml|All Files (*.*)|*.*|"}));

  Editor.SetActivePage(1);
  auto& Arguments = Editor.PageOf<TSandCastleXslTransformArgumentsFrame>();
  EXPECT_EQ(Arguments.PageName(), "Arguments");
  EXPECT_EQ(Arguments.ValueListEditorArguments.Strings().ToStringArray(), (TLines{"mode=full"}));
  Arguments.Commands.btnAdd.UserClick();
  ASSERT_TRUE(Arguments.ValueListEditorArguments.UserEditCell(0, 2, "lang"));
  ASSERT_TRUE(Arguments.ValueListEditorArguments.UserEditCell(1, 2, "cs"));
  ASSERT_TRUE(Editor.Accept());
  EXPECT_EQ(Action->FTransformFiles.ToStringArray(), (TLines{"a.xsl", "/t/b.xsl"}));
  EXPECT_EQ(Action->FOutputFile, "/t/out.xml");
  EXPECT_EQ(Action->FArguments.ToStringArray(), (TLines{"mode=full", "lang=cs"}));
}

} // namespace
