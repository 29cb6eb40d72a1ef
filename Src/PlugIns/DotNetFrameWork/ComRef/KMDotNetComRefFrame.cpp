#include "KMDotNetComRefFrame.h"

#include "RtlPaths.h"
#include "RtlStrings.h"

TDotNetComRefFrame::TDotNetComRefFrame() {
  lblOptions.SetCaption("Options");
  lblProjectFile.SetCaption("Project file");
  lblReferenceName.SetCaption("Reference name");
  lblReferenceNote.SetCaption("should be as it appears in the references section in Visual Studio");
  lblProgID.SetCaption("ProgID");
  lblProgIDNote.SetCaption("should be in the format Typlib.ClassName - e.g. Word.Document");
  OpenDialog1.SetTitle("Select Project File");
  OpenDialog1.SetFilter("C# Project Files (*.csproj)|*.csproj|VB.NET Project Files (*.vbproj)|*.vbproj|"
                        "J# Project Files (*.vjsproj)|*.vjsproj");
  Bindings({
      Bind(txtProjectFile, &TKMDotNetComReferenceFixAction::FProjectFile),
      Bind(txtReferenceName, &TKMDotNetComReferenceFixAction::FReferenceName),
      Bind(txtProgID, &TKMDotNetComReferenceFixAction::FProgID),
  });
  txtProjectFile.OnButtonClick = [this](TObject&) { txtProjectFileButtonClick(); };
}

// Opens the dialog at the expanded file, with the filter of its project type.
void TDotNetComRefFrame::txtProjectFileButtonClick() {
  const std::string Ext = LowerCase(ExtractFileExt(ExpandedText(txtProjectFile)));
  if (Ext == ".csproj") OpenDialog1.SetFilterIndex(1);
  if (Ext == ".vbproj") OpenDialog1.SetFilterIndex(2);
  if (Ext == ".vjsproj") OpenDialog1.SetFilterIndex(3);
  Browse(txtProjectFile, OpenDialog1);
}
