// Creating an ISO image, whole process against whole process: `kmhost run`
// of a create-ISO project against `xorriso -as mkisofs -J -R` on the same
// tree. Both write Rock Ridge and Joliet, read the same files from the page
// cache and write a new file in the same folder (with --replace, kmhost
// replaces its previous image).
//
// Fairness:
// - xorriso waits on its own progress timer (1 s by default) before it
//   ends, so it runs with -pacifier interval=0.1.
// - Runs alternate in pairs (kmhost, xorriso), with sync before each run;
//   the result is the median of the pairs' time ratios, after one unmeasured
//   run of each.
// - A new image is not synced by either program: the first ratio compares
//   the same work. kmhost syncs an image that replaces an older one before
//   the rename; with --replace it does, and the ratio to compare is the
//   second, which adds the time of an fsync of xorriso's image to its run.
//   The disk's own time for the image (a copy written from memory and
//   synced) then bounds kmhost's run from below: it is printed with the
//   ratio it allows.
//
// Options:
//   --tree=mixed|small  mixed: 2,000 files of 1 to 64 KiB in nested folders
//                       and 20 files of 15 MiB (default); small: 20,000
//                       files of 1 to 8 KiB
//   --pairs=N           measured pairs (default 7, at least 1)
//   --replace           kmhost's image replaces the one of its previous run
//   --kmhost=PATH --packages=DIR   another build to measure
//   --dir=DIR           where the tree and images go (default a new folder
//                       under the temporary folder, removed at the end)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct TRun {
  double Seconds = 0;
  long PeakKiB = 0;
};

// Runs Argv with output discarded; its wall time and peak resident memory.
TRun Run(const std::vector<std::string>& Argv) {
  std::vector<char*> Args;
  for (const std::string& Arg : Argv) Args.push_back(const_cast<char*>(Arg.c_str()));
  Args.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  const auto Start = std::chrono::steady_clock::now();
  pid_t Pid = 0;
  if (posix_spawnp(&Pid, Args[0], &Actions, nullptr, Args.data(), environ) != 0)
    throw std::runtime_error("cannot start " + Argv[0]);
  posix_spawn_file_actions_destroy(&Actions);
  int Status = 0;
  rusage Usage{};
  if (::wait4(Pid, &Status, 0, &Usage) != Pid) throw std::runtime_error("wait4 failed");
  TRun Result;
  Result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Result.PeakKiB = Usage.ru_maxrss;
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    throw std::runtime_error(Argv[0] + " failed (status " + std::to_string(Status) + ")");
  return Result;
}

double FsyncSeconds(const std::string& File) {
  const auto Start = std::chrono::steady_clock::now();
  const int Handle = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
  if (Handle < 0 || ::fsync(Handle) != 0) throw std::runtime_error("cannot sync " + File);
  ::close(Handle);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Writes a copy of From as To and syncs it: the disk's time for those bytes.
double CopySyncedSeconds(const std::string& From, const std::string& To) {
  std::ifstream In(From, std::ios::binary);
  std::vector<char> Piece(1 << 20);
  const auto Start = std::chrono::steady_clock::now();
  const int Handle = ::open(To.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Handle < 0) throw std::runtime_error("cannot create " + To);
  while (In.read(Piece.data(), static_cast<std::streamsize>(Piece.size())) || In.gcount() > 0) {
    const auto Count = static_cast<std::size_t>(In.gcount());
    if (::write(Handle, Piece.data(), Count) != static_cast<ssize_t>(Count))
      throw std::runtime_error("cannot write " + To);
  }
  if (::fsync(Handle) != 0) throw std::runtime_error("cannot sync " + To);
  ::close(Handle);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Written in small pieces: a child's peak memory counts the memory of this
// process when it was started.
void WriteFile(const fs::path& Path, std::size_t Size, std::mt19937_64& Random) {
  std::ofstream Out(Path, std::ios::binary);
  std::vector<std::uint64_t> Words(32 * 1024);
  for (std::size_t Done = 0; Done < Size;) {
    for (auto& Word : Words) Word = Random();
    const std::size_t Piece = std::min(Size - Done, Words.size() * 8);
    Out.write(reinterpret_cast<const char*>(Words.data()), static_cast<std::streamsize>(Piece));
    Done += Piece;
  }
}

// The tree of the run; answers its bytes.
std::uint64_t MakeTree(const fs::path& Root, bool Small) {
  std::mt19937_64 Random(42);
  std::uint64_t Bytes = 0;
  const int Files = Small ? 20000 : 2000;
  const std::size_t MaxKiB = Small ? 8 : 64;
  for (int I = 0; I < Files; ++I) {
    // Three levels: 10 folders of 5 folders of 4 folders.
    const fs::path Dir = Root / ("Folder " + std::to_string(I % 10)) / ("Sub " + std::to_string(I / 10 % 5)) /
                         ("Leaf " + std::to_string(I / 50 % 4));
    fs::create_directories(Dir);
    const std::size_t Size = 1024 + Random() % ((MaxKiB - 1) * 1024 + 1);
    WriteFile(Dir / ("File " + std::to_string(I) + ".dat"), Size, Random);
    Bytes += Size;
  }
  if (!Small) {
    fs::create_directories(Root / "Large");
    for (int I = 0; I < 20; ++I) {
      WriteFile(Root / "Large" / ("Large " + std::to_string(I) + ".bin"), 15u << 20, Random);
      Bytes += 15u << 20;
    }
  }
  return Bytes;
}

std::string JsonText(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) {
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

std::string Option(int Argc, char** Argv, const std::string& Name, const std::string& Default) {
  for (int I = 1; I < Argc; ++I) {
    const std::string Arg = Argv[I];
    if (Arg.rfind("--" + Name + "=", 0) == 0) return Arg.substr(Name.size() + 3);
  }
  return Default;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t N = Values.size();
  return N % 2 == 1 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

}  // namespace

int main(int Argc, char** Argv) {
  try {
    const bool Small = Option(Argc, Argv, "tree", "mixed") == "small";
    const int Pairs = std::max(1, std::atoi(Option(Argc, Argv, "pairs", "7").c_str()));
    bool Replace = false;
    for (int I = 1; I < Argc; ++I) Replace = Replace || std::string(Argv[I]) == "--replace";
    const std::string Kmhost = Option(Argc, Argv, "kmhost", KM_KMHOST);
    const std::string Packages = Option(Argc, Argv, "packages", KM_PACKAGE_DIR);
    std::string Work = Option(Argc, Argv, "dir", "");
    const bool OwnDir = Work.empty();
    if (OwnDir) {
      std::string Template = (fs::temp_directory_path() / "iso-process-bench-XXXXXX").string();
      if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
      Work = Template;
    }
    const fs::path Tree = fs::path(Work) / "tree";
    fs::remove_all(Tree);
    const std::uint64_t Bytes = MakeTree(Tree, Small);
    const std::string KmIso = Work + "/kmhost.iso", XorrisoIso = Work + "/xorriso.iso";
    const std::string Project = Work + "/project.json";
    const std::string Line = "\"FOLDER\",\"\",\"" + Tree.string() + "\",\"*.*\",\"YES\",\"\\\",\"NO\"";
    std::ofstream(Project) << R"({"actions": [{"action": "action.iso.create", "properties": {"FileListStr": [)"
                           << JsonText(Line) << R"(], "ISOFile": )" << JsonText(KmIso)
                           << R"(, "VolumeLabel": "BENCH", "JolietFS": true}}]})";
    const std::vector<std::string> KmhostRun = {Kmhost, "run", Project, "--packages", Packages};
    const std::vector<std::string> XorrisoRun = {"xorriso", "-pacifier", "interval=0.1", "-as", "mkisofs", "-J",
                                                 "-R",      "-V",        "BENCH",        "-o", XorrisoIso,
                                                 Tree.string()};
    auto Measure = [](const std::vector<std::string>& Command, const std::string& Output, bool Keep = false) {
      if (!Keep) fs::remove(Output);
      ::sync();
      return Run(Command);
    };

    std::printf("tree: %s, %.0f MiB; %d pairs (kmhost, xorriso), sync before each run; kmhost %s\n",
                Small ? "20,000 files of 1 to 8 KiB" : "2,000 files of 1 to 64 KiB and 20 of 15 MiB",
                static_cast<double>(Bytes) / (1 << 20), Pairs,
                Replace ? "replaces its previous image (and syncs it)" : "writes a new image (not synced)");
    Measure(KmhostRun, KmIso);  // warm-up: page cache, libraries
    Measure(XorrisoRun, XorrisoIso);
    std::vector<double> Ratios, SyncedRatios, XorrisoSeconds;
    long KmPeak = 0, XorrisoPeak = 0;
    for (int I = 0; I < Pairs; ++I) {
      const TRun A = Measure(KmhostRun, KmIso, Replace);
      const TRun B = Measure(XorrisoRun, XorrisoIso);
      const double Synced = B.Seconds + FsyncSeconds(XorrisoIso);
      Ratios.push_back(A.Seconds / B.Seconds);
      XorrisoSeconds.push_back(B.Seconds);
      SyncedRatios.push_back(A.Seconds / Synced);
      KmPeak = std::max(KmPeak, A.PeakKiB);
      XorrisoPeak = std::max(XorrisoPeak, B.PeakKiB);
      std::printf("pair %d: kmhost %.3f s, xorriso %.3f s (%.3f s with fsync), ratio %.3f\n", I + 1, A.Seconds,
                  B.Seconds, Synced, Ratios.back());
    }
    std::printf("image sizes: kmhost %.1f MiB, xorriso %.1f MiB\n",
                static_cast<double>(fs::file_size(KmIso)) / (1 << 20),
                static_cast<double>(fs::file_size(XorrisoIso)) / (1 << 20));
    if (Replace) {
      std::vector<double> Disk;
      const std::string Copy = Work + "/copy.iso";
      for (int I = 0; I < 3; ++I) {
        fs::remove(Copy);
        ::sync();
        Disk.push_back(CopySyncedSeconds(KmIso, Copy));
      }
      fs::remove(Copy);
      const double DiskSeconds = Median(Disk);
      std::printf("disk: the image copied from memory and synced in %.3f s (%.0f MB/s), the least a run that syncs "
                  "it can take: ratio %.3f at best\n",
                  DiskSeconds, static_cast<double>(fs::file_size(KmIso)) / 1e6 / DiskSeconds,
                  DiskSeconds / Median(XorrisoSeconds));
    }
    rusage Own{};
    ::getrusage(RUSAGE_SELF, &Own);
    std::printf("peak memory: kmhost %.1f MiB, xorriso %.1f MiB (at least this program's own %.1f MiB)\n",
                KmPeak / 1024.0, XorrisoPeak / 1024.0, Own.ru_maxrss / 1024.0);
    std::printf("median ratio kmhost/xorriso: %.3f; against xorriso with an fsync of its image: %.3f (%s)\n",
                Median(Ratios), Median(SyncedRatios),
                Replace ? "the second compares the same work" : "the first compares the same work");
    if (OwnDir) fs::remove_all(Work);
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "IsoProcessBench: %s\n", E.what());
    return 1;
  }
}
