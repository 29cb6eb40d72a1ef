// An abort while an image is laid out or read, in every kind of image: the
// layer stops where it next looks, raises E_ABORT and leaves no helper
// thread behind; a layout of libisofs is not waited for, and a read waiting
// for libisofs' ring stops too.
#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Imapi2TestSupport.h"

namespace {

// The names of this process's threads.
std::multiset<std::string> ThreadNames() {
  std::multiset<std::string> Names;
  DIR* Tasks = ::opendir("/proc/self/task");
  if (Tasks == nullptr) return Names;
  while (const dirent* Task = ::readdir(Tasks)) {
    if (Task->d_name[0] == '.') continue;
    // A thread that ends meanwhile has no name to read.
    const int Handle = ::open((std::string("/proc/self/task/") + Task->d_name + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (Handle < 0) continue;
    char Name[32] = {};
    const ssize_t Got = ::read(Handle, Name, sizeof Name - 1);
    ::close(Handle);
    if (Got > 0) Names.insert(std::string(Name, static_cast<std::size_t>(Got) - (Name[Got - 1] == '\n' ? 1 : 0)));
  }
  ::closedir(Tasks);
  return Names;
}

// The disc layer's helpers still running ("km-" threads).
std::size_t HelpersLeft() {
  const auto Names = ThreadNames();
  return static_cast<std::size_t>(
      std::count_if(Names.begin(), Names.end(), [](const std::string& Name) { return Name.rfind("km-", 0) == 0; }));
}

// Whether every helper has ended within the wait limit.
bool HelpersEnd() {
  return FinishesWithin(
      std::chrono::seconds(60),
      [] {
        while (HelpersLeft() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      },
      [] {});
}

// A tree of Folders folders of Files small files each, made once per size.
const std::string& Tree(int Folders, int Files) {
  static std::mutex Lock;
  static std::map<std::pair<int, int>, std::unique_ptr<TTempFolder>> Trees;
  std::lock_guard Guard(Lock);
  auto& Made = Trees[{Folders, Files}];
  if (!Made) {
    Made = std::make_unique<TTempFolder>();
    for (int Folder = 0; Folder < Folders; ++Folder)
      for (int File = 0; File < Files; ++File)
        WriteBytes(*Made / ("d" + std::to_string(Folder) + "/f" + std::to_string(File) + ".txt"),
                   Pattern(100 + static_cast<std::size_t>(File * 37 % 500), static_cast<unsigned>(File)));
  }
  return Made->Path();
}

// The abort test of one image: counts its questions and answers true from
// the Firing-th on (never when 0).
struct TAbortCount {
  std::atomic<int> Asked{0};
  std::atomic<int> AskedAfter{0};  // questions after the first true answer
  std::atomic<int> AskedByPlan{0};  // by the UDF plan's thread
  int Firing = 0;

  TAbortTest Test() {
    return [this] {
      char Thread[16] = {};
      ::pthread_getname_np(::pthread_self(), Thread, sizeof Thread);
      if (std::string(Thread) == "km-udf-plan") ++AskedByPlan;
      const int Number = ++Asked;
      if (Firing == 0 || Number < Firing) return false;
      if (Number > Firing) ++AskedAfter;
      return true;
    };
  }
};

class AbortTest : public ::testing::TestWithParam<TKind> {
protected:
  // Lays the tree out and reads the image to its end; the code that ends it.
  HRESULT LayOutAndRead(const std::string& Source, const TAbortTest& Aborting) {
    MsftFileSystemImage Image;
    Image.SetFileSystemsToCreate(GetParam().FileSystems);
    Image.Root()->AddTree(Source, false);
    return CodeOf([&] {
      auto Result = Image.CreateResultImage(Aborting);
      ReadAll(*Result->ImageStream(), 256 << 10);
    });
  }
};

// Whenever the abort comes, from the first look to the reading of the
// image: at most the one other thread that may be looking at that moment
// (the UDF plan's) asks again, then the image ends with E_ABORT and its
// helpers are gone.
TEST_P(AbortTest, AnAbortStopsTheImageAtItsNextLook) {
  const std::string& Source = Tree(24, 100);
  TAbortCount Never;
  ASSERT_EQ(LayOutAndRead(Source, Never.Test()), S_OK);
  ASSERT_GT(Never.Asked.load(), 20);
  // The plan of a bridge's UDF side, made beside the ISO 9660 tree, looks too.
  if (GetParam().FileSystems == Kinds[2].FileSystems) {
    EXPECT_GT(Never.AskedByPlan.load(), 20);
  }
  for (const int Firing : {1, 2, Never.Asked / 4, Never.Asked / 2, Never.Asked * 3 / 4}) {
    TAbortCount Abort;
    Abort.Firing = Firing;
    const HRESULT Code = LayOutAndRead(Source, Abort.Test());
    // The waits look as often as they wait: a run may look fewer times.
    if (Firing > Never.Asked / 4 && Abort.Asked < Firing) {
      EXPECT_EQ(Code, S_OK);
      continue;
    }
    EXPECT_EQ(Code, E_ABORT) << "aborted at look " << Firing;
    EXPECT_LE(Abort.AskedAfter.load(), 1) << "aborted at look " << Firing;
    EXPECT_TRUE(HelpersEnd()) << "aborted at look " << Firing;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AbortTest, ::testing::ValuesIn(Kinds), KindName);

// libisofs' writer waits for slow data, and the image's reader for its
// ring: the abort ends the read there, long before the data is through.
TEST(RingAbortTest, AReadWaitingForTheRingStopsAtTheAbort) {
  for (const TKind& Kind : {Kinds[0], Kinds[2]}) {
    MsftFileSystemImage Image;
    Image.SetFileSystemsToCreate(Kind.FileSystems);
    auto Slow = std::make_shared<TSlowStream>(96ull << 20, 64 << 10, std::chrono::milliseconds(4));
    Image.Root()->AddFile("slow.bin", Slow);
    std::atomic<bool> Aborting{false};
    auto Stream = Image.CreateResultImage([&] { return Aborting.load(); })->ImageStream();
    HRESULT Code = S_OK;
    EXPECT_TRUE(FinishesWithin(
        std::chrono::seconds(60),
        [&] {
          Code = CodeOf([&] {
            std::string Block(1 << 20, '\0');
            while (Stream->Read(Block.data(), Block.size()) > 0)
              if (Slow->Position >= (4u << 20)) Aborting = true;
          });
        },
        [] {}))
        << Kind.Name;
    EXPECT_EQ(Code, E_ABORT) << Kind.Name;
    EXPECT_LT(Slow->Position.load(), Slow->Size / 2) << Kind.Name;
    Stream.reset();
    EXPECT_TRUE(HelpersEnd()) << Kind.Name;
  }
}

// An abort while libisofs lays a tree of many files out: the call ends
// while the layout still runs on its thread, which then ends on its own;
// the next image is whole.
TEST(LayoutAbortTest, ALayoutAbortedIsNotWaitedForAndEndsOnItsOwn) {
  const std::string& Source = Tree(100, 200);
  for (const TKind& Kind : {Kinds[0], Kinds[2]}) {
    MsftFileSystemImage Image;
    Image.SetFileSystemsToCreate(Kind.FileSystems);
    Image.Root()->AddTree(Source, false);
    bool LayoutLeft = false;
    const auto InLayout = [] { return ThreadNames().count("km-iso-layout") > 0; };
    EXPECT_EQ(CodeOf([&] {
                Image.CreateResultImage(InLayout);
              }),
              E_ABORT)
        << Kind.Name;
    LayoutLeft = InLayout();
    EXPECT_TRUE(LayoutLeft) << Kind.Name << ": the layout was waited for";
    EXPECT_TRUE(HelpersEnd()) << Kind.Name;

    MsftFileSystemImage Next;
    Next.SetFileSystemsToCreate(Kind.FileSystems);
    Next.Root()->AddFile("a.txt", std::make_shared<TImapiMemoryStream>(Pattern(5000, 7)));
    EXPECT_NE(ReadAll(*Next.CreateResultImage()->ImageStream()).find(Pattern(5000, 7)), std::string::npos)
        << Kind.Name;
  }
}

}  // namespace
