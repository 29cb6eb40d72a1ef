// Building an ISO image (Rock Ridge and Joliet) of a generated tree through
// the disc layer, with and without UDF beside it, against
// "xorriso -as mkisofs" on the same tree.
//
// Size of the tree (defaults keep a run short):
//   --files=N      files in the tree (default 400)
//   --file-kb=K    size of each file in KiB (default 64)
//   --folders=F    folders the files are spread over (default 20)
// The same values may come from IMAPI2_BENCH_FILES, IMAPI2_BENCH_FILE_KB
// and IMAPI2_BENCH_FOLDERS. Other arguments go to Google Benchmark.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Imapi2.h"

namespace {

struct TBenchTree {
  int Files = 400;
  int FileKiB = 64;
  int Folders = 20;
  std::string Root;      // the generated tree
  std::string WorkDir;   // images land here
  std::uint64_t Bytes = 0;
};

TBenchTree Tree;

int Setting(const char* Env, int Default) {
  const char* Value = std::getenv(Env);
  return Value != nullptr && std::atoi(Value) > 0 ? std::atoi(Value) : Default;
}

// Takes our own --name=value arguments out of argv.
void ParseArguments(int& Argc, char** Argv) {
  Tree.Files = Setting("IMAPI2_BENCH_FILES", Tree.Files);
  Tree.FileKiB = Setting("IMAPI2_BENCH_FILE_KB", Tree.FileKiB);
  Tree.Folders = Setting("IMAPI2_BENCH_FOLDERS", Tree.Folders);
  int Kept = 1;
  for (int I = 1; I < Argc; ++I) {
    const std::string Arg = Argv[I];
    const auto Value = [&](const std::string& Name) { return std::atoi(Arg.substr(Name.size()).c_str()); };
    if (Arg.rfind("--files=", 0) == 0)
      Tree.Files = std::max(1, Value("--files="));
    else if (Arg.rfind("--file-kb=", 0) == 0)
      Tree.FileKiB = std::max(0, Value("--file-kb="));
    else if (Arg.rfind("--folders=", 0) == 0)
      Tree.Folders = std::max(1, Value("--folders="));
    else
      Argv[Kept++] = Argv[I];
  }
  Argc = Kept;
}

void GenerateTree() {
  std::string Template = (std::filesystem::temp_directory_path() / "imapi2-bench-XXXXXX").string();
  if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  Tree.WorkDir = Template;
  Tree.Root = Template + "/tree";
  std::string Data(static_cast<std::size_t>(Tree.FileKiB) * 1024, '\0');
  for (int I = 0; I < Tree.Files; ++I) {
    const int Folder = I % Tree.Folders;
    const std::string Dir = Tree.Root + "/Folder " + std::to_string(Folder) + "/Sub" + std::to_string(Folder % 3);
    std::filesystem::create_directories(Dir);
    for (std::size_t B = 0; B < Data.size(); ++B) Data[B] = static_cast<char>((B * 131 + I * 17) & 0xFF);
    std::ofstream(Dir + "/File Number " + std::to_string(I) + ".dat", std::ios::binary)
        .write(Data.data(), static_cast<std::streamsize>(Data.size()));
    Tree.Bytes += Data.size();
  }
}

// The argument is FileSystemsToCreate: 3 for ISO 9660 and Joliet, 7 for the
// same with UDF (a bridge image), 4 for UDF alone. Every run builds the same
// tree, writes the whole image through the same loop, and waits on nothing
// else.
void BM_LayerCreateIso(benchmark::State& State) {
  const std::string Output = Tree.WorkDir + "/layer.iso";
  std::vector<char> Block(64 * 1024);
  for (auto _ : State) {
    MsftFileSystemImage Image;
    Image.SetVolumeName("BENCH");
    Image.SetFileSystemsToCreate(static_cast<std::int32_t>(State.range(0)));
    Image.Root()->AddTree(Tree.Root, false);
    auto Result = Image.CreateResultImage();
    auto Out = TImapiFileStream::Open(Output, STGM_CREATE | STGM_WRITE);
    for (std::size_t Got; (Got = Result->ImageStream()->Read(Block.data(), Block.size())) > 0;)
      Out->Write(Block.data(), Got);
    Out->Commit();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Tree.Bytes));
  State.counters["image_MiB"] = static_cast<double>(std::filesystem::file_size(Output)) / (1 << 20);
}

void BM_XorrisoMkisofs(benchmark::State& State) {
  const std::string Output = Tree.WorkDir + "/xorriso.iso";
  const std::string Command = "xorriso -as mkisofs -quiet -R -J -V BENCH -o '" + Output + "' '" + Tree.Root +
                              "' >/dev/null 2>&1";
  for (auto _ : State) {
    std::filesystem::remove(Output);
    if (std::system(Command.c_str()) != 0) {
      State.SkipWithError("xorriso failed or is not installed");
      break;
    }
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Tree.Bytes));
  if (std::filesystem::exists(Output))
    State.counters["image_MiB"] = static_cast<double>(std::filesystem::file_size(Output)) / (1 << 20);
}

BENCHMARK(BM_LayerCreateIso)
    ->ArgName("FileSystems")
    ->Arg(FsiFileSystemISO9660 | FsiFileSystemJoliet)
    ->Arg(FsiFileSystemISO9660 | FsiFileSystemJoliet | FsiFileSystemUDF)
    ->Arg(FsiFileSystemUDF)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_XorrisoMkisofs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int Argc, char** Argv) {
  ParseArguments(Argc, Argv);
  GenerateTree();
  benchmark::AddCustomContext("tree", std::to_string(Tree.Files) + " files of " + std::to_string(Tree.FileKiB) +
                                          " KiB in " + std::to_string(Tree.Folders) + " folders");
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code Ec;
  std::filesystem::remove_all(Tree.WorkDir, Ec);
  return 0;
}
