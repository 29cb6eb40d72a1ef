// Disc images, whole process against whole process; the text of Help says
// what is measured and how the comparison is kept fair.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Times complete program runs by spawning each one as a child and waiting for it, so start-up and
// exit count as well. main reads the options, builds a tree from a fixed random seed, writes a
// project file for kmhost and fills a table of peers with their command lines. Each measurement
// then passes through Measure, which prepares the disk and the page cache before Run starts the
// clock. Rounds divide kmhost's time by each peer's time, and the medians of those ratios are
// printed last. Helpers report failures by throwing, and main turns a caught exception into a
// message and exit code 1.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The defaults named in this text are written again in main's Option calls and the tree sizes
// again in MakeTree, so a change to one has to be made in the other too.
constexpr const char* Help = R"(IsoProcessBench [OPTIONS]
Creating a disc image, whole process against whole process: `kmhost run`
of a create-image project against genisoimage and xorriso on the same
tree, with the copy floor beside them: `cat` of the tree's files into one
file (the least any program that reads and writes these bytes can take).

Fairness:
- Every program does the same work: ISO 9660 with Rock Ridge and Joliet
  (`genisoimage -J -R`, `xorriso -as mkisofs -J -R`); with --udf the UDF
  bridge (kmhost's UDFFS with Joliet, `genisoimage -udf -J -R`; xorriso
  writes no UDF and is left out). All read the same files from the page
  cache and write a new file in the same folder.
- No program waits on a timer of its own: xorriso's progress timer (1 s
  by default, it waits for it before it ends) runs with
  -pacifier interval=0.1; genisoimage runs with -quiet (it has no timer,
  its progress lines are counted by bytes); kmhost's progress events are
  counted by blocks. kmhost's reader, while libisofs' ring holds less than
  it takes at once, looks again after pauses of 50 us growing to 1 ms: at
  most one such pause is added to its own time, none to a peer's.
- Each run gets a new target (the previous output is removed first) and
  runs after sync, so no run pays for the write-back of another, and
  after the tree is read once more, so none pays for reading back files
  the kernel dropped from its cache since the last run; runs
  alternate in rounds (kmhost, genisoimage, xorriso, cat), each round
  printed with the load average at its start, and the result is the
  median of the rounds' time ratios, after one unmeasured run of each.
- A new image is not synced by any of them: the first ratio compares the
  same work. kmhost syncs an image that replaces an older one before the
  rename; with --replace it does, and the ratio to compare is the second,
  which adds the time of an fsync of the peer's image to its run.

Options:
  --tree=mixed|small|large  mixed: 2,000 files of 1 to 64 KiB in nested
                      folders and 20 files of 15 MiB (default); small:
                      20,000 files of 1 to 8 KiB; large: 2,000 files of
                      2 KiB to 2 MiB in 40 folders (about 1.1 GiB)
  --large-files=N     files of the large tree (default 2000; fewer for a
                      quick run, the sizes keep their spread)
  --udf               the UDF bridge (UDF, ISO 9660 and Joliet)
  --pairs=N           measured rounds (default 7, at least 1)
  --replace           kmhost's image replaces the one of its previous run
  --no-xorriso        leave xorriso out
  --kmhost=PATH --packages=DIR   another build to measure
  --dir=DIR           where the tree and images go (default a new folder
                      under the temporary folder, removed at the end)
)";

// What one child process cost, as filled in by Run after the child has ended successfully.
struct TRun {
  double Seconds = 0;
  // Linux gives ru_maxrss in KiB, hence the division by 1024 wherever this is printed as MiB.
  long PeakKiB = 0;
};

// Runs Argv with its output going to Stdout (errors discarded); its wall time and peak resident memory.
TRun Run(const std::vector<std::string>& Argv, const std::string& Stdout = "/dev/null") {
  // The pointers lead into the strings of Argv, which stay alive and unchanged until the child has
  // been waited for. The cast is there because posix_spawnp takes char* const[]; the closing null
  // marks the end of the list.
  std::vector<char*> Args;
  for (const std::string& Arg : Argv) Args.push_back(const_cast<char*>(Arg.c_str()));
  Args.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The opens are carried out in the child, so this program's own output stays where it was.
  // O_TRUNC keeps bytes of a longer earlier output from surviving behind a shorter one.
  posix_spawn_file_actions_addopen(&Actions, 1, Stdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  // Taken before the spawn, so that loading the program and its libraries is part of the measured
  // time.
  const auto Start = std::chrono::steady_clock::now();
  pid_t Pid = 0;
  // A failure comes back as a nonzero error number, not as -1. The program is looked up in PATH
  // unless its name holds a slash.
  if (posix_spawnp(&Pid, Args[0], &Actions, nullptr, Args.data(), environ) != 0)
    throw std::runtime_error("cannot start " + Argv[0]);
  posix_spawn_file_actions_destroy(&Actions);
  int Status = 0;
  rusage Usage{};
  // wait4 instead of waitpid, because it also hands over the resource usage of this one child;
  // getrusage for children would give the largest peak of all those waited for so far.
  if (::wait4(Pid, &Status, 0, &Usage) != Pid) throw std::runtime_error("wait4 failed");
  TRun Result;
  Result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Result.PeakKiB = Usage.ru_maxrss;
  // Checked after the clock has been read. The message shows the raw wait status, so a program
  // that exits with code 1 is reported as status 256; death by a signal counts as a failure too.
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    throw std::runtime_error(Argv[0] + " failed (status " + std::to_string(Status) + ")");
  return Result;
}

// Reads every file once: the kernel may drop cached pages between runs, and
// the first program of a round would pay for reading them back.
void ReadAll(const std::vector<std::string>& Files) {
  // The bytes are thrown away; reading them is enough to bring the pages into the cache.
  std::vector<char> Piece(1 << 20);
  for (const std::string& File : Files) {
    const int Handle = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    if (Handle < 0) throw std::runtime_error("cannot read " + File);
    while (::read(Handle, Piece.data(), Piece.size()) > 0) {
    }
    ::close(Handle);
  }
}

// Flushes whatever the kernel still holds unwritten for the file, no matter which process wrote
// it. It therefore has to be called after the peer's run and before the next sync, or there would
// be little left to time.
double FsyncSeconds(const std::string& File) {
  const auto Start = std::chrono::steady_clock::now();
  const int Handle = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
  if (Handle < 0 || ::fsync(Handle) != 0) throw std::runtime_error("cannot sync " + File);
  ::close(Handle);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Writes a copy of From as To and syncs it: the disk's time for those bytes.
double CopySyncedSeconds(const std::string& From, const std::string& To) {
  // Opened before the clock starts; the reads themselves are inside the measured time.
  std::ifstream In(From, std::ios::binary);
  std::vector<char> Piece(1 << 20);
  const auto Start = std::chrono::steady_clock::now();
  const int Handle = ::open(To.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Handle < 0) throw std::runtime_error("cannot create " + To);
  // The last read usually comes up short and sets the stream's fail state although it delivered
  // data, so gcount decides. For 2.5 MiB the loop writes 1 MiB, 1 MiB and 0.5 MiB, and the fourth
  // read ends it with a count of 0.
  while (In.read(Piece.data(), static_cast<std::streamsize>(Piece.size())) || In.gcount() > 0) {
    const auto Count = static_cast<std::size_t>(In.gcount());
    if (::write(Handle, Piece.data(), Count) != static_cast<ssize_t>(Count))
      throw std::runtime_error("cannot write " + To);
  }
  // Without this the time would cover only the copy into the page cache, not the disk.
  if (::fsync(Handle) != 0) throw std::runtime_error("cannot sync " + To);
  ::close(Handle);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Written in small pieces: a child's peak memory counts the memory of this
// process when it was started.
void WriteFile(const fs::path& Path, std::size_t Size, std::mt19937_64& Random) {
  std::ofstream Out(Path, std::ios::binary);
  // A buffer of 256 KiB, filled anew for each piece. A file of 1 KiB still draws 32,768 random
  // words, so changing this size changes the contents and sizes of all later files as well.
  std::vector<std::uint64_t> Words(32 * 1024);
  for (std::size_t Done = 0; Done < Size;) {
    for (auto& Word : Words) Word = Random();
    // Cuts the last piece to what is left. For 300 KiB the pieces are 256 KiB and 44 KiB; a size
    // of 0 leaves an empty file.
    const std::size_t Piece = std::min(Size - Done, Words.size() * 8);
    Out.write(reinterpret_cast<const char*>(Words.data()), static_cast<std::streamsize>(Piece));
    Done += Piece;
  }
}

// Mixed and Small share one folder layout and differ in number and size of files; Large has a
// layout and a size formula of its own.
enum class TTree { Mixed, Small, Large };

// The tree of the run; answers its files.
std::vector<std::string> MakeTree(const fs::path& Root, TTree Kind, int LargeFiles) {
  // The fixed seed gives repeated runs with the same build and options the same tree, which keeps
  // their times comparable.
  std::mt19937_64 Random(42);
  std::vector<std::string> Files;
  // Sizes and contents come from one shared generator, so the order of the calls is part of what
  // makes the tree repeatable. The paths are collected in the order of writing, which is also the
  // order in which ReadAll and cat take them.
  auto Add = [&](const fs::path& Dir, const std::string& Name, std::size_t Size) {
    fs::create_directories(Dir);
    WriteFile(Dir / Name, Size, Random);
    Files.push_back((Dir / Name).string());
  };
  if (Kind == TTree::Large) {
    // 8 folders of 4 folders; sizes leaning to the small end, about 585 KiB
    // on average.
    std::uniform_real_distribution<double> Unit(0, 1);
    for (int I = 0; I < LargeFiles; ++I) {
      // The second index moves on only after all 8 folders had a file: file 13 goes to "Folder
      // 5/Sub 1".
      const fs::path Dir = Root / ("Folder " + std::to_string(I % 8)) / ("Sub " + std::to_string(I / 8 % 4));
      // A power above 1 pushes an even draw towards 0. A draw of 0.5 gives 0.5^2.6, about 0.165,
      // and so a file of about 339 KiB, where a straight line would give about 1 MiB.
      const auto Size = static_cast<std::size_t>(2048 + (double(2 << 20) - 2048) * std::pow(Unit(Random), 2.6));
      Add(Dir, "File " + std::to_string(I) + ".dat", Size);
    }
    return Files;
  }
  const bool Small = Kind == TTree::Small;
  const int Count = Small ? 20000 : 2000;
  const std::size_t MaxKiB = Small ? 8 : 64;
  for (int I = 0; I < Count; ++I) {
    // Three levels: 10 folders of 5 folders of 4 folders.
    const fs::path Dir = Root / ("Folder " + std::to_string(I % 10)) / ("Sub " + std::to_string(I / 10 % 5)) /
                         ("Leaf " + std::to_string(I / 50 % 4));
    // The + 1 makes the upper bound reachable: with MaxKiB 8 the remainder runs from 0 to 7168,
    // and the size from 1024 to 8192 bytes.
    Add(Dir, "File " + std::to_string(I) + ".dat", 1024 + Random() % ((MaxKiB - 1) * 1024 + 1));
  }
  if (!Small)
    for (int I = 0; I < 20; ++I) Add(Root / "Large", "Large " + std::to_string(I) + ".bin", 15u << 20);
  return Files;
}

// Puts a text in quotes as a JSON string. Only quotes and backslashes are escaped, so the text
// must not hold control characters such as line breaks.
std::string JsonText(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) {
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

// The first match wins. The 3 stands for the two dashes and the equals sign: for "--pairs=9" the
// value starts at 5 + 3 = 8. An empty value is returned as such and does not bring back the
// default.
std::string Option(int Argc, char** Argv, const std::string& Name, const std::string& Default) {
  for (int I = 1; I < Argc; ++I) {
    const std::string Arg = Argv[I];
    if (Arg.rfind("--" + Name + "=", 0) == 0) return Arg.substr(Name.size() + 3);
  }
  return Default;
}

// Matches the whole argument, so "--replace=1" does not set the flag.
bool Flag(int Argc, char** Argv, const std::string& Name) {
  for (int I = 1; I < Argc; ++I)
    if (Argv[I] == "--" + Name) return true;
  return false;
}

// The first field is the average over the last minute. It stays text because it is only printed;
// if it cannot be read, the result is empty.
std::string LoadAverage() {
  std::ifstream In("/proc/loadavg");
  std::string One;
  In >> One;
  return One;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t N = Values.size();
  return N % 2 == 1 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

}  // namespace

int main(int Argc, char** Argv) {
  // Both stand outside the try block so that the handler can still find and remove a folder made
  // here.
  std::string Work;
  bool OwnDir = false;
  try {
    if (Flag(Argc, Argv, "help")) {
      std::printf("%s", Help);
      return 0;
    }
    const std::string TreeName = Option(Argc, Argv, "tree", "mixed");
    const TTree Kind = TreeName == "small" ? TTree::Small : TreeName == "large" ? TTree::Large : TTree::Mixed;
    if (TreeName != "small" && TreeName != "large" && TreeName != "mixed")
      throw std::runtime_error("--tree is mixed, small or large");
    // Text that is no number becomes 0 and is then raised to 1, so "--pairs=abc" measures one
    // round and not the default of seven.
    const int LargeFiles = std::max(1, std::atoi(Option(Argc, Argv, "large-files", "2000").c_str()));
    const int Pairs = std::max(1, std::atoi(Option(Argc, Argv, "pairs", "7").c_str()));
    const bool Replace = Flag(Argc, Argv, "replace");
    const bool Udf = Flag(Argc, Argv, "udf");
    const bool WithXorriso = !Udf && !Flag(Argc, Argv, "no-xorriso");
    const std::string Kmhost = Option(Argc, Argv, "kmhost", KM_KMHOST);
    const std::string Packages = Option(Argc, Argv, "packages", KM_PACKAGE_DIR);
    Work = Option(Argc, Argv, "dir", "");
    // Only a folder made by this program is removed at the end. With --dir the tree and the images
    // stay for inspection.
    OwnDir = Work.empty();
    if (OwnDir) {
      std::string Template = (fs::temp_directory_path() / "iso-process-bench-XXXXXX").string();
      if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
      Work = Template;
    }
    const fs::path Tree = fs::path(Work) / "tree";
    // In a folder given by --dir, a "tree" subfolder from before is deleted with its contents, so
    // that no leftover files end up in the images.
    fs::remove_all(Tree);
    const std::vector<std::string> Files = MakeTree(Tree, Kind, LargeFiles);
    std::uint64_t Bytes = 0;
    for (const std::string& File : Files) Bytes += fs::file_size(File);
    const std::string KmIso = Work + "/kmhost.iso";
    const std::string Project = Work + "/project.json";
    // One quoted, comma-separated list whose sixth field is a single backslash. JsonText escapes
    // the quotes and that backslash again when the line goes into the project.
    const std::string Line = "\"FOLDER\",\"\",\"" + Tree.string() + "\",\"*.*\",\"YES\",\"\\\",\"NO\"";
    // The stream is a temporary that closes at the end of this statement, so the project is
    // completely written before kmhost is started on it.
    std::ofstream(Project) << R"({"actions": [{"action": "action.iso.create", "properties": {"FileListStr": [)"
                           << JsonText(Line) << R"(], "ISOFile": )" << JsonText(KmIso)
                           << R"(, "VolumeLabel": "BENCH", "JolietFS": true, "UDFFS": )" << (Udf ? "true" : "false")
                           << "}}]}";
    const std::vector<std::string> KmhostRun = {Kmhost, "run", Project, "--packages", Packages};

    // A program to compare with, together with the results it gathers round by round.
    struct TPeer {
      std::string Name;
      std::vector<std::string> Command;
      std::string Output;
      bool Image = true;       // writes an image (else the copy floor)
      bool ToStdout = false;   // the output is the program's standard output
      // The ratios are kmhost's time divided by this program's, so a value below 1 means kmhost
      // was faster. SyncedRatios stays empty unless --replace is given and the peer writes an
      // image.
      std::vector<double> Ratios, SyncedRatios, Seconds;
      long PeakKiB = 0;
    };
    auto NewPeer = [](std::string Name, std::vector<std::string> Command, std::string Output, bool Image = true) {
      TPeer Peer;
      Peer.Name = std::move(Name);
      Peer.Command = std::move(Command);
      Peer.Output = std::move(Output);
      Peer.Image = Image;
      Peer.ToStdout = !Image;
      return Peer;
    };
    std::vector<TPeer> Peers;
    {
      TPeer Genisoimage = NewPeer("genisoimage", {"genisoimage", "-quiet", "-J", "-R"}, Work + "/genisoimage.iso");
      // Added before the output and the tree so that the options precede the path they apply to.
      if (Udf) Genisoimage.Command.push_back("-udf");
      for (const char* Arg : {"-V", "BENCH", "-o"}) Genisoimage.Command.push_back(Arg);
      Genisoimage.Command.push_back(Genisoimage.Output);
      Genisoimage.Command.push_back(Tree.string());
      Peers.push_back(Genisoimage);
    }
    if (WithXorriso) {
      const std::string Output = Work + "/xorriso.iso";
      Peers.push_back(NewPeer("xorriso",
                              {"xorriso", "-pacifier", "interval=0.1", "-as", "mkisofs", "-J", "-R", "-V", "BENCH",
                               "-o", Output, Tree.string()},
                              Output));
    }
    {
      TPeer Cat = NewPeer("cat", {"cat"}, Work + "/cat.out", false);
      // Each file is named on the command line, so their total length counts against the system's
      // limit for arguments.
      Cat.Command.insert(Cat.Command.end(), Files.begin(), Files.end());
      Peers.push_back(Cat);
    }
    auto Measure = [&Files](const std::vector<std::string>& Command, const std::string& Output, bool Keep,
                            bool ToStdout) {
      // The order matters: the removal comes first so that sync also settles its effects, and the
      // tree is read last so that its pages are fresh in the cache. None of this is timed, since
      // Run starts its own clock.
      if (!Keep) fs::remove(Output);
      ::sync();
      ReadAll(Files);
      return ToStdout ? Run(Command, Output) : Run(Command);
    };

    const char* TreeText = Kind == TTree::Small   ? "20,000 files of 1 to 8 KiB"
                           : Kind == TTree::Mixed ? "2,000 files of 1 to 64 KiB and 20 of 15 MiB"
                                                  : "files of 2 KiB to 2 MiB in 40 folders";
    std::printf("tree: %s, %zu files, %.0f MiB; %s; %d rounds (kmhost", TreeText, Files.size(),
                static_cast<double>(Bytes) / (1 << 20), Udf ? "UDF bridge (UDF, ISO 9660, Joliet)"
                                                             : "ISO 9660, Rock Ridge, Joliet",
                Pairs);
    for (const TPeer& Peer : Peers) std::printf(", %s", Peer.Name.c_str());
    std::printf("), sync before each run; kmhost %s\n",
                Replace ? "replaces its previous image (and syncs it)" : "writes a new image (not synced)");
    // The result is dropped. With --replace this run also leaves the image that the first measured
    // round replaces.
    Measure(KmhostRun, KmIso, false, false);  // warm-up: page cache, libraries
    for (const TPeer& Peer : Peers) Measure(Peer.Command, Peer.Output, false, Peer.ToStdout);
    std::vector<double> KmSeconds;
    long KmPeak = 0;
    for (int I = 0; I < Pairs; ++I) {
      const std::string Load = LoadAverage();
      // This one time is divided by the time of each peer in the round, so all ratios of a round
      // share the same kmhost run.
      const TRun A = Measure(KmhostRun, KmIso, Replace, false);
      KmSeconds.push_back(A.Seconds);
      KmPeak = std::max(KmPeak, A.PeakKiB);
      std::printf("round %d (load %s): kmhost %.3f s", I + 1, Load.c_str(), A.Seconds);
      for (TPeer& Peer : Peers) {
        const TRun B = Measure(Peer.Command, Peer.Output, false, Peer.ToStdout);
        Peer.Seconds.push_back(B.Seconds);
        Peer.Ratios.push_back(A.Seconds / B.Seconds);
        Peer.PeakKiB = std::max(Peer.PeakKiB, B.PeakKiB);
        std::printf(", %s %.3f s (ratio %.3f", Peer.Name.c_str(), B.Seconds, Peer.Ratios.back());
        if (Replace && Peer.Image) {
          // With kmhost at 2.0 s, the peer at 2.5 s and an fsync of 0.5 s, the plain ratio is
          // 0.800 and the synced one 2.0 / 3.0 = 0.667.
          const double Synced = B.Seconds + FsyncSeconds(Peer.Output);
          Peer.SyncedRatios.push_back(A.Seconds / Synced);
          std::printf("; %.3f s with fsync, ratio %.3f", Synced, Peer.SyncedRatios.back());
        }
        std::printf(")");
      }
      std::printf("\n");
      // Shows each finished round at once, even when the output goes to a file or a pipe.
      std::fflush(stdout);
    }
    std::printf("sizes: kmhost %.1f MiB", static_cast<double>(fs::file_size(KmIso)) / (1 << 20));
    for (const TPeer& Peer : Peers)
      std::printf(", %s %.1f MiB", Peer.Name.c_str(), static_cast<double>(fs::file_size(Peer.Output)) / (1 << 20));
    std::printf("\n");
    if (Replace) {
      std::vector<double> Disk;
      const std::string Copy = Work + "/copy.iso";
      // Each copy is removed and the disk settled before the next, so that all three write a new
      // file under the same conditions.
      for (int I = 0; I < 3; ++I) {
        fs::remove(Copy);
        ::sync();
        Disk.push_back(CopySyncedSeconds(KmIso, Copy));
      }
      fs::remove(Copy);
      const double DiskSeconds = Median(Disk);
      // Here MB means 10^6 bytes: 600,000,000 bytes in 1.5 s print as 400 MB/s, while the sizes
      // above are in MiB.
      std::printf("disk: the image copied from memory and synced in %.3f s (%.0f MB/s), the least a run that syncs "
                  "it can take\n",
                  DiskSeconds, static_cast<double>(fs::file_size(KmIso)) / 1e6 / DiskSeconds);
    }
    // This program's own peak is printed beside the others because a child's figure cannot fall
    // below what it started with; a value close to it says little about the child.
    rusage Own{};
    ::getrusage(RUSAGE_SELF, &Own);
    std::printf("peak memory: kmhost %.1f MiB", KmPeak / 1024.0);
    for (const TPeer& Peer : Peers) std::printf(", %s %.1f MiB", Peer.Name.c_str(), Peer.PeakKiB / 1024.0);
    std::printf(" (each at least this program's own %.1f MiB)\n", Own.ru_maxrss / 1024.0);
    std::printf("median: kmhost %.3f s", Median(KmSeconds));
    for (const TPeer& Peer : Peers) std::printf(", %s %.3f s", Peer.Name.c_str(), Median(Peer.Seconds));
    std::printf("\n");
    for (const TPeer& Peer : Peers) {
      // The median of the ratios, not the ratio of the medians: load that slows a whole round
      // weighs on both sides of its ratio.
      std::printf("median ratio kmhost/%s: %.3f", Peer.Name.c_str(), Median(Peer.Ratios));
      if (!Peer.SyncedRatios.empty())
        std::printf("; against %s with an fsync of its image: %.3f (the one to compare)", Peer.Name.c_str(),
                    Median(Peer.SyncedRatios));
      std::printf("\n");
    }
    if (OwnDir) fs::remove_all(Work);
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "IsoProcessBench: %s\n", E.what());
    // The error code form does not throw on a failed removal, so no filesystem error from the
    // clean-up can escape the handler and the exit code stays 1.
    std::error_code Ignored;
    if (OwnDir && !Work.empty()) fs::remove_all(Work, Ignored);
    return 1;
  }
}
