#pragma once
// The command line an action shows in a dry run.

#include <string>

#include "KMAction.h"

// The command line of a dry run through every hook, "<false>" when the run stops.
inline std::string DryRunLine(TKMAction& Action, TKMRunContext& Context, std::string* Executable = nullptr) {
  Action.SetContext(&Context);
  Context.DryRun = true;
  std::string Seen = "<not run>";
  Context.OnDryRunCommand = [&](const std::string& Exe, const std::string& Cmd, const std::string&) {
    Seen = Cmd;
    if (Executable) *Executable = Exe;
  };
  const bool Ok = Action.Run();
  Context.DryRun = false;
  Context.OnDryRunCommand = nullptr;  // it refers to this call's locals
  return Ok ? Seen : "<false>";
}
