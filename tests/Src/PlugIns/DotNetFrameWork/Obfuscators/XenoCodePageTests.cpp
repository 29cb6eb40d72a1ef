// The XenoCode option page, settings page and options page, driven as a user would.
#include <deque>

#include "KMCipher.h"
#include "KMOptions.h"
#include "KMPageHost.h"
#include "KMXenoCodeFrames.h"
#include "Support/DotNetActionFixture.h"

namespace {

using V = TXenoCodeVersion;
using P = TXenoCodePreset;
using TLines = std::vector<std::string>;

class XenoCodePageTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    SetCipherKeyProvider(&CipherKey);
  }
  void TearDown() override {
    SetCipherKeyProvider(nullptr);
    TDotNetFixture::TearDown();
  }

  // Answers input boxes from a queue (an empty queue cancels).
  std::deque<std::string> Inputs;
  TModalHandlerScope InputScope = SetModalHandler<TInputQueryRequest>([this](TInputQueryRequest& Q) {
    EXPECT_EQ(Q.Caption + "|" + Q.Prompt, "Watermarks|Name:");
    if (Inputs.empty()) return false;
    Q.Value = Inputs.front();
    Inputs.pop_front();
    return true;
  });
  TKMCipherKeySetting CipherKey{TKMCipherKeySetting::NewKeyText()};
};

TEST_F(XenoCodePageTest, OptionPageReadsWritesAndBrowsesWithTheFilterOfEachEdit) {
  TKMXenoCodeOptions Options;
  for (int I = 0; I < 5; ++I) Options.SetExe(static_cast<V>(I), "/xc/" + std::to_string(2004 + I) + "/x.exe");
  Options.SetXenoCodeVersion(V::XenoCode2006);
  Options.SetModified(false);
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TXenoCodeOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TXenoCodeOptionsFrame>();
  EXPECT_EQ(Page.GetPageName(), "XenoCode");
  EXPECT_EQ(Page.lblXenoCode2007.Caption(), "XenoCode 2007 location");
  EXPECT_TRUE(Page.rbXenoCode2006.Checked());
  EXPECT_EQ(Page.edXenoCode.Text(), "/xc/2004/x.exe");
  EXPECT_EQ(Page.edtXenoCode2008Location.Text(), "/xc/2008/x.exe");
  Editor.WritePages();
  EXPECT_FALSE(Options.Modified());

  std::string Start, Filter, Title;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Start = D.FileName();
    Filter = D.Filter();
    Title = D.Title();
    D.SetFileName("/new/x.exe");
    return true;
  });
  const struct {
    TButtonEdit& Edit;
    const char* Filter;
  } Cases[] = {
      {Page.edXenoCode, "XenoCode Executable(xc.exe)|xc.exe|All files|*.*"},
      {Page.edtXenoCode2005Location, "XenoCode Command Line Exe(xcc.exe)|xcc.exe|All files|*.*"},
      {Page.edtXenoCode2006Location, "XenoCode Command Line Exe(xbuild.exe)|xbuild.exe|All files|*.*"},
      {Page.edtXenoCode2008Location, "XenoCode Command Line Exe(xbuild.exe)|xbuild.exe|All files|*.*"},
  };
  for (const auto& Case : Cases) {
    const std::string Before = Case.Edit.Text();
    ASSERT_TRUE(Case.Edit.UserClickButton());
    EXPECT_EQ(Start, Before);
    EXPECT_EQ(Filter, Case.Filter);
    EXPECT_EQ(Title, "Select the XenoCode executable");
  }
  Page.rbXenoCode2008.UserClick();
  Editor.WritePages();
  EXPECT_EQ(Options.GetXenoCode2005Exe(), "/new/x.exe");
  EXPECT_EQ(Options.GetXenoCode2007Exe(), "/xc/2007/x.exe");
  EXPECT_EQ(Options.GetXenoCodeVersion(), V::XenoCode2008);
  EXPECT_TRUE(Options.Modified());
}

TEST_F(XenoCodePageTest, OptionPageReadSettlesANeverStoredDefaultVersion) {
  std::ofstream(Root / "options.json") << R"({"XenoCode": {"XenoCode2005Location": "/xc/xcc.exe"}})";
  TKMOptionsStore Store;
  Store.LoadFromFile((Root / "options.json").string());
  TKMXenoCodeOptions Options;
  Options.LoadOptions(*Store.Reader("XenoCode"));
  TKMOptionsEditor Editor(Options, {OptionPageClassOf<TXenoCodeOptionsFrame>()});
  Editor.ReadPages();
  auto& Page = Editor.PageOf<TXenoCodeOptionsFrame>();
  EXPECT_TRUE(Page.rbXenoCode2005.Checked());
  EXPECT_EQ(Page.edtXenoCode2005Location.Text(), "/xc/xcc.exe");
  Editor.WritePages();
  EXPECT_EQ(Options.GetXenoCodeVersion(), V::XenoCode2005);
}

TEST_F(XenoCodePageTest, SettingsPageReadsWritesAndRelabelsTheFileEdit) {
  auto Action = NewAction<TKMXenoCodeAction>();
  Action->FConfigFile = "a.xcproj";
  Action->FOutputFolder = "out";
  Action->FMapFile = "a.xcmap";
  Action->FXenoCodeVersion = V::XenoCode2006;
  Action->FMSIPath = "s.msi";
  Action->FPathPrefix = "c:\\src";
  Action->FPathReplacement = "x:";
  TKMPageDriver<TXenoCodeFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Settings");
  EXPECT_TRUE(Page.rbXenoCode2006.Checked());
  EXPECT_EQ(Page.lblConfigFile.Caption(), "Project File:");
  EXPECT_EQ(Page.edOutFolder.Text() + Page.edMapFile.Text() + Page.edMSIPath.Text(), "outa.xcmaps.msi");
  EXPECT_EQ(Page.edtPathPrefix.Text() + Page.edtPathReplacment.Text(), "c:\\srcx:");
  Page.rbXenoCode2008.UserClick();
  EXPECT_EQ(Page.lblConfigFile.Caption(), "Configuration File:");
  Page.rbXenoCode2007.UserClick();
  EXPECT_EQ(Page.lblConfigFile.Caption(), "Project File:");
  Page.edConfig.UserType("b.postbuild");
  Page.edtPathReplacment.UserType("y:");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FXenoCodeVersion, V::XenoCode2007);
  EXPECT_EQ(Action->FConfigFile, "b.postbuild");
  EXPECT_EQ(Action->FPathReplacement, "y:");
  EXPECT_EQ(Action->FMSIPath, "s.msi");
}

TEST_F(XenoCodePageTest, SettingsPageBrowseFiltersFollowTheVersion) {
  auto Action = NewAction<TKMXenoCodeAction>();
  Action->FConfigFile = "/p/app.cfg";
  TKMPageDriver<TXenoCodeFrame> Driver(*Action);
  auto& Page = Driver.Page();
  std::string Filter;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Filter = D.Filter();
    return false;
  });
  const struct {
    TRadioButton& Radio;
    const char* Config;
    const char* Map;
  } Cases[] = {
      {Page.rbXenoCode2004, "XenoCode Configurations (*.xcConfig)|*.xcConfig|All files|*.*",
       "XenoCode Map Files (*.map)|*.map|All files|*.*"},
      {Page.rbXenoCode2005, "XenoCode Configurations (*.xcproj)|*.xcproj|All files|*.*",
       "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*"},
      {Page.rbXenoCode2006, "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*",
       "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*"},
      {Page.rbXenoCode2007, "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*",
       "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*"},
      {Page.rbXenoCode2008, "", ""},
  };
  for (const auto& Case : Cases) {
    Page.rbXenoCode2004.UserClick();
    Case.Radio.UserClick();
    Page.edConfig.UserClickButton();
    EXPECT_EQ(Filter, Case.Config) << Case.Radio.Caption();
    Page.edMapFile.UserClickButton();
    EXPECT_EQ(Filter, Case.Map) << Case.Radio.Caption();
  }
  Page.edMSIPath.UserClickButton();
  EXPECT_EQ(Filter, "");
  EXPECT_EQ(Page.edConfig.Text(), "/p/app.cfg");
}

TEST_F(XenoCodePageTest, EmptyEditsBrowseFromTheExpandedConfigFile) {
  Context.Variables.Set("P", "/p");
  auto Action = NewAction<TKMXenoCodeAction>();
  Action->SetContext(&Context);
  Action->FConfigFile = "%P%/app.xcproj";
  TKMPageDriver<TXenoCodeFrame> Driver(*Action);
  auto& Page = Driver.Page();
  std::string FileStart, FileTitle, FolderStart, FolderTitle;
  auto Files = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    FileStart = D.FileName();
    FileTitle = D.Title();
    D.SetFileName("/chosen/f");
    return true;
  });
  auto Folders = SetModalHandler<TBrowseFolderDialog>([&](TBrowseFolderDialog& D) {
    FolderStart = D.Directory();
    FolderTitle = D.Title();
    D.SetDirectory("/chosen");
    return true;
  });
  ASSERT_TRUE(Page.edMapFile.UserClickButton());
  EXPECT_EQ(FileStart, "/p/app.map");
  EXPECT_EQ(Page.edMapFile.Text(), "/chosen/f");
  ASSERT_TRUE(Page.edOutFolder.UserClickButton());
  EXPECT_EQ(FolderStart, "/p");
  EXPECT_EQ(FolderTitle, "Select Assembly Output Folder");
  ASSERT_TRUE(Page.edMSIPath.UserClickButton());
  EXPECT_EQ(FileTitle, "Select source MSI Package");
  EXPECT_EQ(Page.edMSIPath.Text(), "/chosen/f");
  // A filled edit starts at its own text.
  ASSERT_TRUE(Page.edOutFolder.UserClickButton());
  EXPECT_EQ(FolderStart, "/chosen");
}

TEST_F(XenoCodePageTest, PresetItemsMapToTheirPresets) {
  const struct {
    const char* Item;
    P Preset;
  } Cases[] = {{"Default", P::xcpUseDefault},
               {"Aggressive", P::xcpAgressive},
               {"Conservative", P::xcpConservative},
               {"Size (only for XenoCode 2005)", P::xpcSize},
               {"Metadata-only (only for XenoCode 2005)", P::xpcMeta},
               {"Null", P::xcpNull}};
  auto Action = NewAction<TKMXenoCodeAction>();
  TKMPageDriver<TXenoCodeOptFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "");
  for (int I = 0; I < 6; ++I) EXPECT_EQ(Page.cbPresets.Items()[I], Cases[I].Item);
  for (const auto& Case : Cases) {
    Page.cbPresets.UserSelect(Case.Item);
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(Action->FPreset, Case.Preset) << Case.Item;
    Driver.Editor().ReadPages();
    EXPECT_EQ(Page.cbPresets.Text(), Case.Item);
  }
}

TEST_F(XenoCodePageTest, PassPhraseIsShownMaskedAndStoredEnciphered) {
  auto Action = NewAction<TKMXenoCodeAction>();
  Action->SetPassPhrase("old secret");
  const std::string Stored = Action->StoredPassPhrase();
  TKMPageDriver<TXenoCodeOptFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.edPassPhrase.DisplayText(), std::string(10, '*'));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->StoredPassPhrase(), Stored);

  Page.edPassPhrase.UserType("new secret");
  Page.chkEncrypt.UserClick();
  Page.chkSupressMarker.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FSuppressMarker && Action->FEncryptStrings, true);
  EXPECT_EQ(Action->StoredPassPhrase().find("new secret"), std::string::npos);
  EXPECT_EQ(DecryptString(Action->StoredPassPhrase()), "new secret");
  Page.edPassPhrase.UserType("");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->StoredPassPhrase(), "");
}

TEST_F(XenoCodePageTest, PassPhraseOfAnotherKeyShowsEmptyAndIsKept) {
  auto Action = NewAction<TKMXenoCodeAction>();
  Action->SetPassPhrase("secret");
  const std::string Stored = Action->StoredPassPhrase();
  TKMCipherKeySetting OtherKey{TKMCipherKeySetting::NewKeyText()};
  SetCipherKeyProvider(&OtherKey);
  TKMPageDriver<TXenoCodeOptFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.edPassPhrase.Text(), "");
  EXPECT_EQ(Page.edPassPhrase.Hint(), KMUndecipherableHint);
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->StoredPassPhrase(), Stored);
  SetCipherKeyProvider(&CipherKey);
}

TEST_F(XenoCodePageTest, WatermarksStopAtThreeAndRefuseDuplicates) {
  auto Action = NewAction<TKMXenoCodeAction>();
  Action->SetWatermarks({"One"});
  TKMPageDriver<TXenoCodeOptFrame> Driver(*Action);
  auto& Page = Driver.Page();
  Page.OnPageActivate();
  EXPECT_TRUE(Page.btnAdd.Enabled());
  EXPECT_FALSE(Page.btnEdit.Enabled() || Page.btnDelete.Enabled());
  Inputs = {"ONE", "", "Two", "Three"};
  for (int I = 0; I < 4; ++I) Page.btnAdd.UserClick();
  EXPECT_EQ(Page.lbWatermarks.Items().ToStringArray(), (TLines{"One", "Two", "Three"}));
  EXPECT_EQ(Page.lbWatermarks.ItemIndex(), 2);
  EXPECT_FALSE(Page.btnAdd.Enabled());

  Page.lbWatermarks.UserClick(0);
  EXPECT_TRUE(Page.btnEdit.Enabled() && Page.btnDelete.Enabled());
  Inputs = {"three", "Uno"};
  Page.btnEdit.UserClick();
  EXPECT_EQ(Page.lbWatermarks.Items()[0], "One");
  Page.lbWatermarks.UserDblClick(0);
  EXPECT_EQ(Page.lbWatermarks.Items()[0], "Uno");

  Page.lbWatermarks.UserClick(0);
  {
    TKeysHeld Ctrl({VK_CONTROL});
    Page.lbWatermarks.UserClick(2);
  }
  Page.btnDelete.UserClick();
  EXPECT_TRUE(Page.btnAdd.Enabled());
  EXPECT_FALSE(Page.btnDelete.Enabled());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FWatermarks.ToStringArray(), (TLines{"Two"}));
}

} // namespace
