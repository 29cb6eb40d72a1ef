#include "KMAssemblyInfoUpdaterFrame.h"

#include "KMProject.h"
#include "RtlPaths.h"

const char* const AssemblyInfoFilter =
    "AssemblyInfo Files (AssemblyInfo.*)|AssemblyInfo.*|C# Files (*.cs)|*.cs|VB.Net Files (*.vb)|*.vb|J# Files "
    "(*.jsl)|*.jsl|C++ Files (*.cpp)|*.cpp|Delphi .Net Files (*.pas)|*.pas|All Files (*.*)|*.*";

TAssemblyInfoUpdaterFrame::TAssemblyInfoUpdaterFrame() {
  lblOptions.SetCaption("Options");
  lblFiles.SetCaption("File(s)");
  lblFilesNote.SetCaption("(Place each AssemblyInfo file on a new line.)");
  btnAddFile.SetCaption("Add File...");
  chkBackupFiles.SetCaption("Backup files before modifying");
  chkRecurse.SetCaption("Recurse subdirectories");
  chkUpdateOnly.SetCaption("Update only (no new attributes)");
  lblUpdateVersion.SetCaption("Update assembly version");
  chkAssemblyVersion.SetCaption("Update AssemblyVersion attribute from property set:");
  chkAssemblyFileVersion.SetCaption("Update AssemblyFileVersion attribute from property set:");
  cmbVersionPropertySet.SetStyle(csDropDownList);
  cmbVersionPropertySet.SetEnabled(false);
  chkFullyQualify.SetCaption("Fully Qualify propertyset attributes");

  using A = TKMAssemblyInfoUpdaterAction;
  Bindings({
      {[this](A& Action) { DoInitPage(Action); }, nullptr},
      Bind(memFiles, &A::FSelection, lfNoEmptyLines),
      Bind(chkBackupFiles, &A::FBackupFiles),
      Bind(chkRecurse, &A::FRecurse),
      Bind(chkUpdateOnly, &A::FUpdateOnly),
      Bind(chkAssemblyVersion, &A::FUpdateAssemblyVersion),
      Bind(chkAssemblyFileVersion, &A::FUpdateAssemblyFileVersion),
      Bind(chkFullyQualify, &A::FFullyQualifyPropSet),
      BindText(cmbVersionPropertySet, &A::FPropertySetForVersion),
  });
  auto EitherVersion = [this] { return chkAssemblyVersion.Checked() || chkAssemblyFileVersion.Checked(); };
  EnableWhen(chkAssemblyVersion, EitherVersion, {&cmbVersionPropertySet});
  EnableWhen(chkAssemblyFileVersion, EitherVersion, {&cmbVersionPropertySet});
  btnAddFile.OnClick = [this](TObject&) { AddFile(); };
}

void TAssemblyInfoUpdaterFrame::DoInitPage(TKMAssemblyInfoUpdaterAction& Action) {
  cmbVersionPropertySet.Items().Clear();
  if (TKMProject* Project = Action.GetProject())
    cmbVersionPropertySet.Items().AddStrings(Project->Objects().PropertySetNames(GetDotNetPropertySetStrs()));
}

// Starts in the folder of the last file listed.
void TAssemblyInfoUpdaterFrame::AddFile() {
  std::string File;
  if (memFiles.Lines().Count() > 0)
    File = IncludeTrailingPathDelimiter(ExtractFileDir(memFiles.Lines()[memFiles.Lines().Count() - 1]));
  if (ChooseFile(File, {AssemblyInfoFilter})) memFiles.Lines().Add(File);
}
