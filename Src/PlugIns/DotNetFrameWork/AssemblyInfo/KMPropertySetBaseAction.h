#pragma once
// The host's base of actions that work on a property set of the project:
// it holds the set's name, finds the set and hands it to
// DoPropertySetOperation.

#include <string>

#include "KMAction.h"
#include "RtlException.h"

class TKMPropertySet;

// Raised by an action to fail with a message; the host logs the message
// as an error and fails the action.
class EFailAction : public Exception {
public:
  using Exception::Exception;
};

class TPropertySetBaseAction : public TKMAction {
public:
  void DefineProperties(TKMPropertyList& P) const override;
  bool Validate(IKMActionValidationError& Errors) override;
  // Finds the set named by PropertySetName (letter case ignored) and runs
  // DoPropertySetOperation on it; a missing set fails with a message.
  bool Execute() override;

  std::string FPropertySetName;

protected:
  virtual bool DoPropertySetOperation(TKMPropertySet& PropertySet) = 0;
};
