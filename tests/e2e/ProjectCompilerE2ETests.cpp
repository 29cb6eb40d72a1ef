// The project compilers through kmhost: a Visual Studio 2003 C# project and a
// C# Builder project compiled with Mono's C# compiler (as csc.exe) and resgen,
// and the programs run under mono; VB.NET and J# project files read into
// response files for the fake compiler; the COM reference fix on a Visual
// Studio 2003 and an MSBuild project against a .reg registry.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "KMTestSupport.h"
#include "KMXml.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string MonoTools = "/usr/lib/mono/4.5/";
const std::string Fixtures = std::string(KM_SOURCE_DIR) + "/tests/e2e/projects/";
const std::string ComRefFixtures = std::string(KM_SOURCE_DIR) + "/tests/Src/PlugIns/DotNetFrameWork/ComRef/fixtures/";

class ProjectCompilerE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(MonoTools + "mcs.exe") || !fs::exists(MonoTools + "resgen.exe"))
      GTEST_SKIP() << "Mono's C# compiler or resgen is not installed";
    fs::create_directories(Dir / "fw");
    fs::create_symlink(MonoTools + "resgen.exe", Dir / "fw/resgen.exe");
    fs::create_symlink(KM_FAKETOOL, Dir / "fw/vbc.exe");
    fs::create_symlink(KM_FAKETOOL, Dir / "fw/vjc.exe");
    Config = Dir.Write("config.json", R"({"frameworks": [{"version": "v1.1", "frameworkDir32": "fw", "sdkDir32": "fw",
                                          "tools": {"csc.exe": ")" + MonoTools + R"(mcs.exe"}}],
                                          "defaultCLRVersion": "v1.1", "registry": ")" + Dir / "registry.reg" + R"("})");
    fs::copy(Fixtures, Dir.Path(), fs::copy_options::recursive);
    for (const char* Name : {"registry.reg", "WordClient.csproj", "WordClient.MSBuild.csproj"})
      fs::copy_file(ComRefFixtures + Name, Dir / Name);
  }

  TToolRun Kmhost(const std::string& Actions) {
    const std::string Project = R"({"variables": {"Projects": ")" + Dir.Path().string() + R"("}, "actions": [)" + Actions + "]}";
    return RunKmhost("run " + Dir.Write("project.json", Project) + " --config " + Config + " --packages " +
                     KM_PACKAGE_DIR);
  }

  TTempFolder Dir;
  std::string Config;
};

// Two configurations of one project: references by hint path (one a Windows
// folder that is not there), a .resx compiled by resgen, a file name with a
// bare ampersand, app.config copied beside the program.
TEST_F(ProjectCompilerE2ETest, VisualStudio2003CSharpProject) {
  fs::create_directories(Dir / "lib");
  auto Mcs = RunTool("mono", MonoTools + "mcs.exe -nologo -target:library -out:" + Dir / "lib/Greeter.dll " +
                                 Dir / "vs2003/Greeter/Greeter.cs");
  ASSERT_EQ(Mcs.ExitCode, 0) << Mcs.Out;
  auto R = Kmhost(R"({"action": "action.dotnet.csproj", "properties": {"ProjectFile": "%Projects%/vs2003/Hello.csproj",
                      "ConfigName": "debug", "CopyConfigFiles": true}},
                     {"action": "action.dotnet.csproj", "properties": {"ProjectFile": "%Projects%/vs2003/Hello.csproj",
                      "ConfigName": "Release"}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Resolving References...."));
  EXPECT_THAT(R.Out, HasSubstr("Adding Reference : " + Dir / "lib/Greeter.dll"));
  EXPECT_THAT(R.Out, HasSubstr("Copying : App.config to " + Dir / "vs2003/bin/Debug/Hello.exe.config"));
  EXPECT_TRUE(fs::exists(Dir / "vs2003/obj/debug/Hello.Strings.resources"));
  EXPECT_TRUE(fs::exists(Dir / "vs2003/bin/Debug/Hello.exe.config"));
  EXPECT_FALSE(fs::exists(Dir / "vs2003/bin/Release/Hello.exe.config"));
  const std::string Path = "MONO_PATH=" + Dir / "lib";
  for (const auto& [Config, Build] : {std::pair{"Debug", "debug"}, {"Release", "release"}}) {
    auto Ran = RunTool("env", Path + " mono " + Dir / "vs2003/bin/" + Config + "/Hello.exe friend");
    EXPECT_EQ(Ran.ExitCode, 0) << Ran.Out;
    EXPECT_EQ(Ran.Out, "Hello from the project, dear friend. Keep going & build. (" + std::string(Build) + ")\n");
  }
}

// A form's resources are named after the class found in its source; other
// resources after the default namespace.
TEST_F(ProjectCompilerE2ETest, CSharpBuilderProject) {
  auto R = Kmhost(R"({"action": "action.borland.csharp.project", "properties": {
                      "ProjectFile": "%Projects%/bds/Tool.bdsproj", "ConfigName": "Debug"}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_TRUE(fs::exists(Dir / "bds/obj/Debug/Tool.Forms.MainForm.resources"));
  EXPECT_TRUE(fs::exists(Dir / "bds/obj/Debug/Tool.Messages.resources"));
  auto Ran = RunTool("mono", Dir / "bds/bin/Debug/Tool.exe");
  EXPECT_EQ(Ran.ExitCode, 0) << Ran.Out;
  EXPECT_EQ(Ran.Out, "Main window / Ready.\n");
}

// A project that names a configuration it lacks stops before the compiler.
TEST_F(ProjectCompilerE2ETest, UnknownConfigurationStopsTheRun) {
  auto R = Kmhost(R"({"action": "action.dotnet.csproj", "properties": {"ProjectFile": "%Projects%/vs2003/Hello.csproj",
                      "ConfigName": "Staging"}})");
  EXPECT_NE(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Configuration : Staging - not found in project file"));
  EXPECT_FALSE(fs::exists(Dir / "vs2003/bin/Staging"));
}

// A dry run shows the resource compiler's and the compiler's command lines
// and leaves no folder, resource, response or configuration file behind.
TEST_F(ProjectCompilerE2ETest, DryRunWritesNothing) {
  const std::string Project = R"({"variables": {"Projects": ")" + Dir.Path().string() + R"("}, "actions": [
      {"action": "action.dotnet.csproj", "properties": {"ProjectFile": "%Projects%/vs2003/Hello.csproj",
       "ConfigName": "Debug", "CopyConfigFiles": true}}]})";
  auto R = RunKmhost("run " + Dir.Write("project.json", Project) + " --config " + Config + " --packages " +
                     KM_PACKAGE_DIR + " --dry-run");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("resgen.exe \"" + Dir / "vs2003/Strings.resx\" \"" +
                               Dir / "vs2003/obj/Debug/Hello.Strings.resources\""));
  EXPECT_THAT(R.Out, HasSubstr(MonoTools + "mcs.exe @\"" + Dir / "vs2003/kmresp.rsp\""));
  for (const char* Left : {"vs2003/obj", "vs2003/bin", "vs2003/kmresp.rsp"})
    EXPECT_FALSE(fs::exists(Dir / Left)) << Left;
}

// A project as a hostile author writes it, compiled by Mono's compiler: file
// names with ";", "%" and a rooted name that reads as a switch each reach it
// as one file; a define naming a variable is not expanded, so the secret
// never reaches the kept response file; a line break in a value, which would
// be a switch line of its own, stops the run before the compiler.
TEST_F(ProjectCompilerE2ETest, HostileProjectValues) {
  const auto Write = [&](const std::string& Defines, const std::string& ExtraFile) {
    Dir.Write("odd/Odd.csproj", R"(<VisualStudioProject><CSHARP ProjectType="Local" SchemaVersion="7.10"><Build>
  <Settings AssemblyName="Odd" OutputType="Exe" RootNamespace="Odd">
    <Config Name="Debug" OutputPath="bin\" DefineConstants=")" + Defines + R"("/>
  </Settings><References/></Build>
  <Files><Include><File RelPath="a;b.cs" BuildAction="Compile"/><File RelPath="100%.cs" BuildAction="Compile"/>)" +
                                    ExtraFile + "</Include></Files></CSHARP></VisualStudioProject>\n");
  };
  Dir.Write("odd/a;b.cs", "class A { static void Main() { System.Console.WriteLine(B.Text); } }\n");
  Dir.Write("odd/100%.cs", "class B {\n#if KM\n  public const string Text = \"ok\";\n#endif\n}\n");
  const std::string Run = R"({"action": "action.dotnet.csproj", "properties": {"ProjectFile": "%Projects%/odd/Odd.csproj",
                             "ConfigName": "Debug"}})";
  setenv("DB_PASSWORD", "s3cret", 1);
  Write("KM;X%DB_PASSWORD%", "");
  auto R = Kmhost(Run);
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  auto Ran = RunTool("mono", Dir / "odd/bin/Odd.exe");
  EXPECT_EQ(Ran.Out, "ok\n");
  const std::string Response = ReadFileText(Dir / "odd/kmresp.rsp");
  EXPECT_THAT(Response, HasSubstr("/define:KM;X%DB_PASSWORD%\r\n"));
  EXPECT_THAT(Response, Not(HasSubstr("s3cret")));

  // "\doc:<folder>/X.xml" is a file to the compiler: not found, no documentation written.
  const std::string Doc = Dir / "X.xml";
  Write("KM", R"(<File RelPath="\doc:)" + Dir.Path().string() + R"(/X.xml" BuildAction="Compile"/>)");
  R = Kmhost(Run);
  EXPECT_NE(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("/./doc:" + Doc));
  EXPECT_FALSE(fs::exists(Doc));

  Write("KM&#10;/doc:" + Doc, "");
  R = Kmhost(Run);
  unsetenv("DB_PASSWORD");
  EXPECT_NE(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Project file " + Dir / "odd/Odd.csproj" +
                               " : the attribute DefineConstants of the element Config named Debug holds a line break"));
  EXPECT_FALSE(fs::exists(Doc));
}

// Without a VB.NET or J# compiler here, the fake compiler takes the response
// files the project readers made.
TEST_F(ProjectCompilerE2ETest, VBNetAndJSharpProjectsIntoResponseFiles) {
  Dir.Write("vb/Form1.vb", "Public Class Form1\nEnd Class\n");
  Dir.Write("vb/App.vbproj", R"(<VisualStudioProject>
  <VisualBasic ProjectType="Local" ProductVersion="7.10.3077" SchemaVersion="2.0">
    <Build>
      <Settings AssemblyName="VBApp" OutputType="WinExe" RootNamespace="VBApp" StartupObject="VBApp.Form1"
                OptionCompare="Binary" OptionExplicit="On" OptionStrict="On">
        <Config Name="Debug" DebugSymbols="true" DefineConstants="CONFIG=Debug" DefineDebug="true" DefineTrace="true"
                OutputPath="bin\" Optimize="false" TreatWarningsAsErrors="false"/>
      </Settings>
      <References><Reference Name="System" AssemblyName="System"/></References>
      <Imports><Import Namespace="Microsoft.VisualBasic"/><Import Namespace="System"/></Imports>
    </Build>
    <Files><Include><File RelPath="Form1.vb" SubType="Form" BuildAction="Compile"/></Include></Files>
  </VisualBasic>
</VisualStudioProject>
)");
  Dir.Write("js/Main.jsl", "public class Main {}\n");
  Dir.Write("js/Tool.vjsproj", R"(<VisualStudioProject>
  <VISUALJSHARP ProjectType="Local" ProductVersion="7.10.3077" SchemaVersion="2.0">
    <Build>
      <Settings AssemblyName="Tool" OutputType="Exe" RootNamespace="Tool">
        <Config Name="Release" DebugSymbols="false" AdditionalOptions="/verbose" OutputPath="bin\Release\"
                Optimize="true" WarningLevel="3"/>
      </Settings>
    </Build>
    <Files><Include><File RelPath="Main.jsl" BuildAction="Compile"/></Include></Files>
  </VISUALJSHARP>
</VisualStudioProject>
)");
  setenv("KMFAKETOOL_SCRIPT", "exit:0", 1);
  auto R = Kmhost(R"({"action": "action.vb.net.project", "properties": {"ProjectFile": "%Projects%/vb/App.vbproj",
                      "ConfigName": "Debug"}},
                     {"action": "action.dotnet.jsharp.proj", "properties": {"ProjectFile": "%Projects%/js/Tool.vjsproj",
                      "ConfigName": "Release"}})");
  unsetenv("KMFAKETOOL_SCRIPT");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(ReadFileText(Dir / "vb/kmresp.rsp"),
            "\xEF\xBB\xBF/imports:Microsoft.VisualBasic,System\r\n/optionexplicit\r\n/optionstrict\r\n"
            "/rootnamespace:VBApp\r\n/target:winexe\r\n/reference:\"System.dll\"\r\n/debug:full\r\n"
            "/define:CONFIG=Debug,DEBUG=True,TRACE=True\r\n/main:VBApp.Form1\r\n/out:" + Dir / "vb/bin/VBApp.exe" +
                "\r\n\"" + Dir / "vb/Form1.vb" + "\"\r\n");
  // The configuration's additional options come first, as they stand.
  EXPECT_EQ(ReadFileText(Dir / "js/kmresp.rsp"),
            "\xEF\xBB\xBF/verbose\r\n/warn:3\r\n/target:exe\r\n/optimize\r\n/out:" + Dir / "js/bin/Release/Tool.exe" +
                "\r\n\"" + Dir / "js/Main.jsl" + "\"\r\n");
}

// The registry of kmhost's configuration names the newest type library; both
// project formats get its GUID and version, the registry file stays as it was.
TEST_F(ProjectCompilerE2ETest, ComReferenceFixOnBothProjectFormats) {
  const std::string Registry = ReadFileText(Dir / "registry.reg");
  auto R = Kmhost(R"({"action": "action.dotnet.comreference.fix", "properties": {"ProgID": "Word.Document",
                      "ReferenceName": "Word", "ProjectFile": "%Projects%/WordClient.csproj"}},
                     {"action": "action.dotnet.comreference.fix", "properties": {"ProgID": "Word.Document",
                      "ReferenceName": "Word", "ProjectFile": "%Projects%/WordClient.MSBuild.csproj"}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Found current version : 8.a"));
  const std::string Word = "{00020905-0000-0000-C000-000000000046}";
  TXMLDocument VS;
  ASSERT_TRUE(VS.Load(Dir / "WordClient.csproj"));
  const TXMLNode Ref = VS.SelectSingleNode("//Reference[@Name='Word' and @WrapperTool='tlbimp']");
  EXPECT_EQ(Ref.GetAttribute("Guid") + " " + Ref.GetAttribute("VersionMajor") + "." + Ref.GetAttribute("VersionMinor"),
            Word + " 8.10");
  const std::string MSBuild = ReadFileText(Dir / "WordClient.MSBuild.csproj");
  EXPECT_THAT(MSBuild, HasSubstr("<Guid>" + Word + "</Guid>\n      <VersionMajor>8</VersionMajor>\n"
                                 "      <VersionMinor>10</VersionMinor>"));
  EXPECT_EQ(ReadFileText(Dir / "registry.reg"), Registry);
}

} // namespace
