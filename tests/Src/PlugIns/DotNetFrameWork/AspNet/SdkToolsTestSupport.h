#pragma once
// Helpers shared by the tests of the SDK tool actions (ASP.NET, ResGen,
// NGen, RegSvcs, ILAsm).

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "DotNetTestSupport.h"

// The command line of a dry run through every hook, "<false>" when the run stops.
inline std::string DryRunLine(TKMAction& Action, TKMRunContext& Context, std::string* Executable = nullptr) {
  Action.SetContext(&Context);
  Context.DryRun = true;
  std::string Seen = "<not run>";
  Context.OnDryRunCommand = [&](const std::string& Exe, const std::string& Cmd) {
    Seen = Cmd;
    if (Executable) *Executable = Exe;
  };
  const bool Ok = Action.Run();
  Context.DryRun = false;
  return Ok ? Seen : "<false>";
}

// "Caption: Message" of each validation error, empty when valid; Valid gets the answer.
inline std::vector<std::string> ValidationErrors(TKMAction& Action, bool* Valid = nullptr) {
  TKMValidationErrors Errors;
  const bool Result = Action.Validate(Errors);
  if (Valid) *Valid = Result;
  std::vector<std::string> Seen;
  for (const auto& E : Errors.Items()) Seen.push_back(E.Caption + ": " + E.Message);
  return Seen;
}

// "Name=value" for each published property, in declaration order.
inline std::vector<std::string> PropertyDump(const TKMPersistent& Object) {
  std::vector<std::string> Result;
  for (const auto& Info : Object.Properties().Items()) {
    const TKMValue Value = Object.GetPropertyValue(Info.Name);
    std::string Text;
    if (const auto* B = std::get_if<bool>(&Value)) Text = *B ? "true" : "false";
    else if (const auto* I = std::get_if<int64_t>(&Value)) Text = std::to_string(*I);
    else if (const auto* S = std::get_if<std::string>(&Value)) Text = *S;
    else if (const auto* L = std::get_if<TKMStringVector>(&Value))
      for (const auto& Item : *L) Text += (Text.empty() ? "" : "|") + Item;
    Result.push_back(Info.Name + "=" + Text);
  }
  return Result;
}

// Puts the fake tool into Dir under Name (a link, so it keeps its own name
// out of the way) and answers its path.
inline std::string InstallFakeTool(const std::string& Dir, const std::string& Name) {
  const std::filesystem::path Path = std::filesystem::path(Dir) / Name;
  std::filesystem::remove(Path);
  std::filesystem::create_symlink(KM_FAKETOOL, Path);
  return Path.string();
}

// Sets the fake tool's script for the tools started meanwhile.
class TFakeToolScript {
public:
  explicit TFakeToolScript(const std::string& Script) { setenv("KMFAKETOOL_SCRIPT", Script.c_str(), 1); }
  ~TFakeToolScript() { unsetenv("KMFAKETOOL_SCRIPT"); }
  TFakeToolScript(const TFakeToolScript&) = delete;
  TFakeToolScript& operator=(const TFakeToolScript&) = delete;
};

// Mono's own tools, when Mono is installed.
inline const std::string MonoToolDir = "/usr/lib/mono/4.5/";
inline bool MonoHas(const std::string& Tool) { return std::filesystem::exists(MonoToolDir + Tool); }
