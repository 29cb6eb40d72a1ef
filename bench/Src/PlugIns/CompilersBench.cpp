// The managed compilers' two bulk paths: the response file for many source
// files (generated, expanded and written, as a run does it), and error and
// warning counting over a large compiler output arriving in pipe-sized
// chunks. Targets: 10,000 files and 100,000 output lines, each under 50 ms.
// KM_BENCH_FILES and KM_BENCH_LINES change the sizes.

#include "KMCSharpCompilerAction.h"
#include "KMProcess.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An unset variable, text without a leading number, zero and negative values all give Default.
// atoi stops at the first non-digit, so "5k" gives 5.
int SizeFromEnv(const char* Name, int Default) {
  const char* Env = std::getenv(Name);
  const int N = Env ? std::atoi(Env) : 0;
  return N > 0 ? N : Default;
}

// Opens the hooks a run calls.
class TBenchCompiler : public TKMCSharpCompilerAction {
public:
  using TKMCSharpCompilerAction::AfterGetCommandLine;
  using TKMCSharpCompilerAction::GetCommandLine;
  using TKMCSharpCompilerAction::InterpretResult;
  using TKMCSharpCompilerAction::OnStdOutData;
};

class TTempProject {
public:
  // mkdtemp overwrites the X's in Template itself, so FPath is built only afterwards. The trailing
  // slash lets callers append a bare file name to Path().
  TTempProject() {
    std::string Template = (fs::temp_directory_path() / "kmcompilers-bench-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Template + "/";
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~TTempProject() {
    std::error_code Ec;
    fs::remove_all(FPath, Ec);
  }
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
};

void BM_ResponseFileForManySources(benchmark::State& State) {
  const int Files = SizeFromEnv("KM_BENCH_FILES", 10000);
  TTempProject Project;
  auto Action = NewAction<TBenchCompiler>();
  Action->FProjectDir = Project.Path();
  Action->FReferences = "System.dll;System.Xml.dll;lib/Other.dll";
  Action->FDefines = "DEBUG;TRACE";
  Action->FOutputFile = "bin/App.dll";
  std::string List;
  // Only names are made up here; no source files are created on disk. File 250 becomes
  // "src/module2/Source File 250.cs", so each path contains a blank and directories hold 100 files
  // each.
  for (int I = 0; I < Files; ++I) {
    if (I > 0) List += ';';
    List += "src/module" + std::to_string(I / 100) + "/Source File " + std::to_string(I) + ".cs";
  }
  Action->FFiles = List;
  for (auto _ : State) {
    auto Builder = NewCommandLineBuilder();
    if (!Action->GetCommandLine(*Builder)) State.SkipWithError("GetCommandLine failed");
    benchmark::DoNotOptimize(Builder->GetCommandLineText());
  }
  State.counters["files"] = Files;
  // Project lives until the function returns, so the response file still exists after the loop.
  // file_size throws if it does not.
  State.counters["bytes"] = static_cast<double>(fs::file_size(Project.Path() + "kmresp.rsp"));
}
BENCHMARK(BM_ResponseFileForManySources)->Unit(benchmark::kMillisecond);

void BM_CountMessagesInOutput(benchmark::State& State) {
  const int Lines = SizeFromEnv("KM_BENCH_LINES", 100000);
  std::string Output;
  for (int I = 0; I < Lines; ++I) {
    const std::string Where = "src/Source" + std::to_string(I % 977) + ".cs(" + std::to_string(I) + ",17): ";
    // Of every four lines one is an error, one a warning and two are plain text, which the
    // counting has to read past.
    switch (I % 4) {
    case 0: Output += Where + "error CS0103: The name `Missing' does not exist in the current context\r\n"; break;
    case 1: Output += Where + "warning CS0168: The variable `x' is declared but never used\r\n"; break;
    default: Output += "Compiling source " + std::to_string(I) + " of the project...\r\n"; break;
    }
  }
  auto Action = NewAction<TBenchCompiler>();
  auto Process = TProcess::NewProcess();
  constexpr size_t Chunk = 65536;  // a pipe's worth
  int Errors = 0;
  for (auto _ : State) {
    auto Builder = NewCommandLineBuilder();
    Action->AfterGetCommandLine(*Builder);
    // Chunks are cut without regard to line ends, so a message can be split between two calls.
    // substr shortens the last chunk to what remains.
    for (size_t Pos = 0; Pos < Output.size(); Pos += Chunk)
      Action->OnStdOutData(*Process, std::string_view(Output).substr(Pos, Chunk));
    // The output ends without a closing call of its own, so the counts are read only after
    // InterpretResult.
    Action->InterpretResult(1);
    Errors = Action->FErrorCount;
  }
  // Errors holds the last iteration's count, so counts must not carry over between iterations.
  // Errors sit at indexes 0, 4, 8 and so on, hence the rounding up: 5 lines give (5 + 3) / 4 = 2.
  if (Errors != (Lines + 3) / 4) State.SkipWithError("wrong error count");
  State.counters["lines"] = Lines;
  State.counters["errors"] = Errors;
  State.counters["warnings"] = Action->FWarningCount;
}
BENCHMARK(BM_CountMessagesInOutput)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
