// Installs a freshly built strong-named assembly into a private cache with
// Mono's gacutil through kmhost, then removes it again.
#include <gmock/gmock.h>

#include <filesystem>

#include "KMTestSupport.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const std::string MonoTools = "/usr/lib/mono/4.5/";

class GacE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(MonoTools + "gacutil.exe") || !fs::exists(MonoTools + "mcs.exe"))
      GTEST_SKIP() << "Mono's gacutil and mcs are not installed";
    // An SDK folder whose gacutil keeps to a private cache.
    Gac = Dir / "gac";
    std::string Wrapper = Dir.Write("sdk/gacutil.exe", "#!/bin/sh\nexec mono " + MonoTools + "gacutil.exe \"$@\" -root \"" +
                                                          Gac + "\"\n");
    fs::permissions(Wrapper, fs::perms::owner_all);
    Config = Dir.Write("config.json", R"({"frameworks": [{"version": "v4.0", "frameworkDir32": "sdk", "sdkDir32": "sdk"}],
                                          "defaultCLRVersion": "v4.0"})");
    ASSERT_EQ(RunTool("mono", MonoTools + "sn.exe -q -k key.snk", Dir.Path().string()).ExitCode, 0);
    Dir.Write("Lib.cs", "[assembly: System.Reflection.AssemblyVersion(\"1.2.3.4\")]\npublic class Lib {}\n");
    auto Built = RunTool("mono", MonoTools + "mcs.exe -nologo -target:library -keyfile:key.snk -out:\"My Lib.dll\" Lib.cs",
                         Dir.Path().string());
    ASSERT_EQ(Built.ExitCode, 0) << Built.Out;
  }

  TToolRun Kmhost(const std::string& Project, const std::string& Extra = "") {
    return RunKmhost("run " + Dir.Write("project.json", Project) + " --config " + Config + " --packages " +
                     KM_PACKAGE_DIR + Extra);
  }

  bool Installed() const {
    std::error_code Ec;
    for (const auto& E : fs::recursive_directory_iterator(Gac, Ec))
      if (E.path().filename() == "My Lib.dll") return true;
    return false;
  }

  TTempFolder Dir;
  std::string Gac, Config;
};

TEST_F(GacE2ETest, InstallsAndUninstallsThroughKmhost) {
  auto R = Kmhost(R"({"variables": {"Out": ")" + Dir.Path().string() + R"("},
    "actions": [{"action": "action.dotnet.gac.install", "properties": {"AssemblyPath": "%Out%/My Lib.dll", "Force": true}}]})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("> GAC Install [ Assembly Path: %Out%/My Lib.dll ]"));
  EXPECT_TRUE(Installed());

  R = Kmhost(R"({"actions": [{"action": "action.dotnet.gac.uninstall", "properties": {"AssemblyName": "My Lib"}}]})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_FALSE(Installed());
}

TEST_F(GacE2ETest, DryRunPrintsTheCommandLine) {
  auto R = Kmhost(R"({"actions": [{"action": "action.dotnet.gac.install",
    "properties": {"AssemblyPath": "/x/My Lib.dll", "Force": true, "ReferenceCount": true,
                   "RefScheme": "OPAQUE", "RefID": "id", "RefDescription": "An app"}}]})",
                  " --dry-run");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr(Dir / "sdk/gacutil.exe" + " /f /r \"OPAQUE\" \"id\" \"An app\" /i \"/x/My Lib.dll\"\n"));
  EXPECT_FALSE(Installed());
}

TEST_F(GacE2ETest, GacutilFailureFailsTheAction) {
  auto R = Kmhost(R"({"actions": [{"action": "action.dotnet.gac.install", "properties": {"AssemblyPath": "/no/such.dll"}}]})");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Process returned exit code 1"));
}

TEST_F(GacE2ETest, VersionThatIsNotInstalledStopsBeforeTheTool) {
  auto R = Kmhost(R"({"actions": [{"action": "action.dotnet.gac.install",
    "properties": {"OverrideSDKDefault": true, "SDKVersion": "v2.0", "AssemblyPath": "a.dll"}}]})");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("The .NET SDK version you are trying to use (v2.0) is not installed."));
}

} // namespace
