// Resolving a burner alias to a recorder, and what every disc action shares.
#include "CDBurnerTestSupport.h"

#include "KMCDBurnerAction.h"
#include "KMCDBurnerBurnISOAction.h"
#include "KMCDBurnerCheckDiscAction.h"
#include "KMCDBurnerCreateISOAction.h"
#include "KMCDBurnerEraseCDRWAction.h"
#include "KMServices.h"

namespace {

using ::testing::HasSubstr;

// A disc action whose work is to remember the recorder it was given.
class TProbeAction : public TKMCDBurnerBaseAction {
  KM_DECLARE_CLASS(TProbeAction)

  std::string ProductSeen;
  std::weak_ptr<MsftDiscRecorder2> RecorderSeen;

protected:
  bool DoAction() override {
    ProductSeen = FRecorder->ProductId();
    RecorderSeen = FRecorder;
    return true;
  }
};

// A recorder that fails when it is asked who it is after being listed.
class TUnreachableRecorder : public TScriptedRecorder {
public:
  using TScriptedRecorder::TScriptedRecorder;
  TRecorderIdentity Identity() const override {
    if (++FCalls == 2) OleError(E_IMAPI_RECORDER_INVALID_RESPONSE_FROM_DEVICE);
    return TScriptedRecorder::Identity();
  }

private:
  mutable int FCalls = 0;
};

class BaseActionTest : public TScriptedDiscTest {
protected:
  std::unique_ptr<TProbeAction> Probe(const std::string& Alias) {
    auto Action = Make<TProbeAction>();
    Action->SetCDBurner(Alias);
    return Action;
  }
};

TEST_F(BaseActionTest, MatchesTheRecorderIgnoringCaseAndBlanks) {
  Provider->Clear();
  Provider->Add(std::make_shared<TScriptedRecorder>("scripted:0", "d:\\", "product"));
  Provider->Add(std::make_shared<TScriptedRecorder>("scripted:1", "e:\\", "  product  "));
  SetAliases({{"Burner", "E:\\ PRODUCT"}});
  auto Action = Probe("burner");
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_EQ(Action->ProductSeen, "  product  ");
  EXPECT_TRUE(Logged("Using burner [E:\\ PRODUCT]"));
  EXPECT_TRUE(Action->RecorderSeen.expired());  // released after the run
}

TEST_F(BaseActionTest, ARecorderWithSeveralVolumePathsCanBeNamed) {
  Recorder->SetVolumePathNames({"E:\\", "F:\\"});
  SetAliases({{"Burner", "E:\\,F:\\ Scripted Recorder"}});
  auto Action = Probe("Burner");
  EXPECT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_EQ(Action->ProductSeen, "Scripted Recorder");
}

TEST_F(BaseActionTest, ARecorderThatCannotBeAskedIsSkipped) {
  Provider->Clear();
  Provider->Add(std::make_shared<TUnreachableRecorder>("scripted:bad", "D:\\", "Broken"));
  Provider->Add(Recorder);
  auto Action = Probe("Burner");
  EXPECT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_EQ(Action->ProductSeen, "Scripted Recorder");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_THAT(Warnings()[0], HasSubstr("Skipping recorder scripted:bad : "));
}

TEST_F(BaseActionTest, FailuresAreReportedWithTheirTexts) {
  const std::string NoMatch = "Unabled to match Burner Alias : [Burner] to a burner on this machine! Check your "
                              "configured burner aliases in the options.";
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    std::string Alias;
    std::string Error;
  };
  const TCase Cases[] = {
      {"no alias", [this] { Provider->FailEnumeration(E_FAIL); }, "",
       "ERROR! No CD Burner alias selected"},
      {"no recorders", [this] { Provider->Clear(); }, "Burner", NoMatch},
      {"other product", [] { SetAliases({{"Burner", "E:\\ Other"}}); }, "Burner", NoMatch},
      {"no volume path", [this] { Recorder->SetVolumePathNames({}); }, "Burner", NoMatch},
      {"malformed burner string", [] { SetAliases({{"Burner", "Scripted Recorder"}}); }, "Burner",
       "Error : invalid Burner Alias format - please redefine your alias"},
      {"no recording layer", [this] { Provider->FailEnumeration(E_FAIL); }, "Burner",
       "Error creating IMAPI2 objects - check the help for info on IMAP2 support!"},
  };
  for (const TCase& Case : Cases) {
    SetUp();
    Case.Prepare();
    auto Action = Probe(Case.Alias);
    EXPECT_FALSE(Action->Run()) << Case.Name;
    EXPECT_THAT(Errors(), ::testing::ElementsAre(Case.Error)) << Case.Name;
    EXPECT_TRUE(Action->ProductSeen.empty()) << Case.Name;
    Log.Clear();
    TearDown();
  }
}

TEST_F(BaseActionTest, CreatingAnImageFileNeedsNoRecordingLayer) {
  Provider->FailEnumeration(E_FAIL);
  auto Action = Make<TKMCDCreateISOAction>();
  Action->FISOFile = Dir / "out.iso";
  Action->FFileListStr.Add(FileLine(Dir.Write("a.txt", "a"), "\\"));
  EXPECT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_FALSE(Logged("Error creating IMAPI2 objects - check the help for info on IMAP2 support!"));
}

TEST_F(BaseActionTest, EveryDiscActionSharesOneLock) {
  std::vector<std::unique_ptr<TKMCDBurnerBaseAction>> Actions;
  Actions.push_back(Make<TKMCDBurnCDAction>());
  Actions.push_back(Make<TKMCDCreateISOAction>());
  Actions.push_back(Make<TKMCDBurnISOAction>());
  Actions.push_back(Make<TKMCDCheckReadyAction>());
  Actions.push_back(Make<TKMCDEraseCDRWAction>());
  for (const auto& Action : Actions) {
    EXPECT_EQ(Action->GetObjectLockIdentifier(), "ZuzozERIdadav") << Action->ClassName();
    EXPECT_EQ(Action->CanTerminate(), dynamic_cast<TKMCDEraseCDRWAction*>(Action.get()) == nullptr)
        << Action->ClassName();
  }
}

TEST_F(BaseActionTest, ProjectsKeepEveryPublishedProperty) {
  for (const TKMActionClass& Class :
       {ActionClassOf<TKMCDBurnCDAction>(), ActionClassOf<TKMCDCreateISOAction>(), ActionClassOf<TKMCDBurnISOAction>(),
        ActionClassOf<TKMCDCheckReadyAction>(), ActionClassOf<TKMCDEraseCDRWAction>()})
    if (!ActionService().FindByClassName(Class.ClassName)) ActionService().AddExportedClass(Class, "test");
  TKMProject Project;
  auto Burn = NewAction<TKMCDBurnCDAction>();
  Burn->FFileListStr.Add(FileLine("/a b/c.txt", "\\Docs"));
  Burn->SetCDBurner("Burner");
  Burn->FMaxImageSize = std::int64_t(8) << 30;
  Burn->FBurnVerificationLevel = TIMAPI2BurnVerificationLevel::Quick;
  Burn->FJolietFS = false;
  Project.AddAction(std::move(Burn));
  auto Check = NewAction<TKMCDCheckReadyAction>();
  Check->FActions[7] = cdatCheckDiscReady_Fail;
  Project.AddAction(std::move(Check));
  Project.AddAction(NewAction<TKMCDEraseCDRWAction>());

  TKMProject Loaded;
  Loaded.LoadFromText(Project.SaveToText(), "project");
  ASSERT_EQ(Loaded.Actions().size(), 3u);
  auto& Burnt = dynamic_cast<TKMCDBurnCDAction&>(*Loaded.Actions()[0]);
  EXPECT_EQ(Burnt.GetFileListStr().ToStringArray(), std::vector<std::string>{FileLine("/a b/c.txt", "\\Docs")});
  EXPECT_EQ(Burnt.CDBurner(), "Burner");
  EXPECT_EQ(Burnt.FMaxImageSize, std::int64_t(8) << 30);
  EXPECT_EQ(Burnt.FBurnVerificationLevel, TIMAPI2BurnVerificationLevel::Quick);
  EXPECT_FALSE(Burnt.FJolietFS);
  EXPECT_EQ(dynamic_cast<TKMCDCheckReadyAction&>(*Loaded.Actions()[1]).FActions[7], cdatCheckDiscReady_Fail);
  EXPECT_TRUE(dynamic_cast<TKMCDEraseCDRWAction&>(*Loaded.Actions()[2]).FQuickErase);
  EXPECT_EQ(Burnt.GetHiddenProperties(), std::vector<std::string>{"FileListStr"});
  EXPECT_EQ(Burnt.GetReadOnlyProperties(), std::vector<std::string>{"CDBurner"});
  EXPECT_EQ(Burnt.GetAliasProperties().front(), "[Burn CD/DVD]");
}

} // namespace
