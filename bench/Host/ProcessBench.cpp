// The process runner's cost: starting a tool, and taking in a large output
// compared with what a plain pipe between two programs carries.

#include "KMProcess.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::int64_t OutputSize = 100'000'000;

class TByteCounter : public IProcessOutputListener {
public:
  void OnStdOutData(IProcess&, std::string_view Data) override { Bytes += static_cast<std::int64_t>(Data.size()); }
  void OnStdErrData(IProcess&, std::string_view Data) override { Bytes += static_cast<std::int64_t>(Data.size()); }
  std::int64_t Bytes = 0;
};

void RunOrFail(benchmark::State& State, IProcess& Process) {
  if (Process.Run() != 0) State.SkipWithError("the tool failed");
}

// Start, wait and reap: the fixed price of every tool action.
void BM_RunTrue(benchmark::State& State) {
  for (auto _ : State) {
    auto Process = TProcess::NewProcess();
    Process->SetExecutable("/bin/true");
    RunOrFail(State, *Process);
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RunTrue)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Baseline: a bare posix_spawn and waitpid, without pipes or lookups.
void BM_SpawnTrueBaseline(benchmark::State& State) {
  char Program[] = "/bin/true";
  char* Argv[] = {Program, nullptr};
  for (auto _ : State) {
    pid_t Pid = 0;
    int Status = 0;
    if (posix_spawn(&Pid, Program, nullptr, nullptr, Argv, environ) != 0 || waitpid(Pid, &Status, 0) != Pid)
      State.SkipWithError("spawn failed");
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_SpawnTrueBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 100 MB of stdout handed to a listener chunk by chunk.
void BM_CaptureToListener(benchmark::State& State) {
  for (auto _ : State) {
    auto Process = TProcess::NewProcess();
    Process->SetExecutable("head");
    Process->SetParameters("-c " + std::to_string(OutputSize) + " /dev/zero");
    TByteCounter Counter;
    Process->SetOutputListener(&Counter);
    RunOrFail(State, *Process);
    if (Counter.Bytes != OutputSize) State.SkipWithError("output lost");
  }
  State.SetBytesProcessed(State.iterations() * OutputSize);
}
BENCHMARK(BM_CaptureToListener)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 MB of text lines collected by RunAndCapture.
void BM_RunAndCaptureLines(benchmark::State& State) {
  const std::string Line = "src/Program.cs(12,7): warning CS0168: The variable 'e' is declared but never used";
  for (auto _ : State) {
    auto Process = TProcess::NewProcess();
    Process->SetExecutable("sh");
    Process->SetParameters("-c \"yes '" + Line + "' | head -c " + std::to_string(OutputSize) + "\"");
    std::vector<std::string> Lines;
    if (Process->RunAndCapture(Lines) != 0) State.SkipWithError("the tool failed");
    benchmark::DoNotOptimize(Lines.data());
  }
  State.SetBytesProcessed(State.iterations() * OutputSize);
}
BENCHMARK(BM_RunAndCaptureLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same 100 MB through a pipe into cat, with no runner reading it.
void BM_PipeIntoCat(benchmark::State& State) {
  for (auto _ : State) {
    auto Process = TProcess::NewProcess();
    Process->SetExecutable("sh");
    Process->SetParameters("-c \"head -c " + std::to_string(OutputSize) + " /dev/zero | cat >/dev/null\"");
    RunOrFail(State, *Process);
  }
  State.SetBytesProcessed(State.iterations() * OutputSize);
}
BENCHMARK(BM_PipeIntoCat)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
