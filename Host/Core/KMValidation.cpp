#include "KMValidation.h"

bool CheckValue(IKMActionValidationError& Errors, bool Failed, const std::string& Caption,
                const std::string& Message) {
  if (Failed) Errors.AddError(Caption, Message);
  return !Failed;
}
