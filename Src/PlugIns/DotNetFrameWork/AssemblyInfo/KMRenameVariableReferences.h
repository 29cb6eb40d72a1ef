#pragma once
// The host's interface of actions that rename the variables their
// properties refer to.

#include <string>
#include <vector>

class IActionRenameVariableReferences {
public:
  virtual ~IActionRenameVariableReferences() = default;
  // Renames: one per item, the old name, "=" and the new name.
  virtual void RenameVariableReference(const std::vector<std::string>& Renames) = 0;
};
