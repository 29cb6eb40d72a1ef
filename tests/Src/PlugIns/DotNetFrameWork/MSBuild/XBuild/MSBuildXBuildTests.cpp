// The MSBuild action running Mono's xbuild (which stands in for the MSBuild
// versions 2.0 and 3.0) with the test logger of tests/e2e/msbuild.
#include <filesystem>

#include "KMHostUtils.h"
#include "KMMSBuildAction.h"
#include "KMTestSupport.h"
#include "MSBuildTestSupport.h"
#include "Support/DotNetActionFixture.h"

namespace fs = std::filesystem;

namespace {

using V = TMSBuildVersion;
using Strings = std::vector<std::string>;

const std::string MonoTools = "/usr/lib/mono/4.5/";
const std::string XBuildBin = "/usr/lib/mono/xbuild/14.0/bin/";
const std::string TestData = std::string(KM_SOURCE_DIR) + "/tests/e2e/msbuild/";

class XBuildTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!fs::exists(XBuildBin + "xbuild.exe") || !fs::exists(MonoTools + "mcs.exe")) return;
    LoggerDir = fs::temp_directory_path() / ("km_msbuild_logger_" + std::to_string(getpid()));
    fs::create_directories(LoggerDir);
    const auto Built = RunTool("mono", MonoTools + "mcs.exe -nologo -target:library -r:\"" + XBuildBin +
                                           "Microsoft.Build.Framework.dll\" -out:\"" +
                                           (LoggerDir / "Kestrelmonde.MSBuild.Logging.v2.0.dll").string() + "\" \"" +
                                           TestData + "KestrelmondeLogger.cs\"");
    LoggerBuilt = Built.ExitCode == 0;
    LoggerOutput = Built.Out;
  }
  static void TearDownTestSuite() {
    std::error_code Ec;
    if (!LoggerDir.empty()) fs::remove_all(LoggerDir, Ec);
  }

  void SetUp() override {
    if (!fs::exists(XBuildBin + "xbuild.exe") || !fs::exists(MonoTools + "mcs.exe"))
      GTEST_SKIP() << "Mono's xbuild and mcs are not installed";
    ASSERT_TRUE(LoggerBuilt) << LoggerOutput;
    fs::copy(TestData, Dir.Path(), fs::copy_options::recursive);
    std::vector<TKMDotNetFrameworkEntry> Frameworks;
    for (const char* Version : {"v2.0", "v3.0"}) {
      TKMDotNetFrameworkEntry E;
      E.VersionName = Version;
      E.FrameworkDir32 = E.SDKDir32 = MonoTools;
      E.ToolMap["msbuild.exe"] = XBuildBin + "xbuild.exe";
      Frameworks.push_back(E);
    }
    DotNetFrameWorkInfoService().SetFrameworks(Frameworks);
    CLROptions().SetDefaultCLRVersion("v2.0");
    TMSBuildLocator::ClearCache();
    SetAppPath(LoggerDir.string());
    Context.Log = &Log;
  }
  void TearDown() override {
    SetAppPath("");
    TMSBuildLocator::ClearCache();
    DotNetFrameWorkInfoService().SetFrameworks({});
    CLROptions().SetDefaultCLRVersion("v4.0");
  }

  std::unique_ptr<TMSBuildAction> NewBuild(const std::string& Project, V Version) {
    auto Action = NewAction<TMSBuildAction>();
    Action->SetContext(&Context);
    Action->FBuildFile = Dir / Project;
    Action->FMSBuildVersion = Version;
    return Action;
  }

  int64_t Metric(const std::string& Name) const {
    for (const auto& E : Log.Entries())
      if (E.Kind == TKMLogEntry::lkMetricInt && E.Category == "Compiler" && E.Text == Name) return E.IntValue;
    return -1;
  }

  // The lines logged inside the group with this title, without deeper groups' lines.
  Strings LinesIn(const std::string& Title) const {
    Strings Result;
    int Depth = -1;
    for (const auto& E : Log.Entries()) {
      if (Depth < 0) {
        if (E.Kind == TKMLogEntry::lkOpenGroup && E.Text == Title) Depth = E.Depth + 1;
        continue;
      }
      if (E.Kind == TKMLogEntry::lkCloseGroup && E.Depth < Depth) break;
      if (E.Kind == TKMLogEntry::lkMessage && E.Depth == Depth && !E.Detail)
        Result.push_back(std::string(1, "ISWE"[E.Status]) + " " + E.Text);
    }
    return Result;
  }

  // The status a group with this title was closed with; -1 when it was not.
  int ClosedWith(const std::string& Title) const {
    int Depth = -1;
    for (const auto& E : Log.Entries()) {
      if (Depth < 0 && E.Kind == TKMLogEntry::lkOpenGroup && E.Text == Title)
        Depth = E.Depth;
      else if (Depth >= 0 && E.Kind == TKMLogEntry::lkCloseGroup && E.Depth == Depth)
        return E.Status;
    }
    return -1;
  }

  static inline fs::path LoggerDir;
  static inline bool LoggerBuilt = false;
  static inline std::string LoggerOutput;
  TTempFolder Dir;
  TKMRecordingLog Log;
  TKMRunContext Context;
};

TEST_F(XBuildTest, AWarningArrivesInItsTargetGroup) {
  auto Action = NewBuild("App/App.csproj", V::v2);
  ASSERT_TRUE(Action->Run()) << ::testing::PrintToString(RenderLog(Log, true));
  EXPECT_TRUE(fs::exists(Dir / "App/bin/Debug/App.exe"));
  const Strings Compile = LinesIn("Target CoreCompile");
  ASSERT_EQ(Compile.size(), 1u) << ::testing::PrintToString(RenderLog(Log));
  EXPECT_EQ(Compile[0].substr(0, 2), "W ");
  EXPECT_NE(Compile[0].find("Program.cs(3,"), std::string::npos);
  EXPECT_NE(Compile[0].find("warning CS0168"), std::string::npos);
  EXPECT_EQ(ClosedWith("Target CoreCompile"), stSuccess);
  EXPECT_EQ(ClosedWith("Project App.csproj"), stSuccess);
  EXPECT_EQ(Log.Entries().front().Kind, TKMLogEntry::lkMessage); // "Using : ...", before any group
  EXPECT_EQ(Metric("Warnings"), 1);
  EXPECT_EQ(Metric("Errors"), 0);
  EXPECT_TRUE(Log.Contains("Using : " + XBuildBin + "xbuild.exe"));
}

TEST_F(XBuildTest, AnErrorFailsItsTargetAndTheBuild) {
  auto Action = NewBuild("Broken/Broken.csproj", V::v3);
  EXPECT_FALSE(Action->Run());
  const Strings Compile = LinesIn("Target CoreCompile");
  ASSERT_EQ(Compile.size(), 2u) << ::testing::PrintToString(RenderLog(Log));
  EXPECT_EQ(Compile[0].substr(0, 2), "E ");
  EXPECT_NE(Compile[0].find("error CS0103"), std::string::npos);
  EXPECT_EQ(Compile[1], "I Target CoreCompile failed");
  EXPECT_EQ(ClosedWith("Target CoreCompile"), stError);
  EXPECT_EQ(ClosedWith("Project Broken.csproj"), stError);
  EXPECT_EQ(Metric("Errors"), 1);
  // The structured lines carried the error: no exit-code line besides it.
  EXPECT_EQ(Log.Messages(stError).size(), 1u);
}

TEST_F(XBuildTest, PlainOutputCountsTheSummary) {
  auto Action = NewBuild("Broken/Broken.csproj", V::v2);
  Action->FStructuredLogging = false;
  EXPECT_FALSE(Action->Run());
  EXPECT_EQ(Metric("Warnings"), 0);
  EXPECT_EQ(Metric("Errors"), 1);
  EXPECT_TRUE(Log.Contains("Build FAILED."));
  EXPECT_TRUE(Log.Contains("Process returned exit code 1"));

  Log.Clear();
  auto App = NewBuild("App/App.csproj", V::v3);
  App->FStructuredLogging = false;
  EXPECT_TRUE(App->Run());
  EXPECT_EQ(Metric("Warnings"), 1);
  EXPECT_EQ(Metric("Errors"), 0);
}

TEST_F(XBuildTest, PropertyValuesReachTheBuildUnchanged) {
  auto Action = NewBuild("App/App.csproj", V::v2);
  Action->FTargets = "ShowProperties";
  Action->FProperties.AddStrings(
      Strings{"Greeting=Hi", "Motto=say \"hi\"; twice", "Greeting=Bye", "OutDir=" + (Dir / "out dir") + "/"});
  ASSERT_TRUE(Action->Run()) << ::testing::PrintToString(RenderLog(Log));
  const Strings Shown = LinesIn("Target ShowProperties");
  EXPECT_EQ(Shown,
            (Strings{"I Greeting=[Bye]", "I Motto=[say \"hi\"; twice]", "I OutDir=[" + (Dir / "out dir") + "/]"}));
}

TEST_F(XBuildTest, QuietBuildWithBothLoggers) {
  auto Action = NewBuild("App/App.csproj", V::v3);
  Action->FLogLevel = llQuiet;
  Action->FTargets = "Clean;Build";
  ASSERT_TRUE(Action->Run()) << ::testing::PrintToString(RenderLog(Log));
  EXPECT_GE(ClosedWith("Target CoreCompile"), stSuccess);
  EXPECT_EQ(Metric("Warnings"), 1);
}

} // namespace
