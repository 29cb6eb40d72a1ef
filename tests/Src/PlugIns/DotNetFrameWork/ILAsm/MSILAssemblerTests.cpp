#include <functional>

#include <gmock/gmock.h>

#include "KMMSILAssembler.h"
#include "KMTestSupport.h"
#include "RtlFiles.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ILAsmTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
    Tool = InstallFakeTool(Folder("v2.0", "fw32"), "ilasm.exe");
    Context.Variables.Set("Src", "/src/my il");
  }
  std::string Tool;
};

TEST_F(ILAsmTest, CommandLines) {
  using A = TKMMSILAssemblerAction;
  const struct {
    const char* Name;
    std::function<void(A&)> Setup;
    const char* Line;
  } Cases[] = {
      {"one source", [](A& a) { a.FSourceFile = "%Src%/hello.il"; }, "/exe \"/src/my il/hello.il\""},
      {"image base in decimal, library",
       [](A& a) {
         a.FSourceFile = "a.il";
         a.FOverrideImageBase = true;
         a.FImageBase = 0x400000;
         a.FBuildDLL = true;
       },
       "/base=4194304 /dll \"a.il\""},
      {"every image setting, in order",
       [](A& a) {
         a.FSourceFile = "a.il";
         a.FOverrideImageFlags = true;
         a.FImageFlags = 1;
         a.FOverrideImageSubsystem = true;
         a.FImageSubsystem = 3;
         a.FOverrideImageBase = true;
         a.FImageBase = -2147483647 - 1;
         a.FOverrideFileAlignment = true;
         a.FFileAlignment = 512;
       },
       "/alignment=512 /base=-2147483648 /subsystem=3 /flags=1 /exe \"a.il\""},
      {"values unused unless overridden",
       [](A& a) {
         a.FSourceFile = "a.il";
         a.FImageBase = 1;
         a.FFileAlignment = 2;
         a.FImageFlags = 3;
         a.FImageSubsystem = 4;
         a.FKey = "%NotUsed%";
       },
       "/exe \"a.il\""},
      {"switches and files",
       [](A& a) {
         a.FSourceFile = "a.il";
         a.FDebug = true;
         a.FQuiet = true;
         a.FUseKey = true;
         a.FKey = "%Src%/key.snk";
         a.FResourceFile = "app.res";
         a.FOutputFile = "%Src%/out.exe";
       },
       "/debug /exe /quiet /key:\"/src/my il/key.snk\" /res:\"app.res\" /output:\"/src/my il/out.exe\" \"a.il\""},
      {"key source", [](A& a) {
         a.FSourceFile = "a.il";
         a.FUseKey = true;
         a.FKey = "@My Keys";
       },
       "/exe /key:\"@My Keys\" \"a.il\""},
      {"two sources with an empty line between", [](A& a) { a.FSourceFile = "a.il\r\n\r\n%Src%/b.il\r\n"; },
       "/exe \"a.il\" \"/src/my il/b.il\""},
      {"lines from a variable", [](A& a) { a.FSourceFile = "%Two%"; }, "/exe \"x.il\" \"y.il\""},
  };
  Context.Variables.Set("Two", "x.il\ny.il");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = NewAction<A>();
    C.Setup(*Action);
    Log.Clear();
    std::string Exe;
    EXPECT_EQ(DryRunLine(*Action, Context, &Exe), C.Line);
    EXPECT_EQ(Exe, Tool);
    EXPECT_EQ(Action->GetDescription(), "MSIL Assembler [ILASM] [ " + Action->FSourceFile + " ]");
    EXPECT_THAT(Log.Messages(stInformation, false), ElementsAre(std::string("Command line : ilasm ") + C.Line));
  }
}

TEST_F(ILAsmTest, ValuesThatDoNotExpandStopTheRun) {
  using A = TKMMSILAssemblerAction;
  const struct {
    std::function<void(A&)> Setup;
    const char* Error;
  } Cases[] = {
      {[](A& a) {
         a.FUseKey = true;
         a.FKey = "%No%";
       },
       "Error expanding Key File/Key Source : Undefined variable \"No\""},
      {[](A& a) { a.FResourceFile = "%No%"; }, "Error expanding Resource File : Undefined variable \"No\""},
      {[](A& a) { a.FOutputFile = "%No%"; }, "Error expanding Output file name : Undefined variable \"No\""},
      {[](A& a) { a.FSourceFile = "a.il\n%No%"; }, "Error expanding Source file : Undefined variable \"No\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Error);
    auto Action = NewAction<A>();
    Action->FSourceFile = "a.il";
    C.Setup(*Action);
    Log.Clear();
    EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
    EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
  }
}

// An assembler whose base validation fails (an SDK tool with no SDK installed).
class TSDKAssembler : public TKMMSILAssemblerAction {
public:
  TKMDotNetToolType GetDotNetToolType() const override { return dttSDK; }
};

TEST_F(ILAsmTest, Validation) {
  auto A = NewAction<TKMMSILAssemblerAction>();
  bool Valid = true;
  EXPECT_THAT(ValidationErrors(*A, &Valid), ElementsAre("Source File(s): No source file specified."));
  EXPECT_FALSE(Valid);
  A->FSourceFile = "a.il";
  EXPECT_THAT(ValidationErrors(*A, &Valid), ElementsAre());
  EXPECT_TRUE(Valid);

  Install({{"v2.0", true, false, false, false}}, "v2.0");
  auto B = NewAction<TSDKAssembler>();
  B->FSourceFile = "a.il";
  EXPECT_THAT(ValidationErrors(*B, &Valid), ElementsAre(HasSubstr("No .NET SDKs are currently installed.")));
  EXPECT_FALSE(Valid);
  B->FSourceFile.clear();
  EXPECT_THAT(ValidationErrors(*B, &Valid),
              ElementsAre(HasSubstr("No .NET SDKs"), "Source File(s): No source file specified."));
}

TEST_F(ILAsmTest, EveryValueReachesTheToolAsOneArgument) {
  using A = TKMMSILAssemblerAction;
  ExpectValuesArriveWhole(
      {
          DryRunCase<A>("source", Context, [](A& a, const std::string& V) { a.FSourceFile = V; }),
          DryRunCase<A>("second source", Context,
                        [](A& a, const std::string& V) { a.FSourceFile = "a.il\r\n" + V + "\r\n"; }),
          DryRunCase<A>("key", Context,
                        [](A& a, const std::string& V) {
                          a.FSourceFile = "a.il";
                          a.FUseKey = true;
                          a.FKey = V;
                        },
                        Joined("/key:")),
          DryRunCase<A>("resource", Context,
                        [](A& a, const std::string& V) {
                          a.FSourceFile = "a.il";
                          a.FResourceFile = V;
                        },
                        Joined("/res:")),
          DryRunCase<A>("output", Context,
                        [](A& a, const std::string& V) {
                          a.FSourceFile = "a.il";
                          a.FOutputFile = V;
                        },
                        Joined("/output:")),
      },
      &Log);
}

// Mono's ilasm takes "-x.il" for an option; sources are given by position,
// each written so that it names the file.
TEST_F(ILAsmTest, SourcesThatTheToolWouldReadAsASwitchAreSpelledAsFiles) {
  const struct {
    const char* Sources;
    std::vector<std::string> Arguments;
  } Cases[] = {
      {"a.il\r\n-x.il", {"a.il", "./-x.il"}},
      {"/x.il", {"/./x.il"}},
      {"/output:/tmp/x.exe", {"/./output:/tmp/x.exe"}},
      {"@list.txt", {"./@list.txt"}},
      {"/src/il/x.il\r\nx-y.il", {"/src/il/x.il", "x-y.il"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sources);
    auto A = NewAction<TKMMSILAssemblerAction>();
    A->FSourceFile = C.Sources;
    std::vector<std::string> Arguments = SplitCommandLine(DryRunLine(*A, Context));
    ASSERT_EQ(Arguments.front(), "/exe");
    Arguments.erase(Arguments.begin());
    EXPECT_EQ(Arguments, C.Arguments);
  }
}

// Mono's ilasm, run through the action.
class ILAsmMonoTest : public ILAsmTest {
protected:
  void SetUp() override {
    ILAsmTest::SetUp();
    if (!MonoHas("ilasm.exe") || !MonoHas("sn.exe")) GTEST_SKIP() << "Mono's ilasm and sn are not installed";
    TKMDotNetFrameworkEntry Mono;
    Mono.VersionName = "v4.0";
    Mono.FrameworkDir32 = Mono.SDKDir32 = MonoToolDir;
    DotNetFrameWorkInfoService().SetFrameworks({Mono});
    CLROptions().SetDefaultCLRVersion("v4.0");
    Context.Variables.Set("Dir", Root.string());
    std::ofstream(Root / "hello world.il") << R"(.assembly extern mscorlib {}
.assembly Hello {}
.method static void Main() cil managed
{
  .entrypoint
  ldstr "Hello from IL"
  call void [mscorlib]System.Console::WriteLine(string)
  ret
}
)";
    std::ofstream(Root / "broken.il") << ".assembly Broken {}\n.method static void Main( cil managed {\n";
  }

  bool Assemble(TKMMSILAssemblerAction& A) {
    A.SetContext(&Context);
    TKMValidationErrors Errors;
    return A.Validate(Errors) && A.Run();
  }
};

TEST_F(ILAsmMonoTest, BuildsARunnableSignedExecutable) {
  ASSERT_EQ(RunTool("mono", MonoToolDir + "sn.exe -q -k key.snk", Root.string()).ExitCode, 0);
  auto A = NewAction<TKMMSILAssemblerAction>();
  A->FSourceFile = "%Dir%/hello world.il";
  A->FOutputFile = "%Dir%/my hello.exe";
  A->FUseKey = true;
  A->FKey = "%Dir%/key.snk";
  A->FDebug = true;
  A->FQuiet = true;
  ASSERT_TRUE(Assemble(*A)) << ::testing::PrintToString(Log.Messages());
  auto Ran = RunTool("mono", "\"" + (Root / "my hello.exe").string() + "\"");
  EXPECT_EQ(Ran.ExitCode, 0);
  EXPECT_EQ(Ran.Out, "Hello from IL\n");
  // Signed: sn verifies it.
  EXPECT_EQ(RunTool("mono", MonoToolDir + "sn.exe -q -v \"my hello.exe\"", Root.string()).ExitCode, 0);
}

TEST_F(ILAsmMonoTest, BuildsALibrary) {
  auto A = NewAction<TKMMSILAssemblerAction>();
  A->FSourceFile = "%Dir%/hello world.il";
  A->FOutputFile = "%Dir%/hello.dll";
  A->FBuildDLL = true;
  ASSERT_TRUE(Assemble(*A)) << ::testing::PrintToString(Log.Messages());
  EXPECT_TRUE(FileExists((Root / "hello.dll").string()));
  EXPECT_TRUE(Log.Contains("Operation completed successfully"));
}

// A source named like an option, in the folder where ilasm starts (its own):
// ilasm would print its usage for "-hello.il" and builds from "./-hello.il".
TEST_F(ILAsmMonoTest, ASourceNamedLikeASwitchIsAssembled) {
  const std::filesystem::path Tools = Root / "tools";
  std::filesystem::create_directories(Tools);
  std::filesystem::create_symlink(MonoToolDir + "ilasm.exe", Tools / "ilasm.exe");
  std::filesystem::copy_file(Root / "hello world.il", Tools / "-hello.il");
  TKMDotNetFrameworkEntry Entry;
  Entry.VersionName = "v4.0";
  Entry.FrameworkDir32 = Entry.SDKDir32 = Tools.string() + "/";
  DotNetFrameWorkInfoService().SetFrameworks({Entry});
  auto A = NewAction<TKMMSILAssemblerAction>();
  A->FSourceFile = "-hello.il";
  A->FOutputFile = "%Dir%/hello.exe";
  ASSERT_TRUE(Assemble(*A)) << ::testing::PrintToString(Log.Messages());
  const std::string Output = (Root / "hello.exe").string();
  EXPECT_TRUE(Log.Contains("Command line : ilasm /exe /output:\"" + Output + "\" \"./-hello.il\""))
      << ::testing::PrintToString(Log.Messages());
  EXPECT_EQ(RunTool("mono", "\"" + Output + "\"").Out, "Hello from IL\n");
}

TEST_F(ILAsmMonoTest, ToolFailuresFailTheAction) {
  const struct {
    const char* Source;
    const char* Error;
  } Cases[] = {{"%Dir%/broken.il", "Process returned exit code 1"},
               {"%Dir%/missing.il", "Process returned exit code 2"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Source);
    auto A = NewAction<TKMMSILAssemblerAction>();
    A->FSourceFile = C.Source;
    A->FOutputFile = "%Dir%/out.exe";
    Log.Clear();
    EXPECT_FALSE(Assemble(*A));
    EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
    EXPECT_FALSE(FileExists((Root / "out.exe").string()));
  }
}

} // namespace
