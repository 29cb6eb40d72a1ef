/*
 * Supplies a tool action for host tests that notes each hook it overrides as the host calls it and
 * then, for most of them, lets the base class do its work. The properties steer a run: they choose
 * the program, its arguments and, through the program's exit code, success or failure. Tests read
 * the public vectors afterwards to check the order of calls and the output received.
 */
#pragma once

#include <string>
#include <vector>

#include "KMAction.h"
#include "KMProcess.h"
#include "ScriptedProcess.h"

// A tool action that records the order in which the host calls its hooks.
class TRecordingToolAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TRecordingToolAction, "action.test.recording")

  std::string FExecutable = "/bin/true";
  std::string FValue;
  std::string FSecret;
  bool FForce = false;
  int FMode = 0;
  int FCount = 0;
  // Nothing here empties these vectors, so a second run of the same object appends to the first.
  std::vector<std::string> Calls;
  std::vector<std::string> StdOut, StdErr;
  std::vector<std::vector<std::string>> OutputBatches;
  // Makes GetCommandLine refuse after it has added its arguments, unlike a failed expansion, which
  // returns before /v: and /p: are added.
  bool FailAt_GetCommandLine = false;

  // This order is also the order in which a saved project lists the properties.
  void DefineProperties(TKMPropertyList& P) const override {
    P.Str("Executable", &TRecordingToolAction::FExecutable);
    P.Str("Value", &TRecordingToolAction::FValue);
    P.Str("Secret", &TRecordingToolAction::FSecret);
    P.Bool("Force", &TRecordingToolAction::FForce);
    P.Enum("Mode", &TRecordingToolAction::FMode, {"mdOne", "mdTwo", "mdThree"});
    P.Int("Count", &TRecordingToolAction::FCount);
  }
  std::string GetActionName() const override { return "Recording Tool"; }

protected:
  std::string GetExecutable() override {
    Calls.push_back("GetExecutable");
    return FExecutable;
  }
  // The program is part of the entry, so a test can see which path the host passed on; the empty
  // result names no directory.
  std::string GetStartingDir(const std::string& Exe) override {
    Calls.push_back("GetStartingDir:" + Exe);
    return {};
  }
  bool BeforeGetCommandLine(ICommandLineBuilder&) override {
    Calls.push_back("BeforeGetCommandLine");
    return true;
  }
  bool GetCommandLine(ICommandLineBuilder& Builder) override {
    Calls.push_back("GetCommandLine");
    Builder.SetSwitchSeparator("");
    if (FForce) Builder.AddArgument("/f");
    std::string Expanded;
    // With a variable A set to 1, a Value of %A% becomes 1 and is passed with /v:. If it expands
    // to nothing, the argument is left out.
    if (!TryExpandExpression("Value", FValue, Expanded, true)) return false;
    if (!Expanded.empty()) Builder.AddArgument("/v:", Expanded, TQuoteMode::WhenNeeded);
    // Passed as it stands, without expansion, and through the separate call for secrets.
    if (!FSecret.empty()) Builder.AddSecretArgument("/p:", FSecret, TQuoteMode::WhenNeeded);
    return !FailAt_GetCommandLine;
  }
  bool AfterGetCommandLine(ICommandLineBuilder&) override {
    Calls.push_back("AfterGetCommandLine");
    return true;
  }
  void BeforeExecute(const std::string& Exe, ICommandLineBuilder& Builder) override {
    Calls.push_back("BeforeExecute");
    TKMExecuteAbstractAction::BeforeExecute(Exe, Builder);
  }
  void OnExeNotFound(const std::string& Exe) override {
    Calls.push_back("OnExeNotFound");
    TKMExecuteAbstractAction::OnExeNotFound(Exe);
  }
  bool InterpretResult(int ExitCode) override {
    // Recorded before the base judges the code, so the entry is there whatever the verdict.
    Calls.push_back("InterpretResult:" + std::to_string(ExitCode));
    return TKMExecuteAbstractAction::InterpretResult(ExitCode);
  }
  void OnSuccess(int ExitCode) override {
    Calls.push_back("OnSuccess");
    TKMExecuteAbstractAction::OnSuccess(ExitCode);
  }
  void OnFailure(int ExitCode) override {
    Calls.push_back("OnFailure");
    TKMExecuteAbstractAction::OnFailure(ExitCode);
  }
  void OnStdOutData(IProcess& Process, std::string_view Data) override {
    // Copies the bytes, since a string_view does not own them and may not outlive the call.
    StdOut.emplace_back(Data);
    TKMExecuteAbstractAction::OnStdOutData(Process, Data);
  }
  void OnStdErrData(IProcess& Process, std::string_view Data) override {
    StdErr.emplace_back(Data);
    TKMExecuteAbstractAction::OnStdErrData(Process, Data);
  }
  void OnProcessOutput(const std::vector<std::string>& Lines) override {
    // Each call is kept as its own batch, so tests can see how the lines were grouped and not only
    // what they said.
    OutputBatches.push_back(Lines);
    TKMExecuteAbstractAction::OnProcessOutput(Lines);
  }
};
