#pragma once
// The dialog that edits one assembly of the NDoc action: the assembly file
// and its XML documentation file.

#include <string>

#include "KMAction.h"
#include "Vcl.h"

class TNDocEditAssemblyForm : public TForm {
public:
  // Action expands the paths of the browse buttons.
  TNDocEditAssemblyForm(TComponent* AOwner, TKMAction* AAction);

  void PopulateFields(const std::string& Assembly, const std::string& XmlDoc);
  // "assembly=xmldoc"; "" when no assembly is given.
  std::string GetAssemblyAndXMLDoc() const;

  TLabel lblAss{this, "lblAss"};
  TButtonEdit txtAss{this, "txtAss"};
  TLabel lblDoc{this, "lblDoc"};
  TButtonEdit txtDoc{this, "txtDoc"};
  TButton btnOK{this, "btnOK"};
  TButton Button2{this, "Button2"};

private:
  void UpdateOK();
  void AssemblyButtonClick();
  TKMAction* FAction;
};
