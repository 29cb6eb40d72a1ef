// The XenoCode pass phrase is kept enciphered and reaches the tool alone:
// no log line, dry-run line, saved project or options file shows it.
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "KMCipher.h"
#include "KMProject.h"
#include "KMServices.h"
#include "KMXenoCodeAction.h"
#include "KMXenoCodeOptions.h"
#include "ObfuscatorTestSupport.h"
#include "Support/DotNetActionFixture.h"
#include "Support/FakeTool.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

const std::string Token = "Sesame42xyz";
const std::string Phrase = "open \"" + Token + "\" now\\";

class XenoCodePassPhraseTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    SetCipherKeyProvider(&CipherKey);
    ActionService().AddExportedClass(ActionClassOf<TKMXenoCodeAction>(), "KMDotNetFrameWork");
    OptionsService().SetStore(&Options);
    Options.LoadFromFile((Root / "options.json").string());
    OptionsService().RegisterOptionsClass(OptionsClassOf<TKMXenoCodeOptions>(), "");
    fs::create_directories(Root / "tools");
    Tool = InstallFakeTool((Root / "tools").string(), "xbuild.exe");
    dynamic_cast<TKMXenoCodeOptions*>(XenoCodeOptions())->SetExe(TXenoCodeVersion::XenoCode2007, Tool);
    std::ofstream(Root / "x.xcp") << "<project/>";
  }
  void TearDown() override {
    OptionsService().Clear();
    OptionsService().SetStore(nullptr);
    ActionService().Clear();
    SetCipherKeyProvider(nullptr);
    TDotNetFixture::TearDown();
  }

  // A project as an earlier version saved it: the pass phrase in clear.
  std::string ClearProject() {
    std::string Escaped;
    for (char C : Phrase) Escaped += (C == '"' || C == '\\') ? std::string("\\") + C : std::string(1, C);
    const std::string R = Root.string();
    const std::string Text = R"({"actions": [{"action": "action.xenocode.execute", "properties": {"ConfigFile": ")" +
                             R + R"(/x.xcp", "OutputFolder": ")" + R + R"(/out", "MapFile": ")" + R +
                             R"(/out/x.map", "XenoCodeVersion": 3, "PassPhrase": ")" + Escaped + R"("}}]})";
    const std::string File = (Root / "old.json").string();
    std::ofstream(File) << Text;
    return File;
  }

  TKMCipherKeySetting CipherKey{TKMCipherKeySetting::NewKeyText()};
  TKMOptionsStore Options;
  std::string Tool;
};

TEST_F(XenoCodePassPhraseTest, ReachesOnlyTheTool) {
  TKMProject Project;
  Project.LoadFromFile(ClearProject());
  Project.Context().Log = &Log;
  auto& Action = dynamic_cast<TKMXenoCodeAction&>(*Project.Actions().at(0));
  EXPECT_THAT(Action.StoredPassPhrase(), StartsWith("KMC1:"));
  EXPECT_EQ(Action.GetPassPhrase(), Phrase);

  // A dry run, then a real one with the fake tool writing its arguments apart.
  std::vector<std::string> DryLines;
  Project.Context().DryRun = true;
  Project.Context().OnDryRunCommand = [&](const std::string& Exe, const std::string& Cmd, const std::string&) {
    DryLines.push_back(Exe + " " + Cmd);
  };
  EXPECT_TRUE(TKMProjectRunner(Project).Run().Ok());
  Project.Context().DryRun = false;
  ASSERT_EQ(DryLines.size(), 1u);
  EXPECT_THAT(DryLines[0], HasSubstr("/passphrase ********"));

  const fs::path ArgsDir = fs::temp_directory_path() / ("km_xc_args_" + std::to_string(getpid()));
  fs::create_directories(ArgsDir);
  const std::string ArgsFile = (ArgsDir / "args.txt").string();
  {
    TFakeToolScript Script("argsfile:" + ArgsFile + ";out:obfuscating\\n;err:warning\\n");
    EXPECT_TRUE(TKMProjectRunner(Project).Run().Ok()) << ::testing::PrintToString(Log.Messages());
  }
  std::vector<std::string> Args;
  {
    std::ifstream In(ArgsFile);
    for (std::string Line; std::getline(In, Line);) Args.push_back(Line);
  }
  fs::remove_all(ArgsDir);
  const std::vector<std::string> Expected = {Root.string() + "/x.xcp", "/o", Root.string() + "/out", "/m",
                                             Root.string() + "/out/x.map", "/passphrase", Phrase};
  EXPECT_EQ(Args, Expected);
  EXPECT_THAT(Log.Messages(), Not(Contains(StartsWith("Using command-line: "))));
  EXPECT_THAT(Log.Messages(), Contains(HasSubstr("/passphrase ********")));

  // Saved: enciphered, and it loads back to the same phrase.
  Project.SaveToFile((Root / "saved.json").string());
  OptionsService().SaveObject(*OptionsService().GetOptions(".Net Tools", "XenoCode"));
  Options.Save();
  TKMProject Reloaded;
  Reloaded.LoadFromFile((Root / "saved.json").string());
  EXPECT_EQ(dynamic_cast<TKMXenoCodeAction&>(*Reloaded.Actions().at(0)).GetPassPhrase(), Phrase);

  // Nothing but the tool's own arguments holds the phrase.
  for (const auto& E : Log.Entries()) EXPECT_THAT(E.Text, Not(HasSubstr(Token)));
  for (const auto& Line : DryLines) EXPECT_THAT(Line, Not(HasSubstr(Token)));
  std::vector<std::string> Files;
  for (const auto& Entry : fs::recursive_directory_iterator(Root))
    if (Entry.is_regular_file() && Entry.path().filename() != "old.json") {
      Files.push_back(Entry.path().filename().string());
      std::ifstream In(Entry.path(), std::ios::binary);
      const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      EXPECT_THAT(Text, Not(HasSubstr(Token))) << Entry.path();
    }
  EXPECT_THAT(Files, testing::IsSupersetOf({"saved.json", "options.json"}));
}

// Pages set the phrase in clear; an empty one clears it and lets the
// command line be logged again; a stored text that does not decipher stops
// the run without showing it.
TEST_F(XenoCodePassPhraseTest, SettingClearingAndUnreadablePhrases) {
  auto Action = NewAction<TOpen<TKMXenoCodeAction>>();
  Action->SetContext(&Context);
  Action->FConfigFile = (Root / "x.xcp").string();
  Action->FOutputFolder = (Root / "out").string();
  Action->SetPassPhrase("KMC1:typed by the user");
  EXPECT_EQ(Action->GetPassPhrase(), "KMC1:typed by the user");
  EXPECT_NE(Action->StoredPassPhrase(), "KMC1:typed by the user");
  EXPECT_THAT(CommandLine(*Action), HasSubstr("/passphrase ********"));
  EXPECT_THAT(Log.Messages(), IsEmpty());

  Action->SetPassPhrase("");
  EXPECT_EQ(Action->StoredPassPhrase(), "");
  EXPECT_THAT(CommandLine(*Action), Not(HasSubstr("/passphrase")));
  EXPECT_THAT(Log.Messages(), Contains(StartsWith("Using command-line: ")));

  Log.Clear();
  SetCipherKeyProvider(nullptr);
  TKMCipherKeySetting Other{TKMCipherKeySetting::NewKeyText()};
  SetCipherKeyProvider(&Other);
  Action->SetStoredPassPhrase(EncryptString(Token));
  SetCipherKeyProvider(&CipherKey);
  EXPECT_EQ(CommandLine(*Action), "<false>");
  EXPECT_EQ(Log.Messages(stError),
            std::vector<std::string>{"Error deciphering PassPhrase : the stored pass phrase cannot be deciphered"});
}

} // namespace
