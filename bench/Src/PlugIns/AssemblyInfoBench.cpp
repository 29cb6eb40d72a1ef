// Updating the version in 10,000 assembly-information files of a tree: the
// updater action against sed -i on the same files (find | xargs sed -i),
// without and with backups. Every iteration writes a new version, so every
// file changes each time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "KMAssemblyInfoUpdaterAction.h"

namespace {

// Compares rewriting one version attribute in many small files by the updater action and by a sed
// pipeline. Both work on a single tree, built on the first call of Root and removed at exit, and
// both take their version numbers from NextVersion. Files therefore carry over from one benchmark
// to the next, each starting from what the previous one left. The four benchmark functions only
// choose the program and whether backups are made.
constexpr int Folders = 100;
constexpr int FilesPerFolder = 100;
constexpr int Files = Folders * FilesPerFolder;

// Holds both AssemblyVersion and AssemblyFileVersion. The sed pattern needs the name directly
// before the bracket and matches only the first, so one line per file changes there.
const char* const Template =
    "using System.Reflection;\r\n"
    "using System.Runtime.CompilerServices;\r\n"
    "using System.Runtime.InteropServices;\r\n"
    "\r\n"
    "// General Information about an assembly is controlled through the following\r\n"
    "// set of attributes. Change these attribute values to modify the information\r\n"
    "// associated with an assembly.\r\n"
    "[assembly: AssemblyTitle(\"Bench Library\")]\r\n"
    "[assembly: AssemblyDescription(\"See http://example.org/bench\")]\r\n"
    "[assembly: AssemblyConfiguration(\"\")]\r\n"
    "[assembly: AssemblyCompany(\"Example\")]\r\n"
    "[assembly: AssemblyProduct(\"Bench\")]\r\n"
    "[assembly: AssemblyCopyright(\"Copyright (c) 2024\")]\r\n"
    "[assembly: AssemblyTrademark(\"\")]\r\n"
    "[assembly: AssemblyCulture(\"\")]\r\n"
    "\r\n"
    "// Setting ComVisible to false makes the types in this assembly not visible\r\n"
    "// to COM components.\r\n"
    "[assembly: ComVisible(false)]\r\n"
    "\r\n"
    "// The following GUID is for the ID of the typelib if this project is exposed to COM\r\n"
    "[assembly: Guid(\"5a1e2b7c-3d4f-4a6b-8c9d-0e1f2a3b4c5d\")]\r\n"
    "\r\n"
    "// Version information for an assembly consists of the following four values:\r\n"
    "//      Major Version, Minor Version, Build Number, Revision\r\n"
    "[assembly: AssemblyVersion(\"1.0.0.0\")]\r\n"
    "[assembly: AssemblyFileVersion(\"1.0.0.0\")]\r\n";

// The tree, made once and removed at exit.
class TTree {
public:
  TTree() {
    // The process number keeps two runs at the same time from sharing a folder.
    FRoot = (std::filesystem::temp_directory_path() / ("km_asminfo_bench_" + std::to_string(getpid()))).string();
    for (int F = 0; F < Folders; ++F) {
      const std::string Dir = FRoot + "/Project" + std::to_string(F) + "/Properties";
      std::filesystem::create_directories(Dir);
      for (int I = 0; I < FilesPerFolder; ++I)
        std::ofstream(Dir + "/AssemblyInfo" + std::to_string(I) + ".cs", std::ios::binary) << Template;
    }
  }
  ~TTree() {
    std::error_code Ec;
    std::filesystem::remove_all(FRoot, Ec);
  }
  const std::string& Root() const { return FRoot; }

private:
  std::string FRoot;
};

const std::string& Root() {
  static TTree Tree;
  return Tree.Root();
}

int NextVersion() {
  static int Version = 0;
  return ++Version;
}

void RunUpdater(benchmark::State& State, bool Backups) {
  // Declared before the action, which is given its address, and so destroyed after it.
  TKMRunContext Context;
  auto Action = NewAction<TKMAssemblyInfoUpdaterAction>();
  Action->SetContext(&Context);
  // The mask names the top folder while the files lie two levels down, in "Project0/Properties"
  // and so on; FRecurse is what lets it reach them. This call of Root also builds the tree if
  // needed, before the loop starts.
  Action->FSelection = {Root() + "/*.cs"};
  Action->FRecurse = true;
  Action->FUpdateOnly = true;
  Action->FBackupFiles = Backups;
  for (auto _ : State) {
    // Set anew in each iteration, since the loop runs the same action object again.
    Action->FAttributes = {"AssemblyVersion=\"2.0.0." + std::to_string(NextVersion()) + "\""};
    if (!Action->Run()) State.SkipWithError("the updater failed");
  }
  State.SetItemsProcessed(State.iterations() * Files);
}

void RunSed(benchmark::State& State, bool Backups) {
  for (auto _ : State) {
    const std::string Sed = std::string("sed ") + (Backups ? "-i.bak" : "-i") + " -E " +
                            "'s/AssemblyVersion\\(\"[^\"]*\"\\)/AssemblyVersion(\"3.0.0." +
                            std::to_string(NextVersion()) + "\")/'";
    // Backups end in ".cs.bak" and do not match '*.cs', so later iterations still find 10,000
    // files and not the copies. Names are separated by null bytes, which keeps xargs from
    // splitting them at blanks.
    const std::string Command = "find '" + Root() + "' -name '*.cs' -print0 | xargs -0 " + Sed;
    if (std::system(Command.c_str()) != 0) State.SkipWithError("sed failed");
  }
  State.SetItemsProcessed(State.iterations() * Files);
}

void BM_AssemblyInfoUpdater(benchmark::State& State) { RunUpdater(State, false); }
void BM_SedInPlace(benchmark::State& State) { RunSed(State, false); }
void BM_AssemblyInfoUpdaterWithBackups(benchmark::State& State) { RunUpdater(State, true); }
void BM_SedInPlaceWithBackups(benchmark::State& State) { RunSed(State, true); }

// At least two seconds per benchmark, so that the mean rests on more passes than the default would
// give. Real time counts the waiting for files, and for sed also the work of its child processes.
BENCHMARK(BM_AssemblyInfoUpdater)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SedInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AssemblyInfoUpdaterWithBackups)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SedInPlaceWithBackups)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
