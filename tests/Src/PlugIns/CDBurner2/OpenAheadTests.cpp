// Opening a folder's files ahead of the image builder: each result is what
// SHCreateStreamOnFile gives, taken in order, and no more files stay open
// than the window allows.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CDBurnerTestSupport.h"
#include "KMCDBurnerOpenAhead.h"

namespace {

constexpr std::uint32_t Mode = STGM_READ | STGM_SHARE_DENY_WRITE;

int OpenFiles() {
  int Count = 0;
  if (DIR* Fds = ::opendir("/proc/self/fd")) {
    while (::readdir(Fds) != nullptr) ++Count;
    ::closedir(Fds);
  }
  return Count;
}

std::string ReadAll(IStream& Stream) {
  std::string Bytes(64, '\0');
  Bytes.resize(Stream.Read(Bytes.data(), Bytes.size()));
  return Bytes;
}

class OpenAheadTest : public ::testing::TestWithParam<std::size_t> {
protected:
  TTempFolder Dir;
};

// Readable files, a missing one, a folder and one a writer holds, with no
// helper, one, and several.
TEST_P(OpenAheadTest, EachFileGivesWhatOpeningItGives) {
  std::vector<std::string> Files;
  for (int I = 0; I < 100; ++I) Files.push_back(Dir.Write("f" + std::to_string(I), "file " + std::to_string(I)));
  Files[10] = Dir / "missing";
  std::filesystem::create_directory(Dir / "folder");
  Files[20] = Dir / "folder";
  auto Writer = TImapiFileStream::Open(Files[30], STGM_WRITE);

  TKMStreamOpenAhead Ahead(Mode, GetParam());
  for (int Pass = 0; Pass < 2; ++Pass) {
    Ahead.Start(Files);
    for (std::size_t I = 0; I < Files.size(); ++I) {
      std::shared_ptr<IStream> Expected, Got;
      const HRESULT ExpectedCode = SHCreateStreamOnFile(Files[I], Mode, Expected);
      Expected.reset();
      EXPECT_EQ(Ahead.Take(I, Files[I], Got), ExpectedCode) << Files[I];
      EXPECT_EQ(Got != nullptr, ExpectedCode == S_OK) << Files[I];
      if (Got) {
        EXPECT_EQ(ReadAll(*Got), "file " + std::to_string(I));
      }
    }
  }
}

// A file the walk listed that is a named pipe when it is opened is refused
// at once, by a helper or by Take: no one waits for a writer.
TEST_P(OpenAheadTest, APipeIsRefusedWithoutWaiting) {
  std::vector<std::string> Files;
  for (int I = 0; I < 40; ++I) Files.push_back(Dir.Write("f" + std::to_string(I), "file " + std::to_string(I)));
  const std::vector<std::string> Pipes = {Dir / "pipe1", Dir / "pipe2"};
  for (const std::string& Pipe : Pipes) ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  Files[2] = Pipes[0];
  Files[30] = Pipes[1];
  TKMStreamOpenAhead Ahead(Mode, GetParam());
  std::vector<HRESULT> Codes(Files.size(), S_OK);
  EXPECT_TRUE(FinishesWithin(
      std::chrono::seconds(20),
      [&] {
        Ahead.Start(Files);
        std::shared_ptr<IStream> Stream;
        for (std::size_t I = 0; I < Files.size(); ++I) Codes[I] = Ahead.Take(I, Files[I], Stream);
      },
      [&] { ReleasePipes(Pipes); }));
  for (std::size_t I = 0; I < Files.size(); ++I)
    EXPECT_EQ(Codes[I], I == 2 || I == 30 ? HRESULT_CANT_ACCESS_FILE : S_OK) << Files[I];
}

// The file at an index is the one asked for, or the lists went apart: no
// stream of another file is handed out under this name.
TEST_P(OpenAheadTest, AFileOtherThanTheOneAtItsPlaceIsRefused) {
  const std::vector<std::string> Files = {Dir.Write("a", "a"), Dir.Write("b", "b"), Dir.Write("c", "c")};
  TKMStreamOpenAhead Ahead(Mode, GetParam());
  Ahead.Start(Files);
  std::shared_ptr<IStream> Stream;
  EXPECT_EQ(Ahead.Take(0, Files[0], Stream), S_OK);
  EXPECT_EQ(Ahead.Take(1, Files[2], Stream), E_UNEXPECTED);
  EXPECT_EQ(Stream, nullptr);
  EXPECT_EQ(Ahead.Take(1, Files[1], Stream), S_OK);
  EXPECT_EQ(ReadAll(*Stream), "b");
}

INSTANTIATE_TEST_SUITE_P(Helpers, OpenAheadTest, ::testing::Values(0, 1, 4));

// A helper that takes long to open a file (a slow disk, a network folder)
// holds Take up only until the abort: Take then answers E_ABORT at once.
TEST(OpenAhead, TakeWaitingForAHelperSeesTheAbort) {
  TTempFolder Dir;
  std::vector<std::string> Files;
  for (int I = 0; I < 20; ++I) Files.push_back(Dir.Write("f" + std::to_string(I), "x"));
  std::mutex Lock;
  std::condition_variable Released;
  bool Release = false;
  std::atomic<bool> Aborting{false}, Entered{false};
  const auto Opener = [&](const std::string& FileName, std::shared_ptr<IStream>& Stream) {
    if (FileName == Files[10]) {
      Entered = true;
      std::unique_lock Guard(Lock);
      Released.wait(Guard, [&] { return Release; });
    }
    return SHCreateStreamOnFile(FileName, Mode, Stream);
  };
  {
    TKMStreamOpenAhead Ahead(Opener, 2, [&] { return Aborting.load(); });
    Ahead.Start(Files);
    std::shared_ptr<IStream> Stream;
    for (std::size_t I = 0; I < 10; ++I) ASSERT_EQ(Ahead.Take(I, Files[I], Stream), S_OK);
    for (int Wait = 0; Wait < 1000 && !Entered; ++Wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Entered) << "a helper opens the file";
    std::thread Abort([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      Aborting = true;
    });
    HRESULT Code = S_OK;
    EXPECT_TRUE(FinishesWithin(
        std::chrono::seconds(10), [&] { Code = Ahead.Take(10, Files[10], Stream); },
        [&] {
          std::lock_guard Guard(Lock);
          Release = true;
          Released.notify_all();
        }));
    Abort.join();
    EXPECT_EQ(Code, E_ABORT);
    std::lock_guard Guard(Lock);
    Release = true;
    Released.notify_all();
  }
}

TEST(OpenAhead, AtMostTheWindowIsOpenAndAllIsClosedAtTheEnd) {
  TTempFolder Dir;
  std::vector<std::string> Files;
  for (int I = 0; I < 300; ++I) Files.push_back(Dir.Write("f" + std::to_string(I), "x"));
  const int Before = OpenFiles();
  for (const std::size_t Helpers : {0, 4}) {
    TKMStreamOpenAhead Ahead(Mode, Helpers);
    Ahead.Start(Files);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(OpenFiles() - Before, int(TKMStreamOpenAhead::Window)) << "before any is taken, helpers " << Helpers;
    std::shared_ptr<IStream> Stream;
    for (std::size_t I = 0; I < 100; ++I) ASSERT_EQ(Ahead.Take(I, Files[I], Stream), S_OK);
    EXPECT_EQ(Ahead.Take(50, Files[50], Stream), E_INVALIDARG) << "one already passed";
    EXPECT_EQ(Stream, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(OpenFiles() - Before, int(TKMStreamOpenAhead::Window * 5 / 4) + 1)
        << "taken ones are closed, helpers " << Helpers;
    // Left half way (an abort): the rest is closed after the next list starts.
    Ahead.Start({});
    for (int Wait = 0; Wait < 100 && OpenFiles() != Before; ++Wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(OpenFiles(), Before) << "helpers " << Helpers;
    Ahead.Start(Files);
  }
  EXPECT_EQ(OpenFiles(), Before);
}

}  // namespace
