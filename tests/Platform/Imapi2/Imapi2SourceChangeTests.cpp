// Source files that change under an image between their selection and the
// reading of their last byte, in every kind of image: each such image fails
// naming the file, and none waits for a named pipe put in a file's place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "Imapi2TestSupport.h"

namespace {

// Whether the file is open in this process.
bool IsOpen(const std::string& Path) {
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code Ec;
    if (std::filesystem::read_symlink(Entry.path(), Ec) == Path) return true;
  }
  return false;
}

// Writes Bytes over the file in place (no truncation, the same inode), and
// again until its modification time has moved: a file system whose clock is
// coarse gives a write right after another the same time.
void Overwrite(const std::string& Path, const std::string& Bytes) {
  struct stat Before {};
  ASSERT_EQ(::stat(Path.c_str(), &Before), 0);
  for (;;) {
    const int Handle = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(Handle, 0);
    ASSERT_EQ(::pwrite(Handle, Bytes.data(), Bytes.size(), 0), static_cast<ssize_t>(Bytes.size()));
    ::close(Handle);
    struct stat After {};
    ASSERT_EQ(::stat(Path.c_str(), &After), 0);
    if (After.st_mtim.tv_sec != Before.st_mtim.tv_sec || After.st_mtim.tv_nsec != Before.st_mtim.tv_nsec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class SourceChangeTest : public ::testing::TestWithParam<TKind> {
protected:
  std::shared_ptr<IStream> Build(const std::vector<std::string>& Files) {
    Image.SetFileSystemsToCreate(GetParam().FileSystems);
    for (const std::string& File : Files)
      Image.Root()->AddFile(std::filesystem::path(File).filename().string(), TImapiFileStream::Open(File, STGM_READ));
    return Image.CreateResultImage()->ImageStream();
  }

  TTempFolder Temp;
  MsftFileSystemImage Image;
};

// Pipes put in the place of selected files once the image is laid out: the
// image fails at once naming one of them. A reader that opened a pipe for
// good is released after the limit, so that the fault fails the test only.
TEST_P(SourceChangeTest, APipeInAFilesPlaceFailsTheImageWithoutWaiting) {
  std::vector<std::string> Files{Temp / "first.bin"};
  WriteBytes(Files[0], Pattern(3 << 20, 1));
  for (int I = 0; I < 20; ++I) {
    Files.push_back(Temp / ("small" + std::to_string(I) + ".txt"));
    WriteBytes(Files.back(), Pattern(3000 + I, I));
  }
  auto Stream = Build(Files);
  std::vector<std::string> Pipes;
  for (std::size_t I = 1; I < Files.size(); I += 2) {
    std::filesystem::remove(Files[I]);
    ASSERT_EQ(::mkfifo(Files[I].c_str(), 0600), 0);
    Pipes.push_back(Files[I]);
  }
  std::string Message;
  EXPECT_TRUE(FinishesWithin(
      std::chrono::seconds(30), [&] { Message = MessageOf([&] { ReadAll(*Stream, 64 << 10); }); },
      [&] { ReleasePipes(Pipes); }))
      << "the image waited for a pipe";
  const bool Named = std::any_of(Pipes.begin(), Pipes.end(), [&](const std::string& Pipe) {
    return Message.find("The file " + Pipe + " is no longer a regular file") != std::string::npos;
  });
  EXPECT_TRUE(Named) << Message;
}

// A file written over at its own size after it was selected, before the
// image reads it or while it does (a large file only: a small one is read
// at once): its old beginning and new end are no file that ever existed.
TEST_P(SourceChangeTest, AFileRewrittenAtItsSizeFailsTheImageNamingIt) {
  struct TCase {
    std::size_t Size;
    bool WhileRead;
  };
  for (const TCase Case : {TCase{3000, false}, TCase{16 << 20, false}, TCase{16 << 20, true}}) {
    const std::string What = std::to_string(Case.Size) + (Case.WhileRead ? " bytes, while read" : " bytes");
    MsftFileSystemImage Fresh;
    Fresh.SetFileSystemsToCreate(GetParam().FileSystems);
    const std::string Path = Temp / ("rewritten " + What + ".bin");
    WriteBytes(Path, Pattern(Case.Size, 1));
    Fresh.Root()->AddFile("rewritten.bin", TImapiFileStream::Open(Path, STGM_READ));
    auto Stream = Fresh.CreateResultImage()->ImageStream();
    if (Case.WhileRead) {
      std::string Block(64 << 10, '\0');
      for (std::size_t Read = 0; !IsOpen(Path) && Read < (64u << 20);) Read += Stream->Read(Block.data(), Block.size());
      ASSERT_TRUE(IsOpen(Path)) << What;
    }
    Overwrite(Path, Pattern(Case.Size, 2));
    const std::string Message = MessageOf([&] { ReadAll(*Stream, 64 << 10); });
    EXPECT_NE(Message.find("The file " + Path + " changed after it was selected"), std::string::npos)
        << What << ": " << Message;
  }
}

// A file that changes size while it is read, or gives fewer bytes than its
// size (as sysfs files do), fails the image saying which.
TEST_P(SourceChangeTest, AFileThatGivesOtherThanItsSizeFailsTheImage) {
  const std::string Shrunk = Temp / "shrunk.bin";
  WriteBytes(Shrunk, Pattern(1 << 20, 3));
  auto Stream = Build({Shrunk});
  std::filesystem::resize_file(Shrunk, 1000);
  std::string Message = MessageOf([&] { ReadAll(*Stream); });
  EXPECT_NE(Message.find("The file " + Shrunk + " changed size after it was selected (1048576 bytes, now 1000)"),
            std::string::npos)
      << Message;

  const std::string Sysfs = "/sys/devices/system/cpu/online";
  struct stat Info {};
  if (::stat(Sysfs.c_str(), &Info) != 0 || Info.st_size != 4096) GTEST_SKIP() << "no sysfs file of 4096 bytes";
  const std::size_t Gives = ReadBytes(Sysfs).size();
  MsftFileSystemImage Fresh;
  Fresh.SetFileSystemsToCreate(GetParam().FileSystems);
  Fresh.Root()->AddFile("online", TImapiFileStream::Open(Sysfs, STGM_READ));
  auto Sys = Fresh.CreateResultImage()->ImageStream();
  Message = MessageOf([&] { ReadAll(*Sys); });
  EXPECT_NE(Message.find("The file " + Sysfs + " gave " + std::to_string(Gives) + " bytes where its size is 4096"),
            std::string::npos)
      << Message;
}

// Unchanged files give the same image read twice, in every kind.
TEST_P(SourceChangeTest, UnchangedFilesPassTheChecks) {
  std::vector<std::string> Files;
  for (const std::size_t Size : {0, 1, 3000, 128 << 10, (128 << 10) + 1, 3 << 20}) {
    Files.push_back(Temp / ("f" + std::to_string(Size)));
    WriteBytes(Files.back(), Pattern(Size, 4));
  }
  auto Stream = Build(Files);
  const std::string First = ReadAll(*Stream);
  EXPECT_NE(First.find(Pattern(3 << 20, 4)), std::string::npos);
  Stream->Seek(0, STREAM_SEEK_SET);
  EXPECT_TRUE(SameBytes(ReadAll(*Stream), First));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SourceChangeTest, ::testing::ValuesIn(Kinds), KindName);

// A file replaced (a new inode of the same size and times) after it was
// selected is not the file that was selected.
TEST(SourceIdentityTest, AFileReplacedAfterItWasSelectedFailsTheImage) {
  TTempFolder Temp;
  const std::string Path = Temp / "replaced.bin", Other = Temp / "other.bin";
  WriteBytes(Path, Pattern(200000, 1));
  WriteBytes(Other, Pattern(200000, 2));
  struct stat Info {};
  ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
  const struct timespec Times[2] = {Info.st_atim, Info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, Other.c_str(), Times, 0), 0);
  for (const TKind& Kind : Kinds) {
    MsftFileSystemImage Image;
    Image.SetFileSystemsToCreate(Kind.FileSystems);
    Image.Root()->AddFile("replaced.bin", TImapiFileStream::Open(Path, STGM_READ));
    auto Stream = Image.CreateResultImage()->ImageStream();
    const std::string Kept = Temp / "kept.bin";
    std::filesystem::rename(Path, Kept);
    std::filesystem::copy_file(Other, Path);
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
    const std::string Message = MessageOf([&] { ReadAll(*Stream); });
    EXPECT_NE(Message.find("The file " + Path + " was replaced after it was selected"), std::string::npos)
        << Kind.Name << ": " << Message;
    std::filesystem::remove(Path);
    std::filesystem::rename(Kept, Path);
  }
}

}  // namespace
