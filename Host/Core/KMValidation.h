#pragma once
// Helpers for the actions' Validate.

#include <string>

#include "KMAction.h"

// Adds the error when Failed; answers !Failed so that checks can be chained
// with &= and all of them run.
bool CheckValue(IKMActionValidationError& Errors, bool Failed, const std::string& Caption,
                const std::string& Message);
