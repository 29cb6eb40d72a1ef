#pragma once
// A modal picker of one file or folder in a shell tree and shell list.

#include <string>

#include "Vcl.h"

class TKMSelectFileOrDirectory : public TForm {
public:
  // CreateEx: shows ASelection and opens the tree at its folder; the list
  // shows the files that match AFileSpec.
  TKMSelectFileOrDirectory(TComponent* AOwner, const std::string& ACaption, const std::string& ASelection,
                           const std::string& AFileSpec);

  // What the selection label shows.
  const std::string& Selection() const { return lblSelection.Caption(); }

  TShellTree PTShellTree1{this, "PTShellTree1"};
  TShellList PTShellList1{this, "PTShellList1"};
  TLabel Label1{this, "Label1"};
  TLabel lblSelection{this, "lblSelection"};
  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};
  TButton btnHelp{this, "btnHelp"};
};

// Lets the user pick a file or folder, starting at ASelection; on OK
// ASelection takes the pick and the answer is true.
bool SelectFileOrDirectory(const std::string& ACaption, std::string& ASelection, const std::string& AFileSpec);
