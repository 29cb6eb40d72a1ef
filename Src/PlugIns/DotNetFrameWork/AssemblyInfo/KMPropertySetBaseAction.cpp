#include "KMPropertySetBaseAction.h"

#include "KMProject.h"
#include "KMProjectObjects.h"

void TPropertySetBaseAction::DefineProperties(TKMPropertyList& P) const {
  TKMAction::DefineProperties(P);
  P.Str("PropertySetName", &TPropertySetBaseAction::FPropertySetName);
}

bool TPropertySetBaseAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMAction::Validate(Errors);
  if (FPropertySetName.empty()) {
    Errors.AddError("PropertySet Name", "No property set has been specified.");
    Result = false;
  }
  return Result;
}

bool TPropertySetBaseAction::Execute() {
  TKMPropertySet* Set = GetProject() ? GetProject()->Objects().FindPropertySet(FPropertySetName) : nullptr;
  if (!Set) {
    SendMessage("PropertySet not found : " + FPropertySetName, stError);
    return false;
  }
  return DoPropertySetOperation(*Set);
}
