// The C# compiler action with Mono's C# compiler standing in for csc.exe:
// a library with a define and an embedded resource, a program that
// references it, warnings as errors and a failing source.
#include <gmock/gmock.h>

#include "CompilerTestSupport.h"
#include "KMCSharpCompilerAction.h"
#include "KMTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string MonoTools = "/usr/lib/mono/4.5/";

class CSharpMonoTest : public TCompilerFixture {
protected:
  void SetUp() override {
    TCompilerFixture::SetUp();
    if (!fs::exists(MonoTools + "mcs.exe")) GTEST_SKIP() << "Mono's C# compiler is not installed";
    TKMDotNetFrameworkEntry Mono;
    Mono.VersionName = "v4.0";
    Mono.FrameworkDir32 = Mono.SDKDir32 = MonoTools;
    Mono.ToolMap["csc.exe"] = MonoTools + "mcs.exe";
    DotNetFrameWorkInfoService().SetFrameworks({Mono});
    CLROptions().SetDefaultCLRVersion("v4.0");
    Write("Greeter.cs", "using System.IO;\nusing System.Reflection;\nnamespace Demo {\n"
                        "  public class Greeter {\n"
                        "    public static string Greet(string Name) {\n"
                        "#if FORMAL\n      string Text = \"Good day, \";\n#else\n      string Text = \"Hi, \";\n#endif\n"
                        "      using (var S = Assembly.GetExecutingAssembly().GetManifestResourceStream(\"Demo.motto.txt\"))\n"
                        "      using (var R = new StreamReader(S)) return Text + Name + \". \" + R.ReadToEnd().Trim();\n"
                        "    }\n  }\n}\n");
    Write("motto.txt", "Keep going.\n");
    Write("Program.cs", "class Program {\n  static void Main(string[] Args) {\n"
                        "    System.Console.WriteLine(Demo.Greeter.Greet(Args.Length > 0 ? Args[0] : \"world\"));\n"
                        "  }\n}\n");
    Write("Warn.cs", "class W {\n  void F() { int Unused; }\n}\n");
    Write("Bad.cs", "class B {\n  int F() { return \"x\"; }\n  string G() { return 1; }\n}\n");
  }

  void Write(const std::string& Name, const std::string& Text) { std::ofstream(Project + Name) << Text; }

  std::unique_ptr<TKMCSharpCompilerAction> NewCS(const std::string& Files, const std::string& Out) {
    auto A = NewAction<TKMCSharpCompilerAction>();
    A->FProjectDir = Project;
    A->FFiles = Files;
    A->FOutputFile = Out;
    A->FNoLogo = true;
    return A;
  }
};

TEST_F(CSharpMonoTest, LibraryAndProgramThatReferencesIt) {
  Context.Variables.Set("Out", Project + "bin");
  fs::create_directories(Project + "bin");
  auto Lib = NewCS("Greeter.cs", "%Out%/Greeter.dll");
  Lib->FDefines = "FORMAL;OTHER";
  Lib->FResources = "motto.txt=Demo.motto.txt";
  Lib->FWarnAsError = true;
  ASSERT_TRUE(RealRun(*Lib)) << ::testing::PrintToString(Log.Messages());
  EXPECT_TRUE(fs::exists(Project + "bin/Greeter.dll"));
  EXPECT_EQ(Log.Messages(stSuccess), std::vector<std::string>{"Project Compiled OK."});

  auto Exe = NewCS("Program.cs", "%Out%/Hello.exe");
  Exe->FTarget = TDotNetTarget::Exe;
  Exe->FReferences = "%Out%/Greeter.dll";
  Exe->FNoConfig = true;
  ASSERT_TRUE(RealRun(*Exe)) << ::testing::PrintToString(Log.Messages());
  EXPECT_EQ(Metrics(), (std::vector<std::string>{"Compiler/Warnings=0", "Compiler/Errors=0", "Compiler/Warnings=0",
                                                 "Compiler/Errors=0"}));
  auto Ran = RunTool("mono", Project + "bin/Hello.exe friend", Project);
  EXPECT_EQ(Ran.ExitCode, 0);
  EXPECT_EQ(Ran.Out, "Good day, friend. Keep going.\n");
}

// The library folder line ("/lib:folder" in one pair of quotes) with a
// blank in the folder: the compiler finds the bare reference there.
TEST_F(CSharpMonoTest, ReferenceFoundInALibraryFolderWithABlank) {
  Context.Variables.Set("Libs", Project + "my libs");
  fs::create_directories(Project + "my libs");
  auto Lib = NewCS("Greeter.cs", "%Libs%/Greeter.dll");
  Lib->FResources = "motto.txt=Demo.motto.txt";
  ASSERT_TRUE(RealRun(*Lib)) << ::testing::PrintToString(Log.Messages());

  auto Exe = NewCS("Program.cs", "%Libs%/Hello.exe");
  Exe->FTarget = TDotNetTarget::Exe;
  Exe->FReferences = "Greeter.dll";
  Exe->FLibLocations = "%Libs%";
  ASSERT_TRUE(RealRun(*Exe)) << ::testing::PrintToString(Log.Messages());
  EXPECT_THAT(ReadResponseFile(Project + "kmresp.rsp"), ::testing::Contains("\"/lib:" + Project + "my libs\""));
  auto Ran = RunTool("mono", "\"" + Project + "my libs/Hello.exe\"", Project);
  EXPECT_EQ(Ran.ExitCode, 0);
  EXPECT_EQ(Ran.Out, "Hi, world. Keep going.\n");
}

TEST_F(CSharpMonoTest, WarningsCountAndFailTheBuildAsErrors) {
  auto A = NewCS("Warn.cs", "Warn.dll");
  ASSERT_TRUE(RealRun(*A));
  EXPECT_EQ(Metrics(), (std::vector<std::string>{"Compiler/Warnings=1", "Compiler/Errors=0"}));
  Log.Clear();
  A->FWarnAsError = true;
  EXPECT_FALSE(RealRun(*A));
  EXPECT_EQ(Metrics(), (std::vector<std::string>{"Compiler/Warnings=0", "Compiler/Errors=1"}));
  // Suppressed, it passes again.
  Log.Clear();
  A->FSupressWarnings = "168";
  EXPECT_TRUE(RealRun(*A));
  EXPECT_EQ(Metrics(), (std::vector<std::string>{"Compiler/Warnings=0", "Compiler/Errors=0"}));
}

TEST_F(CSharpMonoTest, FailingSourceCountsItsErrors) {
  auto A = NewCS("Bad.cs", "Bad.dll");
  A->FKeepResponseFile = false;
  EXPECT_FALSE(RealRun(*A));
  EXPECT_EQ(Metrics(), (std::vector<std::string>{"Compiler/Warnings=0", "Compiler/Errors=2"}));
  EXPECT_THAT(Log.Messages(stInformation), ::testing::Contains(HasSubstr("Bad.cs(2,20): error CS0029")));
  EXPECT_FALSE(fs::exists(Project + "kmresp.rsp"));
  EXPECT_FALSE(fs::exists(Project + "Bad.dll"));
}

TEST_F(CSharpMonoTest, RecursionMaskAndNoStandardLibrary) {
  fs::create_directories(Project + "src/sub");
  Write("src/sub/Only.cs", "public class Only {}\n");
  auto A = NewCS("", "Only.dll");
  A->FRecurseDir = Project + "src";
  A->FRecurseFiles = "*.cs";
  EXPECT_TRUE(RealRun(*A)) << ::testing::PrintToString(Log.Messages());
  EXPECT_TRUE(fs::exists(Project + "Only.dll"));
  // Without the standard library and without a reference to it, nothing compiles.
  Log.Clear();
  A->FNoSTDLib = true;
  EXPECT_FALSE(RealRun(*A));
  EXPECT_THAT(Log.Messages(stInformation), ::testing::Contains(HasSubstr("error CS0518")));
}

// Hostile values as Mono's compiler gets them: a symbol ending in a
// backslash reaches it whole (its warning quotes it), an output name with
// blanks is one file; a value with quotes that would add a switch of its own
// is refused before the compiler starts.
TEST_F(CSharpMonoTest, HostileValuesReachTheCompilerWhole) {
  auto A = NewCS("Warn.cs", "out dir/my lib.dll");
  fs::create_directories(Project + "out dir");
  A->FDefines = "ends with backslash\\";
  A->FSupressWarnings = "168";
  ASSERT_TRUE(RealRun(*A)) << ::testing::PrintToString(Log.Messages());
  EXPECT_THAT(Log.Messages(stInformation),
              ::testing::Contains(HasSubstr("Invalid conditional define symbol `ends with backslash\\'")));
  EXPECT_TRUE(fs::exists(Project + "out dir/my lib.dll"));

  Log.Clear();
  A->FOutputFile = "x.dll";
  A->FDefines = "x\" /out:evil.dll \"y";
  EXPECT_FALSE(RealRun(*A));
  EXPECT_EQ(Log.Messages(stError),
            std::vector<std::string>{"Define Preprocessor Symbols holds a double quote, which cannot be passed in the "
                                     "compiler response file : x\" /out:evil.dll \"y"});
  EXPECT_FALSE(fs::exists(Project + "evil.dll"));
  EXPECT_FALSE(fs::exists(Project + "x.dll"));
}

} // namespace
