// The NDoc pages: the option page, the main page with its assembly dialog,
// and the documenter page, driven as a user would through their editors.
#include <vector>

#include "KMNDocAction.h"
#include "KMNDocDocumenterFrame.h"
#include "KMNDocEditAssemblyForm.h"
#include "KMNDOCFrame.h"
#include "KMNDocOptions.h"
#include "KMNDocOptionsFrame.h"
#include "KMPageHost.h"
#include "KMTestSupport.h"
#include "Support/PageFixture.h"

namespace {

using Lines = std::vector<std::string>;

// ------------------------------------------------------------- option page

// Answers the option page's dialog: records where it started, picks Chosen
// (cancels when Chosen is empty).
struct TConsoleDialog {
  explicit TConsoleDialog(std::string AChosen) : Chosen(std::move(AChosen)) {}
  std::string Chosen, InitialDir, Filter;
  TModalHandlerScope Scope = SetModalHandler<TOpenDialog>([this](TOpenDialog& D) {
    InitialDir = D.InitialDir();
    Filter = D.Filter();
    if (Chosen.empty()) return false;
    D.SetFileName(Chosen);
    return true;
  });
};

TEST(NDocOptionsPage, ReadsAndWritesPathsAsTypedAndTheVersion) {
  TKMNDocOptions Options;
  Options.SetNDocLocation("/opt/ndoc12/NDocConsole.exe");
  Options.SetDefaultNDocVer(TNDocVersion::NDoc13);
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TNDocOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TNDocOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "NDoc");
  EXPECT_EQ(Page.txtLocation.Text(), "/opt/ndoc12/NDocConsole.exe");
  EXPECT_EQ(Page.txtNDoc13Location.Text(), "");
  EXPECT_TRUE(Page.rbNDoc13.Checked());

  // Unchanged values leave the object unmodified.
  Options.SetModified(false);
  Editor.WritePages();
  EXPECT_FALSE(Options.Modified());

  // Paths nobody checks: a missing file is stored as typed.
  Page.txtNDoc13Location.UserType("%Tools%/missing/NDocConsole.exe");
  Page.rbNDoc12.UserClick();
  Editor.WritePages();
  EXPECT_TRUE(Options.Modified());
  EXPECT_EQ(Options.GetNDoc13Location(), "%Tools%/missing/NDocConsole.exe");
  EXPECT_EQ(Options.GetNDocLocation(), "/opt/ndoc12/NDocConsole.exe");
  EXPECT_EQ(Options.GetDefaultNDocVer(), TNDocVersion::NDoc12);
}

TEST(NDocOptionsPage, OneDialogBrowsesForEitherPath) {
  TKMNDocOptions Options;
  Options.SetNDoc13Location("/opt/ndoc13/bin/NDocConsole.exe");
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TNDocOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TNDocOptionsFrame>();
  {
    TConsoleDialog Dialog("/tools/ndoc13/NDocConsole.exe");
    ASSERT_TRUE(Page.txtNDoc13Location.UserClickButton());
    EXPECT_EQ(Dialog.InitialDir, "/opt/ndoc13/bin");
    EXPECT_EQ(Dialog.Filter, "NDoc Console (NDocConsole.exe)|ndocconsole.exe");
    EXPECT_EQ(Page.txtNDoc13Location.Text(), "/tools/ndoc13/NDocConsole.exe");
  }
  // The empty 1.2 path starts where the dialog last started; cancelling changes nothing.
  TConsoleDialog Cancel("");
  ASSERT_TRUE(Page.txtLocation.UserClickButton());
  EXPECT_EQ(Cancel.InitialDir, "/opt/ndoc13/bin");
  EXPECT_EQ(Page.txtLocation.Text(), "");
  const TOpenOptions Required = ofPathMustExist | ofFileMustExist | ofEnableSizing;
  EXPECT_EQ(Page.OpenDialog1.Options() & Required, Required);
}

// ------------------------------------------------------- the action's pages

class NDocPages : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Action = NewAction<TKMNDocAction>();
    Action->SetContext(&Context);
    // Small lists in place of the known properties a new action lists.
    for (int D = 1; D <= static_cast<int>(TDocumenter::docVSDotNet2003); ++D)
      Action->DocumenterProps(static_cast<TDocumenter>(D))->Clear();
  }
  // The editor with both pages in their tab order, read.
  std::unique_ptr<TKMPageEditor> Editor() {
    auto Result = std::make_unique<TKMPageEditor>(
        *Action, std::vector<TKMPageClass>{PageClassOf<TNDOCFrame>(), PageClassOf<TNDocDocumenterFrame>()});
    Result->ReadPages();
    return Result;
  }

  std::unique_ptr<TKMNDocAction> Action;
};

TEST_F(NDocPages, MainPageReadsAndWritesEveryField) {
  Action->FNDocMode = TNDocMode::ndocFindAssemblies;
  Action->FProjectFile = "%Src%/app.ndoc";
  Action->FFindDirectory = "/src/bin";
  Action->FMaximumDepth = "3";
  Action->FVerbose = true;
  Action->FNamespaceSummFile = "ns.txt";
  // A line without a doc file; a path with "=" split at its first "=".
  Action->FAssemblies.AddStrings(Lines{"/bin/a.dll=/docs/a.xml", "/bin/b.dll=", "/bin/x=y.dll=/docs/y.xml"});
  auto Pages = Editor();
  auto& Page = Pages->PageOf<TNDOCFrame>();
  EXPECT_EQ(Page.PageName(), "NDoc Options");
  EXPECT_TRUE(Page.rbFind.Checked());
  EXPECT_EQ(Page.txtProjFile.Text(), "%Src%/app.ndoc");
  EXPECT_EQ(Page.txtFindDir.Text(), "/src/bin");
  EXPECT_EQ(Page.txtMaxDepth.Text(), "3");
  EXPECT_TRUE(Page.chkVerbose.Checked());
  EXPECT_TRUE(Page.rbNDoc12.Checked());
  EXPECT_EQ(Page.lbAssemblies.Items().ToStringArray(), (Lines{"/bin/a.dll (a.xml)", "/bin/b.dll", "/bin/x (y.xml)"}));

  Page.rbAss.UserClick();
  Page.txtProjFile.UserType("other.ndoc");
  Page.txtMaxDepth.UserType("");
  Page.chkVerbose.UserClick();
  Page.txtNamespaceSumm.UserType("%Docs%/ns.txt");
  Page.rbNDoc13.UserClick();
  ASSERT_TRUE(Pages->Accept());
  EXPECT_EQ(Action->FNDocMode, TNDocMode::ndocAssemblies);
  EXPECT_EQ(Action->FProjectFile, "other.ndoc");
  EXPECT_EQ(Action->FMaximumDepth, "");
  EXPECT_FALSE(Action->FVerbose);
  EXPECT_EQ(Action->FNamespaceSummFile, "%Docs%/ns.txt");
  EXPECT_EQ(Action->FNDocVersion, TNDocVersion::NDoc13);
  EXPECT_EQ(Action->FAssemblies.ToStringArray(),
            (Lines{"/bin/a.dll=/docs/a.xml", "/bin/b.dll=", "/bin/x=y.dll=/docs/y.xml"}));
}

TEST_F(NDocPages, TheProjectFileModeDisablesTheOptionsItOverrides) {
  auto Pages = Editor();
  auto& Page = Pages->PageOf<TNDOCFrame>();
  EXPECT_TRUE(Page.rbProj.Checked());
  EXPECT_FALSE(Page.chkVerbose.Enabled());
  EXPECT_FALSE(Page.txtNamespaceSumm.Enabled());
  for (TRadioButton* Mode : {&Page.rbAss, &Page.rbFind}) {
    Page.rbProj.UserClick();
    Mode->UserClick();
    EXPECT_TRUE(Page.chkVerbose.Enabled()) << Mode->Name();
    EXPECT_TRUE(Page.txtNamespaceSumm.Enabled()) << Mode->Name();
  }
}

TEST_F(NDocPages, BrowseButtonsOfTheMainPage) {
  Context.Variables.Set("Src", "/src");
  auto Pages = Editor();
  auto& Page = Pages->PageOf<TNDOCFrame>();
  Page.rbAss.UserClick();
  struct {
    TButtonEdit& Edit;
    std::string Filter;
  } Cases[] = {{Page.txtProjFile, "NDoc Project Files (*.ndoc)|*.ndoc"},
               {Page.txtNamespaceSumm, "Text Files (*.txt)|*.txt|All Files|*.*"}};
  for (auto& Case : Cases) {
    Case.Edit.UserType("%Src%/in.x");
    TFileDialogCatcher Dialog("/chosen/file");
    ASSERT_TRUE(Case.Edit.UserClickButton());
    EXPECT_EQ(Dialog.Filter, Case.Filter);
    EXPECT_EQ(Dialog.Start, "/src/in.x");
    EXPECT_EQ(Case.Edit.Text(), "/chosen/file");
  }
  Page.txtFindDir.UserType("%Src%/bin");
  TFolderDialogCatcher Folder("/out/bin");
  ASSERT_TRUE(Page.txtFindDir.UserClickButton());
  EXPECT_EQ(Folder.Title, "Select the base directory");
  EXPECT_EQ(Folder.Start, "/src/bin");
  EXPECT_EQ(Page.txtFindDir.Text(), "/out/bin");
}

// Answers the assembly dialog: Fill changes its controls; the answer is Result.
struct TAssemblyDialog {
  std::function<TModalResult(TNDocEditAssemblyForm&)> Answer;
  int Shown = 0;
  TModalHandlerScope Scope = SetModalHandler<TNDocEditAssemblyForm>([this](TNDocEditAssemblyForm& Form) {
    ++Shown;
    return static_cast<int>(Answer(Form));
  });
};

TEST_F(NDocPages, AssembliesAreAddedEditedAndRemovedOnTheWorkingCopy) {
  Action->FNDocMode = TNDocMode::ndocAssemblies;
  Action->FAssemblies.AddStrings(Lines{"a.dll=a.xml", "b.dll="});
  auto Pages = Editor();
  auto& Page = Pages->PageOf<TNDOCFrame>();
  Application().Idle();
  EXPECT_FALSE(Page.actEditAssembly.Enabled());
  EXPECT_FALSE(Page.actRemoveAssembly.Enabled());

  TAssemblyDialog Dialog;
  // Add: OK follows the assembly edit; a duplicate is appended.
  Dialog.Answer = [](TNDocEditAssemblyForm& Form) {
    EXPECT_EQ(Form.Caption(), "Add Assembly Filename and  XML Documentaion Filename");
    EXPECT_FALSE(Form.btnOK.Enabled());
    Form.txtAss.UserType("a.dll");
    EXPECT_TRUE(Form.btnOK.Enabled());
    Form.txtDoc.UserType("/d/a2.xml");
    Form.btnOK.UserClick();
    return Form.ModalResult();
  };
  ASSERT_TRUE(Page.Button1.UserClick());
  EXPECT_EQ(Page.lbAssemblies.Items().ToStringArray(), (Lines{"a.dll (a.xml)", "b.dll", "a.dll (a2.xml)"}));

  // Edit keeps the line's place.
  ASSERT_TRUE(Page.lbAssemblies.UserClick(1));
  Application().Idle();
  EXPECT_TRUE(Page.actEditAssembly.Enabled());
  EXPECT_TRUE(Page.actRemoveAssembly.Enabled());
  Dialog.Answer = [](TNDocEditAssemblyForm& Form) {
    EXPECT_EQ(Form.txtAss.Text(), "b.dll");
    EXPECT_EQ(Form.txtDoc.Text(), "");
    Form.txtDoc.UserType("b.xml");
    return mrOk;
  };
  ASSERT_TRUE(Page.Button2.UserClick());

  // Escape cancels: nothing changes.
  Dialog.Answer = [](TNDocEditAssemblyForm& Form) {
    Form.txtAss.UserType("changed.dll");
    Form.txtAss.UserKeyPress(static_cast<char>(VK_ESCAPE));
    return Form.ModalResult();
  };
  Page.lbAssemblies.UserClick(0);
  ASSERT_TRUE(Page.Button2.UserClick());
  EXPECT_EQ(Dialog.Shown, 3);

  // Remove asks first; Cancel keeps the line.
  std::vector<std::string> Asked;
  TModalResult Answer = mrCancel;
  auto Confirm = SetModalHandler<TMessageDlgRequest>([&](TMessageDlgRequest& R) {
    Asked.push_back(R.Msg);
    return Answer;
  });
  ASSERT_TRUE(Page.Button3.UserClick());
  EXPECT_EQ(Page.lbAssemblies.Count(), 3);
  Answer = mrOk;
  ASSERT_TRUE(Page.Button3.UserClick());
  EXPECT_EQ(Asked, Lines(2, "Are you sure you want to delete the selected assembly reference?"));
  EXPECT_EQ(Page.lbAssemblies.Items().ToStringArray(), (Lines{"b.dll (b.xml)", "a.dll (a2.xml)"}));

  // Nothing reaches the action before the page is accepted.
  EXPECT_EQ(Action->FAssemblies.ToStringArray(), (Lines{"a.dll=a.xml", "b.dll="}));
  ASSERT_TRUE(Pages->Accept());
  EXPECT_EQ(Action->FAssemblies.ToStringArray(), (Lines{"b.dll=b.xml", "a.dll=/d/a2.xml"}));
}

TEST_F(NDocPages, TheAssemblyButtonFindsTheDocumentationBesideIt) {
  TTempFolder Files;
  const std::string Dll = Files.Write("lib/App.dll", "");
  const std::string Xml = Files.Write("lib/App.xml", "");
  const std::string Other = Files.Write("lib/Other.dll", "");
  TNDocEditAssemblyForm Form(nullptr, Action.get());
  {
    TFileDialogCatcher Dialog(Dll);
    ASSERT_TRUE(Form.txtAss.UserClickButton());
    EXPECT_EQ(Dialog.Filter, "Assemblies (*.dll, *.exe)|*.dll;*.exe");
    EXPECT_EQ(Form.txtDoc.Text(), Xml);
  }
  {
    // A doc file already given stays; no file beside the assembly, nothing found.
    TFileDialogCatcher Dialog(Other);
    ASSERT_TRUE(Form.txtAss.UserClickButton());
    EXPECT_EQ(Form.txtDoc.Text(), Xml);
    Form.txtDoc.UserType("");
    ASSERT_TRUE(Form.txtAss.UserClickButton());
    EXPECT_EQ(Form.txtDoc.Text(), "");
  }
  {
    // Cancelled, the typed assembly still finds its doc file.
    Form.txtAss.UserType(Dll);
    TFileDialogCatcher Cancel("");
    ASSERT_TRUE(Form.txtAss.UserClickButton());
    EXPECT_EQ(Form.txtDoc.Text(), Xml);
  }
  TFileDialogCatcher Doc("/d/out.xml");
  ASSERT_TRUE(Form.txtDoc.UserClickButton());
  EXPECT_EQ(Doc.Filter, "/doc Output files (*.xml)|*.xml|All Files|*.*");
  EXPECT_EQ(Form.GetAssemblyAndXMLDoc(), Dll + "=/d/out.xml");
  Form.txtAss.UserType("");
  EXPECT_EQ(Form.GetAssemblyAndXMLDoc(), "");
}

// ---------------------------------------------------------- documenter page

const Lines Nine{"HTML Help 2", "JavaDoc", "LaTeX", "LinearHtml", "MSDN", "MSDN 2003", "XML", "VS.NET 2003",
                 "<unspecified>"};
const Lines Items12{"HTML Help 2", "JavaDoc", "LaTeX", "LinearHtml", "MSDN", "XML", "<unspecified>"};
const Lines Items13{"JavaDoc", "LaTeX", "LinearHtml", "MSDN", "MSDN 2003", "XML", "VS.NET 2003", "<unspecified>"};

TEST_F(NDocPages, EditsSurviveSwitchingDocumenterAndReachTheActionOnAccept) {
  Action->FDocumenter = TDocumenter::docMSDN;
  Action->FMSDNProps.AddStrings(Lines{"Title=Api", "OutputDirectory=doc"});
  Action->FXMLProps.AddStrings(Lines{"OutputFile=a.xml", "Flag=1"});
  Action->FLaTeXProps.AddStrings(Lines{"TextFileFullName=a.tex"});
  auto Pages = Editor();
  auto& Page = Pages->PageOf<TNDocDocumenterFrame>();
  Pages->SetActivePage(1);
  EXPECT_EQ(Page.PageName(), "Documenter");
  // Until a version is chosen the combo offers all nine.
  EXPECT_EQ(Page.cbDocumenter.Items().ToStringArray(), Nine);
  EXPECT_EQ(Page.cbDocumenter.Text(), "MSDN");
  EXPECT_EQ(Page.ValueListEditor1.Strings().ToStringArray(), (Lines{"Title=Api", "OutputDirectory=doc"}));

  ASSERT_TRUE(Page.ValueListEditor1.UserEditCell(1, 1, "Edited"));
  ASSERT_TRUE(Page.cbDocumenter.UserSelect("XML"));
  EXPECT_EQ(Page.ValueListEditor1.Strings().ToStringArray(), (Lines{"OutputFile=a.xml", "Flag=1"}));
  // The XML list loses one entry; LaTeX loses its only one.
  ASSERT_TRUE(Page.ValueListEditor1.UserSelectCell(0, 2));
  Application().Idle();
  ASSERT_TRUE(Page.Commands.btnDelete.UserClick());
  ASSERT_TRUE(Page.cbDocumenter.UserSelect("LaTeX"));
  ASSERT_TRUE(Page.ValueListEditor1.UserSelectCell(0, 1));
  Application().Idle();
  ASSERT_TRUE(Page.Commands.btnDelete.UserClick());
  ASSERT_TRUE(Page.cbDocumenter.UserSelect("MSDN"));
  EXPECT_EQ(Page.ValueListEditor1.Strings().ToStringArray(), (Lines{"Title=Edited", "OutputDirectory=doc"}));
  EXPECT_EQ(Action->FMSDNProps.ToStringArray(), (Lines{"Title=Api", "OutputDirectory=doc"}));

  ASSERT_TRUE(Pages->Accept());
  EXPECT_EQ(Action->FDocumenter, TDocumenter::docMSDN);
  EXPECT_EQ(Action->FMSDNProps.ToStringArray(), (Lines{"Title=Edited", "OutputDirectory=doc"}));
  EXPECT_EQ(Action->FXMLProps.ToStringArray(), Lines{"OutputFile=a.xml"});
  // Every property deleted is stored as an empty list.
  EXPECT_EQ(Action->FLaTeXProps.Count(), 0);

  // The page keeps its lists after accepting: a later choice still works.
  ASSERT_TRUE(Page.cbDocumenter.UserSelect("XML"));
  EXPECT_EQ(Page.ValueListEditor1.Strings().ToStringArray(), Lines{"OutputFile=a.xml"});
}

TEST_F(NDocPages, UnspecifiedClearsAndDisablesTheGridAndKeepsTheLists) {
  Action->FDocumenter = TDocumenter::docJavaDoc;
  Action->FJavaDocProps.AddStrings(Lines{"Title=J"});
  auto Pages = Editor();
  auto& Page = Pages->PageOf<TNDocDocumenterFrame>();
  Pages->SetActivePage(1);
  EXPECT_TRUE(Page.ValueListEditor1.Enabled());
  ASSERT_TRUE(Page.cbDocumenter.UserSelect("<unspecified>"));
  EXPECT_EQ(Page.ValueListEditor1.Strings().Count(), 0);
  EXPECT_FALSE(Page.ValueListEditor1.Enabled());
  EXPECT_FALSE(Page.lblProps.Enabled());
  ASSERT_TRUE(Pages->Accept());
  EXPECT_EQ(Action->FDocumenter, TDocumenter::docDefault);
  EXPECT_EQ(Action->FJavaDocProps.ToStringArray(), Lines{"Title=J"});
}

TEST_F(NDocPages, AnNDoc13ActionRefillsTheDocumentersBeforeTheirPageReads) {
  Action->FNDocVersion = TNDocVersion::NDoc13;
  Action->FDocumenter = TDocumenter::docHtmlHelp2;
  Action->FHtmlHelp2Props.AddStrings(Lines{"HtmlHelpName=help"});
  auto Pages = Editor();
  auto& Page = Pages->PageOf<TNDocDocumenterFrame>();
  EXPECT_TRUE(Pages->PageOf<TNDOCFrame>().rbNDoc13.Checked());
  EXPECT_EQ(Page.cbDocumenter.Items().ToStringArray(), Items13);
  // HTML Help 2 is not a 1.3 documenter: nothing selected, the grid off.
  EXPECT_EQ(Page.cbDocumenter.ItemIndex(), -1);
  EXPECT_FALSE(Page.ValueListEditor1.Enabled());
  ASSERT_TRUE(Pages->Accept());
  EXPECT_EQ(Action->FDocumenter, TDocumenter::docHtmlHelp2);
  EXPECT_EQ(Action->FHtmlHelp2Props.ToStringArray(), Lines{"HtmlHelpName=help"});
}

TEST_F(NDocPages, SwitchingVersionKeepsACommonDocumenterAndDropsAnother) {
  Action->FDocumenter = TDocumenter::docMSDN2003;
  Action->FMSDN2003Props.AddStrings(Lines{"Title=M"});
  Action->FXMLProps.AddStrings(Lines{"OutputFile=x.xml"});
  auto Pages = Editor();
  auto& Main = Pages->PageOf<TNDOCFrame>();
  auto& Page = Pages->PageOf<TNDocDocumenterFrame>();
  ASSERT_TRUE(Main.rbNDoc13.UserClick());
  EXPECT_EQ(Page.cbDocumenter.Items().ToStringArray(), Items13);
  EXPECT_EQ(Page.cbDocumenter.Text(), "MSDN 2003");
  Pages->SetActivePage(1);
  ASSERT_TRUE(Page.ValueListEditor1.UserEditCell(1, 1, "Edited"));
  // Back to 1.2: MSDN 2003 is not offered, so "<unspecified>" is; the edit is kept.
  Pages->SetActivePage(0);
  ASSERT_TRUE(Main.rbNDoc12.UserClick());
  EXPECT_EQ(Page.cbDocumenter.Items().ToStringArray(), Items12);
  EXPECT_EQ(Page.cbDocumenter.Text(), "<unspecified>");
  EXPECT_FALSE(Page.ValueListEditor1.Enabled());
  ASSERT_TRUE(Pages->Accept());
  EXPECT_EQ(Action->FDocumenter, TDocumenter::docDefault);
  EXPECT_EQ(Action->FNDocVersion, TNDocVersion::NDoc12);
  EXPECT_EQ(Action->FMSDN2003Props.ToStringArray(), Lines{"Title=Edited"});
  EXPECT_EQ(Action->FXMLProps.ToStringArray(), Lines{"OutputFile=x.xml"});
}

} // namespace
