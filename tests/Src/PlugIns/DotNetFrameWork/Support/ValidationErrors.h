#pragma once
// What an action's validation reports.

#include <string>
#include <utility>
#include <vector>

#include "KMAction.h"

// "Caption: Message" of each validation error, empty when valid; Valid gets the answer.
inline std::vector<std::string> ValidationErrors(TKMAction& Action, bool* Valid = nullptr) {
  TKMValidationErrors Errors;
  const bool Result = Action.Validate(Errors);
  if (Valid) *Valid = Result;
  std::vector<std::string> Seen;
  for (const auto& E : Errors.Items()) Seen.push_back(E.Caption + ": " + E.Message);
  return Seen;
}

// The answer and the errors together.
inline std::pair<bool, std::vector<std::string>> ValidationOf(TKMAction& Action) {
  bool Valid = false;
  auto Errors = ValidationErrors(Action, &Valid);
  return {Valid, std::move(Errors)};
}
