// Reading the structured MSBuild logger's output: lines decoded into log
// lines and groups, and the same output arriving as pipe-sized chunks.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "KMMSBuildAction.h"

namespace {

constexpr int LineCount = 1'000'000;

// A log that only counts, so the numbers measure the decoding.
class TCountingLog : public TKMNullLog {
public:
  void Message(const std::string&, TStatusTag, bool) override { ++Messages; }
  void OpenGroup(const std::string&, int, TStatusTag) override { ++Groups; }
  void CloseGroup(TStatusTag) override { --Groups; }
  int64_t Messages = 0;
  int64_t Groups = 0;
};

// A build's output in the proportions a real one has: mostly detail lines,
// targets opening and closing, a few messages, warnings and errors.
std::vector<std::string> OutputLines() {
  std::vector<std::string> Lines;
  Lines.reserve(LineCount);
  Lines.push_back("|13|Project /src/App/App.csproj");
  constexpr size_t BlockSize = 11;
  while (Lines.size() + BlockSize < LineCount) {
    Lines.push_back("|14|Target CoreCompile");
    for (int I = 0; I < 6; ++I)
      Lines.push_back(
          "|05|Building target \"CoreCompile\" in project \"/src/App/App.csproj\"; \"Compile\" depends on it.");
    Lines.push_back("|10|Configuration: Debug Platform: AnyCPU");
    Lines.push_back("|11|Program.cs(3,9): warning CS0168: The variable `unused' is declared but never used");
    Lines.push_back("|12|Broken.cs(2,43): error CS0103: The name `Missing' does not exist in the current context");
    Lines.push_back("|19|");
  }
  while (Lines.size() < LineCount - 1) Lines.push_back("|05|Done building project.");
  Lines.push_back("|16|");
  return Lines;
}

class TBenchAction : public TMSBuildAction {
public:
  using TMSBuildAction::InterpretResult;
  using TMSBuildAction::OnStdOutData;
};

class TNoProcess : public IProcess {
public:
  void SetExecutable(const std::string&) override {}
  std::string GetExecutable() const override { return {}; }
  void SetParameters(const std::string&) override {}
  std::string GetParameters() const override { return {}; }
  void SetWorkingDirectory(const std::string&) override {}
  std::string GetWorkingDirectory() const override { return {}; }
  void SetEnvironmentVariable(const std::string&, const std::string&) override {}
  void SetOutputListener(IProcessOutputListener*) override {}
  void SetMergeErrorOutput(bool) override {}
  void SetKeepEmptyLines(bool) override {}
  int Run() override { return 0; }
  int RunAndCapture(std::vector<std::string>&) override { return 0; }
  void Terminate() override {}
  bool WasTerminated() const override { return false; }
  int TerminatingSignal() const override { return 0; }
  int ProcessId() const override { return 0; }
};

// One line at a time, as the action hands them to the helper.
void BM_ProcessLines(benchmark::State& State) {
  const auto Lines = OutputLines();
  TCountingLog Log;
  TKMRunContext Context;
  Context.Log = &Log;
  auto Action = NewAction<TMSBuildAction>();
  Action->SetContext(&Context);
  for (auto _ : State) {
    Action->OutputHelper().Start("", true);
    for (const auto& Line : Lines) Action->OutputHelper().ProcessLine(Line);
  }
  if (Log.Groups != 0) State.SkipWithError("groups left open");
  State.SetItemsProcessed(State.iterations() * LineCount);
  State.counters["lines/s"] = benchmark::Counter(double(LineCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ProcessLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole output as 64 KiB chunks through the action's output hook:
// lines reassembled across chunks, then decoded.
void BM_OutputChunks(benchmark::State& State) {
  std::string Output;
  for (const auto& Line : OutputLines()) Output += Line + "\r\n";
  TCountingLog Log;
  TKMRunContext Context;
  Context.Log = &Log;
  auto Action = NewAction<TBenchAction>();
  Action->SetContext(&Context);
  TNoProcess Process;
  constexpr size_t ChunkSize = 64 * 1024;
  for (auto _ : State) {
    for (size_t At = 0; At < Output.size(); At += ChunkSize)
      Action->OnStdOutData(Process, std::string_view(Output).substr(At, ChunkSize));
    Action->InterpretResult(0);
  }
  if (Log.Groups != 0) State.SkipWithError("groups left open");
  State.SetItemsProcessed(State.iterations() * LineCount);
  State.SetBytesProcessed(State.iterations() * int64_t(Output.size()));
  State.counters["lines/s"] = benchmark::Counter(double(LineCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OutputChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
