// Expanding a folder selection over a generated tree, against `find` over
// the same tree. KM_BENCH_FILES sets the number of files (default 10000;
// the target is measured with 100000): 100 files a folder, 10 folders per
// parent. Each expansion reports ratio_to_find, its time over find's.

#include "FileSelections.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Measures how long a recursive folder selection takes to list files, with find on the same tree
// as the yardstick. The tree is made on first use by Tree and removed when the process exits.
// ExpandSelection sets up the selection, obtains the time of find once for the whole process, then
// times each expansion and checks the number of names. The counts it expects rest on the naming in
// TTree, where odd file numbers end in .txt and even ones in .log.
constexpr int FilesPerFolder = 100;
constexpr int FoldersPerParent = 10;

// A missing, unreadable or non-positive value falls back to 10000.
int TreeFiles() {
  const char* Env = std::getenv("KM_BENCH_FILES");
  const int N = Env ? std::atoi(Env) : 0;
  return N > 0 ? N : 10000;
}

class TTree {
public:
  TTree() : FFiles(TreeFiles()) {
    std::string Template = (fs::temp_directory_path() / "kmforms-bench-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FRoot = Template;
    for (int I = 0; I < FFiles; ++I) {
      const int Leaf = I / FilesPerFolder;
      // File 1234 has Leaf 12 and so lands in "d1/s2" as "file1234.log".
      const fs::path Folder = fs::path(FRoot) / ("d" + std::to_string(Leaf / FoldersPerParent)) /
                              ("s" + std::to_string(Leaf % FoldersPerParent));
      // Files come in folder order, so the first of each hundred creates the folder for the rest.
      if (I % FilesPerFolder == 0) fs::create_directories(Folder);
      std::ofstream(Folder / ("file" + std::to_string(I) + (I % 2 ? ".txt" : ".log")));
    }
  }
  // A copy would remove the same folder a second time, and while the other still uses it.
  TTree(const TTree&) = delete;
  TTree& operator=(const TTree&) = delete;
  ~TTree() {
    std::error_code Ec;
    fs::remove_all(FRoot, Ec);
  }
  const std::string& Root() const { return FRoot; }
  int Files() const { return FFiles; }

private:
  int FFiles;
  std::string FRoot;
};

TTree& Tree() {
  static TTree Instance;
  return Instance;
}

// `find <root> -type f`, its output read to the end; the number of names.
int RunFind(const std::string& Root) {
  const std::string Command = "find '" + Root + "' -type f";
  // The deleter is pclose, which also waits for find to end, so its whole life falls into the time
  // the caller measures.
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Command.c_str(), "r"), pclose);
  if (!Pipe) return -1;
  int Lines = 0;
  char Buffer[65536];
  std::size_t Read;
  // Counts line ends block by block, which is right even where a name is split between two reads.
  // It relies on names without line breaks, as TTree makes them.
  while ((Read = fread(Buffer, 1, sizeof Buffer, Pipe.get())) > 0)
    for (std::size_t I = 0; I < Read; ++I) Lines += Buffer[I] == '\n';
  return Lines;
}

double Seconds(std::chrono::steady_clock::duration D) { return std::chrono::duration<double>(D).count(); }

// The best of five runs of find, measured once.
double FindSeconds() {
  // A static local runs its initializer on the first call only. Tree() is asked for outside this
  // clock only if it was built before, as ExpandSelection does.
  static const double Best = [] {
    double B = 1e9;
    for (int I = 0; I < 5; ++I) {
      const auto Start = std::chrono::steady_clock::now();
      RunFind(Tree().Root());
      B = std::min(B, Seconds(std::chrono::steady_clock::now() - Start));
    }
    return B;
  }();
  return Best;
}

void ExpandSelection(benchmark::State& State, const std::string& Pattern, bool IsRegExpr, int Expected) {
  TFileSelection Sel;
  Sel.SetIsFolder(true);
  Sel.SetPath(Tree().Root());
  Sel.SetRegExprPattern(Pattern);
  Sel.SetIsRegExpr(IsRegExpr);
  Sel.SetRecurse(true);
  // Fetched before the loop, so the runs of find do not count as expansion time.
  const double Find = FindSeconds();
  double Best = 1e9;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    TStringList Files;
    Sel.ProcessSelection(Files);
    // Stops before the list is destroyed; the benchmark's own time includes that destruction, so
    // the two can differ.
    Best = std::min(Best, Seconds(std::chrono::steady_clock::now() - Start));
    // A fast but incomplete listing would otherwise pass as a good result.
    if (Files.Count() != Expected) State.SkipWithError("wrong number of files");
    benchmark::DoNotOptimize(Files);
  }
  State.SetItemsProcessed(State.iterations() * Tree().Files());
  // Best against best, which damps outside disturbance: 30 ms against 20 ms for find gives 1.5,
  // and below 1 is faster than find.
  State.counters["ratio_to_find"] = Best / Find;
}

void BM_ExpandAllFiles(benchmark::State& State) { ExpandSelection(State, "*.*", false, Tree().Files()); }
BENCHMARK(BM_ExpandAllFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Odd numbers below N amount to N / 2 rounded down, so 101 files give 50 matches.
void BM_ExpandMask(benchmark::State& State) { ExpandSelection(State, "*.txt", false, Tree().Files() / 2); }
BENCHMARK(BM_ExpandMask)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pattern is in capitals while the names end in ".txt", so the expected half is found only if
// matching ignores case.
void BM_ExpandRegEx(benchmark::State& State) { ExpandSelection(State, R"(\.TXT$)", true, Tree().Files() / 2); }
BENCHMARK(BM_ExpandRegEx)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: find over the same tree.
void BM_Find(benchmark::State& State) {
  for (auto _ : State)
    if (RunFind(Tree().Root()) != Tree().Files()) State.SkipWithError("find listed another number of files");
  State.SetItemsProcessed(State.iterations() * Tree().Files());
}
// Real time is needed here because the work is done in a child process, whose CPU time is not this
// process's own.
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
