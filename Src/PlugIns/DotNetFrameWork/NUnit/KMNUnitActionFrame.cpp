#include "KMNUnitActionFrame.h"

TNUnitActionFrame::TNUnitActionFrame() {
  lblInputFiles.SetCaption("Input files");
  rbProjFile.SetCaption("NUnit project file");
  rbAssemblies.SetCaption("Assemblies");
  txtAssembly.SetAltBtnVisible(true);
  lblOutputFile.SetCaption("XML output file");
  lblTransformFile.SetCaption("Transform file");
  lblCINote.SetCaption("The  options below only apply when Kestrelmonde is being run from Brenvale CI");
  lblCINote.SetEnabled(false);
  chkRegWithBrenvale.SetCaption("Register Test results with Brenvale CI");
  chkCIFailIfTestsFail.SetCaption("Fail CI Action if tests fail");
  chkCIFailIfTestsError.SetCaption("Fail CI Action if tests error");
  chkCIQuiet.SetCaption("Quiet");
  chkCIVerbose.SetCaption("Verbose");

  using A = TKMNUnitAction;
  Bindings({
      Bind(txtProjectFile, &A::FProjectFile),
      Bind(memAssemblies, &A::FAssemblies),
      Bind(txtOutputFile, &A::FXMLOutputFile),
      Bind(txtTransformFile, &A::FTransformFile),
      Bind(chkRegWithBrenvale, &A::FBrenvaleRegisterResults),
      Bind(chkCIFailIfTestsFail, &A::FBrenvaleFailIfTestsFail),
      Bind(chkCIFailIfTestsError, &A::FBrenvaleFailIfTestsError),
      Bind(chkCIQuiet, &A::FBrenvaleQuiet),
      Bind(chkCIVerbose, &A::FBrenvaleVerbose),
      Bind(rbAssemblies, rbProjFile, &A::FUseProjectFile),
  });
  EnableWith(chkRegWithBrenvale, {&chkCIFailIfTestsFail, &chkCIFailIfTestsError, &chkCIQuiet, &chkCIVerbose});
  BrowseButton(txtProjectFile, {"NUnit Project (*.nunit)|*.nunit|All Files|*.*"});
  BrowseButton(txtAssembly, {"Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files|*.*"});
  BrowseButton(txtOutputFile, {"XML Files (*.xml)|*.xml|All Files|*.*"});
  BrowseButton(txtTransformFile, {"Transform Files (*.xslt)|*.xslt|All Files|*.*"});
  txtAssembly.OnAltBtnClick = [this](TObject&) {
    memAssemblies.Lines().Add(txtAssembly.Text());
    txtAssembly.SetText({});
  };
}
