// The disc package through kmhost: ISO images read back with xorriso and
// isoinfo, burns to stdio: pseudo drives named in kmhost's configuration,
// aborting with Ctrl+C while data is written, and the package's registration.
#include <gmock/gmock.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "KMServices.h"
#include "KMTestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string PackageFile = std::string(KM_PACKAGE_DIR) + "/libKMCDBurner.so";

std::string FolderLine(const std::string& Path, const std::string& Pattern, const std::string& Destination) {
  return "\"FOLDER\",\"\",\"" + Path + "\",\"" + Pattern + "\",\"YES\",\"" + Destination + "\",\"NO\"";
}

// A file of Size bytes that takes no room until written.
void SparseFile(const std::string& Path, std::uintmax_t Size) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary).put('\0');
  fs::resize_file(Path, Size);
}

// Whether the process runs (an ended one waiting to be reaped does not).
bool Running(int Pid) {
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string Line;
  if (!std::getline(Stat, Line)) return false;
  const auto Close = Line.rfind(')');
  return Close != std::string::npos && Close + 2 < Line.size() && Line[Close + 2] != 'Z';
}

class DiscE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(PackageFile)) GTEST_SKIP() << "the disc package is not built";
    if (RunTool("xorriso", "-version").ExitCode != 0) GTEST_SKIP() << "xorriso is not installed";
    Disc = Dir / "drive/disc.iso";
    fs::create_directories(Dir / "drive");
    Config = Dir.Write("kmhost.json",
                       json{{"drives", {{"X:\\", "stdio:" + Disc}}}, {"options", Dir / "options.json"}}.dump());
    Dir.Write("options.json",
              json{{"CDBurning", {{"BurnerAlias0", "FileDrive"}, {"Burner0", "X:\\ Image File"}}}}.dump());
    Dir.Write("Tree/A document with a long name.txt", "first file");
    Dir.Write("Tree/Sub/Data.txt", "second file");
  }

  TToolRun Kmhost(const json& Actions, std::function<void(IProcess&)> During = nullptr) {
    const std::string Project = Dir.Write("project.json", json{{"actions", Actions}}.dump(2));
    return RunKmhost("run " + Project + " --config " + Config + " --packages " + KM_PACKAGE_DIR, std::move(During));
  }

  json BurnList() const { return json::array({FolderLine(Dir / "Tree", "*.*", "\\Files")}); }

  // An image action writing Dir/out.iso with the burn list's files: UDF
  // alone, UDF with Joliet (the bridge), or ISO 9660 with Joliet.
  json CreateImage(bool Udf, bool Joliet) const {
    return json::array({{{"action", "action.iso.create"},
                         {"properties",
                          {{"FileListStr", BurnList()},
                           {"ISOFile", Dir / "out.iso"},
                           {"UDFFS", Udf},
                           {"JolietFS", Joliet}}}}});
  }

  // The temporary file of the image being written, or an empty path.
  fs::path PartialImage() const {
    for (const auto& Entry : fs::directory_iterator(Dir.Path()))
      if (Entry.path().filename().string().rfind(".out.iso.", 0) == 0) return Entry.path();
    return {};
  }

  // Waits up to Limit for kmhost to end on its own; kills it after that and
  // says so in Hung.
  static void EndWithin(IProcess& Process, std::chrono::seconds Limit, bool& Hung) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (Running(Process.ProcessId())) {
      if (std::chrono::steady_clock::now() > Deadline) {
        Hung = true;
        ::kill(Process.ProcessId(), SIGKILL);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Sends Ctrl+C to kmhost once Ready answers true.
  static std::function<void(IProcess&)> InterruptWhen(std::function<bool()> Ready) {
    return [Ready](IProcess& Process) {
      const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (std::chrono::steady_clock::now() < Deadline) {
        if (Process.ProcessId() > 0 && Ready()) {
          ::kill(Process.ProcessId(), SIGINT);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    };
  }

  std::string Listing(const std::string& Iso) {
    return RunTool("xorriso", "-indev " + Iso + " -find / -exec lsdl").Out;
  }

  TTempFolder Dir;
  std::string Disc, Config;
};

TEST_F(DiscE2ETest, CreatesAnIsoImageWithJolietAndABootImage) {
  const std::string Boot = Dir.Write("boot.img", std::string(4 * 2048, 'B'));
  const std::string Iso = Dir / "out.iso";
  auto R = Kmhost(json::array({{{"action", "action.iso.create"},
                                {"properties",
                                 {{"FileListStr", BurnList()}, {"ISOFile", Iso}, {"VolumeLabel", "E2E"},
                                  {"JolietFS", true}, {"BootImage", Boot}}}}}));
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("OK: ISO file writtten."));
  EXPECT_THAT(Listing(Iso), HasSubstr("'/Files/A document with a long name.txt'"));
  EXPECT_THAT(Listing(Iso), HasSubstr("'/Files/Sub/Data.txt'"));
  const std::string Joliet = RunTool("isoinfo", "-J -f -i " + Iso).Out;
  EXPECT_THAT(Joliet, HasSubstr("/Files/A document with a long name.txt"));
  EXPECT_THAT(RunTool("isoinfo", "-d -i " + Iso).Out, HasSubstr("Volume id: E2E"));
  EXPECT_THAT(RunTool("xorriso", "-indev " + Iso + " -report_el_torito plain").Out,
              HasSubstr("El Torito boot img :   1  BIOS  y   none"));
  RunTool("xorriso", "-osirrox on -indev " + Iso + " -extract /Files/Sub/Data.txt " + (Dir / "Data.txt"));
  EXPECT_EQ(ReadFileText(Dir / "Data.txt"), "second file");
}

TEST_F(DiscE2ETest, BurnsFilesToAStdioDriveAndVerifies) {
  auto R = Kmhost(json::array({{{"action", "action.burner.burn"},
                                {"properties",
                                 {{"FileListStr", BurnList()}, {"CDBurner", "FileDrive"}, {"VolumeLabel", "BURNT"},
                                  {"BurnVerificationLevel", 2}, {"EjectAfter", true}}}}}));
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Using burner [X:\\ Image File]"));
  EXPECT_THAT(R.Out, HasSubstr("Media in drive is : [Disk]"));
  EXPECT_THAT(R.Out, HasSubstr("OK: Burn successful."));
  EXPECT_THAT(R.Out, HasSubstr("OK: Media Ejected."));
  EXPECT_THAT(Listing(Disc), HasSubstr("'/Files/Sub/Data.txt'"));
  EXPECT_THAT(RunTool("isoinfo", "-d -i " + Disc).Out, HasSubstr("Volume id: BURNT"));
}

TEST_F(DiscE2ETest, BurnsAnIsoFileByteForByte) {
  const std::string Iso = Dir / "source.iso";
  ASSERT_EQ(RunTool("xorriso", "-as mkisofs -J -V SOURCE -o " + Iso + " " + (Dir / "Tree")).ExitCode, 0);
  auto R = Kmhost(json::array({{{"action", "action.burner.burniso"},
                                {"properties", {{"CDBurner", "FileDrive"}, {"ISOFile", Iso}}}}}));
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(ReadFileText(Disc), ReadFileText(Iso));
}

TEST_F(DiscE2ETest, CtrlCStopsABurn) {
  SparseFile(Dir / "Tree/Large.bin", 2ull << 30);
  auto R = Kmhost(json::array({{{"action", "action.burner.burn"},
                                {"properties", {{"FileListStr", BurnList()}, {"CDBurner", "FileDrive"}}}}}),
                  InterruptWhen([&] {
                    std::error_code Ec;
                    return fs::file_size(Disc, Ec) > (4u << 20) && !Ec;
                  }));
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Waiting to abort..."));
  EXPECT_THAT(R.Out, HasSubstr("WARNING: Aborting burn"));
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Error burning : "));
  EXPECT_THAT(R.Out, HasSubstr("Aborted: 0 succeeded, 1 failed"));
  EXPECT_LT(fs::file_size(Disc), 2ull << 30);
}

// In every kind of image.
TEST_F(DiscE2ETest, CtrlCStopsTheIsoCopyAndLeavesNoFile) {
  SparseFile(Dir / "Tree/Large.bin", 2ull << 30);
  const std::string Iso = Dir / "out.iso";
  for (const auto& [Kind, Udf, Joliet] : {std::tuple{"ISO 9660", false, true}, std::tuple{"UDF only", true, false},
                                          std::tuple{"UDF bridge", true, true}}) {
    auto R = Kmhost(CreateImage(Udf, Joliet), InterruptWhen([&] {
                      std::error_code Ec;
                      const fs::path File = PartialImage();
                      return !File.empty() && fs::file_size(File, Ec) > (4u << 20) && !Ec;
                    }));
    EXPECT_EQ(R.ExitCode, 1) << Kind << ": " << R.Out;
    EXPECT_THAT(R.Out, HasSubstr("Waiting to abort...")) << Kind;
    EXPECT_THAT(R.Out, HasSubstr("ERROR: Aborted")) << Kind;
    EXPECT_FALSE(fs::exists(Iso)) << Kind;
    EXPECT_TRUE(PartialImage().empty()) << Kind;
  }
}

// The names of the process's threads (the disc layer names its helpers "km-...").
std::set<std::string> ThreadNamesOf(int Pid) {
  std::set<std::string> Names;
  std::error_code Ec;
  for (fs::directory_iterator It("/proc/" + std::to_string(Pid) + "/task", Ec), End; !Ec && It != End;
       It.increment(Ec)) {
    std::ifstream Comm(It->path() / "comm");
    std::string Name;
    if (std::getline(Comm, Name)) Names.insert(Name);
  }
  return Names;
}

// Ctrl+C in the steps of laying an image out, in every kind of image, on a
// tree big enough that they last: sent once the step's thread shows (or,
// for a UDF-only image, whose layout has none, at moments through a run).
// Each run ends as an abort does: status 1, "Aborted", no temporary file,
// the older image kept; and no later step of the layout begins.
TEST_F(DiscE2ETest, CtrlCWhileTheImageIsLaidOutEndsItThere) {
  for (int Folder = 0; Folder < 50; ++Folder)
    for (int File = 0; File < 200; ++File)
      Dir.Write("Tree/Many/" + std::to_string(Folder) + "/" + std::to_string(File) + ".txt",
                std::string(100 + File * 37 % 500, 'm'));
  const std::string Iso = Dir / "out.iso";
  struct TCase {
    const char* Kind;
    bool Udf, Joliet;
    std::string Step;   // the thread that shows the step
    std::string Later;  // a thread of a later step
  };
  // The UDF plan runs from before the source files are looked at until the
  // ISO 9660 tree is made: an abort then ends the image before its layout.
  // (The lookups pass too quickly to be caught here; the disc layer's tests
  // abort them.)
  const TCase Cases[] = {{"ISO 9660", false, true, "km-iso-layout", ""},
                         {"UDF bridge", true, true, "km-udf-plan", "km-iso-layout"},
                         {"UDF bridge", true, true, "km-iso-layout", ""}};
  const auto Check = [&](const TToolRun& R, const std::string& What) {
    EXPECT_EQ(R.ExitCode, 1) << What << ": " << R.Out;
    EXPECT_THAT(R.Out, HasSubstr("Waiting to abort...")) << What;
    EXPECT_THAT(R.Out, HasSubstr("Aborted: 0 succeeded, 1 failed")) << What;
    EXPECT_THAT(R.Out, Not(HasSubstr("Exception"))) << What;
    EXPECT_EQ(ReadFileText(Iso), "an older image") << What;
    EXPECT_TRUE(PartialImage().empty()) << What;
  };
  for (const TCase& Case : Cases) {
    const std::string What = std::string(Case.Kind) + ", Ctrl+C at " + Case.Step;
    bool Sent = false, Hung = false;
    std::set<std::string> After;  // threads seen after the signal
    TToolRun R;
    // A step lasts milliseconds: a run that passes it unseen (on a loaded
    // machine) is made again.
    for (int Try = 0; Try < 8 && !Sent; ++Try) {
      Dir.Write("out.iso", "an older image");
      R = Kmhost(CreateImage(Case.Udf, Case.Joliet), [&](IProcess& Process) {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!Sent && std::chrono::steady_clock::now() < Deadline) {
          if (Process.ProcessId() > 0 && ThreadNamesOf(Process.ProcessId()).count(Case.Step)) {
            ::kill(Process.ProcessId(), SIGINT);
            Sent = true;
          } else if (Process.ProcessId() > 0 && !Running(Process.ProcessId())) {
            return;
          }
          std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Running(Process.ProcessId()) && std::chrono::steady_clock::now() < Limit) {
          const auto Names = ThreadNamesOf(Process.ProcessId());
          After.insert(Names.begin(), Names.end());
          std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EndWithin(Process, std::chrono::seconds(1), Hung);
      });
    }
    ASSERT_TRUE(Sent) << What << ": the step was not seen in 8 runs";
    EXPECT_FALSE(Hung) << What << ": the run went on after the abort";
    Check(R, What);
    if (!Case.Later.empty()) {
      EXPECT_EQ(After.count(Case.Later), 0u) << What << ": a later step began";
    }
  }
  // A UDF-only image: at moments through a run of it.
  const auto Start = std::chrono::steady_clock::now();
  ASSERT_EQ(Kmhost(CreateImage(true, false)).ExitCode, 0);
  const auto Whole = std::chrono::steady_clock::now() - Start;
  for (const double Share : {0.5, 0.7, 0.85}) {
    const std::string What = "UDF only, Ctrl+C at " + std::to_string(Share) + " of a run";
    Dir.Write("out.iso", "an older image");
    bool Hung = false;
    auto R = Kmhost(CreateImage(true, false), [&](IProcess& Process) {
      const auto At = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(Whole * Share);
      while (Process.ProcessId() <= 0 || std::chrono::steady_clock::now() < At)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      ::kill(Process.ProcessId(), SIGINT);
      EndWithin(Process, std::chrono::seconds(60), Hung);
    });
    EXPECT_FALSE(Hung) << What;
    if (R.ExitCode == 0) continue;  // the run was over before the signal
    Check(R, What);
  }
}

TEST_F(DiscE2ETest, AFileSizeLimitFailsTheIsoCopyWithTheSystemsMessage) {
  Dir.Write("Tree/Big.bin", std::string(3 << 20, 'b'));
  const std::string Iso = Dir.Write("out.iso", "an older image");
  const std::string Project =
      Dir.Write("project.json", json{{"actions", json::array({{{"action", "action.iso.create"},
                                                               {"properties", {{"FileListStr", BurnList()},
                                                                               {"ISOFile", Iso}}}}})}}
                                    .dump());
  // dash counts the limit in blocks of 512 bytes: 1 MiB.
  auto R = RunTool("/bin/sh", "-c \"ulimit -f 2048; exec " + KmhostPath() + " run " + Project + " --config " +
                                  Config + " --packages " + KM_PACKAGE_DIR + "\"");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Error writing ISO file : " + Iso));
  EXPECT_THAT(R.Out, HasSubstr("File too large"));
  EXPECT_EQ(ReadFileText(Iso), "an older image");
  for (const auto& Entry : fs::directory_iterator(Dir.Path()))
    EXPECT_NE(Entry.path().filename().string().rfind(".", 0), 0u) << "temporary file left: " << Entry.path();
}

// A folder that cannot be read is a warning the summary counts, or the
// image's failure with FailIfFilesMissing; it is an empty folder of the
// image. Root reads every folder, so kmhost then runs as nobody.
TEST_F(DiscE2ETest, AnUnreadableFolderIsCountedNotPassedOver) {
  const bool Root = ::geteuid() == 0;
  if (Root && RunTool("setpriv", "--version").ExitCode != 0) GTEST_SKIP() << "setpriv is needed to run as nobody";
  // A build in a folder only its owner may enter (a mktemp -d clone) cannot run as nobody.
  const std::string AsNobody = "--reuid 65534 --regid 65534 --clear-groups ";
  if (Root && RunTool("setpriv", AsNobody + KmhostPath() + " --help").ExitCode != 0)
    GTEST_SKIP() << "nobody cannot run " << KmhostPath();
  Dir.Write("Tree/Closed/secret.txt", "secret");
  ASSERT_EQ(::chmod((Dir / "Tree/Closed").c_str(), 0311), 0);
  fs::permissions(Dir.Path(), fs::perms::all);
  fs::permissions(Dir / "options.json", fs::perms::all);
  const std::string Iso = Dir / "out.iso";
  const auto Run = [&](bool FailIfFilesMissing) {
    const std::string Project = Dir.Write(
        "project.json",
        json{{"actions", json::array({{{"action", "action.iso.create"},
                                       {"properties",
                                        {{"FileListStr", BurnList()},
                                         {"ISOFile", Iso},
                                         {"FailIfFilesMissing", FailIfFilesMissing}}}}})}}
            .dump());
    const std::string Args = "run " + Project + " --config " + Config + " --packages " + KM_PACKAGE_DIR;
    return Root ? RunTool("setpriv", "--reuid 65534 --regid 65534 --clear-groups " + KmhostPath() + " " + Args)
                : RunKmhost(Args);
  };
  auto R = Run(false);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Failed to read folder: " + (Dir / "Tree/Closed")));
  EXPECT_THAT(R.Out, HasSubstr("Permission denied"));
  EXPECT_THAT(R.Out, HasSubstr("Succeeded: 1 succeeded, 0 failed, 0 skipped, 2 warnings"));
  EXPECT_THAT(Listing(Iso), HasSubstr("'/Files/Sub/Data.txt'"));
  EXPECT_THAT(Listing(Iso), HasSubstr("'/Files/Closed'"));

  R = Run(true);
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Error : 1 folder(s) could not be read"));
  EXPECT_THAT(R.Out, HasSubstr("Failed: 0 succeeded, 1 failed"));
}

// A UDF-only image whose small files turn into named pipes once its first,
// large file is being written: the image fails at the first pipe it meets,
// at once, naming it, and leaves no file behind.
TEST_F(DiscE2ETest, PipesInPlaceOfFilesFailAUdfImageAtOnce) {
  SparseFile(Dir / "Tree/a/large.bin", 1ull << 30);
  std::vector<std::string> Small;
  for (int I = 0; I < 200; ++I) Small.push_back(Dir.Write("Tree/s/" + std::to_string(1000 + I) + ".txt", "small"));
  bool Hung = false;
  auto R = Kmhost(CreateImage(true, false), [&](IProcess& Process) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((Process.ProcessId() <= 0 || (PartialImage().empty() && Running(Process.ProcessId()))) &&
           std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (std::size_t I = 0; I < Small.size(); I += 2) {
      fs::remove(Small[I]);
      ::mkfifo(Small[I].c_str(), 0600);
    }
    EndWithin(Process, std::chrono::seconds(60), Hung);
  });
  EXPECT_FALSE(Hung) << "the image waited on a pipe";
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Error writing ISO file : " + (Dir / "out.iso")));
  EXPECT_THAT(R.Out, HasSubstr("The file " + Small[0] + " is no longer a regular file."));
  EXPECT_FALSE(fs::exists(Dir / "out.iso"));
  EXPECT_TRUE(PartialImage().empty());
}

// A large file written over again and again, whole and in place, with one
// of two patterns while images of every kind are written: no image takes a
// mix of the two as a file; each fails naming the file.
TEST_F(DiscE2ETest, AFileRewrittenInPlaceFailsEveryKindOfImage) {
  const std::string Big = Dir / "Tree/a/rewritten.bin";
  const std::string Patterns[2] = {std::string(32 << 20, 'A'), std::string(32 << 20, 'B')};
  Dir.Write("Tree/a/rewritten.bin", Patterns[0]);
  std::atomic<bool> Stop{false};
  std::thread Writer([&] {
    for (int Round = 0; !Stop; ++Round) {
      const int Handle = ::open(Big.c_str(), O_WRONLY | O_CLOEXEC);
      if (Handle < 0) return;
      const std::string& Bytes = Patterns[Round % 2];
      for (std::size_t Done = 0; Done < Bytes.size() && !Stop;)
        Done += static_cast<std::size_t>(std::max<ssize_t>(0, ::pwrite(Handle, Bytes.data() + Done, 1 << 20, Done)));
      ::close(Handle);
    }
  });
  for (const auto& [Kind, Udf, Joliet] : {std::tuple{"ISO 9660", false, true}, std::tuple{"UDF only", true, false},
                                          std::tuple{"UDF bridge", true, true}}) {
    auto R = Kmhost(CreateImage(Udf, Joliet));
    EXPECT_EQ(R.ExitCode, 1) << Kind << ": " << R.Out;
    EXPECT_THAT(R.Out, HasSubstr("The file " + Big)) << Kind;
    EXPECT_THAT(R.Out, HasSubstr(" changed after it was selected")) << Kind;
    EXPECT_THAT(R.Out, Not(HasSubstr("Succeeded"))) << Kind;
  }
  Stop = true;
  Writer.join();
}

// A size limit in megabytes whose bytes overflow, or a negative one, stops
// the action before it runs, naming the property.
TEST_F(DiscE2ETest, SizeLimitsOutOfRangeAreValidationErrors) {
  const json Cases[] = {
      {{"action", "action.burner.burn"},
       {"properties",
        {{"FileListStr", BurnList()}, {"CDBurner", "FileDrive"}, {"FailIfBigImage", true},
         {"MaxImageSize", 9007199254740992}}}},
      {{"action", "action.iso.create"},
       {"properties",
        {{"FileListStr", BurnList()}, {"ISOFile", Dir / "out.iso"}, {"FailIfBigImage", true}, {"MaxImageSize", -1}}}}};
  for (const json& Action : Cases) {
    auto R = Kmhost(json::array({Action}));
    EXPECT_EQ(R.ExitCode, 1) << R.Out;
    EXPECT_THAT(R.Out, HasSubstr("Max Image Size : Max Image Size must be between 0 and 8796093022207 MB, not " +
                                 Action["properties"]["MaxImageSize"].dump()));
    EXPECT_THAT(R.Out, Not(HasSubstr("Image Size is too big")));
  }
  EXPECT_FALSE(fs::exists(Disc));
  EXPECT_FALSE(fs::exists(Dir / "out.iso"));
}

TEST_F(DiscE2ETest, ChecksEjectsAndErasesAPseudoDrive) {
  std::ofstream(Disc, std::ios::binary) << std::string(8192, 'x');
  auto R = Kmhost(json::array({{{"action", "action.burner.checkready"},
                                {"properties",
                                 {{"CDBurner", "FileDrive"}, {"Action1", 1}, {"Action2", 2}, {"Action3", 7}}}},
                               {{"action", "action.cd-dvd.erase"}, {"properties", {{"CDBurner", "FileDrive"}}}}}));
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("OK: Disc ejected"));
  EXPECT_THAT(R.Out, HasSubstr("OK: Disc loaded"));
  EXPECT_THAT(R.Out, HasSubstr("OK: Media in drive is : [Disk]"));
  EXPECT_THAT(R.Out, HasSubstr("OK: Erasing done."));
  EXPECT_EQ(fs::file_size(Disc), 0u);
}

TEST_F(DiscE2ETest, AnUnknownAliasStopsBeforeAnyDriveIsUsed) {
  auto R = Kmhost(json::array({{{"action", "action.burner.burn"},
                                {"properties", {{"FileListStr", BurnList()}, {"CDBurner", "Nowhere"}}}}}));
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("ERROR! CD Burner not found for alias: Nowhere"));
  EXPECT_FALSE(fs::exists(Disc));
}

TEST_F(DiscE2ETest, ListsTheFiveActionsWithTheirIcons) {
  auto R = RunKmhost("list --config " + Config + " --packages " + KM_PACKAGE_DIR);
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  for (const char* Line : {"CD/DVD Burning\taction.burner.burn\tTKMCDBurnCDAction\tBURNCD",
                           "CD/DVD Burning\taction.iso.create\tTKMCDCreateISOAction\tCREATEISO",
                           "CD/DVD Burning\taction.burner.burniso\tTKMCDBurnISOAction\tBURNISO",
                           "CD/DVD Burning\taction.burner.checkready\tTKMCDCheckReadyAction\tCDREADY",
                           "CD/DVD Burning\taction.cd-dvd.erase\tTKMCDEraseCDRWAction\tERASECDRW"})
    EXPECT_THAT(R.Out, HasSubstr(Line));
}

// The package's entry point, called as a host with or without a designer.
class TCountingContext : public IPackageLoadContext {
public:
  explicit TCountingContext(bool HasUi) : FHasUi(HasUi) {}
  bool HasUserInterface() override {
    ++Asked;
    OptionsRegisteredFirst = OptionsService().GetOptions("Other", "CD/DVD Burning") != nullptr;
    return FHasUi;
  }
  void ReportError(const std::string& Message) override { Error = Message; }
  int Asked = 0;
  bool OptionsRegisteredFirst = false;
  std::string Error;

private:
  bool FHasUi;
};

TEST(DiscRegistrationTest, RegistersActionsAlwaysAndPagesOnlyWithADesigner) {
  if (!fs::exists(PackageFile)) GTEST_SKIP() << "the disc package is not built";
  void* Handle = dlopen(PackageFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(Handle, nullptr) << dlerror();
  auto Register = reinterpret_cast<TKMRegisterProc>(dlsym(Handle, "KMRegister"));
  ASSERT_NE(Register, nullptr);
  const std::vector<std::string> Classes = {"TKMCDBurnCDAction", "TKMCDCreateISOAction", "TKMCDBurnISOAction",
                                            "TKMCDCheckReadyAction", "TKMCDEraseCDRWAction"};
  for (bool HasUi : {false, true}) {
    ActionService().Clear();
    OptionsService().Clear();
    TCountingContext Context(HasUi);
    ASSERT_EQ(Register(&Context), 0) << Context.Error;
    EXPECT_EQ(Context.Asked, 1);
    EXPECT_TRUE(Context.OptionsRegisteredFirst);
    ASSERT_EQ(ActionService().Registrations().size(), Classes.size());
    for (std::size_t I = 0; I < Classes.size(); ++I) {
      EXPECT_EQ(ActionService().Registrations()[I].Class.ClassName, Classes[I]);
      EXPECT_EQ(ActionService().Registrations()[I].Category, "CD/DVD Burning");
      EXPECT_EQ(ActionService().HasPages(Classes[I]), HasUi) << Classes[I];
    }
    ASSERT_EQ(OptionsService().Registrations().size(), 1u);
    EXPECT_EQ(OptionsService().Registrations()[0]->IconResource, "CDOPTIONS");
  }
  auto Table = reinterpret_cast<TKMClassTableProc>(dlsym(Handle, "KMClassTable"));
  ASSERT_NE(Table, nullptr);
  EXPECT_EQ(Table()->Actions.size(), 5u);
  ASSERT_EQ(Table()->Options.size(), 1u);
  EXPECT_EQ(Table()->Options[0].ClassName, "TKMCDOptions");
  ActionService().Clear();
  OptionsService().Clear();
}

} // namespace
