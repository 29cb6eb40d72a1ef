// The ASP.NET, ResGen, NGen, RegSvcs and IL assembler actions through
// kmhost: Mono's resgen and ilasm for real, the fake tool for the tools
// that Mono lacks.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "KMTestSupport.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string MonoTools = "/usr/lib/mono/4.5/";

const char* const Identifiers[] = {"action.dotnet.aspnet.iis",      "action.dotnet.asp.net.compiler",
                                   "action.dotnet.resgen",          "action.dotnet.ngen.install",
                                   "action.dotnet.ngen.uninstall",  "action.dotnet.ngen.update",
                                   "action.dotnet.regsvcs.execute", "action.dotnet.msil.assember"};

// The identifiers kmhost does not know (the package's class table lacks them).
std::string UnknownIdentifiers() {
  static const std::string Unknown = [] {
    const std::string Listed = RunKmhost(std::string("list --all --packages ") + KM_PACKAGE_DIR).Out;
    std::string Missing;
    for (const char* Id : Identifiers)
      if (Listed.find(std::string("\t") + Id + "\t") == std::string::npos) Missing += std::string(" ") + Id;
    return Missing;
  }();
  return Unknown;
}

const char ResX[] = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <resheader name="resmimetype"><value>text/microsoft-resx</value></resheader>
  <resheader name="version"><value>2.0</value></resheader>
  <resheader name="reader"><value>System.Resources.ResXResourceReader, System.Windows.Forms, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089</value></resheader>
  <resheader name="writer"><value>System.Resources.ResXResourceWriter, System.Windows.Forms, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089</value></resheader>
  <data name="Greeting"><value>Hello</value></data>
</root>
)";

const char HelloIL[] = R"(.assembly extern mscorlib {}
.assembly Hello {}
.method static void Main() cil managed
{
  .entrypoint
  ldstr "Hello from IL"
  call void [mscorlib]System.Console::WriteLine(string)
  ret
}
)";

class SdkTools2E2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(MonoTools + "resgen.exe") || !fs::exists(MonoTools + "ilasm.exe"))
      GTEST_SKIP() << "Mono's resgen and ilasm are not installed";
    if (!UnknownIdentifiers().empty())
      GTEST_SKIP() << "not in the package's class table yet:" << UnknownIdentifiers();
    // One framework folder: Mono's resgen and ilasm, the fake tool for the rest.
    fs::create_directories(Dir / "tools");
    for (const char* Tool : {"resgen.exe", "ilasm.exe"})
      fs::create_symlink(MonoTools + Tool, Dir / ("tools/" + std::string(Tool)));
    for (const char* Tool : {"Aspnet_regiis.exe", "aspnet_compiler.exe", "ngen.exe", "regsvcs.exe"})
      fs::create_symlink(KM_FAKETOOL, Dir / ("tools/" + std::string(Tool)));
    Config = Dir.Write("config.json", R"({"frameworks": [{"version": "v4.0", "frameworkDir32": "tools",
                                          "sdkDir32": "tools"}], "defaultCLRVersion": "v4.0"})");
    Dir.Write("res/Strings.resx", ResX);
    Dir.Write("res/More Strings.resx", ResX);
    Dir.Write("il/hello world.il", HelloIL);
    fs::create_directories(Dir / "out");
  }
  void TearDown() override { unsetenv("KMFAKETOOL_SCRIPT"); }

  // Runs a project of the given actions with the variable Dir.
  TToolRun Kmhost(const std::string& Actions, const std::string& Extra = "") {
    const std::string Project = R"({"variables": {"Dir": ")" + Dir.Path().string() + R"("}, "actions": [)" +
                                Actions + "]}";
    return RunKmhost("run " + Dir.Write("project.json", Project) + " --config " + Config + " --packages " +
                     KM_PACKAGE_DIR + Extra);
  }
  std::string Tools() const { return Dir / "tools/"; }

  TTempFolder Dir;
  std::string Config;
};

TEST_F(SdkTools2E2ETest, ResGenConvertsResourceFiles) {
  auto R = Kmhost(R"({"action": "action.dotnet.resgen", "properties": {
                        "InputFiles": ["%Dir%/res/Strings.resx"], "OutputFile": "%Dir%/out/My Strings.resources"}},
                     {"action": "action.dotnet.resgen", "properties": {
                        "InputFiles": ["%Dir%/res/Strings.resx", "%Dir%/res/More Strings.resx"]}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("> Resource Compiler [ResGen] [ %Dir%/res/Strings.resx ]"));
  EXPECT_THAT(R.Out, HasSubstr("> Resource Compiler [ResGen] [ Input Files: 2 ]"));
  EXPECT_TRUE(fs::exists(Dir / "out/My Strings.resources"));
  EXPECT_TRUE(fs::exists(Dir / "res/Strings.resources"));
  EXPECT_TRUE(fs::exists(Dir / "res/More Strings.resources"));
}

TEST_F(SdkTools2E2ETest, ResGenTakesEachNameWhole) {
  Dir.Write("res/x\" /evil \"y.resx", ResX);
  auto R = Kmhost(R"({"action": "action.dotnet.resgen", "properties": {
                        "InputFiles": ["%Dir%/res/x\" /evil \"y.resx", "%Dir%/res/Strings.resx"]}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_TRUE(fs::exists(Dir / "res/x\" /evil \"y.resources"));
  EXPECT_TRUE(fs::exists(Dir / "res/Strings.resources"));
}

TEST_F(SdkTools2E2ETest, ILAsmBuildsAProgramThatRuns) {
  ASSERT_EQ(RunTool("mono", MonoTools + "sn.exe -q -k key.snk", Dir.Path().string()).ExitCode, 0);
  auto R = Kmhost(R"({"action": "action.dotnet.msil.assember", "properties": {
                        "SourceFile": "%Dir%/il/hello world.il", "OutputFile": "%Dir%/out/my hello.exe",
                        "UseKey": true, "Key": "%Dir%/key.snk", "Debug": true, "Quiet": true}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Command line : ilasm /debug /exe /quiet /key:\"" + Dir / "key.snk" +
                               "\" /output:\"" + Dir / "out/my hello.exe" + "\" \"" + Dir / "il/hello world.il" +
                               "\"\n"));
  auto Ran = RunTool("mono", "\"" + Dir / "out/my hello.exe" + "\"");
  EXPECT_EQ(Ran.ExitCode, 0);
  EXPECT_EQ(Ran.Out, "Hello from IL\n");
  EXPECT_EQ(RunTool("mono", MonoTools + "sn.exe -q -v \"out/my hello.exe\"", Dir.Path().string()).ExitCode, 0);
}

TEST_F(SdkTools2E2ETest, DryRunPrintsEveryCommandLine) {
  auto R = Kmhost(R"(
    {"action": "action.dotnet.aspnet.iis", "properties": {"Options": "-s W3SVC/1/ROOT/shop", "StartDir": "%Dir%"}},
    {"action": "action.dotnet.asp.net.compiler", "properties": {"UsePathSpecifier": 2, "VirtualDirPath": "/shop",
       "PhysicalDirPath": "%Dir%/web site", "UseTargetDir": true, "TargetDirPath": "%Dir%/out", "FixedNames": true,
       "UseStrongName": 2, "KeyContainerName": "Keys", "DelaySigning": true}},
    {"action": "action.dotnet.resgen", "properties": {"InputFiles": ["a.resx"], "CreateClassFile": true,
       "ClassLanguage": "C#", "Namespace": "Shop", "ClassFileName": "%Dir%/my classes/Strings.cs", "IsPublicClass": true}},
    {"action": "action.dotnet.ngen.install", "properties": {"AssemblyPath": "%Dir%/shop.dll", "Queued": true,
       "QueuePriority": 1, "Verbose": true}},
    {"action": "action.dotnet.ngen.uninstall", "properties": {"UseAssemblyName": true, "AssemblyName": "Shop",
       "Queued": true}},
    {"action": "action.dotnet.ngen.update", "properties": {"Queued": true}},
    {"action": "action.dotnet.regsvcs.execute", "properties": {"AssemblyFile": "%Dir%/shop.dll",
       "CreateMode": 1, "AppName": "Shop"}},
    {"action": "action.dotnet.msil.assember", "properties": {"SourceFile": "a.il\nb.il", "BuildDLL": true,
       "OverrideImageBase": true, "ImageBase": 4194304}})",
                  " --dry-run");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  const std::string D = Dir.Path().string();
  for (const std::string& Line : std::vector<std::string>{
           Tools() + "Aspnet_regiis.exe -s W3SVC/1/ROOT/shop",
           Tools() + "aspnet_compiler.exe -v \"/shop\" -p \"" + D + "/web site\" \"" + D +
               "/out\" -fixednames -keycontainer \"Keys\" -delaySign",
           Tools() + "resgen.exe \"/str:C#,Shop," + D + "/my classes/Strings.cs\" /publicClass a.resx",
           Tools() + "ngen.exe install " + D + "/shop.dll /queue:1 /verbose",
           Tools() + "ngen.exe uninstall Shop /queue",
           Tools() + "ngen.exe update /queue",
           Tools() + "regsvcs.exe /fc /exapp /appname:\"Shop\" /reconfig \"" + D + "/shop.dll\"",
           Tools() + "ilasm.exe /base=4194304 /dll \"a.il\" \"b.il\"",
       }) {
    EXPECT_THAT(R.Out, HasSubstr("\n" + Line + "\n"));
  }
}

TEST_F(SdkTools2E2ETest, ToolsMonoLacksGetTheirArguments) {
  setenv("KMFAKETOOL_SCRIPT", "args;out:done\\n", 1);
  auto R = Kmhost(R"(
    {"action": "action.dotnet.aspnet.iis", "properties": {"Options": "-s \"W3SVC/1/ROOT/my shop\"", "StartDir": "%Dir%"}},
    {"action": "action.dotnet.asp.net.compiler", "properties": {"VirtualDirPath": "/my shop", "ErrorStack": true}},
    {"action": "action.dotnet.ngen.install", "properties": {"AssemblyPath": "%Dir%/my shop.dll",
       "UseAppBase": true, "AppBasePath": "%Dir%"}},
    {"action": "action.dotnet.regsvcs.execute", "properties": {"AssemblyFile": "%Dir%/my shop.dll",
       "CreateMode": 3, "AppName": "My Shop", "QuietMode": true}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  const std::string D = Dir.Path().string();
  for (const std::string& Lines : std::vector<std::string>{
           // Each tool's output in the host's output group.
           "  > Output\n    -s\n    W3SVC/1/ROOT/my shop\n    done\n",
           "  Command Line: aspnet_compiler.exe -v \"/my shop\" -errorstack\n  > Output\n    -v\n    /my shop\n"
           "    -errorstack\n",
           "  Command line : ngen install \"" + D + "/my shop.dll\" /AppBase:\"" + D + "\"\n  > Output\n    install\n    " +
               D + "/my shop.dll\n    /AppBase:" + D + "\n",
           "  Command line : regsvcs /u /appname:\"My Shop\" /q \"" + D + "/my shop.dll\"\n  > Output\n    /u\n"
           "    /appname:My Shop\n    /q\n    " + D + "/my shop.dll\n",
       }) {
    EXPECT_THAT(R.Out, HasSubstr(Lines));
  }
  EXPECT_THAT(R.Out, HasSubstr("Succeeded: 4 succeeded, 0 failed"));
}

TEST_F(SdkTools2E2ETest, BadInputFailsWithAClearMessage) {
  const struct {
    const char* Name;
    const char* Script;  // the fake tool's, or nullptr
    std::string Action;
    std::string Message;
  } Cases[] = {
      {"usage text with exit code 0", "out:ASP.NET REGISTRATION OPTIONS\\n",
       R"({"action": "action.dotnet.aspnet.iis", "properties": {"Options": "-bad", "StartDir": "%Dir%"}})",
       "ERROR: Process returned exit code 0"},
      {"error output with exit code 0", "err:access denied\\n",
       R"({"action": "action.dotnet.aspnet.iis", "properties": {"Options": "-i", "StartDir": "%Dir%"}})",
       "  access denied\n  ERROR: Process returned exit code 0"},
      {"no working folder", nullptr, R"({"action": "action.dotnet.aspnet.iis", "properties": {"Options": "-i"}})",
       "ERROR: Working folder : Working folder has not been set"},
      {"no input files", nullptr, R"({"action": "action.dotnet.resgen"})",
       "ERROR: Input files : The input file(s) need to be specified"},
      {"class file with two inputs", nullptr,
       R"({"action": "action.dotnet.resgen", "properties": {"InputFiles": ["a.resx", "b.resx"], "CreateClassFile": true}})",
       "ERROR: Input Files : Creating Strongly-Typed Class Files is only allowed with a single input file"},
      {"missing resource file", nullptr,
       R"({"action": "action.dotnet.resgen", "properties": {"InputFiles": ["%Dir%/res/Missing.resx"]}})",
       "ERROR: Process returned exit code 1"},
      {"resource file resgen would read as a switch is taken as a file", nullptr,
       R"({"action": "action.dotnet.resgen", "properties": {"InputFiles": ["/b.resx", "%Dir%/a.resx"]}})",
       "Error: Could not find file \"/b.resx\""},
      {"comma that resgen would split at", nullptr,
       R"({"action": "action.dotnet.resgen", "properties": {"InputFiles": ["a.resx"], "CreateClassFile": true,
          "Namespace": "Shop,Evil"}})",
       "ERROR: Namespace : Namespace holds a comma, which resgen reads as a separator : Shop,Evil"},
      {"no assembly to register", nullptr, R"({"action": "action.dotnet.regsvcs.execute"})",
       "ERROR: Assembly File Name : No Assembly specified to register."},
      {"no IL source", nullptr, R"({"action": "action.dotnet.msil.assember"})",
       "ERROR: Source File(s) : No source file specified."},
      {"missing IL source", nullptr,
       R"({"action": "action.dotnet.msil.assember", "properties": {"SourceFile": "%Dir%/il/missing.il"}})",
       "ERROR: Process returned exit code 2"},
      {"ngen path that does not expand", nullptr,
       R"({"action": "action.dotnet.ngen.uninstall", "properties": {"UseAssemblyName": true, "AssemblyName": "%NoSuch%"}})",
       "ERROR: Error expanding Assembly Name : Undefined variable \"NoSuch\"\n  ERROR: Assembly Name could not be expanded."},
      {"compiler key file that does not expand", nullptr,
       R"({"action": "action.dotnet.asp.net.compiler", "properties": {"UseStrongName": 1, "KeyFilePath": "%NoSuch%"}})",
       "ERROR: Error expanding Key File Path : Undefined variable \"NoSuch\""},
      {"tool failure", "err:regsvcs failed\\n;exit:1",
       R"({"action": "action.dotnet.regsvcs.execute", "properties": {"AssemblyFile": "%Dir%/a.dll"}})",
       "ERROR: Process returned exit code 1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Script)
      setenv("KMFAKETOOL_SCRIPT", C.Script, 1);
    else
      unsetenv("KMFAKETOOL_SCRIPT");
    auto R = Kmhost(C.Action);
    EXPECT_EQ(R.ExitCode, 1) << R.Out;
    EXPECT_THAT(R.Out, HasSubstr(C.Message)) << R.Out;
    EXPECT_THAT(R.Out, HasSubstr("Failed: 0 succeeded, 1 failed"));
  }
}

TEST_F(SdkTools2E2ETest, OldResGenConvertsTheFirstFileAndNamesTheOthers) {
  // SDK v1.1 converts one file per run; Mono's resgen stands in for it.
  Config = Dir.Write("config.json", R"({"frameworks": [{"version": "v1.1", "frameworkDir32": "tools",
                                        "sdkDir32": "tools"}], "defaultCLRVersion": "v1.1"})");
  auto R = Kmhost(R"({"action": "action.dotnet.resgen", "properties": {
                        "InputFiles": ["%Dir%/res/Strings.resx", "%Dir%/res/More Strings.resx"]}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("WARNING: Input file not converted: %Dir%/res/More Strings.resx (resgen of SDK v1.1 "
                               "converts only the first input file)"));
  EXPECT_TRUE(fs::exists(Dir / "res/Strings.resources"));
  EXPECT_FALSE(fs::exists(Dir / "res/More Strings.resources"));
  EXPECT_THAT(R.Out, HasSubstr("1 warnings"));
}

} // namespace
