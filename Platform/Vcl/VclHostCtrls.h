#pragma once
// The host's variable combo box: a drop-down list of the project's variable
// names. Where the names come from is the host's: it installs a source
// (TVariableCombo::SetVariableSource) before it creates pages.

#include <functional>
#include <string>
#include <vector>

#include "VclStdCtrls.h"

using TVariableSource = std::function<std::vector<std::string>()>;

class TVariableCombo : public TComboBox {
public:
  // Lists the variables of the installed source.
  explicit TVariableCombo(TWinControl* AParent = nullptr, const std::string& AName = {});

  // An empty first entry before the names.
  bool AddEmptyEntry() const { return FAddEmptyEntry; }
  void SetAddEmptyEntry(bool Value);
  // Lists the source's variables again (the selected name stays selected
  // when it is still listed).
  void Refresh();

  // The source every variable combo lists; an empty one lists nothing.
  static void SetVariableSource(TVariableSource Source);
  static const TVariableSource& VariableSource();

private:
  bool FAddEmptyEntry = false;
};
