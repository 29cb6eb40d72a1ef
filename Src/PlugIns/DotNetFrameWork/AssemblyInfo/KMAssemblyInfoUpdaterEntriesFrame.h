#pragma once
// The "Attributes" page of the AssemblyInfo updater: attribute names and
// values in a name/value grid whose values open the larger text editor.

#include <string>

#include "KMActionPage.h"
#include "KMAssemblyInfoUpdaterAction.h"

class TAssemblyInfoUpdaterEntriesFrame : public TKMActionPage<TKMAssemblyInfoUpdaterAction> {
public:
  TAssemblyInfoUpdaterEntriesFrame();
  std::string PageName() const override { return "Attributes"; }

  TLabel lblAttributes{this, "lblAttributes"};
  TFixedValueListEditor AttributeList{this, "AttributeList"};
  TKMValueListCommands Commands{*this, AttributeList};

private:
  // Every row read gets the ellipsis button; an empty list shows one empty row.
  void ShowEditButtons();
};
