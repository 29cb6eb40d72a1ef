// Pseudo drives: libburn writing images to files.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "Imapi2TestSupport.h"

namespace {

// Data that arrives slowly, so a write is still running when it is cancelled.
std::shared_ptr<TSlowStream> SlowData() {
  return std::make_shared<TSlowStream>(64ull << 20, 2 << 10, std::chrono::milliseconds(1));
}

class PseudoDriveTest : public ::testing::Test {
protected:
  ~PseudoDriveTest() override { Imapi2Config::ClearPseudoDrives(); }

  // The recorder of the pseudo drive at Letter, found as the actions find it.
  std::shared_ptr<MsftDiscRecorder2> RecorderAt(const std::string& VolumePath) {
    MsftDiscMaster2 Master;
    for (std::int32_t I = 0; I < Master.Count(); ++I) {
      auto Recorder = std::make_shared<MsftDiscRecorder2>();
      Recorder->InitializeDiscRecorder(Master.Item(I));
      if (!Recorder->VolumePathNames().empty() && Recorder->VolumePathNames()[0] == VolumePath) return Recorder;
    }
    return nullptr;
  }

  std::shared_ptr<MsftDiscFormat2Data> FormatFor(const std::shared_ptr<MsftDiscRecorder2>& Recorder) {
    auto Format = std::make_shared<MsftDiscFormat2Data>();
    Format->SetRecorder(Recorder);
    Format->SetClientName("Quendrel");
    return Format;
  }

  std::shared_ptr<IFileSystemImageResult> SampleImage() {
    Image.SetVolumeName("PSEUDO");
    Image.Root()->AddFile("a.txt", std::make_shared<TImapiMemoryStream>(Pattern(100000, 2)));
    Image.Root()->AddDirectory("Folder");
    Image.Root()->AddFile("Folder\\b.bin", std::make_shared<TImapiMemoryStream>(Pattern(5000, 3)));
    return Image.CreateResultImage();
  }

  TTempFolder Temp;
  MsftFileSystemImage Image;
};

TEST_F(PseudoDriveTest, ConfigurationIsChecked) {
  EXPECT_THROW(Imapi2Config::AddPseudoDrive("XY", "stdio:/tmp/a.iso"), Exception);
  EXPECT_THROW(Imapi2Config::AddPseudoDrive("1:", "stdio:/tmp/a.iso"), Exception);
  EXPECT_THROW(Imapi2Config::AddPseudoDrive("X:\\", "stdio:relative/a.iso"), Exception);
  Imapi2Config::AddPseudoDrive("x:", "stdio:/tmp/a.iso");
  EXPECT_THROW(Imapi2Config::AddPseudoDrive("X", "/tmp/b.iso"), Exception);
  EXPECT_THROW(Imapi2Config::AddPseudoDrive("Y", "/tmp/a.iso"), Exception);
  Imapi2Config::AddPseudoDrive("Y", "/tmp/b.iso", "Backup Image");
  const auto Drives = Imapi2Config::PseudoDrives();
  ASSERT_EQ(Drives.size(), 2u);
  EXPECT_EQ(Drives[0].DriveLetter, 'X');
  EXPECT_EQ(Drives[1].Target, "stdio:/tmp/b.iso");
  Imapi2Config::RemovePseudoDrive("X:\\");
  EXPECT_EQ(Imapi2Config::PseudoDrives().size(), 1u);
}

TEST_F(PseudoDriveTest, IsListedAndReportsAWritableDisk) {
  Imapi2Config::AddPseudoDrive("X:\\", "stdio:" + (Temp / "disc.iso"));
  auto Recorder = RecorderAt("X:\\");
  ASSERT_NE(Recorder, nullptr);
  EXPECT_EQ(Recorder->ActiveDiscRecorder(), "stdio:" + (Temp / "disc.iso"));
  EXPECT_EQ(Recorder->ProductId(), "Image File");
  auto Format = FormatFor(Recorder);
  EXPECT_TRUE(Format->IsRecorderSupported(Recorder));
  EXPECT_TRUE(Format->IsCurrentMediaSupported(Recorder));
  EXPECT_EQ(Format->CurrentPhysicalMediaType(), IMAPI_MEDIA_TYPE_DISK);
  EXPECT_TRUE(Format->MediaHeuristicallyBlank());
  EXPECT_GT(Format->FreeSectorsOnMedia(), 0);
  EXPECT_NE(Format->QueryBurnVerification(), nullptr);
  Recorder->EjectMedia();  // a file has no tray: nothing happens
  Recorder->CloseTray();
}

TEST_F(PseudoDriveTest, WritesTheImageByteForByte) {
  WriteBytes(Temp / "disc.iso", std::string(3 << 20, 'G'));  // an older, longer image
  Imapi2Config::AddPseudoDrive("X", Temp / "disc.iso");
  auto Result = SampleImage();
  const std::string Expected = ReadAll(*Result->ImageStream());
  Result->ImageStream()->Seek(0, STREAM_SEEK_SET);

  auto Recorder = RecorderAt("X:\\");
  ASSERT_NE(Recorder, nullptr);
  auto Format = FormatFor(Recorder);
  std::vector<IMAPI_FORMAT2_DATA_WRITE_ACTION> Actions;
  Format->SetOnUpdate([&](MsftDiscFormat2Data&, const IDiscFormat2DataEventArgs& Args) {
    Actions.push_back(Args.CurrentAction());
  });
  Format->SetBurnVerificationLevel(IMAPI_BURN_VERIFICATION_FULL);
  Format->Write(Result->ImageStream());
  EXPECT_TRUE(SameBytes(ReadBytes(Temp / "disc.iso"), Expected));
  EXPECT_EQ(Actions.back(), IMAPI_FORMAT2_DATA_WRITE_ACTION_COMPLETED);
  EXPECT_NE(std::find(Actions.begin(), Actions.end(), IMAPI_FORMAT2_DATA_WRITE_ACTION_VERIFYING), Actions.end());

  // The same bytes from an image file, as a burn of an ISO file does.
  WriteBytes(Temp / "copy.iso", Expected);
  Imapi2Config::AddPseudoDrive("Y", Temp / "second.iso");
  auto Second = FormatFor(RecorderAt("Y:\\"));
  Second->Write(TImapiFileStream::Open(Temp / "copy.iso", STGM_READ | STGM_SHARE_DENY_WRITE));
  EXPECT_TRUE(SameBytes(ReadBytes(Temp / "second.iso"), Expected));
}

TEST_F(PseudoDriveTest, CancelledWriteReportsRequestCancelled) {
  Imapi2Config::AddPseudoDrive("X", Temp / "disc.iso");
  auto Format = FormatFor(RecorderAt("X:\\"));
  bool Writing = false;
  Format->SetOnUpdate([&](MsftDiscFormat2Data& Object, const IDiscFormat2DataEventArgs& Args) {
    if (Args.CurrentAction() == IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA) {
      Writing = true;
      Object.CancelWrite();
    }
  });
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_EQ(CodeOf([&] { Format->Write(SlowData()); }), 0xC0AA0002u);
  EXPECT_TRUE(Writing);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(15));
  EXPECT_LT(std::filesystem::file_size(Temp / "disc.iso"), 64ull << 20);
}

// An image's stream stops at the action's abort by itself: the write ends
// as a cancel.
TEST_F(PseudoDriveTest, AStreamStoppedAtAnAbortEndsTheWriteAsACancel) {
  class TAbortedStream : public TSlowStream {
  public:
    TAbortedStream() : TSlowStream(64ull << 20, 2 << 10, std::chrono::milliseconds(1)) {}
    std::size_t Read(void* Buffer, std::size_t Count) override {
      if (Position >= (1u << 20)) OleError(E_ABORT);
      return TSlowStream::Read(Buffer, Count);
    }
  };
  Imapi2Config::AddPseudoDrive("X", Temp / "disc.iso");
  auto Format = FormatFor(RecorderAt("X:\\"));
  EXPECT_EQ(CodeOf([&] { Format->Write(std::make_shared<TAbortedStream>()); }), E_IMAPI_REQUEST_CANCELLED);
}

TEST_F(PseudoDriveTest, MissingFolderGivesAClearError) {
  Imapi2Config::AddPseudoDrive("Z", "stdio:" + (Temp / "no/such/folder/disc.iso"));
  auto Recorder = RecorderAt("Z:\\");
  ASSERT_NE(Recorder, nullptr);
  auto Format = FormatFor(Recorder);
  const std::string Message = MessageOf([&] { Format->IsCurrentMediaSupported(Recorder); });
  EXPECT_NE(Message.find("does not exist"), std::string::npos) << Message;
  EXPECT_NE(Message.find(Temp / "no/such/folder"), std::string::npos) << Message;
  EXPECT_EQ(CodeOf([&] { Format->Write(SampleImage()->ImageStream()); }), HRESULT_PATH_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(Temp / "no"));
}

TEST_F(PseudoDriveTest, EraseEmptiesTheFile) {
  WriteBytes(Temp / "disc.iso", std::string(4096, 'x'));
  Imapi2Config::AddPseudoDrive("X", Temp / "disc.iso");
  MsftDiscFormat2Erase Erase;
  Erase.SetRecorder(RecorderAt("X:\\"));
  Erase.SetClientName("Quendrel");
  Erase.SetFullErase(true);
  EXPECT_TRUE(Erase.IsCurrentMediaSupported(Erase.Recorder()));
  int Events = 0;
  Erase.SetOnUpdate([&](MsftDiscFormat2Erase&, std::int32_t, std::int32_t) { ++Events; });
  Erase.EraseMedia();
  EXPECT_EQ(std::filesystem::file_size(Temp / "disc.iso"), 0u);
  EXPECT_GT(Events, 0);
}

}  // namespace
