#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "Imapi2TestSupport.h"

namespace {

class StreamTest : public ::testing::Test {
protected:
  TTempFolder Temp;
};

TEST_F(StreamTest, FileStreamReadsSeeksAndStats) {
  const std::string Bytes = Pattern(5000, 1);
  WriteBytes(Temp / "data.bin", Bytes);
  auto Stream = TImapiFileStream::Open(Temp / "data.bin", STGM_READ | STGM_SHARE_DENY_WRITE);
  EXPECT_EQ(Stream->Stat().Size, 5000u);
  EXPECT_EQ(Stream->Stat().Name, Temp / "data.bin");
  EXPECT_TRUE(SameBytes(ReadAll(*Stream), Bytes));
  EXPECT_EQ(Stream->Seek(100, STREAM_SEEK_SET), 100u);
  EXPECT_EQ(Stream->Seek(-50, STREAM_SEEK_END), 4950u);
  EXPECT_EQ(Stream->Seek(-4950, STREAM_SEEK_CUR), 0u);
  char First[4] = {};
  EXPECT_EQ(Stream->Read(First, 4), 4u);
  EXPECT_EQ(std::string(First, 4), Bytes.substr(0, 4));
  EXPECT_EQ(CodeOf([&] { Stream->Seek(-1, STREAM_SEEK_SET); }), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(CodeOf([&] { Stream->Write("x", 1); }), STG_E_ACCESSDENIED);
}

TEST_F(StreamTest, OpenFailuresGiveTheSystemCodes) {
  std::filesystem::create_directories(Temp / "folder");
  struct TCase {
    std::string Path;
    std::uint32_t Mode;
    HRESULT Code;
  };
  const TCase Cases[] = {
      {Temp / "missing.iso", STGM_READ, HRESULT_FILE_NOT_FOUND},
      {Temp / "no/such/folder/a.iso", STGM_READ, HRESULT_PATH_NOT_FOUND},
      {Temp / "no/such/folder/a.iso", STGM_CREATE | STGM_WRITE, HRESULT_PATH_NOT_FOUND},
      {Temp / "folder", STGM_READ, HRESULT_ACCESS_DENIED},
  };
  for (const TCase& Case : Cases) {
    std::shared_ptr<IStream> Stream;
    EXPECT_EQ(SHCreateStreamOnFile(Case.Path, Case.Mode, Stream), Case.Code) << Case.Path;
    EXPECT_EQ(Stream, nullptr);
    EXPECT_FALSE(HResultMessage(Case.Code).empty());
  }
}

// A named pipe or a device where a file is read or written in place is
// refused at once: opening it waits for no other side. An image created
// where a pipe is replaces it, as it replaces any older file.
TEST_F(StreamTest, SpecialFilesAreRefusedWithoutWaiting) {
  const std::string Pipe = Temp / "pipe";
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  const std::pair<std::string, std::uint32_t> Cases[] = {{Pipe, STGM_READ},
                                                         {Pipe, STGM_READ | STGM_SHARE_DENY_WRITE},
                                                         {Pipe, STGM_WRITE},
                                                         {"/dev/null", STGM_READ}};
  for (const auto& [Path, Mode] : Cases) {
    HRESULT Code = S_OK;
    std::shared_ptr<IStream> Stream;
    EXPECT_TRUE(FinishesWithin(
        std::chrono::seconds(10), [&] { Code = SHCreateStreamOnFile(Path, Mode, Stream); },
        [&] { ReleasePipes({Pipe}); }))
        << Path << " mode " << Mode;
    EXPECT_EQ(Code, HRESULT_CANT_ACCESS_FILE) << Path << " mode " << Mode;
    EXPECT_EQ(Stream, nullptr);
  }
  std::shared_ptr<IStream> Image;
  EXPECT_TRUE(FinishesWithin(
      std::chrono::seconds(10),
      [&] {
        ASSERT_EQ(SHCreateStreamOnFile(Pipe, STGM_CREATE | STGM_WRITE, Image), S_OK);
        Image->Write("image", 5);
        Image->Commit();
      },
      [&] { ReleasePipes({Pipe}); }));
  EXPECT_EQ(ReadBytes(Pipe), "image");
}

TEST_F(StreamTest, DenyWriteReadersAndWritersExcludeEachOther) {
  WriteBytes(Temp / "image.iso", "old");
  std::shared_ptr<IStream> Reader;
  ASSERT_EQ(SHCreateStreamOnFile(Temp / "image.iso", STGM_READ | STGM_SHARE_DENY_WRITE, Reader), S_OK);
  std::shared_ptr<IStream> Writer;
  EXPECT_EQ(SHCreateStreamOnFile(Temp / "image.iso", STGM_CREATE | STGM_WRITE, Writer), HRESULT_SHARING_VIOLATION);
  EXPECT_EQ(SHCreateStreamOnFile(Temp / "image.iso", STGM_WRITE, Writer), HRESULT_SHARING_VIOLATION);
  std::shared_ptr<IStream> SecondReader;
  EXPECT_EQ(SHCreateStreamOnFile(Temp / "image.iso", STGM_READ | STGM_SHARE_DENY_WRITE, SecondReader), S_OK);
  Reader.reset();
  SecondReader.reset();
  ASSERT_EQ(SHCreateStreamOnFile(Temp / "image.iso", STGM_CREATE | STGM_WRITE, Writer), S_OK);
  EXPECT_EQ(SHCreateStreamOnFile(Temp / "image.iso", STGM_READ | STGM_SHARE_DENY_WRITE, Reader),
            HRESULT_SHARING_VIOLATION);
}

TEST_F(StreamTest, CreatedFileReplacesTheTargetOnlyAtCommit) {
  WriteBytes(Temp / "out.iso", "previous image");
  {
    auto Stream = TImapiFileStream::Open(Temp / "out.iso", STGM_CREATE | STGM_WRITE);
    Stream->Write("new", 3);
    EXPECT_EQ(ReadBytes(Temp / "out.iso"), "previous image");
  }  // released without Commit
  EXPECT_EQ(ReadBytes(Temp / "out.iso"), "previous image");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Temp.Path()), {}), 1) << "temporary file left";

  auto Stream = TImapiFileStream::Open(Temp / "out.iso", STGM_CREATE | STGM_WRITE);
  Stream->Write("new image", 9);
  Stream->Commit();
  EXPECT_EQ(ReadBytes(Temp / "out.iso"), "new image");
}

// A killed run leaves its temporary image behind; the next image of the same
// target removes it, but never a temporary file of a run still going on.
TEST_F(StreamTest, CreatingAnImageRemovesTheTemporaryFileOfAKilledRun) {
  WriteBytes(Temp / ".out.iso.Ab12Cd", "left by a killed run");
  const auto Old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(Temp / ".out.iso.Ab12Cd", Old);
  WriteBytes(Temp / ".out.iso.Xy34Zw", "a run going on now");
  WriteBytes(Temp / ".other.iso.Ab12Cd", "another target's");
  std::filesystem::last_write_time(Temp / ".other.iso.Ab12Cd", Old);

  auto Stream = TImapiFileStream::Open(Temp / "out.iso", STGM_CREATE | STGM_WRITE);
  Stream->Write("image", 5);
  Stream->Commit();
  EXPECT_FALSE(std::filesystem::exists(Temp / ".out.iso.Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(Temp / ".out.iso.Xy34Zw"));
  EXPECT_TRUE(std::filesystem::exists(Temp / ".other.iso.Ab12Cd"));
  EXPECT_EQ(ReadBytes(Temp / "out.iso"), "image");
}

TEST_F(StreamTest, CreatedFileFollowsTheUmaskOrKeepsTheModeItReplaces) {
  struct TCase {
    mode_t Umask;
    mode_t Existing;  // 0: no older file
    mode_t Expected;
  };
  const TCase Cases[] = {{022, 0, 0644}, {077, 0, 0600}, {027, 0, 0640}, {022, 0600, 0600}, {077, 0664, 0664}};
  const mode_t Saved = ::umask(022);
  for (const TCase& Case : Cases) {
    const std::string Target = Temp / "mode.iso";
    std::filesystem::remove(Target);
    if (Case.Existing != 0) {
      WriteBytes(Target, "older");
      ::chmod(Target.c_str(), Case.Existing);
    }
    ::umask(Case.Umask);
    auto Stream = TImapiFileStream::Open(Target, STGM_CREATE | STGM_WRITE);
    Stream->Write("image", 5);
    Stream->Commit();
    struct stat Info {};
    ASSERT_EQ(::stat(Target.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, Case.Expected) << std::oct << "umask " << Case.Umask << ", older " << Case.Existing;
  }
  ::umask(Saved);
}

TEST_F(StreamTest, CreatedFileGathersWritesAndKeepsTheirOrder) {
  const std::string Bytes = Pattern(9 << 20, 2);  // past the size at which the disk is started on it
  {
    auto Dropped = TImapiFileStream::Open(Temp / "out.iso", STGM_CREATE | STGM_WRITE);
    for (std::size_t At = 0; At < Bytes.size(); At += 4096) Dropped->Write(Bytes.data() + At, 4096);
  }
  EXPECT_FALSE(std::filesystem::exists(Temp / "out.iso"));
  EXPECT_TRUE(std::filesystem::is_empty(Temp.Path())) << "temporary file left";
  auto Stream = TImapiFileStream::Open(Temp / "out.iso", STGM_CREATE | STGM_READWRITE);
  // Small writes, one larger than the gathering, and small ones again.
  std::size_t At = 0;
  for (const std::size_t Size : {std::size_t{2048}, std::size_t{100}, std::size_t{(1 << 20) + 5}, std::size_t{7}}) {
    EXPECT_EQ(Stream->Write(Bytes.data() + At, Size), Size);
    At += Size;
  }
  while (At < Bytes.size()) At += Stream->Write(Bytes.data() + At, std::min<std::size_t>(2048, Bytes.size() - At));
  EXPECT_EQ(Stream->Stat().Size, Bytes.size());
  Stream->Seek(0, STREAM_SEEK_SET);
  EXPECT_TRUE(SameBytes(ReadAll(*Stream, 1 << 16), Bytes));
  Stream->Write("tail", 4);
  Stream->Commit();
  EXPECT_TRUE(SameBytes(ReadBytes(Temp / "out.iso"), Bytes + "tail"));
}

TEST(MemoryStreamTest, ReadsWritesAndSeeks) {
  TImapiMemoryStream Stream("abcdef");
  char Two[2] = {};
  EXPECT_EQ(Stream.Read(Two, 2), 2u);
  Stream.Seek(0, STREAM_SEEK_END);
  Stream.Write("gh", 2);
  EXPECT_EQ(Stream.Bytes(), "abcdefgh");
  EXPECT_EQ(Stream.Stat().Size, 8u);
  Stream.Seek(6, STREAM_SEEK_SET);
  EXPECT_EQ(ReadAll(Stream), "gh");
}

TEST(OleErrorTest, CarriesCodeAndText) {
  EXPECT_EQ(MessageOf([] { OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA); }), "There is no media in the device.");
  EXPECT_EQ(MessageOf([] { OleError(0x80001234); }), "Error 0x80001234");
  EXPECT_EQ(CodeOf([] { OleError(IMAPI_E_DUP_NAME, "taken"); }), 0xC0AAB112u);
  EXPECT_EQ(E_IMAPI_REQUEST_CANCELLED, 0xC0AA0002u);
  EXPECT_TRUE(Failed(E_IMAPI_REQUEST_CANCELLED));
  EXPECT_TRUE(Succeeded(S_OK));
}

}  // namespace
