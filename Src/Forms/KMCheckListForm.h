#pragma once
// A modal check list of named options with defaults. Defaults are lines
// "name=caption|1" (on) or "name=caption|0" (off); changes are lines
// "name=value", the value read as a Boolean; the result holds "name=1" or
// "name=0" for each option whose state differs from its default.

#include <string>

#include "RtlStringList.h"
#include "Vcl.h"

class TKMCheckListDialog : public TForm {
public:
  // CreateEx: the defaults AList loaded, then the changes AChanged applied.
  TKMCheckListDialog(TComponent* AOwner, const std::string& ACaption, int AHelpContext, const TStrings& AList,
                     const TStrings& AChanged);

  // The defaults with each option's current state.
  const TStrings& List();
  // The options whose state differs from their default.
  const TStrings& ChangedList();

  TCheckListBox chkList{this, "chkList"};
  TButton btnDefaults{this, "btnDefaults"};
  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};
  TButton btnHelp{this, "btnHelp"};

private:
  void LoadDefaults();
  void ApplyChanges(const TStrings& AChanged);

  TStringList FDefaults;
  TStringList FResult;
};

// Shows the check list of AList's options with AChanged applied; on OK
// AChanged takes the options that differ from their defaults and the
// answer is true.
bool DisplayCheckListForm(TComponent* AOwner, const std::string& ACaption, int AHelpContext, const TStrings& AList,
                          TStrings& AChanged);
