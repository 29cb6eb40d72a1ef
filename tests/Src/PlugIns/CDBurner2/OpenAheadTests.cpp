// Opening a folder's files ahead of the image builder: each result is what
// SHCreateStreamOnFile gives, taken in order, and no more files stay open
// than the window allows.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "KMCDBurnerOpenAhead.h"
#include "KMTestSupport.h"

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
      EXPECT_EQ(Ahead.Take(I, Got), ExpectedCode) << Files[I];
      EXPECT_EQ(Got != nullptr, ExpectedCode == S_OK) << Files[I];
      if (Got) {
        EXPECT_EQ(ReadAll(*Got), "file " + std::to_string(I));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Helpers, OpenAheadTest, ::testing::Values(0, 1, 4));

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
    for (std::size_t I = 0; I < 100; ++I) ASSERT_EQ(Ahead.Take(I, Stream), S_OK);
    EXPECT_EQ(Ahead.Take(50, Stream), E_INVALIDARG) << "one already passed";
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
