// The SDK tool actions running tools: the fake tool where Mono lacks the
// tool, Mono's sn.exe and al.exe for the strong-name flow.
#include <filesystem>

#include "KMCipher.h"
#include "KMDotNetALAction.h"
#include "KMDotNetMageAction.h"
#include "KMDotNetRegasmAction.h"
#include "KMDotNetSNAction.h"
#include "KMDotNetTLBExpAction.h"
#include "KMDotNetTLBImpAction.h"
#include "KMTestSupport.h"
#include "Support/SdkToolsFixture.h"

namespace fs = std::filesystem;

namespace {

bool LogShows(const TKMRecordingLog& Log, const std::string& Text) {
  for (const auto& E : Log.Entries())
    if (E.Text.find(Text) != std::string::npos) return true;
  return false;
}

// ------------------------------------------------------------------- mage

class MageRunTest : public SdkToolsTest {
protected:
  void SetUp() override {
    SdkToolsTest::SetUp();
    Args = (Root / "args.txt").string();
    Mage = NewAction<TKMMageAction>();
    Mage->SetContext(&Context);
    Mage->FProjectPath = Root.string();
    Mage->FProjectName = "App";
    Mage->FApplicationFilesPath = "bin";
  }
  std::unique_ptr<TKMMageAction> Mage;
  std::string Args;
};

// The stored text is expanded, then deciphered: a variable may hold the
// enciphered value, and the clear password is passed as it is, "%" and all.
// It reaches only the tool; the logged lines hide it.
TEST_F(MageRunTest, StoredPasswordIsExpandedThenDecipheredAndReachesOnlyTheTool) {
  FakeTool(SDK, "mage.exe", "argsfile:" + Args + ";out:Manifest written\\n");
  Context.Variables.Set("Enciphered", EncryptString("real secret"));
  Context.Variables.Set("CertPw", "not this");
  Context.Variables.Set("Empty", "");
  Mage->FCertificate = "c.pfx";
  const std::vector<std::string> Head{"-New", "Application", "-Name", "App", "-CertFile", "c.pfx"};
  const std::vector<std::string> Tail{"-FromDirectory", "bin"};
  const struct {
    std::string Stored;
    std::string Password;  // what the tool gets; "" for no -Password
  } Cases[] = {
      {EncryptString("50%off"), "50%off"},
      {EncryptString("%CertPw%"), "%CertPw%"},
      {"%Enciphered%", "real secret"},
      {"%Empty%", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Password);
    Log.Clear();
    Mage->FCertPassword = C.Stored;
    ASSERT_TRUE(Mage->Run()) << testing::PrintToString(Log.Messages());
    std::vector<std::string> Expected = Head;
    if (!C.Password.empty()) {
      Expected.insert(Expected.end(), {"-Password", C.Password});
      EXPECT_FALSE(LogShows(Log, C.Password));
    }
    Expected.insert(Expected.end(), Tail.begin(), Tail.end());
    EXPECT_EQ(FakeToolArgs(Args), Expected);
  }
  // The line is logged with the secret hidden, and so is the executed one.
  Log.Clear();
  Mage->FCertPassword = "%Enciphered%";
  ASSERT_TRUE(Mage->Run());
  EXPECT_EQ(Log.Messages(stInformation, false).front(),
            "-New Application -Name App -CertFile c.pfx -Password ******** -FromDirectory bin");
  EXPECT_TRUE(Log.Contains("Executing : " + SDK + "mage.exe -New Application"));
  EXPECT_TRUE(Log.Contains("Manifest written"));
  EXPECT_FALSE(LogShows(Log, "real secret"));
}

// A stored text that does not expand or decipher stops the run before the
// tool starts, and the message does not repeat it.
TEST_F(MageRunTest, PasswordThatCannotBeReadStopsTheRunWithoutShowingIt) {
  FakeTool(SDK, "mage.exe", "argsfile:" + Args);
  Context.Variables.Set("Clear", "typed in clear");
  Mage->FCertificate = "c.pfx";
  const struct {
    std::string Stored;
    std::string Error;
  } Cases[] = {
      {"not enciphered", "Error deciphering CertPassword : the stored password cannot be deciphered"},
      {"%Clear%", "Error deciphering CertPassword : the stored password cannot be deciphered"},
      {"%Nope%", "Error expanding CertPassword : Undefined variable \"Nope\""},
      {"50%off", "Error expanding CertPassword : Unbalanced '%' in \"********\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Stored);
    Log.Clear();
    Mage->FCertPassword = C.Stored;
    EXPECT_FALSE(Mage->Run());
    EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{C.Error});
    for (const char* Clear : {"not enciphered", "typed in clear", "50%off"}) EXPECT_FALSE(LogShows(Log, Clear));
    EXPECT_FALSE(fs::exists(Args));
  }
}

TEST_F(MageRunTest, RejectedArgumentFailsTheRunEvenWhenMoreOutputFollows) {
  FakeTool(SDK, "mage.exe", "out:Unrecognized command line argument '-Bogus'\\n;sleep:200;out:Usage: mage\\n;exit:0");
  EXPECT_FALSE(Mage->Run());
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Process returned exit code 0"});
  // Each output line is logged once.
  const auto Lines = Log.Messages();
  EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "Usage: mage"), 1);

  // The next run starts clear.
  Log.Clear();
  FakeTool(SDK, "mage.exe", "out:Manifest written\\n;exit:0");
  EXPECT_TRUE(Mage->Run());
  FakeTool(SDK, "mage.exe", "err:Unrecognized command line argument on stderr\\n;exit:0");
  EXPECT_FALSE(Mage->Run());
  FakeTool(SDK, "mage.exe", "out:Error\\n;exit:1");
  EXPECT_FALSE(Mage->Run());
}

// ------------------------------------------- tools Mono lacks: fake tools

struct TFakeRunCase {
  const char* Name;
  std::function<std::unique_ptr<TKMAction>()> Create;
  TProps Props;
  bool InFramework;
  const char* Tool;
  std::vector<std::string> Args;
};

TEST_F(SdkToolsTest, ToolsReceiveTheirArgumentsAndExitCodesDecide) {
  const std::string Args = (Root / "args.txt").string();
  const std::vector<TFakeRunCase> Cases = {
      {"regasm", [] { return std::unique_ptr<TKMAction>(NewAction<TKMRegasmAction>()); },
       {{"AssemblyPath", "%Dir%/a.dll"}, {"RegAsmMode", 2}, {"GenRegFile", "%Dir%/a.reg"}, {"Silent", true}},
       true, "Regasm.exe", {"/opt/my dir/a.dll", "/regfile:/opt/my dir/a.reg", "/silent"}},
      {"tlbexp", [] { return std::unique_ptr<TKMAction>(NewAction<TTLBExportAction>()); },
       {{"AssemblyName", "%Dir%/a.dll"}, {"OutputFile", "%Dir%/a.tlb"}, {"NoLogo", true}},
       false, "TLBExp.exe", {"/opt/my dir/a.dll", "/out:/opt/my dir/a.tlb", "/nologo"}},
      {"tlbimp", [] { return std::unique_ptr<TKMAction>(NewAction<TTLBImportAction>()); },
       {{"TypeLibraryName", "%Dir%/x.dll"},
        {"ResourceID", "2"},
        {"AssemblyOutFile", "%Dir%/i.dll"},
        {"References", TKMStringVector{"%Dir%/r.dll"}},
        {"Transform", true}},
       false, "TLBImp.exe",
       {"/opt/my dir/x.dll\\2", "/out:/opt/my dir/i.dll", "/reference:/opt/my dir/r.dll", "/transform:DispRet"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Dir = C.InFramework ? Framework : SDK;
    auto Action = C.Create();
    Action->SetContext(&Context);
    ApplyProps(*Action, C.Props);
    FakeTool(Dir, C.Tool, "argsfile:" + Args + ";out:Done\\n");
    ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
    EXPECT_EQ(FakeToolArgs(Args), C.Args);
    EXPECT_TRUE(Log.Contains("Done"));

    Log.Clear();
    FakeTool(Dir, C.Tool, "err:Something failed\\n;exit:3");
    EXPECT_FALSE(Action->Run());
    EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Process returned exit code 3"});
    EXPECT_TRUE(Log.Contains("Something failed"));
    Log.Clear();
  }
}

// ---------------------------------------------------------- Mono's sn, al

const std::string MonoTools = "/usr/lib/mono/4.5/";

class MonoStrongNameTest : public SdkToolsTest {
protected:
  void SetUp() override {
    SdkToolsTest::SetUp();
    if (!fs::exists(MonoTools + "sn.exe") || !fs::exists(MonoTools + "al.exe") || !fs::exists(MonoTools + "mcs.exe"))
      GTEST_SKIP() << "Mono's sn, al and mcs are not installed";
    TKMDotNetFrameworkEntry Mono;
    Mono.VersionName = "v4.0";
    Mono.FrameworkDir32 = Mono.SDKDir32 = MonoTools;
    DotNetFrameWorkInfoService().SetFrameworks({Mono});
    CLROptions().SetDefaultCLRVersion("v4.0");
    Work = (Root / "my work").string();
    fs::create_directories(Work);
    Context.Variables.Set("Work", Work);
    std::ofstream(Work + "/Lib.cs") << "public class Lib {}\n";
  }

  std::string Compile(const std::string& Options) {
    auto R = RunTool("mono", MonoTools + "mcs.exe -nologo " + Options + " Lib.cs", Work);
    EXPECT_EQ(R.ExitCode, 0) << R.Out;
    return R.Out;
  }

  template <class T> bool RunAction(const TProps& Props) {
    auto Action = NewAction<T>();
    Action->SetContext(&Context);
    ApplyProps(*Action, Props);
    const bool Ok = Action->Run();
    Runs.push_back(testing::PrintToString(Log.Messages()));
    Log.Clear();
    return Ok;
  }

  std::string Work;
  std::vector<std::string> Runs;
};

TEST_F(MonoStrongNameTest, GenerateSignVerifyExtractAndResign) {
  ASSERT_TRUE(RunAction<TSNGenerateKeyPair>({{"OutputFile", "%Work%/key.snk"}})) << Runs.back();
  ASSERT_TRUE(fs::exists(Work + "/key.snk"));

  Compile("-target:module -out:Lib.netmodule");
  ASSERT_TRUE(RunAction<TALGenericAL>(
      {{"Options", "/nologo /out:\"Signed Lib.dll\" /keyfile:key.snk Lib.netmodule"}, {"StartDir", "%Work%"}}))
      << Runs.back();
  ASSERT_TRUE(fs::exists(Work + "/Signed Lib.dll"));

  EXPECT_TRUE(RunAction<TSNVerifyAssembly>({{"Assembly", "%Work%/Signed Lib.dll"}})) << Runs.back();
  EXPECT_TRUE(RunAction<TSNVerifyAssembly>({{"Assembly", "%Work%/Signed Lib.dll"}, {"Force", true}})) << Runs.back();
  EXPECT_FALSE(RunAction<TSNVerifyAssembly>({{"Assembly", "%Work%/Signed Lib.dll"}, {"FailIfValid", true}}));

  EXPECT_TRUE(RunAction<TSNExtractPublicKey>({{"FromKeyFile", "%Work%/key.snk"}, {"ToKeyFile", "%Work%/key.pub"}}))
      << Runs.back();
  EXPECT_TRUE(RunAction<TSNExtractPublicKey>(
      {{"FromAssembly", "%Work%/Signed Lib.dll"}, {"ToKeyFile", "%Work%/assembly.pub"}, {"ExtractFromType", 1}}))
      << Runs.back();
  EXPECT_EQ(ReadFileText(Work + "/key.pub"), ReadFileText(Work + "/assembly.pub"));
  EXPECT_FALSE(ReadFileText(Work + "/key.pub").empty());
  EXPECT_TRUE(RunAction<TSNExtractPublicKey>(
      {{"FromKeyFile", "%Work%/key.pub"}, {"ToCSV", "%Work%/key.csv"}, {"ExtractToType", 1}}))
      << Runs.back();
  EXPECT_NE(ReadFileText(Work + "/key.csv").find(", "), std::string::npos);

  EXPECT_TRUE(RunAction<TSNResignAssembly>({{"Assembly", "%Work%/Signed Lib.dll"}, {"KeyFile", "%Work%/key.snk"}}))
      << Runs.back();
  EXPECT_TRUE(RunAction<TSNVerifyAssembly>({{"Assembly", "%Work%/Signed Lib.dll"}})) << Runs.back();

  // The free-text action runs in its working folder.
  EXPECT_TRUE(RunAction<TSNGenericSN>({{"Options", "-q -k second.snk"}, {"StartDir", "%Work%"}})) << Runs.back();
  EXPECT_TRUE(fs::exists(Work + "/second.snk"));
}

// The option pages keep one option a line, each line ending CR LF.
TEST_F(MonoStrongNameTest, OptionLinesAsThePagesStoreThemReachMonosTools) {
  ASSERT_TRUE(RunAction<TSNGenericSN>({{"Options", "-q\r\n-k \"%Work%/line key.snk\"\r\n"}, {"StartDir", "%Work%"}}))
      << Runs.back();
  ASSERT_TRUE(fs::exists(Work + "/line key.snk"));
  Compile("-target:module -out:Lib.netmodule");
  ASSERT_TRUE(RunAction<TALGenericAL>({{"Options", "/nologo\r\n/title:\"KM title\"\r\n/out:\"Lined Lib.dll\"\r\n"
                                                   "/keyfile:\"line key.snk\"\r\nLib.netmodule\r\n"},
                                       {"StartDir", "%Work%"}}))
      << Runs.back();
  ASSERT_TRUE(fs::exists(Work + "/Lined Lib.dll"));
  EXPECT_TRUE(RunAction<TSNVerifyAssembly>({{"Assembly", "%Work%/Lined Lib.dll"}})) << Runs.back();
}

TEST_F(MonoStrongNameTest, MissingAndUnsignedFilesFail) {
  Compile("-target:library -out:Plain.dll");
  EXPECT_FALSE(RunAction<TSNVerifyAssembly>({{"Assembly", "%Work%/Plain.dll"}}));
  EXPECT_FALSE(RunAction<TSNVerifyAssembly>({{"Assembly", "%Work%/Missing.dll"}}));
  EXPECT_NE(Runs.back().find("Process returned exit code 2"), std::string::npos) << Runs.back();
  // Turned round: an assembly that does not verify succeeds.
  EXPECT_TRUE(RunAction<TSNVerifyAssembly>({{"Assembly", "%Work%/Plain.dll"}, {"FailIfValid", true}}));

  EXPECT_FALSE(RunAction<TSNResignAssembly>({{"Assembly", "%Work%/Plain.dll"}, {"KeyFile", "%Work%/none.snk"}}));
  EXPECT_FALSE(RunAction<TSNExtractPublicKey>({{"FromKeyFile", "%Work%/none.snk"}, {"ToKeyFile", "%Work%/x.pub"}}));
  EXPECT_FALSE(fs::exists(Work + "/x.pub"));
  // The linker with no options at all.
  EXPECT_FALSE(RunAction<TALGenericAL>({{"StartDir", "%Work%"}}));
}

} // namespace
