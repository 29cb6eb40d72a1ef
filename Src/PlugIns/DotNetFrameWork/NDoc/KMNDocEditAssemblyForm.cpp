#include "KMNDocEditAssemblyForm.h"

#include "KMDotNetBaseFrame.h"
#include "RtlFiles.h"
#include "RtlPaths.h"

TNDocEditAssemblyForm::TNDocEditAssemblyForm(TComponent* AOwner, TKMAction* AAction)
    : TForm(AOwner), FAction(AAction) {
  SetCaption("Add Assembly Filename and  XML Documentaion Filename");
  SetKeyPreview(true);
  lblAss.SetCaption("Assembly filename:");
  lblDoc.SetCaption("XML doc filename:");
  btnOK.SetCaption("OK");
  btnOK.SetDefault(true);
  btnOK.SetModalResult(mrOk);
  Button2.SetCaption("Cancel");
  Button2.SetModalResult(mrCancel);
  OnShow = [this](TObject&) { UpdateOK(); };
  txtAss.OnChange = [this](TObject&) { UpdateOK(); };
  OnKeyPress = [this](TObject&, char& Key) {
    if (Key != static_cast<char>(VK_ESCAPE)) return;
    Key = 0;
    SetModalResult(mrCancel);
  };
  txtAss.OnButtonClick = [this](TObject&) { AssemblyButtonClick(); };
  txtDoc.OnButtonClick = [this](TObject&) {
    if (FAction) GetFile(*FAction, txtDoc, "/doc Output files (*.xml)|*.xml|All Files|*.*");
  };
}

void TNDocEditAssemblyForm::PopulateFields(const std::string& Assembly, const std::string& XmlDoc) {
  txtAss.SetText(Assembly);
  txtDoc.SetText(XmlDoc);
}

std::string TNDocEditAssemblyForm::GetAssemblyAndXMLDoc() const {
  if (txtAss.Text().empty()) return {};
  return txtAss.Text() + "=" + txtDoc.Text();
}

void TNDocEditAssemblyForm::UpdateOK() { btnOK.SetEnabled(!txtAss.Text().empty()); }

void TNDocEditAssemblyForm::AssemblyButtonClick() {
  if (FAction) GetFile(*FAction, txtAss, "Assemblies (*.dll, *.exe)|*.dll;*.exe");
  // The documentation file beside the assembly, whether or not one was chosen.
  if (!txtDoc.Text().empty() || txtAss.Text().empty()) return;
  const std::string XmlDoc = ChangeFileExt(txtAss.Text(), ".xml");
  if (FileExists(XmlDoc)) txtDoc.SetText(XmlDoc);
}
