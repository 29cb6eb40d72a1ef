// The C# compiler action through kmhost with Mono's C# compiler mapped to
// csc.exe: a library with defines and an embedded resource, a program that
// references it, warnings as errors and a failing source whose errors are
// counted. The VB.NET and J# actions run against kmfaketool.
#include <gmock/gmock.h>

#include <filesystem>

#include "KMTestSupport.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string MonoTools = "/usr/lib/mono/4.5/";

class CompilerE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(MonoTools + "mcs.exe")) GTEST_SKIP() << "Mono's C# compiler is not installed";
    // The framework folder holds kmfaketool as the compilers Mono lacks.
    fs::create_directories(Dir / "fw");
    fs::create_symlink(KM_FAKETOOL, Dir / "fw/vbc.exe");
    fs::create_symlink(KM_FAKETOOL, Dir / "fw/vjc.exe");
    // Only csc.exe gets an explicit path. The vbc.exe and vjc.exe links are found through the
    // framework folder fw.
    Config = Dir.Write("config.json", R"({"frameworks": [{"version": "v4.0", "frameworkDir32": "fw", "sdkDir32": "fw",
                                          "tools": {"csc.exe": ")" + MonoTools + R"(mcs.exe"}}],
                                          "defaultCLRVersion": "v4.0"})");
    const auto Listed = RunKmhost("list --all --packages " + std::string(KM_PACKAGE_DIR));
    if (Listed.Out.find("action.donet.csharp") == std::string::npos)
      GTEST_SKIP() << "the package does not export the compiler actions yet";
    // The greeting depends on FORMAL and the ending on the embedded resource, so the program's
    // output shows whether both options reached the compiler. With the resource missing, the
    // stream would be null and StreamReader would throw.
    Dir.Write("src/Greeter.cs",
              "using System.IO;\nusing System.Reflection;\nnamespace Demo {\n  public class Greeter {\n"
              "    public static string Greet(string Name) {\n"
              "#if FORMAL\n      string Text = \"Good day, \";\n#else\n      string Text = \"Hi, \";\n#endif\n"
              "      using (var S = Assembly.GetExecutingAssembly().GetManifestResourceStream(\"Demo.motto.txt\"))\n"
              "      using (var R = new StreamReader(S)) return Text + Name + \". \" + R.ReadToEnd().Trim();\n"
              "    }\n  }\n}\n");
    Dir.Write("src/motto.txt", "Keep going.\n");
    Dir.Write("src/app/Program.cs", "class Program {\n  static void Main(string[] Args) {\n"
                                "    System.Console.WriteLine(Demo.Greeter.Greet(Args[0]));\n  }\n}\n");
    Dir.Write("src/Warn.cs", "class W {\n  void F() { int Unused; }\n}\n");
    // Two independent type errors, one in each method, give the expected count of 2.
    Dir.Write("src/Bad.cs", "class B {\n  int F() { return \"x\"; }\n  string G() { return 1; }\n}\n");
  }

  // Actions holds one or more JSON objects separated by commas, without the enclosing brackets,
  // which are added here.
  TToolRun Kmhost(const std::string& Actions, const std::string& Extra = "") {
    const std::string Project = R"({"variables": {"Src": ")" + Dir / "src" + R"("}, "actions": [)" + Actions + "]}";
    return RunKmhost("run " + Dir.Write("project.json", Project) + " --config " + Config + " --packages " +
                     KM_PACKAGE_DIR + Extra);
  }

  TTempFolder Dir;
  std::string Config;
};

const char* const Library = R"({"action": "action.donet.csharp", "properties": {
    "ProjectDir": "%Src%", "Files": "Greeter.cs", "OutputFile": "bin/Greeter.dll", "Defines": "FORMAL;OTHER",
    "Resources": "motto.txt=Demo.motto.txt", "WarnAsError": true, "NoLogo": true}})";
// Relative paths start from ProjectDir: from src/app, ../bin is the src/bin folder the library is
// written to.
const char* const Program = R"({"action": "action.donet.csharp", "properties": {
    "ProjectDir": "%Src%/app", "Files": "Program.cs", "OutputFile": "../bin/Hello.exe", "Target": 0,
    "References": "../bin/Greeter.dll", "NoConfig": true, "KeepResponseFile": false}})";

TEST_F(CompilerE2ETest, LibraryAndProgramThatReferencesIt) {
  // Both outputs go into this folder, which SetUp does not create.
  fs::create_directories(Dir / "src/bin");
  // The library has to come first, as the program's compilation reads Greeter.dll.
  auto R = Kmhost(std::string(Library) + "," + Program);
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Microsoft C# Compiler [ %Src%/Greeter.cs ]"));
  EXPECT_THAT(R.Out, HasSubstr("Project Compiled OK."));
  EXPECT_THAT(R.Out, HasSubstr("Compiler.Errors=0, Compiler.Warnings=0"));
  // The library's response file stays, the program's is deleted.
  EXPECT_FALSE(fs::exists(Dir / "src/app/kmresp.rsp"));
  const std::string Rsp = ReadFileText(Dir / "src/kmresp.rsp");
  EXPECT_EQ(Rsp.substr(0, 3), "\xEF\xBB\xBF");
  // The action takes file=name for a resource, while the compiler's option wants file,name.
  EXPECT_THAT(Rsp, HasSubstr("/define:FORMAL;OTHER\r\n/resource:\"motto.txt,Demo.motto.txt\"\r\n"));
  // Mono finds Greeter.dll because it lies beside Hello.exe.
  auto Ran = RunTool("mono", Dir / "src/bin/Hello.exe" + " friend");
  EXPECT_EQ(Ran.ExitCode, 0);
  EXPECT_EQ(Ran.Out, "Good day, friend. Keep going.\n");
}

// A dry run writes no file, not even a temporary one: the response file's
// lines are shown in the log.
TEST_F(CompilerE2ETest, DryRunShowsTheResponseFileArgument) {
  fs::create_directories(Dir / "tmp");
  const std::string Project = R"({"variables": {"Src": ")" + Dir / "src" + R"("}, "actions": [)" + Program + "]}";
  // kmhost is started through env to give it a TMPDIR of its own, so a stray temporary file would
  // show up in an otherwise empty folder. The library is not built here, so the log must be made
  // without the referenced file.
  auto R = RunTool("env", "TMPDIR=" + Dir / "tmp" + " " + KmhostPath() + " run " + Dir.Write("project.json", Project) +
                              " --config " + Config + " --packages " + KM_PACKAGE_DIR + " --dry-run");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  // /noconfig stands on the command line itself, since the C# compiler ignores it inside a
  // response file.
  EXPECT_THAT(R.Out, HasSubstr(MonoTools + "mcs.exe /noconfig @\"" + Dir / "src/app/kmresp.rsp" + "\"\n"));
  EXPECT_THAT(R.Out, HasSubstr("/reference:\"../bin/Greeter.dll\""));
  EXPECT_THAT(R.Out, HasSubstr("\"Program.cs\""));
  EXPECT_FALSE(fs::exists(Dir / "src/bin/Hello.exe"));
  EXPECT_FALSE(fs::exists(Dir / "src/app/kmresp.rsp"));
  EXPECT_TRUE(fs::is_empty(Dir / "tmp"));
}

TEST_F(CompilerE2ETest, WarningsAsErrorsAndFailingSourcesAreCounted) {
  auto R = Kmhost(R"({"action": "action.donet.csharp", "properties": {"ProjectDir": "%Src%", "Files": "Warn.cs",
                     "WarnAsError": true}})");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Warn.cs(2,18): error CS0168"));
  // The promoted warning counts as an error only, not in both totals.
  EXPECT_THAT(R.Out, HasSubstr("Compiler.Errors=1, Compiler.Warnings=0"));

  R = Kmhost(R"({"action": "action.donet.csharp", "properties": {"ProjectDir": "%Src%", "Files": "Bad.cs"}})");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Compiler.Errors=2, Compiler.Warnings=0"));
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Process returned exit code 1"));
  EXPECT_THAT(R.Out, Not(HasSubstr("Project Compiled OK.")));
}

TEST_F(CompilerE2ETest, VBNetAndJSharpAgainstTheFakeCompiler) {
  // kmhost and the tool it starts inherit this variable. The tool prints its arguments, then two
  // errors and a warning, and exits with 1. Both runs get the same text, yet VB.NET must count
  // only the BC lines (1 error, 1 warning) and J# only the VJS line (1 error, 0 warnings).
  setenv("KMFAKETOOL_SCRIPT",
         "args;out:a.vb(3) : error BC30451: x\\r\\na.jsl(1,1): error VJS1: y\\r\\n"
         "a.vb(4) : warning BC42024: z\\r\\n;exit:1",
         1);
  auto VB = Kmhost(R"({"action": "action.vb.net", "properties": {"ProjectDir": "%Src%", "Files": "a.vb",
                      "OptionStrict": true, "RootNameSpace": "App"}})");
  // Read before the J# run, which writes its own options to the same path.
  const std::string VBRsp = ReadFileText(Dir / "src/kmresp.rsp");
  auto JS = Kmhost(R"({"action": "action.dotnet.jsharp", "properties": {"ProjectDir": "%Src%", "Files": "a.jsl",
                      "SecureScoping": true, "JCPA": ["com.a=COMA"]}})");
  // Cleared before the first check, so that later tests in this process do not inherit the script.
  unsetenv("KMFAKETOOL_SCRIPT");
  const std::string Arg = "@" + Dir / "src/kmresp.rsp" + "\n";
  EXPECT_EQ(VB.ExitCode, 1) << VB.Out;
  EXPECT_THAT(VB.Out, HasSubstr(Arg));
  EXPECT_THAT(VB.Out, HasSubstr("Compiler.Errors=1, Compiler.Warnings=1"));
  EXPECT_EQ(VBRsp, "\xEF\xBB\xBF/optionstrict\r\n/rootnamespace:App\r\n/target:library\r\n/debug:full\r\n\"a.vb\"\r\n");
  EXPECT_EQ(JS.ExitCode, 1) << JS.Out;
  EXPECT_THAT(JS.Out, HasSubstr(Arg));
  EXPECT_THAT(JS.Out, HasSubstr("Compiler.Errors=1, Compiler.Warnings=0"));
  // The JCPA entries go to a second response file, which this one refers to with @.
  EXPECT_EQ(ReadFileText(Dir / "src/kmresp.rsp"), "\xEF\xBB\xBF/warn:4\r\n/securescoping\r\n/jcpa:@\"" + Dir / "src/jcpa.rsp" +
                                                      "\"\r\n/target:library\r\n/debug:full\r\n\"a.jsl\"\r\n");
  // The literal is split because the c of com is a hex digit and would otherwise be read as part
  // of the \xBF escape.
  EXPECT_EQ(ReadFileText(Dir / "src/jcpa.rsp"), "\xEF\xBB\xBF" "com.a=COMA\r\n");
}

} // namespace
