// The recording objects against the scripted recorder.

#include <algorithm>

#include "Imapi2TestSupport.h"

namespace {

// Gives each test one scripted recorder, known to the provider and opened by a format object that
// is ready to write. Tests set up the media and faults through Device, act through Format or
// Recorder, and then check Device for what really reached the disc.
class DiscTest : public ::testing::Test {
protected:
  DiscTest() : Device(std::make_shared<TScriptedRecorder>("scripted:burner", "E:\\", "DVD Writer  ")) {
    Scope.Provider->Add(Device);
    Recorder = RecorderOn(Device);
    // A write needs both the recorder and a client name; a format object without them is refused,
    // as the test of refused writes shows.
    Format.SetRecorder(Recorder);
    Format.SetClientName("Quendrel");
  }

  // Records every progress event of the format.
  void Observe() {
    // Copies each event, since the arguments are only lent to the handler. Events is not cleared
    // between writes, so a second write in the same test adds to the list.
    Format.SetOnUpdate([this](MsftDiscFormat2Data&, const IDiscFormat2DataEventArgs& Args) {
      Events.push_back(Args);
    });
  }

  // A block is 2048 bytes, so Blocks(100) is a stream of 204800 bytes. Another Seed gives other
  // content, which keeps two writes distinguishable.
  static std::shared_ptr<IStream> Blocks(std::int32_t Count, unsigned Seed = 1) {
    return std::make_shared<TImapiMemoryStream>(Pattern(static_cast<std::size_t>(Count) * 2048, Seed));
  }

  // An image holding the given files (name and content).
  static std::shared_ptr<IFileSystemImageResult> ImageOf(
      MsftFileSystemImage& Image, const std::vector<std::pair<std::string, std::string>>& Files) {
    // The caller owns the image because volume name and imported sessions have to be set on it
    // before the result is made.
    for (const auto& [Name, Bytes] : Files) Image.Root()->AddFile(Name, std::make_shared<TImapiMemoryStream>(Bytes));
    return Image.CreateResultImage();
  }

  // Declared first, so it is built before the other members and destroyed after them: the scripted
  // provider stays in place while the recorder and format objects exist.
  TScriptedProviderScope Scope;
  std::shared_ptr<TScriptedRecorder> Device;
  std::shared_ptr<MsftDiscRecorder2> Recorder;
  MsftDiscFormat2Data Format;
  std::vector<IDiscFormat2DataEventArgs> Events;
};

TEST_F(DiscTest, MasterListsTheProvidersRecorders) {
  auto Second = std::make_shared<TScriptedRecorder>("scripted:second", "F:\\", "Other");
  Second->SetVolumePathNames({"F:\\", "G:\\"});
  Scope.Provider->Add(Second);
  MsftDiscMaster2 Master;
  ASSERT_EQ(Master.Count(), 2);
  EXPECT_EQ(Master.Item(0), "scripted:burner");
  EXPECT_EQ(Master.Item(1), "scripted:second");
  // Positions start at 0, so with two recorders 2 is the first position out of range.
  EXPECT_EQ(CodeOf([&] { Master.Item(2); }), E_INVALIDARG);

  MsftDiscRecorder2 Found;
  Found.InitializeDiscRecorder(Master.Item(1));
  EXPECT_EQ(Found.ActiveDiscRecorder(), "scripted:second");
  EXPECT_EQ(Found.VolumePathNames(), (std::vector<std::string>{"F:\\", "G:\\"}));
  EXPECT_EQ(Found.ProductId(), "Other");
  EXPECT_EQ(Found.VendorId(), "SCRIPTED");
  EXPECT_EQ(Recorder->ProductId(), "DVD Writer  ");  // as the drive reports it, padding included

  // The failed initialisation leaves the object without a drive, which is why the property read
  // after it fails with E_UNEXPECTED.
  MsftDiscRecorder2 Unknown;
  EXPECT_EQ(CodeOf([&] { Unknown.InitializeDiscRecorder("scripted:none"); }), E_INVALIDARG);
  EXPECT_EQ(CodeOf([&] { Unknown.ProductId(); }), E_UNEXPECTED);

  // The failure already surfaces when the master object is constructed.
  Scope.Provider->FailEnumeration(E_FAIL, "no imaging service");
  EXPECT_EQ(MessageOf([] { MsftDiscMaster2 Failing; }), "no imaging service");
}

// Scripted media and the image defaults take one capacity per type; a disk
// has no fixed size in either.
TEST_F(DiscTest, MediaCapacityIsTheSameForMediaAndImages) {
  const std::pair<IMAPI_MEDIA_PHYSICAL_TYPE, std::int32_t> Cases[] = {
      {IMAPI_MEDIA_TYPE_CDR, 359844}, {IMAPI_MEDIA_TYPE_DVDPLUSR, 2295104},
      {IMAPI_MEDIA_TYPE_DVDDASHR_DUALLAYER, 4173824}, {IMAPI_MEDIA_TYPE_BDR, 12219392}};
  // The drive and the image are both compared with the same number, so a capacity changed on one
  // side only is caught here.
  for (const auto& [Type, Sectors] : Cases) {
    Device->InsertMedia(Type);
    MsftFileSystemImage Image;
    Image.ChooseImageDefaultsForMediaType(Type);
    EXPECT_EQ(Format.TotalSectorsOnMedia(), Sectors) << Type;
    EXPECT_EQ(Image.FreeMediaBlocks(), Sectors) << Type;
  }
  Device->InsertMedia(IMAPI_MEDIA_TYPE_DISK);
  EXPECT_GT(Format.FreeSectorsOnMedia(), 12219392);  // more than any disc, not a made-up size
  MsftFileSystemImage Image;
  Image.ChooseImageDefaultsForMediaType(IMAPI_MEDIA_TYPE_DISK);
  EXPECT_EQ(Image.FreeMediaBlocks(), 0);  // no limit
}

TEST_F(DiscTest, MediaSupportFollowsTypeStateAndTray) {
  struct TCase {
    bool Inserted;
    IMAPI_MEDIA_PHYSICAL_TYPE Type;
    TMediaState State;
    bool Supported;
  };
  const TCase Cases[] = {
      {false, IMAPI_MEDIA_TYPE_UNKNOWN, TMediaState::Blank, false},
      {true, IMAPI_MEDIA_TYPE_CDROM, TMediaState::Closed, false},
      {true, IMAPI_MEDIA_TYPE_CDR, TMediaState::Blank, true},
      {true, IMAPI_MEDIA_TYPE_CDR, TMediaState::Appendable, true},
      {true, IMAPI_MEDIA_TYPE_CDR, TMediaState::Closed, false},
      {true, IMAPI_MEDIA_TYPE_DVDPLUSRW, TMediaState::Blank, true},
      {true, IMAPI_MEDIA_TYPE_BDRE, TMediaState::Blank, true},
      {true, IMAPI_MEDIA_TYPE_BDROM, TMediaState::Closed, false},
  };
  for (const TCase& Case : Cases) {
    // The row without a disc has to take the previous one out, since media stays in the drive from
    // case to case.
    if (Case.Inserted)
      Device->InsertMedia(Case.Type, Case.State);
    else
      Device->RemoveMedia();
    EXPECT_EQ(Format.IsCurrentMediaSupported(Recorder), Case.Supported) << Case.Type;
  }

  Device->InsertMedia(IMAPI_MEDIA_TYPE_DVDDASHR);
  EXPECT_EQ(Format.CurrentPhysicalMediaType(), IMAPI_MEDIA_TYPE_DVDDASHR);
  EXPECT_TRUE(Format.MediaHeuristicallyBlank());
  EXPECT_EQ(Format.CurrentMediaStatus(), IMAPI_FORMAT2_DATA_MEDIA_STATE_BLANK);
  // With the tray open the support question is answered with false, while asking for the media
  // type is an error. Closing the tray brings the same disc back without inserting it again.
  Recorder->EjectMedia();
  EXPECT_TRUE(Device->TrayOpen());
  EXPECT_FALSE(Format.IsCurrentMediaSupported(Recorder));
  EXPECT_EQ(CodeOf([&] { Format.CurrentPhysicalMediaType(); }), E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  Recorder->CloseTray();
  EXPECT_TRUE(Format.IsCurrentMediaSupported(Recorder));

  // The first two media queries find the disc not ready and the third finds it. Each call below
  // uses up one query, so an extra call in between would shift the results.
  Device->SetMediaReadyAfter(2);
  EXPECT_FALSE(Format.IsCurrentMediaSupported(Recorder));
  EXPECT_FALSE(Format.IsCurrentMediaSupported(Recorder));
  EXPECT_TRUE(Format.IsCurrentMediaSupported(Recorder));

  Device->FailAt(TScriptedFailPoint::CloseTray, E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE, "tray jammed");
  EXPECT_EQ(MessageOf([&] { Recorder->CloseTray(); }), "tray jammed");
  // A busy drive is raised as an error and not turned into false, so a caller can tell it from a
  // missing or unsuitable disc.
  Device->FailAt(TScriptedFailPoint::QueryMedia, E_IMAPI_RECORDER_MEDIA_BUSY);
  EXPECT_EQ(CodeOf([&] { Format.IsCurrentMediaSupported(Recorder); }), E_IMAPI_RECORDER_MEDIA_BUSY);
}

TEST_F(DiscTest, WriteStoresTheStreamAndReportsProgress) {
  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  Observe();
  auto Data = Blocks(100);
  Data->Seek(0, STREAM_SEEK_END);  // Write starts from the stream's start anyway
  Format.Write(Data);

  EXPECT_TRUE(SameBytes(Device->DiscBytes(), Pattern(100 * 2048, 1)));
  ASSERT_GE(Events.size(), 4u);
  EXPECT_EQ(Events.front().CurrentAction(), IMAPI_FORMAT2_DATA_WRITE_ACTION_VALIDATING_MEDIA);
  EXPECT_EQ(Events.front().TotalTime(), 0);
  EXPECT_EQ(Events.back().CurrentAction(), IMAPI_FORMAT2_DATA_WRITE_ACTION_COMPLETED);
  // Addresses start at 0, so the last of 100 blocks is 99.
  EXPECT_EQ(Events.back().LastWrittenLba(), 99);
  EXPECT_TRUE(std::any_of(Events.begin(), Events.end(), [](const IDiscFormat2DataEventArgs& E) {
    return E.CurrentAction() == IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA && E.TotalTime() > 0 &&
           E.SectorCount() == 100;
  }));
  // The comparison is a strict less-than, so events may repeat an address but must not go back to
  // a lower one.
  EXPECT_TRUE(std::is_sorted(Events.begin(), Events.end(), [](const auto& A, const auto& B) {
    return A.LastWrittenLba() < B.LastWrittenLba();
  }));

  // The media is appendable now, its next session after the first.
  EXPECT_EQ(Format.NextWritableAddress(), 100);
  EXPECT_FALSE(Format.MediaHeuristicallyBlank());
  ASSERT_EQ(Format.MultisessionInterfaces().size(), 1u);
  // Set only after the first write, which had to leave the disc open for this second session.
  Format.SetForceMediaToBeClosed(true);
  Format.Write(Blocks(10, 2));
  // The last call the drive sees is the release, so nothing is sent to it after exclusive access
  // has been given up.
  EXPECT_EQ(Device->Calls().back(), "ReleaseExclusiveAccess");
  EXPECT_FALSE(Format.IsCurrentMediaSupported(Recorder));
  EXPECT_EQ(CodeOf([&] { Format.Write(Blocks(1)); }), E_IMAPI_DF2DATA_INVALID_MEDIA_STATE);
}

TEST_F(DiscTest, ScriptedEventsArriveAsScripted) {
  Device->InsertMedia(IMAPI_MEDIA_TYPE_DVDPLUSR);
  // The numbers are elapsed, remaining and total time. The two writing events share the 40 blocks
  // evenly, so the first ends at address 19 and the second at 39. A fourth event follows the three
  // scripted ones.
  Device->SetWriteEvents({{IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA, 0, 0, 0},
                          {IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA, 5, 5, 10},
                          {IMAPI_FORMAT2_DATA_WRITE_ACTION_FINALIZATION, 10, 0, 10}});
  Observe();
  Format.Write(Blocks(40));
  ASSERT_EQ(Events.size(), 4u);
  EXPECT_EQ(Events[0].TotalTime(), 0);
  EXPECT_EQ(Events[0].LastWrittenLba(), 19);
  EXPECT_EQ(Events[1].ElapsedTime(), 5);
  EXPECT_EQ(Events[1].RemainingTime(), 5);
  EXPECT_EQ(Events[1].LastWrittenLba(), 39);
  EXPECT_EQ(Events[2].CurrentAction(), IMAPI_FORMAT2_DATA_WRITE_ACTION_FINALIZATION);
}

TEST_F(DiscTest, CancelFromTheUpdateEventStopsTheWrite) {
  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  // The handler cancels from inside Write, on the object it is given, at the first event that
  // reports data being written.
  Format.SetOnUpdate([](MsftDiscFormat2Data& Object, const IDiscFormat2DataEventArgs& Args) {
    if (Args.CurrentAction() == IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA) Object.CancelWrite();
  });
  EXPECT_EQ(CodeOf([&] { Format.Write(Blocks(320)); }), 0xC0AA0002u);
  // The disc holds less than the 320 blocks, so the write stopped part way, and the drive is
  // released although Write ended with an error.
  EXPECT_LT(Device->DiscBytes().size(), 320u * 2048);
  EXPECT_EQ(Device->ExclusiveAccessOwner(), "");

  // The flag belongs to one write: the next one runs through.
  Format.SetOnUpdate(nullptr);
  // A new disc is needed because the cancelled write may have left data on the old one. Without
  // the handler all 32 blocks arrive, and cancelling after that is an error as no write is
  // running.
  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  Format.Write(Blocks(32));
  EXPECT_EQ(Device->DiscBytes().size(), 32u * 2048);
  EXPECT_EQ(CodeOf([&] { Format.CancelWrite(); }), E_IMAPI_DF2DATA_WRITE_NOT_IN_PROGRESS);
}

TEST_F(DiscTest, HandlerExceptionsStopTheWriteAndSurface) {
  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  Format.SetOnUpdate([](MsftDiscFormat2Data&, const IDiscFormat2DataEventArgs& Args) {
    if (Args.CurrentAction() == IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA) throw Exception("handler failed");
  });
  // EOleException is tried before the general Exception so that a handler error turned into a
  // result code is noticed. The original exception has to come out of Write with its message
  // unchanged.
  try {
    Format.Write(Blocks(320));
    FAIL() << "no exception";
  } catch (const EOleException&) {
    FAIL() << "the handler's exception was replaced";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "handler failed");
  }
  EXPECT_LT(Device->DiscBytes().size(), 320u * 2048);
}

TEST_F(DiscTest, WriteRefusesWhatCannotBeWritten) {
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    std::int32_t Blocks;
    HRESULT Code;
  };
  // Each row spoils one thing in a drive that could otherwise write. The size case sits right at
  // the limit, with 11 blocks for a disc of 10, and the last row fails in the middle of a write of
  // 20 blocks.
  const TCase Cases[] = {
      {"no media", [&] { Device->RemoveMedia(); }, 1, E_IMAPI_RECORDER_MEDIA_NO_MEDIA},
      {"pressed media", [&] { Device->InsertMedia(IMAPI_MEDIA_TYPE_CDROM, TMediaState::Closed); }, 1,
       E_IMAPI_DF2DATA_MEDIA_IS_NOT_SUPPORTED},
      {"protected", [&] { Device->SetWriteProtected(true); }, 1, E_IMAPI_RECORDER_MEDIA_WRITE_PROTECTED},
      {"too large", [&] { Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR, TMediaState::Blank, 10); }, 11,
       E_IMAPI_DF2DATA_STREAM_TOO_LARGE_FOR_CURRENT_MEDIA},
      {"read-only drive", [&] { Device->SetCanWrite(false); }, 1, E_IMAPI_DF2DATA_RECORDER_NOT_SUPPORTED},
      {"failing drive",
       [&] { Device->FailAt(TScriptedFailPoint::WriteSector, 0xC0AA0300, "lost streaming", 5); }, 20,
       0xC0AA0300},
  };
  for (const TCase& Case : Cases) {
    // The four resets undo whatever the previous row changed. Setup has to come after them, or its
    // fault would be wiped out before the write.
    Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
    Device->SetWriteProtected(false);
    Device->SetCanWrite(true);
    Device->ClearFailures();
    Case.Setup();
    EXPECT_EQ(CodeOf([&] { Format.Write(Blocks(Case.Blocks)); }), Case.Code) << Case.Name;
  }

  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  Device->ClearFailures();
  // 1000 bytes do not fill a block of 2048, and a stream that is not made of whole blocks is
  // refused.
  EXPECT_EQ(CodeOf([&] { Format.Write(std::make_shared<TImapiMemoryStream>(std::string(1000, 'x'))); }),
            E_IMAPI_DF2DATA_STREAM_NOT_SUPPORTED);
  EXPECT_EQ(CodeOf([&] { Format.Write(nullptr); }), E_POINTER);
  // A missing recorder is reported before a missing client name, so the second error shows only
  // once the recorder is set. An empty name is refused by the setter itself.
  MsftDiscFormat2Data Bare;
  EXPECT_EQ(CodeOf([&] { Bare.Write(Blocks(1)); }), E_IMAPI_RECORDER_REQUIRED);
  Bare.SetRecorder(Recorder);
  EXPECT_EQ(CodeOf([&] { Bare.Write(Blocks(1)); }), E_IMAPI_DF2DATA_CLIENT_NAME_IS_NOT_VALID);
  EXPECT_EQ(CodeOf([&] { Bare.SetClientName(""); }), E_IMAPI_DF2DATA_CLIENT_NAME_IS_NOT_VALID);
}

TEST_F(DiscTest, ExclusiveAccessKeepsOtherClientsOut) {
  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  {
    // A second recorder object on the same drive. The lock belongs to the drive, so its owner can
    // be read through either object.
    auto Other = RecorderOn(Device);
    Other->AcquireExclusiveAccess(false, "Other Program");
    EXPECT_EQ(Recorder->ExclusiveAccessOwner(), "Other Program");
    EXPECT_EQ(CodeOf([&] { Format.Write(Blocks(1)); }), E_IMAPI_RECORDER_LOCKED);
    EXPECT_EQ(CodeOf([&] { Recorder->AcquireExclusiveAccess(false, "Quendrel"); }), E_IMAPI_RECORDER_LOCKED);
    // With true the access is taken from the other client, where the call with false above was
    // refused. The write then passes because the format object uses the same client name.
    Recorder->AcquireExclusiveAccess(true, "Quendrel");
    Format.Write(Blocks(1));  // the same client may write
    Recorder->ReleaseExclusiveAccess();
    // Taken again so that Other still holds the drive when it goes out of scope.
    Other->AcquireExclusiveAccess(false, "Other Program");
  }  // the object's access goes with it
  EXPECT_EQ(Recorder->ExclusiveAccessOwner(), "");
  EXPECT_EQ(CodeOf([&] { Recorder->AcquireExclusiveAccess(false, ""); }), E_IMAPI_RECORDER_CLIENT_NAME_IS_NOT_VALID);
}

TEST_F(DiscTest, VerificationReadsTheDataBack) {
  Device->InsertMedia(IMAPI_MEDIA_TYPE_DVDDASHR);
  ASSERT_NE(Format.QueryBurnVerification(), nullptr);
  Observe();
  Format.QueryBurnVerification()->SetBurnVerificationLevel(IMAPI_BURN_VERIFICATION_FULL);
  Format.Write(Blocks(70));
  EXPECT_TRUE(std::any_of(Events.begin(), Events.end(), [](const IDiscFormat2DataEventArgs& E) {
    return E.CurrentAction() == IMAPI_FORMAT2_DATA_WRITE_ACTION_VERIFYING;
  }));
  // The verification reads through a reader on the drive, which must be closed once Write returns.
  EXPECT_EQ(Device->OpenReaders(), 0);

  // Each level gets a fresh disc and has to find the damaged data, so the quick level is not
  // allowed to miss it here.
  for (const auto Level : {IMAPI_BURN_VERIFICATION_QUICK, IMAPI_BURN_VERIFICATION_FULL}) {
    Device->InsertMedia(IMAPI_MEDIA_TYPE_DVDDASHR);
    Device->SetCorruptWrittenData(true);
    Format.SetBurnVerificationLevel(Level);
    EXPECT_EQ(CodeOf([&] { Format.Write(Blocks(70)); }), E_IMAPI_BURN_VERIFICATION_FAILED) << Level;
  }
  Device->InsertMedia(IMAPI_MEDIA_TYPE_DVDDASHR);
  Device->SetCorruptWrittenData(false);
  // The level is still the full one from the last pass of the loop, so the data is read back. A
  // read that fails keeps its own code and is not reported as a failed comparison.
  Device->FailAt(TScriptedFailPoint::Read, E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE);
  EXPECT_EQ(CodeOf([&] { Format.Write(Blocks(3)); }), E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE);

  // A drive without verification is shown by a null result, so callers must test the pointer
  // before using it.
  Device->SetOffersBurnVerification(false);
  EXPECT_EQ(Format.QueryBurnVerification(), nullptr);
  EXPECT_EQ(CodeOf([&] { Format.SetBurnVerificationLevel(static_cast<IMAPI_BURN_VERIFICATION_LEVEL>(3)); }),
            E_INVALIDARG);
}

TEST_F(DiscTest, EraseBlanksRewritableMedia) {
  MsftDiscFormat2Erase Erase;
  Erase.SetRecorder(Recorder);
  Erase.SetClientName("Quendrel");
  std::vector<std::pair<int, int>> Progress;
  Erase.SetOnUpdate([&](MsftDiscFormat2Erase&, std::int32_t Elapsed, std::int32_t Total) {
    Progress.emplace_back(Elapsed, Total);
  });

  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDRW);
  // Something must be on the disc first, or the blank check after the erase would prove nothing.
  Format.Write(Blocks(16));
  EXPECT_TRUE(Erase.IsCurrentMediaSupported(Recorder));
  Erase.SetFullErase(true);
  Erase.EraseMedia();
  // Looks at the last call but one because the drive is still released after the erase.
  EXPECT_EQ(Device->Calls().at(Device->Calls().size() - 2), "Erase full");
  EXPECT_TRUE(Format.MediaHeuristicallyBlank());
  ASSERT_FALSE(Progress.empty());
  // The first event comes before there is an estimate, so both elapsed and total time are 0.
  EXPECT_EQ(Progress.front(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(Device->ExclusiveAccessOwner(), "");

  Erase.SetFullErase(false);
  // Scripted events replace the usual ones, including the opening one with zeros, so the list must
  // match exactly.
  Device->SetEraseEvents({{3, 9}});
  Progress.clear();
  Erase.EraseMedia();
  EXPECT_EQ(Progress, (std::vector<std::pair<int, int>>{{3, 9}}));

  // A write-once disc passes the support question but is refused by the erase itself, so the
  // answer true does not promise that EraseMedia will work. For a pressed disc the answer is
  // already false.
  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  EXPECT_TRUE(Erase.IsCurrentMediaSupported(Recorder));
  EXPECT_EQ(CodeOf([&] { Erase.EraseMedia(); }), E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED);
  Device->InsertMedia(IMAPI_MEDIA_TYPE_DVDROM, TMediaState::Closed);
  EXPECT_FALSE(Erase.IsCurrentMediaSupported(Recorder));
  Device->RemoveMedia();
  EXPECT_EQ(CodeOf([&] { Erase.EraseMedia(); }), E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  Device->InsertMedia(IMAPI_MEDIA_TYPE_DVDDASHRW);
  // Access must be released on this path too, or the drive would stay locked after a failed erase.
  Device->FailAt(TScriptedFailPoint::Erase, E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE, "erase failed");
  EXPECT_EQ(MessageOf([&] { Erase.EraseMedia(); }), "erase failed");
  EXPECT_EQ(Device->ExclusiveAccessOwner(), "");
}

TEST_F(DiscTest, SessionsAreImportedAndAppended) {
  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  EXPECT_TRUE(Format.MultisessionInterfaces().empty());
  {
    MsftFileSystemImage Image;
    // The list is empty for a blank disc, so the import has nothing to read. That failure leaves
    // the image usable, and it goes on to make the first session.
    Image.SetMultisessionInterfaces(Format.MultisessionInterfaces());
    EXPECT_EQ(CodeOf([&] { Image.ImportFileSystem(); }), IMAPI_E_EMPTY_DISC);
    Image.SetVolumeName("FIRST");
    Format.Write(ImageOf(Image, {{"First.txt", "first session"}})->ImageStream());
  }
  // Read before the second write, because that write moves the next address on and turns this one
  // into the start of the previous session.
  const std::int32_t Second = Format.NextWritableAddress();
  ASSERT_GT(Second, 0);
  {
    MsftFileSystemImage Image;
    Image.SetMultisessionInterfaces(Format.MultisessionInterfaces());
    EXPECT_EQ(Image.ImportFileSystem(), FsiFileSystemISO9660 | FsiFileSystemJoliet);
    EXPECT_EQ(Device->OpenReaders(), 0) << "the drive stays held after the import";
    // Names are found without regard to case. "first session" has 13 characters, the size expected
    // below.
    auto Imported = Image.Root()->Item("first.TXT");
    EXPECT_TRUE(Imported->Imported());
    EXPECT_EQ(std::static_pointer_cast<IFsiFileItem>(Imported)->DataSize(), 13);
    // Imported files take part in the duplicate check, also without regard to case.
    EXPECT_EQ(CodeOf([&] { Image.Root()->AddFile("FIRST.txt", std::make_shared<TImapiMemoryStream>("x")); }),
              IMAPI_E_DUP_NAME);
    // The tree already holds the first session, so a second import is refused instead of being
    // merged.
    EXPECT_EQ(CodeOf([&] { Image.ImportFileSystem(); }), IMAPI_E_FILE_SYSTEM_NOT_EMPTY);
    Format.Write(ImageOf(Image, {{"Second.txt", "second session data"}})->ImageStream());
  }
  EXPECT_EQ(Format.StartAddressOfPreviousSession(), Second);
  MsftFileSystemImage Image;
  Image.SetMultisessionInterfaces(Format.MultisessionInterfaces());
  Image.ImportFileSystem();
  // The last session lists both files, so the second image carried the imported one along. "second
  // session data" has 19 characters.
  EXPECT_EQ(Image.FileCount(), 2);
  EXPECT_EQ(std::static_pointer_cast<IFsiFileItem>(Image.Root()->Item("Second.txt"))->DataSize(), 19);
  EXPECT_EQ(CodeOf([] {
              MsftFileSystemImage Empty;
              Empty.ImportFileSystem();
            }),
            IMAPI_E_EMPTY_DISC);
}

TEST_F(DiscTest, ImageDefaultsComeFromTheMedia) {
  Device->InsertMedia(IMAPI_MEDIA_TYPE_DVDPLUSR, TMediaState::Blank, 5000);
  MsftFileSystemImage Image;
  Image.ChooseImageDefaults(Recorder);
  EXPECT_EQ(Image.FreeMediaBlocks(), 5000);
  // Clears the 5000 set above, so that the next check can pass only if the limit is read from the
  // drive again.
  Image.SetFreeMediaBlocks(0);
  Image.SetMaxMediaBlocksFromDevice(Recorder);
  EXPECT_EQ(Image.FreeMediaBlocks(), 5000);
  Device->RemoveMedia();
  // Without a disc there is no capacity to take over, and the call raises an error instead of
  // setting 0, which would mean no limit.
  EXPECT_EQ(CodeOf([&] { Image.SetMaxMediaBlocksFromDevice(Recorder); }), E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
}

}  // namespace
