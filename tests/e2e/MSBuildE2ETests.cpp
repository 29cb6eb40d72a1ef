// The MSBuild action through kmhost: Mono's xbuild stands in for MSBuild 2.0
// and 3.0 and builds a small C# project with the test logger of
// tests/e2e/msbuild; the later versions run kmfaketool in MSBuild's place.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "KMTestSupport.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string MonoTools = "/usr/lib/mono/4.5/";
const std::string XBuild = "/usr/lib/mono/xbuild/14.0/bin/xbuild.exe";
const std::string FrameworkDll = "/usr/lib/mono/xbuild/14.0/bin/Microsoft.Build.Framework.dll";
const std::string TestData = std::string(KM_SOURCE_DIR) + "/tests/e2e/msbuild/";

// Sets an environment variable for kmhost and the tools it starts.
class TEnvironment {
public:
  void Set(const std::string& Name, const std::string& Value) {
    FNames.push_back(Name);
    setenv(Name.c_str(), Value.c_str(), 1);
  }
  ~TEnvironment() {
    for (const auto& Name : FNames) unsetenv(Name.c_str());
  }

private:
  std::vector<std::string> FNames;
};

class MSBuildE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(XBuild) || !fs::exists(MonoTools + "mcs.exe"))
      GTEST_SKIP() << "Mono's xbuild and mcs are not installed";
    const auto Listed = RunKmhost("list --all --packages " + std::string(KM_PACKAGE_DIR));
    if (Listed.Out.find("\taction.msbuild.execute\t") == std::string::npos)
      GTEST_SKIP() << "the package does not export the MSBuild action";
    fs::copy(TestData, Dir.Path(), fs::copy_options::recursive);
    // The logger lives in the folder kmhost takes for its application folder.
    fs::create_directories(Dir.Path() / "app dir");
    const auto Built = RunTool("mono", MonoTools + "mcs.exe -nologo -target:library -r:" + FrameworkDll + " -out:\"" +
                                           (Dir / "app dir/Kestrelmonde.MSBuild.Logging.v2.0.dll") + "\" \"" +
                                           (Dir / "KestrelmondeLogger.cs") + "\"");
    ASSERT_EQ(Built.ExitCode, 0) << Built.Out;
    Env.Set("KMHOST_APP_DIR", Dir / "app dir");
    // xbuild serves v2.0 and v3.0; a fake MSBuild serves v3.5 and the registry's v14.0.
    Fake = Dir / "fake/msbuild.exe";
    fs::create_directories(Dir / "fake");
    fs::create_symlink(KM_FAKETOOL, Fake);
    Dir.Write("machine.reg", "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MSBuild\\14.0]\n"
                             "\"MSBuildOverrideTasksPath\"=\"" +
                                 (Dir / "fake") + "\"\n\n");
    Config = Dir.Write("config.json", R"({"frameworks": [
        {"version": "v2.0", "frameworkDir32": ")" +
                                          MonoTools + R"(", "frameworkDir64": ")" + MonoTools +
                                          R"(", "tools": {"msbuild.exe": ")" + XBuild + R"("}},
        {"version": "v3.0", "frameworkDir32": ")" +
                                          MonoTools + R"(", "tools": {"msbuild.exe": ")" + XBuild + R"("}},
        {"version": "v3.5", "frameworkDir32": ")" +
                                          MonoTools + R"(", "tools": {"msbuild.exe": ")" + Fake + R"("}}],
      "defaultCLRVersion": "v2.0", "registry": "machine.reg"})");
  }

  TToolRun Kmhost(const std::string& Properties, const std::string& Extra = "") {
    const std::string Project = R"({"variables": {"Src": ")" + Dir.Path().string() + R"("},
      "actions": [{"action": "action.msbuild.execute", "properties": {)" +
                                Properties + "}}]}";
    return RunKmhost("run " + Dir.Write("project.json", Project) + " --config " + Config + " --packages " +
                     KM_PACKAGE_DIR + Extra);
  }

  TTempFolder Dir;
  TEnvironment Env;
  std::string Fake, Config;
};

TEST_F(MSBuildE2ETest, BuildsACSharpProjectWithStructuredLogging) {
  for (const char* Version : {"0", "1"}) {
    SCOPED_TRACE(Version);
    fs::remove_all(Dir / "App/bin");
    fs::remove_all(Dir / "App/obj");
    auto R = Kmhost(R"("BuildFile": "%Src%/App/App.csproj", "MSBuildVersion": )" + std::string(Version), " -v");
    ASSERT_EQ(R.ExitCode, 0) << R.Out;
    EXPECT_TRUE(fs::exists(Dir / "App/bin/Debug/App.exe"));
    EXPECT_THAT(R.Out, HasSubstr("> MSBuild Project [ %Src%/App/App.csproj ]"));
    EXPECT_THAT(R.Out, HasSubstr("Using : " + XBuild));
    EXPECT_THAT(R.Out, HasSubstr("  > Project App.csproj\n"));
    EXPECT_THAT(R.Out, HasSubstr("    > Target CoreCompile\n      WARNING: Program.cs(3,"));
    EXPECT_THAT(R.Out, HasSubstr("Compiler.Warnings=1"));
    EXPECT_THAT(R.Out, HasSubstr("Compiler.Errors=0"));
  }
}

TEST_F(MSBuildE2ETest, ACompileErrorFailsTheAction) {
  auto R = Kmhost(R"("BuildFile": "%Src%/Broken/Broken.csproj", "MSBuildVersion": 1)", " -v");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("      ERROR: Broken.cs(2,43): error CS0103: The name `Missing' does not exist"));
  EXPECT_THAT(R.Out, HasSubstr("      Target CoreCompile failed\n    < failed"));
  EXPECT_THAT(R.Out, HasSubstr("Compiler.Errors=1"));
  EXPECT_THAT(R.Out, Not(HasSubstr("Process returned exit code")));
}

TEST_F(MSBuildE2ETest, PlainLoggingShowsXBuildsOwnOutput) {
  auto R = Kmhost(R"("BuildFile": "%Src%/App/App.csproj", "MSBuildVersion": 0, "StructuredLogging": false,
                     "Targets": "Clean;Build", "Properties": ["Configuration=Release"])");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_TRUE(fs::exists(Dir / "App/bin/Release/App.exe"));
  EXPECT_THAT(R.Out, HasSubstr("Build succeeded."));
  EXPECT_THAT(R.Out, HasSubstr("Compiler.Warnings=1"));
}

// A project path the user put in double quotes (theirs, not part of the
// name) is checked and built as the file it names, from its own folder.
TEST_F(MSBuildE2ETest, AProjectPathInTheUsersQuotesIsBuilt) {
  fs::copy(Dir / "App", Dir / "My App", fs::copy_options::recursive);
  auto R = Kmhost(R"("BuildFile": "\"%Src%/My App/App.csproj\"", "MSBuildVersion": 0, "StructuredLogging": false)",
                  " -v");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_TRUE(fs::exists(Dir / "My App/bin/Debug/App.exe"));
  EXPECT_THAT(R.Out, HasSubstr("Working Folder : " + (Dir / "My App/")));
}

// A project of the root folder is passed as "/./name", which xbuild reads as
// the project. Only where the test may write to "/" (the file is removed).
TEST_F(MSBuildE2ETest, CommandLinesOfEveryVersion) {
  const std::string App = Dir / "App/App.csproj";
  const std::string Logger = " /logger:KestrelmondeLogger,\"" + Dir / "app dir/Kestrelmonde.MSBuild.Logging.";
  Env.Set("MSBuild16Path", Dir / "vs16");
  Env.Set("MSBuild17Path64", Dir / "vs17/amd64/MSBuild.exe");
  struct TCase {
    std::string Properties;
    std::string Expected;
  };
  const std::vector<TCase> Cases = {
      {R"("MSBuildVersion": 0, "MaxCPUCount": 2)",
       XBuild + " /v:normal /nologo" + Logger + "v2.0.dll\" /noconlog \"" + App + "\""},
      {R"("MSBuildVersion": 1, "LogLevel": 0)",
       XBuild + " /v:quiet /nologo" + Logger + "v2.0.dll\" /logger:NullLogger,\"" + Dir / "app dir/" +
           "Kestrelmonde.MSBuild.Logging.v2.0.dll\" /noconlog \"" + App + "\""},
      {R"("MSBuildVersion": 2, "MaxCPUCount": 2)",
       Fake + " /v:normal /nr:false /nologo" + Logger + "v3.5.dll\" /noconlog /m:2 \"" + App + "\""},
      {R"("MSBuildVersion": 5, "Targets": "Clean;Build", "Properties": ["Out=C:\\Out\\", "Motto=a \"b\"; c"])",
       Fake +
           " /v:normal /nr:false /p:Out=\"C:\\Out\\\\\" /p:Motto=\"a %22b%22%3B c\" /nologo /target:Clean\";\"Build" +
           Logger + "v4.0.dll\" /noconlog /m \"" + App + "\""},
      {R"("MSBuildVersion": 7, "StructuredLogging": false, "NoLogo": false, "DisableNodeReuse": false)",
       Dir / "vs16/MSBuild.exe" + " /v:normal /m \"" + App + "\""},
      {R"("MSBuildVersion": 8, "Architecture": 1, "LogLevel": 4)", Dir / "vs17/amd64/MSBuild.exe" +
                                                                       " /v:diagnostic /nr:false /nologo" + Logger +
                                                                       "v4.0.dll\" /noconlog /m \"" + App + "\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Properties);
    auto R = Kmhost(R"("BuildFile": "%Src%/App/App.csproj", )" + C.Properties, " --dry-run");
    ASSERT_EQ(R.ExitCode, 0) << R.Out;
    EXPECT_THAT(R.Out, HasSubstr(C.Expected + "\n"));
  }
}

TEST_F(MSBuildE2ETest, TheToolSeesEachArgumentWhole) {
  Env.Set("KMFAKETOOL_SCRIPT", "args;out:|13|Project X\\n|11|careful\\n|16|\\n");
  auto R = Kmhost(R"("BuildFile": "%Src%/App/App.csproj", "MSBuildVersion": 5, "MaxCPUCount": 3,
                     "Targets": "A;B", "Properties": ["Motto=a \"b\"; c", "Out=/tmp/x\\"])");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  const std::string Args = "/v:normal\n/nr:false\n/p:Motto=a %22b%22%3B c\n/p:Out=/tmp/x\\\n/nologo\n/target:A;B\n"
                           "/logger:KestrelmondeLogger," +
                           Dir / "app dir/Kestrelmonde.MSBuild.Logging.v4.0.dll\n"
                                 "/noconlog\n/m:3\n" +
                           Dir / "App/App.csproj\n";
  std::string Seen;
  for (std::string_view Rest = R.Out; !Rest.empty();) {
    const size_t End = Rest.find('\n');
    std::string_view Line = Rest.substr(0, End);
    while (!Line.empty() && Line.front() == ' ') Line.remove_prefix(1);
    if (Line.substr(0, 1) == "/") Seen += std::string(Line) + "\n";
    Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 1);
  }
  EXPECT_EQ(Seen, Args) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("> Project X\n"));
  EXPECT_THAT(R.Out, HasSubstr("WARNING: careful"));
  EXPECT_THAT(R.Out, HasSubstr("Compiler.Warnings=1"));
}

} // namespace
