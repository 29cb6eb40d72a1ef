#include <gmock/gmock.h>

#include "KMDotNetASPdotNETIISRegAction.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Opens the output hooks as the process runner calls them.
class TOpenIISReg : public TOpen<TASPIISRegGeneric> {
public:
  using TASPIISRegGeneric::OnStdErrData;
  using TASPIISRegGeneric::OnStdOutData;
};

class ASPIISRegTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
    Tool = InstallFakeTool(Folder("v2.0", "fw32"), "Aspnet_regiis.exe");
    Action = NewAction<TOpenIISReg>();
    Action->SetContext(&Context);
    Action->FStartDir = Root.string();
  }

  // Runs the fake tool with Script; answers the action's verdict.
  bool RunWith(const std::string& Script) {
    TFakeToolScript Guard(Script);
    Log.Clear();
    return Action->Run();
  }

  std::string Tool;
  std::unique_ptr<TOpenIISReg> Action;
};

TEST_F(ASPIISRegTest, DescriptionOutputAndTheBase) {
  EXPECT_EQ(Action->GetDescription(), "ASP.Net IIS Registration");
  EXPECT_TRUE(Action->CaptureStdStreams());
  EXPECT_THAT(Action->GetHiddenProperties(), ElementsAre("SDKVersion"));
  // The base names the tool and adds nothing.
  auto Base = NewOpen<TASPIISRegBaseAction>();
  EXPECT_EQ(Base->GetSerialisationIdentifier(), "");
  EXPECT_EQ(DryRunLine(*Base, Context), "");
}

TEST_F(ASPIISRegTest, CommandLines) {
  Context.Variables.Set("Site", "W3SVC/1/ROOT/My App");
  const struct {
    const char* Options;
    const char* Line;
  } Cases[] = {
      {"-i", "-i"},
      // The whole option text is passed as it is.
      {"-s %Site%", "-s W3SVC/1/ROOT/My App"},
      {"-ga \"NT AUTHORITY\\Network Service\"", "-ga \"NT AUTHORITY\\Network Service\""},
      // No options: one empty argument.
      {"", "\"\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Options);
    Action->FOptions = C.Options;
    std::string Exe;
    EXPECT_EQ(DryRunLine(*Action, Context, &Exe), C.Line);
    EXPECT_EQ(Exe, Tool);
  }
}

// The page stores its text as lines ending CR LF.
TEST_F(ASPIISRegTest, OptionLinesAreSplitLineByLine) {
  const struct {
    const char* Options;
    std::vector<std::string> Arguments;
  } Cases[] = {
      {"-s \"W3SVC/1/ROOT/My App\"\r\n-i\r\n", {"-s", "W3SVC/1/ROOT/My App", "-i"}},
      {"-ga \"NT AUTHORITY\\Network Service\n-enable", {"-ga", "NT AUTHORITY\\Network Service", "-enable"}},
      {"x\" /evil \"y\r\n", {"x /evil y"}},
      {"\r\n\r\n", {""}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Options);
    Action->FOptions = C.Options;
    EXPECT_EQ(SplitCommandLine(DryRunLine(*Action, Context)), C.Arguments);
  }
  Action->FOptions = "-s \"W3SVC/1/ROOT/My App\"\r\n-i\r\n";
  ASSERT_TRUE(RunWith("args"));
  EXPECT_THAT(Log.Messages(stInformation, false), ElementsAre("-s", "W3SVC/1/ROOT/My App", "-i"));
}

TEST_F(ASPIISRegTest, OptionsThatDoNotExpandStopTheRun) {
  Action->FOptions = "-s %NoSuchSite%";
  EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
  EXPECT_EQ(Log.Messages(stError),
            std::vector<std::string>{"Error expanding Options : Undefined variable \"NoSuchSite\""});
}

TEST_F(ASPIISRegTest, OutputDecidesTogetherWithTheExitCode) {
  Action->FOptions = "-i -enable";
  const struct {
    const char* Name;
    const char* Script;
    bool Ok;
  } Cases[] = {
      {"plain output", "out:Start installing ASP.NET (2.0.50727).\\nFinished installing ASP.NET.\\n", true},
      {"exit code", "out:done\\n;exit:1", false},
      {"usage text", "out:Administration utility to install ASP.NET\\nASP.NET REGISTRATION OPTIONS\\n  -i\\n", false},
      {"bad arguments", "out:Invalid arguments: -x\\n", false},
      {"usage text without a line end", "out:ASP.NET REGISTRATION OPTIONS", false},
      {"marker split between two writes", "out:ASP.NET REGIS;sleep:200;out:TRATION OPTIONS\\n", false},
      {"markers are case-sensitive", "out:invalid arguments\\nasp.net registration options\\n", true},
      {"marker broken by a line end", "out:ASP.NET\\nREGISTRATION OPTIONS\\n", true},
      {"any error output", "out:Finished installing ASP.NET.\\n;err:warning\\n", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(RunWith(C.Script), C.Ok);
  }
}

TEST_F(ASPIISRegTest, MarkerSplitBetweenChunksIsFound) {
  auto Builder = NewCommandLineBuilder();
  auto Process = TProcess::NewProcess();
  const std::vector<std::vector<std::string>> Splits = {
      {"Invalid argu", "ments\n"},
      {"header\r\nASP.NET REG", "ISTRATION", " OPTIONS"},
      {"I", "n", "valid arguments"},
  };
  for (const auto& Chunks : Splits) {
    SCOPED_TRACE(Chunks.front());
    ASSERT_TRUE(Action->GetCommandLine(*Builder));
    for (const auto& Chunk : Chunks) Action->OnStdOutData(*Process, Chunk);
    EXPECT_FALSE(Action->InterpretResult(0));
  }
  // A new run starts with a clean verdict and no leftover line.
  ASSERT_TRUE(Action->GetCommandLine(*Builder));
  Action->OnStdOutData(*Process, "ASP.NET REGIS");
  ASSERT_TRUE(Action->GetCommandLine(*Builder));
  Action->OnStdOutData(*Process, "TRATION OPTIONS\n");
  EXPECT_TRUE(Action->InterpretResult(0));
  Action->OnStdErrData(*Process, "");
  EXPECT_FALSE(Action->InterpretResult(0));
}

TEST_F(ASPIISRegTest, ToolGetsItsArgumentsAndFolder) {
  Action->FOptions = "-s \"W3SVC/1/ROOT/My App\"";
  ASSERT_TRUE(RunWith("args;cwd"));
  EXPECT_THAT(Log.Messages(stInformation, false),
              ElementsAre("-s", "W3SVC/1/ROOT/My App", std::filesystem::canonical(Root).string()));
}

TEST_F(ASPIISRegTest, WorkingFolderThatDoesNotExpandIsAWarning) {
  Action->FStartDir = "%NoSuchDir%";
  Action->FOptions = "-lv";
  ASSERT_TRUE(RunWith("cwd"));
  EXPECT_THAT(Log.Messages(stWarning), ElementsAre("Warning: working directory is blank"));
  EXPECT_EQ(Action->GetStartingDir(Tool), "");
}

TEST_F(ASPIISRegTest, Validation) {
  bool Valid = false;
  EXPECT_THAT(ValidationErrors(*Action, &Valid), ElementsAre());
  EXPECT_TRUE(Valid);
  Action->FStartDir.clear();
  EXPECT_THAT(ValidationErrors(*Action, &Valid), ElementsAre("Working folder: Working folder has not been set"));
  EXPECT_FALSE(Valid);
}

TEST_F(ASPIISRegTest, FrameworkThatIsNotInstalledStopsBeforeTheTool) {
  Action->SetOverrideSDKDefault(true);
  Action->SetSDKVersion("v4.0");
  EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre(HasSubstr("The .NET Framework version you are trying to use (v4.0) is not installed.")));
}

} // namespace
