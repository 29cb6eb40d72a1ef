// The SDK tool actions through kmhost: Mono's sn.exe and al.exe for real (a
// key pair, a signed assembly, verification, public keys, re-signing), and
// the fake tool standing in for mage, Regasm, TlbExp and TlbImp.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "KMCipher.h"
#include "KMTestSupport.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string MonoTools = "/usr/lib/mono/4.5/";

class SdkToolsE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(MonoTools + "sn.exe") || !fs::exists(MonoTools + "al.exe") || !fs::exists(MonoTools + "mcs.exe"))
      GTEST_SKIP() << "Mono's sn, al and mcs are not installed";
    // Mono's folder serves as framework and SDK; the tools it lacks are the fake tool.
    Config = Dir.Write("config.json", R"({"frameworks": [{"version": "v4.0", "frameworkDir32": ")" + MonoTools +
                                          R"(", "sdkDir32": ")" + MonoTools + R"(", "tools": {"mage.exe": ")" +
                                          KM_FAKETOOL + R"(", "Regasm.exe": ")" + KM_FAKETOOL +
                                          R"(", "TLBExp.exe": ")" + KM_FAKETOOL + R"(", "TLBImp.exe": ")" +
                                          KM_FAKETOOL + R"("}}], "defaultCLRVersion": "v4.0"})");
    auto Listed = RunKmhost("list --all --config " + Config + " --packages " + KM_PACKAGE_DIR);
    for (const char* Identifier : {"action.dotnet.sn.keypair.generate", "action.dotnet.sn.verify",
                                   "action.dotnet.sn.publickey.extract", "action.dotnet.sn.resign",
                                   "action.dotnet.al", "action.dotnet.mage", "action.dotnet.regasm",
                                   "action.dotnet.tlb.export", "action.dotnet.tlb.import"})
      if (Listed.Out.find(Identifier) == std::string::npos)
        GTEST_SKIP() << Identifier << " is not in the package's class table yet";
    Work = Dir / "my work";
    Dir.Write("my work/Lib.cs", "public class Lib {}\n");
    auto Built = RunTool("mono", MonoTools + "mcs.exe -nologo -target:module -out:Lib.netmodule Lib.cs", Work);
    ASSERT_EQ(Built.ExitCode, 0) << Built.Out;
  }
  void TearDown() override {
    SetCipherKeyProvider(nullptr);
    unsetenv("KMHOST_CIPHER_KEY_FILE");
    unsetenv("KMFAKETOOL_SCRIPT");
  }

  // Runs a project whose variable Work names the working folder.
  TToolRun Kmhost(const std::string& Actions, const std::string& Extra = "") {
    const std::string Project =
        R"({"variables": {"Work": ")" + Work + R"("}, "actions": [)" + Actions + "]}";
    return RunKmhost("run " + Dir.Write("project.json", Project) + " --config " + Config + " --packages " +
                     KM_PACKAGE_DIR + Extra);
  }

  TTempFolder Dir;
  std::string Config, Work;
};

TEST_F(SdkToolsE2ETest, KeyPairSignVerifyExtractAndResignWithMono) {
  auto R = Kmhost(R"(
    {"action": "action.dotnet.sn.keypair.generate", "properties": {"OutputFile": "%Work%/key.snk"}},
    {"action": "action.dotnet.al", "properties": {
       "Options": "/nologo /out:\"Signed Lib.dll\" /keyfile:key.snk Lib.netmodule", "StartDir": "%Work%"}},
    {"action": "action.dotnet.sn.verify", "properties": {"Assembly": "%Work%/Signed Lib.dll"}},
    {"action": "action.dotnet.sn.publickey.extract", "properties": {
       "FromKeyFile": "%Work%/key.snk", "ToKeyFile": "%Work%/key.pub"}},
    {"action": "action.dotnet.sn.publickey.extract", "properties": {
       "FromAssembly": "%Work%/Signed Lib.dll", "ToKeyFile": "%Work%/assembly.pub", "ExtractFromType": 1}},
    {"action": "action.dotnet.sn.resign", "properties": {"Assembly": "%Work%/Signed Lib.dll", "KeyFile": "%Work%/key.snk"}},
    {"action": "action.dotnet.sn.verify", "properties": {"Assembly": "%Work%/Signed Lib.dll", "Force": true}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("> Generate Key Pair"));
  EXPECT_THAT(R.Out, HasSubstr("> Run AL.EXE"));
  EXPECT_THAT(R.Out, HasSubstr("my work/Signed Lib.dll is strongnamed."));
  EXPECT_THAT(R.Out, HasSubstr("Succeeded: 7 succeeded, 0 failed"));
  EXPECT_FALSE(ReadFileText(Work + "/key.pub").empty());
  EXPECT_EQ(ReadFileText(Work + "/key.pub"), ReadFileText(Work + "/assembly.pub"));
}

// Option text as the pages store it: one option a line, lines ending CR LF.
TEST_F(SdkToolsE2ETest, OptionLinesReachMonosLinkerLineByLine) {
  auto R = Kmhost(R"(
    {"action": "action.dotnet.sn.keypair.generate", "properties": {"OutputFile": "%Work%/key.snk"}},
    {"action": "action.dotnet.al", "properties": {
       "Options": "/nologo\r\n/title:\"KM title\"\r\n/out:\"Lined Lib.dll\"\r\n/keyfile:key.snk\r\nLib.netmodule\r\n",
       "StartDir": "%Work%"}},
    {"action": "action.dotnet.sn.verify", "properties": {"Assembly": "%Work%/Lined Lib.dll"}})");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("my work/Lined Lib.dll is strongnamed."));
  EXPECT_THAT(R.Out, HasSubstr("Succeeded: 3 succeeded, 0 failed"));
}

TEST_F(SdkToolsE2ETest, BadInputFailsWithClearMessages) {
  struct TCase {
    const char* Action;
    const char* Message;
  };
  const TCase Cases[] = {
      {R"({"action": "action.dotnet.sn.verify", "properties": {"Assembly": "%Work%/Missing.dll"}})",
       "ERROR: Process returned exit code 2"},
      {R"({"action": "action.dotnet.sn.resign", "properties": {"Assembly": "%Work%/Lib.netmodule", "KeyFile": "%Work%/none.snk"}})",
       "ERROR: Process returned exit code"},
      {R"({"action": "action.dotnet.sn.publickey.extract", "properties": {
           "FromAssembly": "a.dll", "ExtractFromType": 1, "ExtractToType": 2}})",
       "ERROR: The options for the infile and outfile are not valid"},
      {R"({"action": "action.dotnet.sn.keypair.generate"})", "ERROR: Output file : Output filename has not been set"},
      {R"({"action": "action.dotnet.sn.keypair.generate", "properties": {"OutputFile": "%Nope%/k.snk"}})",
       "ERROR: Error expanding Output File : Undefined variable \"Nope\""},
      {R"({"action": "action.dotnet.al", "properties": {"Options": "/out:x.dll", "StartDir": ""}})",
       "ERROR: Working folder : Working folder has not been set"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Action);
    auto R = Kmhost(C.Action);
    EXPECT_EQ(R.ExitCode, 1) << R.Out;
    EXPECT_THAT(R.Out, HasSubstr(C.Message));
  }
  // Turned round, an assembly that does not verify succeeds.
  auto R = Kmhost(R"({"action": "action.dotnet.sn.verify", "properties": {"Assembly": "%Work%/Missing.dll", "FailIfValid": true}})");
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
}

TEST_F(SdkToolsE2ETest, ToolsMonoLacksRunAsTheFakeTool) {
  // kmhost and this test share a key file, so the test can encipher the password.
  const std::string KeyFileName = Dir / "keys/cipher.key";
  setenv("KMHOST_CIPHER_KEY_FILE", KeyFileName.c_str(), 1);
  TKMCipherKeyFile KeyFile(KeyFileName);
  SetCipherKeyProvider(&KeyFile);
  const std::string Password = EncryptString("top secret");

  const std::string Args = Dir / "args.txt";
  const std::string Actions = R"(
    {"action": "action.dotnet.mage", "properties": {"ProjectPath": "%Work%", "ProjectName": "My App",
       "ApplicationFilesPath": "%Work%/bin/", "TrustLevel": "FullTrust", "Certificate": "c.pfx",
       "CertPassword": ")" + Password + R"("}},
    {"action": "action.dotnet.regasm", "properties": {"AssemblyPath": "%Work%/a.dll", "RegAsmMode": 3,
       "ExportToTLB": "%Work%/a.tlb", "Codebase": true}},
    {"action": "action.dotnet.tlb.export", "properties": {"AssemblyName": "%Work%/a.dll", "OutputFile": "a.tlb",
       "NoLogo": true}},
    {"action": "action.dotnet.tlb.import", "properties": {"TypeLibraryName": "%Work%/x.dll", "ResourceID": "2",
       "AssemblyOutFile": "i.dll", "References": ["r1.dll", "", "%Work%/r2.dll"], "Transform": true,
       "StrictRef": true}})";
  const std::string W = "\"" + Work;
  auto R = Kmhost(Actions, " --dry-run");
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr(std::string(KM_FAKETOOL) + " -New Application -Name \"My App\" -CertFile c.pfx " +
                               "-Password ******** -TrustLevel FullTrust -FromDirectory " + W + "/bin\"\n"));
  EXPECT_THAT(R.Out, HasSubstr(std::string(KM_FAKETOOL) + " " + W + "/a.dll\" /tlb:" + W + "/a.tlb\" /codebase\n"));
  EXPECT_THAT(R.Out, HasSubstr(std::string(KM_FAKETOOL) + " " + W + "/a.dll\" /out:a.tlb /nologo\n"));
  EXPECT_THAT(R.Out, HasSubstr(std::string(KM_FAKETOOL) + " " + W + "/x.dll\\2\" /out:i.dll /reference:r1.dll " +
                               "/reference:" + W + "/r2.dll\" /transform:DispRet /strictref\n"));

  // Run for real: each tool gets its arguments; mage ends with 0 but rejects one.
  setenv("KMFAKETOOL_SCRIPT", ("argsfile:" + Args + ";out:Unrecognized command line argument 'x'\\n").c_str(), 1);
  R = Kmhost(Actions.substr(0, Actions.find("},") + 1), " -v");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Process returned exit code 0"));
  EXPECT_EQ(ReadFileText(Args), "-New\nApplication\n-Name\nMy App\n-CertFile\nc.pfx\n-Password\ntop secret\n"
                                "-TrustLevel\nFullTrust\n-FromDirectory\n" + Work + "/bin\n");
  EXPECT_THAT(R.Out, HasSubstr("Executing : " + std::string(KM_FAKETOOL) + " -New Application -Name \"My App\" "
                               "-CertFile c.pfx -Password ********"));
  EXPECT_THAT(R.Out, Not(HasSubstr("top secret")));

  setenv("KMFAKETOOL_SCRIPT", ("argsfile:" + Args + ";out:Types registered\\n").c_str(), 1);
  R = Kmhost(R"({"action": "action.dotnet.regasm", "properties": {"AssemblyPath": "%Work%/a.dll", "RegAsmMode": 2,
       "GenRegFile": "%Work%/a.reg", "Silent": true}})");
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("Types registered"));
  EXPECT_EQ(ReadFileText(Args), Work + "/a.dll\n/regfile:" + Work + "/a.reg\n/silent\n");

  // An assembly named like a switch reaches the tool as that file.
  setenv("KMFAKETOOL_SCRIPT", ("argsfile:" + Args).c_str(), 1);
  R = Kmhost(R"({"action": "action.dotnet.tlb.export",
                 "properties": {"AssemblyName": "-a.dll", "OutputFile": "a.tlb"}})");
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(ReadFileText(Args), "./-a.dll\n/out:a.tlb\n");

  // A password holding a line break is refused, in a dry run too, and never shown.
  const std::string Broken = EncryptString("qz7first\nqz7second");
  const std::string BrokenMage = R"({"action": "action.dotnet.mage", "properties": {"ProjectPath": "%Work%",
       "ProjectName": "App", "ApplicationFilesPath": "bin", "Certificate": "c.pfx", "CertPassword": ")" + Broken +
                                 R"("}})";
  for (const char* Extra : {" -v", " --dry-run"}) {
    SCOPED_TRACE(Extra);
    fs::remove(Args);
    R = Kmhost(BrokenMage, Extra);
    EXPECT_EQ(R.ExitCode, 1) << R.Out;
    EXPECT_THAT(R.Out, HasSubstr("ERROR: Error in CertPassword : the password holds a line break"));
    EXPECT_THAT(R.Out, Not(HasSubstr("qz7")));
    EXPECT_FALSE(fs::exists(Args));
  }

  setenv("KMFAKETOOL_SCRIPT", "err:TlbImp : error TI0000 : The input file is not a valid type library.\\n;exit:100", 1);
  R = Kmhost(R"({"action": "action.dotnet.tlb.import", "properties": {"TypeLibraryName": "x.tlb", "AssemblyOutFile": "i.dll"}})");
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("The input file is not a valid type library."));
  EXPECT_THAT(R.Out, HasSubstr("ERROR: Process returned exit code 100"));
}

} // namespace
