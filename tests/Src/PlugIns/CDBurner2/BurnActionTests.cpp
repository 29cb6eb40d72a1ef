// Burning files and ISO images to the scripted recorder: media checks,
// progress and status lines, verification, sessions, aborting, eject.
#include "CDBurnerTestSupport.h"

#include <climits>

#include "KMCDBurnerAction.h"
#include "KMCDBurnerBurnISOAction.h"
#include "KMCDBurnerCreateISOAction.h"
#include "Orlix.IMAPI2.Utils.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

class BurnActionTest : public TScriptedDiscTest {
protected:
  void SetUp() override {
    TScriptedDiscTest::SetUp();
    Recorder->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  }

  std::unique_ptr<TNoWait<TKMCDBurnCDAction>> Burn() {
    auto Action = Make<TNoWait<TKMCDBurnCDAction>>();
    Action->SetCDBurner("Burner");
    Action->FFileListStr.Add(FileLine(Dir.Write("a.txt", "alpha"), "\\Docs"));
    return Action;
  }

  // An ISO image file made by the ISO-creation action.
  std::string MakeIso(const std::string& Name) {
    auto Create = Make<TKMCDCreateISOAction>();
    Create->FISOFile = Dir / Name;
    Create->FFileListStr.Add(FileLine(Dir.Write("iso.txt", "in the image"), "\\"));
    if (!Create->Run()) throw std::runtime_error("the ISO image was not created");
    Log.Clear();
    return Dir / Name;
  }

  std::unique_ptr<TNoWait<TKMCDBurnISOAction>> BurnIso(const std::string& File) {
    auto Action = Make<TNoWait<TKMCDBurnISOAction>>();
    Action->SetCDBurner("Burner");
    Action->FISOFile = File;
    return Action;
  }

  std::vector<std::string> Writes() const {
    std::vector<std::string> Found;
    for (const std::string& Call : Recorder->Calls())
      if (Call.rfind("Write ", 0) == 0) Found.push_back(Call);
    return Found;
  }

  // Aborts the run when the recorder starts writing data.
  void AbortWhileWriting(TKMAction& Action) {
    Log.OnProgress = [&Action](const std::string& Text, int) {
      if (Text == "Writing Data" && !Action.Terminated()) Action.TerminateAction();
    };
  }
};

TEST_F(BurnActionTest, BurnsTheFilesAndReportsEachStage) {
  auto Action = Burn();
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  ASSERT_EQ(Writes().size(), 1u);
  Recorder->SaveDisc(Dir / "disc.iso");
  EXPECT_THAT(IsoListing(Dir / "disc.iso"), Contains("/Docs/a.txt"));
  const auto Messages = Log.Messages();
  EXPECT_THAT(Messages, IsSupersetOf({"Using burner [E:\\ Scripted Recorder]", "Media in drive is : [CD-R]",
                                      "Starting Burn....", "STATUS : Validating Media", "STATUS : Writing Data",
                                      "STATUS : Completed", "Burn successful."}));
  EXPECT_THAT(Log.Messages(stSuccess), ElementsAre("Burn successful."));
  const auto Progress = Log.ProgressLines();
  ASSERT_GE(Progress.size(), 4u);
  EXPECT_EQ(Progress[0], " 0");
  EXPECT_EQ(Progress[1], "Starting Burn... 0");
  EXPECT_EQ(Progress[2], "Validating Media 0");  // no estimate yet
  EXPECT_EQ(Progress.back(), "Burn successful. 100");
  EXPECT_TRUE(Action->Pauses.empty());
}

TEST_F(BurnActionTest, TestWriteBuildsTheImageWithoutWriting) {
  auto Action = Burn();
  Action->FTestWrite = true;
  Action->FEjectAfter = true;
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(Logged("Test Write mode active.. not actually burning."));
  EXPECT_THAT(Action->Pauses, ElementsAre(2000));
  EXPECT_THAT(Recorder->Calls(), Contains("EjectMedia"));
  EXPECT_THAT(Log.Messages(stSuccess), ElementsAre("Burn successful.", "Media Ejected."));
}

TEST_F(BurnActionTest, AnEjectFailureAfterAGoodBurnIsLoggedOnly) {
  Recorder->FailAt(TScriptedFailPoint::EjectMedia, E_IMAPI_RECORDER_MEDIA_BUSY);
  auto Action = Burn();
  Action->FEjectAfter = true;
  EXPECT_TRUE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre("Error ejecting media : " + TIMAPI2Utils::GetIMAPIErrorString(0xC0AA0207)));
}

TEST_F(BurnActionTest, ImportsThePreviousSessionOnlyFromAWrittenDisc) {
  auto First = Burn();
  First->FImportSession = true;
  ASSERT_TRUE(First->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_FALSE(Logged("Importing previous sessions..."));

  const std::int32_t Second = Recorder->MediaState().NextWritableAddress;
  auto Next = Make<TNoWait<TKMCDBurnCDAction>>();
  Next->SetCDBurner("Burner");
  Next->FImportSession = true;
  Next->FFileListStr.Add(FileLine(Dir.Write("b.txt", "beta"), "\\Later"));
  ASSERT_TRUE(Next->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_TRUE(Logged("Importing previous sessions..."));
  EXPECT_TRUE(Logged("Importing previous sessions...done"));
  Recorder->SaveDisc(Dir / "disc.iso");
  const std::string Listing =
      ToolOutput("xorriso", "-indev " + (Dir / "disc.iso") + " -load sbsector " + std::to_string(Second) + " -find /");
  EXPECT_THAT(Listing, HasSubstr("'/Docs/a.txt'"));
  EXPECT_THAT(Listing, HasSubstr("'/Later/b.txt'"));
}

TEST_F(BurnActionTest, VerificationIsSetWhereTheRecorderOffersIt) {
  auto Action = Burn();
  Action->FBurnVerificationLevel = TIMAPI2BurnVerificationLevel::Full;
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_TRUE(Logged("STATUS : Verifying"));

  Log.Clear();
  Recorder->SetCorruptWrittenData(true);
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Error burning : ")));

  Log.Clear();
  Recorder->SetOffersBurnVerification(false);
  Recorder->SetCorruptWrittenData(false);
  EXPECT_TRUE(Action->Run());
  EXPECT_THAT(Warnings(), ElementsAre("BurnVerification Level could not be set - Is \"Windows Feature Pack for "
                                      "Storage 1.0\" installed?"));
}

TEST_F(BurnActionTest, AnAbortCancelsTheWriteAndTheNextRunBurns) {
  auto Action = Burn();
  AbortWhileWriting(*Action);
  EXPECT_FALSE(Action->Run());
  EXPECT_TRUE(Logged("Waiting to abort..."));
  EXPECT_THAT(Warnings(), ElementsAre("Aborting burn"));
  EXPECT_THAT(Errors(), ElementsAre("Error burning : " + TIMAPI2Utils::GetIMAPIErrorString(0xC0AA0002)));

  Log.OnProgress = nullptr;
  Log.Clear();
  EXPECT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
}

// A drive that takes a while to stop sends more events after the cancel:
// each of them says so and cancels again, in both burning actions.
TEST_F(BurnActionTest, EveryEventOfAnAbortedWriteCancelsIt) {
  const std::string Iso = MakeIso("in.iso");
  Recorder->SetCancelLatency(2);
  Recorder->SetWriteEvents({{}, {}, {}, {}, {}, {IMAPI_FORMAT2_DATA_WRITE_ACTION_FINALIZATION, 0, 0, 0}});
  std::unique_ptr<TKMAction> Actions[] = {Burn(), BurnIso(Iso)};
  for (auto& Action : Actions) {
    Log.Clear();
    AbortWhileWriting(*Action);
    EXPECT_FALSE(Action->Run());
    EXPECT_THAT(Warnings(), ElementsAre("Aborting burn", "Aborting burn", "Aborting burn"))
        << Action->GetActionName();
    EXPECT_THAT(Errors(), ElementsAre("Error burning : " + TIMAPI2Utils::GetIMAPIErrorString(0xC0AA0002)));
  }
}

TEST_F(BurnActionTest, MediaAndRecorderAreChecked) {
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    std::string Error;
  };
  const TCase Cases[] = {
      {"no disc", [this] { Recorder->RemoveMedia(); }, "No supported media loaded in drive!"},
      {"closed disc", [this] { Recorder->InsertMedia(IMAPI_MEDIA_TYPE_CDR, TMediaState::Closed); },
       "No supported media loaded in drive!"},
      {"read-only drive", [this] { Recorder->SetCanWrite(false); }, "Selected recorder is not supported by IMAPI2!"},
  };
  for (const TCase& Case : Cases) {
    SetUp();
    Case.Prepare();
    auto Action = Burn();
    EXPECT_FALSE(Action->Run()) << Case.Name;
    EXPECT_THAT(Errors(), ElementsAre(Case.Error)) << Case.Name;
    EXPECT_TRUE(Writes().empty()) << Case.Name;
    Log.Clear();
    TearDown();
  }
}

TEST_F(BurnActionTest, ImageFailuresFailTheRun) {
  auto Action = Burn();
  Action->FFileListStr.Add(FileLine(Dir / "missing.txt", "\\"));
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre("Error: " + (Dir / "missing.txt") + " does not exist", "Failed to create ISO."));

  Log.Clear();
  Action = Burn();
  Action->FVolumeLabel = std::string(40, 'V');
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Exception while creating ISO file system : ")));
  EXPECT_TRUE(Writes().empty());
}

// MaxImageSize megabytes must fit a 64-bit byte count.
TEST_F(BurnActionTest, SizeLimitsThatOverflowAreValidationErrors) {
  const struct {
    std::int64_t Limit;
    bool Valid;
  } Cases[] = {{0, true},           {640, true},           {MaxImageSizeMB, true}, {MaxImageSizeMB + 1, false},
               {9007199254740992, false}, {INT64_MAX, false}, {-1, false},            {INT64_MIN, false}};
  auto Action = Burn();
  Action->FFailIfBigImage = true;
  for (const auto& Case : Cases) {
    Action->FMaxImageSize = Case.Limit;
    TKMValidationErrors Errors;
    EXPECT_EQ(Action->Validate(Errors), Case.Valid) << Case.Limit;
    if (!Case.Valid) {
      ASSERT_EQ(Errors.Items().size(), 1u) << Case.Limit;
      EXPECT_EQ(Errors.Items()[0].Caption, "Max Image Size");
      EXPECT_THAT(Errors.Items()[0].Message, HasSubstr("not " + std::to_string(Case.Limit)));
    }
  }
  // The run of a valid one: a one-file image passes a limit far above it.
  Action->FMaxImageSize = MaxImageSizeMB;
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
}

TEST_F(BurnActionTest, FileSetsComeFromTheProject) {
  TKMProject Project;
  auto Set = std::make_unique<TKMFileSet>();
  Set->Name = "Docs";
  Set->Folder = Dir / "Set";
  Dir.Write("Set/Sub/f.txt", "in the set");
  Project.Objects().FileSets().push_back(std::move(Set));
  Project.Context().Log = &Log;
  auto& Action = static_cast<TNoWait<TKMCDBurnCDAction>&>(Project.AddAction(Burn()));
  Action.FUseFileSet = true;

  TKMValidationErrors Errors;
  EXPECT_FALSE(Action.Validate(Errors));
  EXPECT_EQ(Errors.Items().at(0).Message, "No FileSet has been specified");
  EXPECT_FALSE(Action.Run());
  EXPECT_TRUE(Logged("FileSet name not set"));

  Action.FFileSetName = "Nothing";
  EXPECT_FALSE(Action.Run());
  EXPECT_TRUE(Logged("File set object not found: Nothing"));

  Action.FFileSetName = "Docs";
  ASSERT_TRUE(Action.Run()) << testing::PrintToString(Log.Messages());
  Recorder->SaveDisc(Dir / "disc.iso");
  EXPECT_THAT(IsoListing(Dir / "disc.iso"), Contains("/Sub/f.txt"));
  EXPECT_EQ(Project.Objects().AcquiredCount(), 0);
  EXPECT_EQ(Action.GetDescription(), "Burn CD/DVD [ Burner - ( FileSet : Docs ) ]");
}

TEST_F(BurnActionTest, BurnsAnIsoFileUnchanged) {
  const std::string Iso = MakeIso("in.iso");
  auto Action = BurnIso(Iso);
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_EQ(Recorder->LastSession(), ReadFileText(Iso));
  EXPECT_THAT(Log.Messages(),
              IsSupersetOf({"Media in drive is : [CD-R]", "STATUS : Writing Data", "Burn successful."}));
  EXPECT_EQ(Action->GetDescription(), "Burn ISO Image [ Burner - " + Iso + " ]");
}

TEST_F(BurnActionTest, BurnIsoChecksItsFileAndHonoursTestWriteAndAbort) {
  auto Missing = BurnIso(Dir / "none.iso");
  EXPECT_FALSE(Missing->Run());
  EXPECT_THAT(Errors(), ElementsAre("ISO file not found: " + (Dir / "none.iso")));

  Log.Clear();
  const std::string Iso = MakeIso("in.iso");
  auto Action = BurnIso(Iso);
  {
    auto Writer = TImapiFileStream::Open(Iso, STGM_WRITE);
    EXPECT_FALSE(Action->Run());
    EXPECT_THAT(Errors(), ElementsAre("Unable to open iso file : " + Iso +
                                      "\r\nThe process cannot access the file because it is being used by another "
                                      "process."));
  }

  Log.Clear();
  Action->FTestWrite = true;
  EXPECT_TRUE(Action->Run());
  EXPECT_TRUE(Writes().empty());

  Log.Clear();
  Action->FTestWrite = false;
  AbortWhileWriting(*Action);
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre("Error burning : " + TIMAPI2Utils::GetIMAPIErrorString(0xC0AA0002)));
  Log.OnProgress = nullptr;
  Log.Clear();
  EXPECT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_EQ(Recorder->LastSession(), ReadFileText(Iso));
}

} // namespace
