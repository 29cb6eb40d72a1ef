// The check-ready steps and the erase, against the scripted recorder.
#include "CDBurnerTestSupport.h"

#include "KMCDBurnerCheckDiscAction.h"
#include "KMCDBurnerEraseCDRWAction.h"
#include "Orlix.IMAPI2.Utils.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

class CheckReadyTest : public TScriptedDiscTest {
protected:
  std::unique_ptr<TNoWait<TKMCDCheckReadyAction>> Check(std::vector<TCheckDiscActionType> Steps) {
    auto Action = Make<TNoWait<TKMCDCheckReadyAction>>();
    Action->SetCDBurner("Burner");
    for (std::size_t I = 0; I < Steps.size(); ++I) Action->FActions[I] = Steps[I];
    return Action;
  }

  // The recorder calls after resolving the alias, without media queries.
  std::vector<std::string> TrayCalls() const {
    std::vector<std::string> Calls;
    for (const std::string& Call : Recorder->Calls())
      if (Call == "EjectMedia" || Call == "CloseTray") Calls.push_back(Call);
    return Calls;
  }
};

TEST_F(CheckReadyTest, NothingToDoSucceedsWithoutTouchingTheRecorder) {
  auto Action = Check({});
  EXPECT_TRUE(Action->Run());
  EXPECT_TRUE(Recorder->Calls().empty()) << testing::PrintToString(Recorder->Calls());
}

TEST_F(CheckReadyTest, EjectWaitLoadAndCheckWithoutADiscFails) {
  auto Action = Check({cdatEject, cdatWait30sec, cdatLoad, cdatCheckDiscReady_Fail, cdatEject});
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(TrayCalls(), ElementsAre("EjectMedia", "CloseTray"));
  EXPECT_THAT(Action->Pauses, ElementsAre(30000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000));
  EXPECT_THAT(Log.Messages(), IsSupersetOf({"Disc ejected", "Waiting 30 seconds...", "Disc loaded",
                                            "Waiting for media..", "Disc not ready"}));
  EXPECT_THAT(Errors(), ElementsAre("Disc not ready"));
}

TEST_F(CheckReadyTest, ADiscThatShowsUpEndsTheRunWithSuccess) {
  Recorder->InsertMedia(IMAPI_MEDIA_TYPE_DVDPLUSR);
  Recorder->SetMediaReadyAfter(2);
  auto Action = Check({cdatCheckDiscReady_NoFail, cdatEject});
  EXPECT_TRUE(Action->Run());
  EXPECT_THAT(Action->Pauses, ElementsAre(1000, 1000, 1000));
  EXPECT_THAT(Log.Messages(stSuccess), ElementsAre("Media in drive is : [DVD+R]"));
  EXPECT_TRUE(TrayCalls().empty());  // the steps after a ready check are skipped
}

TEST_F(CheckReadyTest, NoDiscWithoutFailGoesOnToTheNextStep) {
  auto Action = Check({cdatCheckDiscReady_NoFail, cdatEject});
  EXPECT_TRUE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre("Disc not ready"));
  EXPECT_THAT(TrayCalls(), ElementsAre("EjectMedia"));
}

TEST_F(CheckReadyTest, TrayFailuresStopTheRun) {
  Recorder->FailAt(TScriptedFailPoint::CloseTray, E_FAIL, "the tray is stuck");
  auto Action = Check({cdatLoad, cdatEject});
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre("Disc load failed : the tray is stuck"));
  EXPECT_THAT(TrayCalls(), ElementsAre("CloseTray"));  // and no eject after it

  Log.Clear();
  Recorder->FailAt(TScriptedFailPoint::EjectMedia, E_FAIL, "no eject");
  EXPECT_FALSE(Check({cdatEject})->Run());
  EXPECT_THAT(Errors(), ElementsAre("Disc eject failed : no eject"));
}

TEST_F(CheckReadyTest, AQueryErrorIsReportedWithItsText) {
  Recorder->FailAt(TScriptedFailPoint::QueryMedia, E_IMAPI_RECORDER_MEDIA_BUSY, "busy");
  EXPECT_FALSE(Check({cdatCheckDiscReady_Fail})->Run());
  EXPECT_THAT(Errors(), ElementsAre("Error checking disc status : busy\r\n" +
                                    TIMAPI2Utils::GetIMAPIErrorString(E_IMAPI_RECORDER_MEDIA_BUSY)));
}

TEST_F(CheckReadyTest, AnAbortedWaitEndsTheRun) {
  auto Action = Check({cdatWait60sec, cdatEject});
  Log.OnMessage = [&](const std::string& Text) {
    if (Text == "Waiting 60 seconds...") Action->TerminateAction();
  };
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre("Aborted."));
  EXPECT_TRUE(TrayCalls().empty());
}

TEST_F(CheckReadyTest, PropertiesAndTexts) {
  auto Action = Check({cdatEject});
  Action->SetPropertyValue("Action8", TKMValue(int64_t(cdatCheckDiscReady_NoFail)));
  EXPECT_EQ(Action->FActions[7], cdatCheckDiscReady_NoFail);
  EXPECT_EQ(Action->GetDescription(), "Check CD Ready [ Burner ]");
  EXPECT_EQ(Action->Properties().Items().size(), 9u);
  EXPECT_THAT(Action->GetAliasProperties(), IsSupersetOf({"[Check Ready]", "Action1=Action 1", "Action8=Action 8"}));
  Action->SetCDBurner("");
  TKMValidationErrors Errors;
  EXPECT_FALSE(Action->Validate(Errors));
  EXPECT_EQ(Errors.Items().at(0).Message, "A CD/DVD Burner has not been selected");
}

class EraseTest : public TScriptedDiscTest {
protected:
  std::unique_ptr<TKMCDEraseCDRWAction> Erase() {
    auto Action = Make<TKMCDEraseCDRWAction>();
    Action->SetCDBurner("Burner");
    return Action;
  }
};

TEST_F(EraseTest, ErasesQuicklyByDefaultAndReportsProgress) {
  Recorder->InsertMedia(IMAPI_MEDIA_TYPE_CDRW, TMediaState::Appendable);
  Recorder->SetEraseEvents({{0, 0}, {3, 0}, {1, 4}, {4, 4}});
  auto Action = Erase();
  EXPECT_TRUE(Action->FQuickErase);
  EXPECT_FALSE(Action->CanTerminate());
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_THAT(Recorder->Calls(), Contains("Erase quick"));
  EXPECT_THAT(Log.Messages(), IsSupersetOf({"Media in drive is : [CD-RW]", "Erasing...", "Erasing done."}));
  EXPECT_THAT(Log.ProgressLines(), ElementsAre("Erasing.. 0", "Erasing.. 0", "Erasing.. 25", "Erasing.. 100"));
  EXPECT_EQ(Recorder->MediaState().State, TMediaState::Blank);
  EXPECT_EQ(Recorder->ExclusiveAccessOwner(), "");

  Action->FQuickErase = false;
  ASSERT_TRUE(Action->Run());
  EXPECT_THAT(Recorder->Calls(), Contains("Erase full"));
}

TEST_F(EraseTest, MediaThatCannotBeErasedGivesThePublishedText) {
  Recorder->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  EXPECT_FALSE(Erase()->Run());
  EXPECT_THAT(Errors(), ElementsAre("Error erasing : " +
                                    TIMAPI2Utils::GetIMAPIErrorString(E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED)));
  EXPECT_EQ(Recorder->ExclusiveAccessOwner(), "");

  Log.Clear();
  Recorder->RemoveMedia();
  EXPECT_FALSE(Erase()->Run());
  EXPECT_THAT(Errors(), ElementsAre("No supported media loaded in drive!"));
}

TEST_F(EraseTest, TerminateOnlyLogs) {
  auto Action = Erase();
  Action->TerminateAction();
  EXPECT_TRUE(Logged("Waiting to abort..."));
  EXPECT_EQ(Action->GetDescription(), "Erase CD/DVD RW disc [ Burner ]");
  auto Names = [&] {
    std::vector<std::string> List;
    for (const auto& Info : Action->Properties().Items()) List.push_back(Info.Name);
    return List;
  };
  EXPECT_THAT(Names(), ElementsAre("EjectAfter", "CDBurner", "QuickErase"));
}

} // namespace
