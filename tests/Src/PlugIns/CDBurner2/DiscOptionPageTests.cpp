// The disc option page and the alias dialog, driven as a user would over
// the scripted recorder and a stdio: drive.

#include "CDBurnerTestSupport.h"
#include "Imapi2Config.h"
#include "KMCDBurnerDefineAliasForm.h"
#include "KMCDBurnerOptionsFrame.h"
#include "KMPageHost.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Lists its recorders once; later listings lack the last one, so that
// recorder no longer answers.
class TVanishingProvider : public IImapiRecorderProvider {
public:
  std::vector<std::shared_ptr<IImapiRecorderDevice>> All;
  std::vector<std::shared_ptr<IImapiRecorderDevice>> Recorders() override {
    if (FListed++ == 0 || All.empty()) return All;
    return {All.begin(), All.end() - 1};
  }

private:
  int FListed = 0;
};

class DiscOptionPageTest : public TScriptedDiscTest {
protected:
  void SetUp() override {
    TScriptedDiscTest::SetUp();
    SetAliases({{"Work", "E:\\ Scripted Recorder"}, {"Home", "F:\\ Drive [2]"}});
    Options().SetCaptureAllDebugMsgs(false);
    Options().SetModified(false);
    Messages = SetModalHandler<TMessageDlgRequest>([this](TMessageDlgRequest& R) { Shown.push_back(R.Msg); });
  }
  TKMCDOptions& Options() { return TestOptions().GetImplementation(); }

  // Opens the option page on the disc options.
  std::unique_ptr<TKMOptionsEditor> OpenPage() {
    auto Editor = std::make_unique<TKMOptionsEditor>(Options(), std::vector{OptionPageClassOf<TCDOptionsFrame>()});
    Editor->ReadPages();
    return Editor;
  }
  // Answers the alias dialog: picks Burner (when not empty), types Alias, presses OK.
  TModalHandlerScope AnswerDialog(std::string Burner, std::string Alias) {
    return SetModalHandler<TDefineAliasForm>([this, Burner, Alias](TDefineAliasForm& Form) {
      Listed = Form.cbCDBurners.Items().ToStringArray();
      Preset = Form.cbCDBurners.Text() + "|" + Form.edtAlias.Text();
      if (!Burner.empty()) {
        EXPECT_TRUE(Form.cbCDBurners.UserSelect(Burner));
      }
      Form.edtAlias.UserType(Alias);
      Form.Button1.UserClick();
    });
  }

  TModalHandlerScope Messages;
  std::vector<std::string> Shown;
  std::vector<std::string> Listed;
  std::string Preset;
};

TEST_F(DiscOptionPageTest, PageReadsEditsAndWritesTheOptions) {
  Options().SetDefaultMaxImageSize(700);
  auto Editor = OpenPage();
  auto& Page = Editor->PageOf<TCDOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "CD/DVD Burning");
  EXPECT_THAT(Page.lbAliases.Items().ToStringArray(),
              ElementsAre("Work [E:\\ Scripted Recorder]", "Home [F:\\ Drive [2]]"));
  EXPECT_FALSE(Page.chkCaptureAllDebugMsgs.Checked());
  EXPECT_EQ(Page.spinDefaultMaxImageSize.Value(), 700);
  EXPECT_FALSE(Page.btnEditAlias.Enabled());
  EXPECT_FALSE(Page.btnDeleteAlias.Enabled());

  // Written back unchanged, each entry splits at its first "[".
  Editor->WritePages();
  EXPECT_THAT(Options().GetBurnerAliases().ToStringArray(), ElementsAre("Work", "Home"));
  EXPECT_THAT(Options().GetBurnerList().ToStringArray(), ElementsAre("E:\\ Scripted Recorder", "F:\\ Drive [2]"));

  Options().SetModified(false);
  ASSERT_TRUE(Page.chkCaptureAllDebugMsgs.UserClick());
  ASSERT_TRUE(Page.spinDefaultMaxImageSize.UserType("20000"));
  ASSERT_TRUE(Page.lbAliases.UserClick(0));
  EXPECT_TRUE(Page.btnEditAlias.Enabled());
  ASSERT_TRUE(Page.btnDeleteAlias.UserClick());
  EXPECT_THAT(Page.lbAliases.Items().ToStringArray(), ElementsAre("Home [F:\\ Drive [2]]"));
  ASSERT_TRUE(Page.lbAliases.UserClick(0));
  ASSERT_TRUE(Page.btnDeleteAlias.UserClick());  // the only entry
  EXPECT_FALSE(Page.btnEditAlias.Enabled());
  EXPECT_FALSE(Page.btnDeleteAlias.Enabled());
  Editor->WritePages();
  EXPECT_TRUE(Options().Modified());
  EXPECT_TRUE(Options().GetCaptureAllDebugMsgs());
  EXPECT_EQ(Options().GetDefaultMaxImageSize(), 10000);
  EXPECT_THAT(Options().GetBurnerAliases().ToStringArray(), IsEmpty());
  EXPECT_THAT(Options().GetBurnerList().ToStringArray(), IsEmpty());
}

TEST_F(DiscOptionPageTest, AddAndEditGoThroughTheAliasDialog) {
  auto Second = std::make_shared<TScriptedRecorder>("scripted:1", "G:\\", "  Second Drive  ");
  Provider->Add(Second);
  auto Editor = OpenPage();
  auto& Page = Editor->PageOf<TCDOptionsFrame>();
  {
    auto Scope = AnswerDialog("G:\\ Second Drive", "Spare");
    ASSERT_TRUE(Page.btnAddAlias.UserClick());
  }
  EXPECT_THAT(Listed, ElementsAre("E:\\ Scripted Recorder", "G:\\ Second Drive"));
  EXPECT_EQ(Preset, "|");
  EXPECT_EQ(Page.lbAliases.Items()[2], "Spare [G:\\ Second Drive]");

  // Editing shows the entry's burner and alias; OK replaces the entry.
  ASSERT_TRUE(Page.lbAliases.UserClick(0));
  {
    auto Scope = AnswerDialog("G:\\ Second Drive", "Office");
    ASSERT_TRUE(Page.btnEditAlias.UserClick());
  }
  EXPECT_EQ(Preset, "E:\\ Scripted Recorder|Work");
  EXPECT_EQ(Page.lbAliases.Items()[0], "Office [G:\\ Second Drive]");

  // A recorder no longer present: no burner selected, the alias shown.
  ASSERT_TRUE(Page.lbAliases.UserClick(1));
  {
    auto Scope = SetModalHandler<TDefineAliasForm>([&](TDefineAliasForm& Form) {
      Preset = std::to_string(Form.cbCDBurners.ItemIndex()) + "|" + Form.edtAlias.Text();
      Form.Button2.UserClick();
    });
    ASSERT_TRUE(Page.btnEditAlias.UserClick());
  }
  EXPECT_EQ(Preset, "-1|Home");
  EXPECT_EQ(Page.lbAliases.Items()[1], "Home [F:\\ Drive [2]]");  // cancelled: unchanged
  EXPECT_THAT(Shown, IsEmpty());

  Editor->WritePages();
  EXPECT_THAT(Options().GetBurnerAliases().ToStringArray(), ElementsAre("Office", "Home", "Spare"));
  EXPECT_THAT(Options().GetBurnerList().ToStringArray(),
              ElementsAre("G:\\ Second Drive", "F:\\ Drive [2]", "G:\\ Second Drive"));
}

// Each refusal keeps the dialog open with an error box; a burner must be
// selected, so that no entry carries an empty burner string.
TEST_F(DiscOptionPageTest, DialogRefusesBadInputOnOk) {
  auto Form = CreateForm<TDefineAliasForm>();
  EXPECT_EQ(Form->Caption(), "Define Alias for CD Burner");
  const struct {
    bool Select;
    const char* Alias;
    const char* Message;
  } Cases[] = {
      {false, "Work", "Please select a CD/DVD burner for the alias."},
      {true, "", "Please define an alias for the selected drive."},
      {true, "a]b", "Please don't use the characters [ or ]"},
      {true, "[x", "Please don't use the characters [ or ]"},
  };
  for (const auto& C : Cases) {
    Shown.clear();
    Form->cbCDBurners.SetItemIndex(C.Select ? 0 : -1);
    Form->edtAlias.UserType(C.Alias);
    Form->Button1.UserClick();
    EXPECT_THAT(Shown, ElementsAre(C.Message)) << C.Alias;
    EXPECT_EQ(Form->ModalResult(), mrNone) << C.Alias;
  }
  Shown.clear();
  Form->edtAlias.UserType("Fine");
  Form->Button1.UserClick();
  EXPECT_THAT(Shown, IsEmpty());
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

TEST_F(DiscOptionPageTest, DialogWithoutTheImagingApiShowsTheErrorAndAnEmptyList) {
  Provider->FailEnumeration(E_FAIL, "not registered");
  auto Form = CreateForm<TDefineAliasForm>();
  EXPECT_THAT(Shown, ElementsAre("Error getting drive list : not registered\r\nCheck that IMAPI2 is installed!"));
  EXPECT_EQ(Form->cbCDBurners.Items().Count(), 0);
  EXPECT_EQ(Screen().Cursor(), crDefault);
  Shown.clear();
  Form->edtAlias.UserType("Work");
  Form->Button1.UserClick();
  EXPECT_THAT(Shown, ElementsAre("No CD Burners were found on this computer."));
  EXPECT_EQ(Form->ModalResult(), mrNone);
}

// A recorder without a volume path is left out; one that stops answering
// is reported and the others are still listed.
TEST_F(DiscOptionPageTest, DialogSkipsRecordersItCannotName) {
  auto Provider2 = std::make_shared<TVanishingProvider>();
  auto NoPath = std::make_shared<TScriptedRecorder>("scripted:1", "F:\\", "No Path");
  NoPath->SetVolumePathNames({});
  Provider2->All = {NoPath, Recorder, std::make_shared<TScriptedRecorder>("scripted:2", "H:\\", "Gone")};
  Imapi2Config::SetRecorderProvider(Provider2);
  auto Form = CreateForm<TDefineAliasForm>();
  EXPECT_THAT(Form->cbCDBurners.Items().ToStringArray(), ElementsAre("E:\\ Scripted Recorder"));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_THAT(Shown[0], ::testing::StartsWith("Error reading CD/DVD drive 2 : "));
}

TEST_F(DiscOptionPageTest, DialogListsAStdioDrive) {
  Imapi2Config::ResetRecorderProvider();
  Imapi2Config::AddPseudoDrive("X", "stdio:" + (Dir / "disc.iso"), "Image File");
  std::vector<std::string> Items;
  {
    auto Form = CreateForm<TDefineAliasForm>();
    Items = Form->cbCDBurners.Items().ToStringArray();
  }
  Imapi2Config::RemovePseudoDrive("X");
  EXPECT_THAT(Items, ::testing::Contains("X:\\ Image File"));
  EXPECT_THAT(Shown, IsEmpty());
}

} // namespace
