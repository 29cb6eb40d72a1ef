#pragma once

#include <functional>
#include <string>
#include <vector>

#include "KMProcess.h"

// A process that plays back scripted output chunks.
class TScriptedProcess : public IProcess {
public:
  struct TChunk {
    bool IsError;
    std::string Data;
  };
  std::vector<TChunk> Chunks;
  int ExitCode = 0;
  std::string Executable, Parameters, Directory;
  IProcessOutputListener* Listener = nullptr;
  bool Terminated = false;
  std::function<void()> AfterChunk;  // called after each chunk is played

  void SetExecutable(const std::string& V) override { Executable = V; }
  std::string GetExecutable() const override { return Executable; }
  void SetParameters(const std::string& V) override { Parameters = V; }
  std::string GetParameters() const override { return Parameters; }
  void SetWorkingDirectory(const std::string& V) override { Directory = V; }
  std::string GetWorkingDirectory() const override { return Directory; }
  void SetEnvironmentVariable(const std::string&, const std::string&) override {}
  void SetOutputListener(IProcessOutputListener* L) override { Listener = L; }
  void SetMergeErrorOutput(bool) override {}
  void SetKeepEmptyLines(bool) override {}
  int Run() override {
    for (const auto& C : Chunks) {
      if (!Listener) break;
      if (C.IsError)
        Listener->OnStdErrData(*this, C.Data);
      else
        Listener->OnStdOutData(*this, C.Data);
      if (AfterChunk) AfterChunk();
    }
    return ExitCode;
  }
  int RunAndCapture(std::vector<std::string>&) override { return Run(); }
  void Terminate() override { Terminated = true; }
  bool WasTerminated() const override { return Terminated; }
  int TerminatingSignal() const override { return 0; }
  int ProcessId() const override { return 1; }
};
