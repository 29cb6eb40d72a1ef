// What the SDK tool actions make of hostile text: values that must stay one
// argument, option lines, paths a tool would take for a switch, passwords.
#include "KMCipher.h"
#include "KMDotNetALAction.h"
#include "KMDotNetMageAction.h"
#include "KMDotNetRegasmAction.h"
#include "KMDotNetSNAction.h"
#include "KMDotNetTLBExpAction.h"
#include "KMDotNetTLBImpAction.h"
#include "Support/HostileValues.h"
#include "Support/SdkToolsFixture.h"

namespace {

using TFactory = std::function<std::unique_ptr<TKMAction>()>;
// Hands out a factory instead of an action, so each call starts from fresh defaults and no value
// set for one case leaks into the next. The lambda returns the base pointer, which lets one table
// mix different action classes.
template <class T> TFactory Make() {
  return [] { return std::unique_ptr<TKMAction>(NewAction<T>()); };
}
using TArgument = std::function<std::string(const std::string&)>;

class SdkToolsArgumentTest : public SdkToolsTest {
protected:
  // Property set to the value over the Base properties of a new action.
  THostileCase Case(const std::string& Name, TFactory Create, TProps Base, const std::string& Property,
                    TArgument Argument = {}) {
    // The runner is stored in the table and called after Case has returned, so Create, Base and
    // Property are captured by copy. The fixture is held by pointer and must outlive the table.
    return {Name,
            [=, this](const std::string& Value) {
              auto Action = Create();
              ApplyProps(*Action, Base);
              // Set after Base so that it replaces a base value of the same name: "mage name"
              // starts with ProjectName "App" and ends with the hostile text there.
              Action->SetPropertyValue(Property, Value);
              return DryRun(*Action);
            },
            Argument};
  }
};

std::string WithoutFinalBackslash(const std::string& Value) {
  return Value.ends_with('\\') ? Value.substr(0, Value.size() - 1) : Value;
}

TEST_F(SdkToolsArgumentTest, EveryValueReachesTheToolAsOneArgument) {
  const TProps KeyToKey = {{"FromKeyFile", "k.snk"}, {"ToKeyFile", "p.pub"}};
  const TProps App = {{"ProjectName", "App"}, {"ApplicationFilesPath", "bin"}};
  // ManifestType 1 is a deployment manifest, the kind that uses DeployToFile, AppManifestPath and
  // ProviderUrl; App above leaves the type at 0, an application manifest.
  const TProps Deploy = {{"ManifestType", 1}, {"ProjectName", "App"}, {"AppManifestPath", "m"}, {"ProviderUrl", "u"}};
  const TProps Import = {{"TypeLibraryName", "x.tlb"}};
  // The base properties select the mode in which the tested value is used at all: GenRegFile needs
  // RegAsmMode 2, ExportToTLB mode 3. Where the tool takes the value behind a switch, Joined names
  // the text expected in front of it within the same argument.
  std::vector<THostileCase> Cases = {
      Case("sn generate", Make<TSNGenerateKeyPair>(), {}, "OutputFile"),
      Case("sn verify", Make<TSNVerifyAssembly>(), {}, "Assembly"),
      Case("sn install key", Make<TSNInstallKeyPair>(), {{"ContainerFile", "c"}}, "KeyFile"),
      Case("sn install container", Make<TSNInstallKeyPair>(), {{"KeyFile", "k.snk"}}, "ContainerFile"),
      Case("sn extract from key file", Make<TSNExtractPublicKey>(), KeyToKey, "FromKeyFile"),
      Case("sn extract from assembly", Make<TSNExtractPublicKey>(), {{"ExtractFromType", 1}, {"ToKeyFile", "p"}},
           "FromAssembly"),
      Case("sn extract from container", Make<TSNExtractPublicKey>(), {{"ExtractFromType", 2}, {"ToKeyFile", "p"}},
           "FromContainer"),
      Case("sn extract to key file", Make<TSNExtractPublicKey>(), KeyToKey, "ToKeyFile"),
      Case("sn extract to csv", Make<TSNExtractPublicKey>(), {{"FromKeyFile", "k"}, {"ExtractToType", 1}}, "ToCSV"),
      Case("sn re-sign assembly", Make<TSNResignAssembly>(), {{"KeyFile", "k.snk"}}, "Assembly"),
      Case("sn re-sign key file", Make<TSNResignAssembly>(), {{"Assembly", "a.dll"}}, "KeyFile"),
      Case("sn re-sign container", Make<TSNResignAssembly>(), {{"Assembly", "a.dll"}, {"UseKeyFile", false}},
           "Container"),
      Case("mage name", Make<TKMMageAction>(), App, "ProjectName"),
      Case("mage version", Make<TKMMageAction>(), App, "Version"),
      Case("mage processor", Make<TKMMageAction>(), App, "TargetProcessor"),
      Case("mage certificate", Make<TKMMageAction>(), App, "Certificate"),
      Case("mage to file", Make<TKMMageAction>(), App, "AppToFile"),
      Case("mage trust level", Make<TKMMageAction>(), App, "TrustLevel"),
      Case("mage files", Make<TKMMageAction>(), App, "ApplicationFilesPath", WithoutFinalBackslash),
      Case("mage deploy to file", Make<TKMMageAction>(), Deploy, "DeployToFile"),
      Case("mage app manifest", Make<TKMMageAction>(), Deploy, "AppManifestPath"),
      Case("mage provider", Make<TKMMageAction>(), Deploy, "ProviderUrl"),
      Case("mage update target", Make<TKMMageAction>(), {{"ManifestType", 2}, {"ProjectName", "App"}}, "UpdateTarget"),
      Case("regasm assembly", Make<TKMRegasmAction>(), {}, "AssemblyPath"),
      Case("regasm reg file", Make<TKMRegasmAction>(), {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 2}}, "GenRegFile",
           Joined("/regfile:")),
      Case("regasm type library", Make<TKMRegasmAction>(), {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 3}},
           "ExportToTLB", Joined("/tlb:")),
      Case("tlbexp assembly", Make<TTLBExportAction>(), {}, "AssemblyName"),
      Case("tlbexp output", Make<TTLBExportAction>(), {{"AssemblyName", "a.dll"}}, "OutputFile", Joined("/out:")),
      Case("tlbexp names", Make<TTLBExportAction>(), {{"AssemblyName", "a.dll"}}, "NamesCaseFile",
           Joined("/names:")),
      Case("tlbimp library", Make<TTLBImportAction>(), {}, "TypeLibraryName"),
      Case("tlbimp resource", Make<TTLBImportAction>(), Import, "ResourceID", Joined("x.tlb\\")),
      Case("tlbimp output", Make<TTLBImportAction>(), Import, "AssemblyOutFile", Joined("/out:")),
      Case("tlbimp namespace", Make<TTLBImportAction>(), Import, "Namespace", Joined("/namespace:")),
      Case("tlbimp version", Make<TTLBImportAction>(), Import, "AsmVersion", Joined("/asmversion:")),
      Case("tlbimp public key", Make<TTLBImportAction>(), Import, "PublicKeyFile", Joined("/publickey:")),
      Case("tlbimp key file", Make<TTLBImportAction>(), Import, "KeyFile", Joined("/keyfile:")),
      Case("tlbimp container", Make<TTLBImportAction>(), Import, "KeyContainer", Joined("/keycontainer:")),
  };
  // References is a list, which Case cannot set from a single string, so this row builds its own
  // runner. The value goes second, behind r.dll, to show that it stays apart from the reference
  // before it.
  Cases.push_back({"tlbimp reference",
                   [this](const std::string& Value) {
                     auto Action = NewAction<TTLBImportAction>();
                     ApplyProps(*Action, {{"TypeLibraryName", "x.tlb"}, {"References", TKMStringVector{"r.dll", Value}}});
                     return DryRun(*Action);
                   },
                   Joined("/reference:")});
  ExpectValuesArriveWhole(Cases, &Log);
}

// The option pages store their text as lines ending CR LF.
TEST_F(SdkToolsArgumentTest, OptionLinesAreSplitLineByLine) {
  using TArgs = std::vector<std::string>;
  // Arguments holds the line after splitting, so enclosing quotes are gone and %Dir% has become
  // /opt/my dir. A lone CR or LF ends a line just as CR LF does, and a quote behind a backslash is
  // literal and opens no quoted stretch, which is why /evil stands alone.
  const struct {
    const char* Options;
    TArgs Arguments;
  } Cases[] = {
      {"/nologo\r\n/title:\"KM title\"\r\n/out:\"%Dir%/x.dll\" m.netmodule\r\n",
       {"/nologo", "/title:KM title", "/out:/opt/my dir/x.dll", "m.netmodule"}},
      // A quote left open ends with its line.
      {"/title:\"KM title\n/nologo\r/c:\"\"", {"/title:KM title", "/nologo", "/c:"}},
      {"  \r\n\r\n  a  b  \r\n", {"a", "b"}},
      {"a\\\" /evil \\\"b", {"a\"", "/evil", "\"b"}},
      // Nothing at all: one empty argument.
      {"", {""}},
      {"\r\n \r\n", {""}},
  };
  for (const auto& Create : {Make<TALGenericAL>(), Make<TSNGenericSN>()}) {
    for (const auto& C : Cases) {
      auto Action = Create();
      SCOPED_TRACE(std::string(Action->ClassName()) + ": " + C.Options);
      Action->SetPropertyValue("Options", std::string(C.Options));
      EXPECT_EQ(SplitCommandLine(DryRun(*Action)), C.Arguments);
    }
  }
}

// A path given by position is written so that the tool reads it as the file.
TEST_F(SdkToolsArgumentTest, PositionalPathsThatAToolWouldReadAsASwitchAreSpelledAsFiles) {
  // Inserting ./ keeps the path on the same file while the text no longer looks like a switch:
  // /a.dll becomes /./a.dll and -a.dll becomes ./-a.dll. A colon ahead of the second slash, as in
  // /TLB:/tmp/x.tlb, calls for it too, but /opt/app/a.dll is left alone.
  const struct {
    const char* Name;
    TFactory Create;
    TProps Props;
    std::string Argument; // the first argument
  } Cases[] = {
      {"regasm root file", Make<TKMRegasmAction>(), {{"AssemblyPath", "/a.dll"}}, "/./a.dll"},
      {"regasm dash", Make<TKMRegasmAction>(), {{"AssemblyPath", "-a.dll"}}, "./-a.dll"},
      {"regasm own switch", Make<TKMRegasmAction>(), {{"AssemblyPath", "/TLB:/tmp/x.tlb"}}, "/./TLB:/tmp/x.tlb"},
      {"regasm absolute path", Make<TKMRegasmAction>(), {{"AssemblyPath", "/opt/app/a.dll"}}, "/opt/app/a.dll"},
      {"tlbexp", Make<TTLBExportAction>(), {{"AssemblyName", "/out:/tmp/a.dll"}}, "/./out:/tmp/a.dll"},
      {"tlbexp relative", Make<TTLBExportAction>(), {{"AssemblyName", "bin/a.dll"}}, "bin/a.dll"},
      {"tlbimp", Make<TTLBImportAction>(), {{"TypeLibraryName", "-x.tlb"}, {"ResourceID", "2"}}, "./-x.tlb\\2"},
      {"tlbimp root file", Make<TTLBImportAction>(), {{"TypeLibraryName", "/x.tlb"}}, "/./x.tlb"},
      {"tlbimp absolute path", Make<TTLBImportAction>(), {{"TypeLibraryName", "/usr/lib/x.tlb"}}, "/usr/lib/x.tlb"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = C.Create();
    ApplyProps(*Action, C.Props);
    const auto Arguments = SplitCommandLine(DryRun(*Action));
    ASSERT_FALSE(Arguments.empty());
    EXPECT_EQ(Arguments.front(), C.Argument);
  }
}

// Runs one mage action both dry and for real against a fake tool, to compare what the tool
// receives with what the log shows.
class MagePasswordTest : public SdkToolsTest {
protected:
  void SetUp() override {
    SdkToolsTest::SetUp();
    Args = (Root / "args.txt").string();
    Mage = NewAction<TKMMageAction>();
    Mage->SetContext(&Context);
    Mage->FProjectPath = Root.string();
    Mage->FProjectName = "App";
    Mage->FApplicationFilesPath = "bin";
    Mage->FCertificate = "c.pfx";
  }
  // Searches entries of every level, since a password could turn up in an output line as easily as
  // in an error.
  bool LogShows(const std::string& Text) const {
    for (const auto& E : Log.Entries())
      if (E.Text.find(Text) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<TKMMageAction> Mage;
  std::string Args;
};

TEST_F(MagePasswordTest, PasswordWithALineBreakIsRefusedWithoutShowingIt) {
  // The fake tool writes its arguments to Args, so that file exists only if the tool was started.
  FakeTool(SDK, "mage.exe", "argsfile:" + Args + ";args");
  // A variable in the stored text may hold the enciphered value.
  Context.Variables.Set("Broken", EncryptString("from\r\nvariable"));
  // The third value is no cipher text until its variable is expanded, so its line break can be
  // found only after expanding and then deciphering.
  for (const std::string& Stored : {EncryptString("first\nsecond"), EncryptString("first\r\nsecond"),
                                    std::string("%Broken%")}) {
    SCOPED_TRACE(Stored);
    Log.Clear();
    Mage->FCertPassword = Stored;
    EXPECT_FALSE(Mage->Run());
    EXPECT_EQ(Log.Messages(stError),
              std::vector<std::string>{
                  "Error in CertPassword : the password holds a line break, which cannot be passed to the tool"});
    EXPECT_FALSE(std::filesystem::exists(Args));
    EXPECT_EQ(DryRun(*Mage), "<false>");
    // The halves are searched one by one, because a password spread over two log entries would
    // escape a search for the whole.
    for (const char* Part : {"first", "second", "from", "variable"}) EXPECT_FALSE(LogShows(Part)) << Part;
  }
}

TEST_F(MagePasswordTest, PasswordWithQuotesAndBlanksNeverShows) {
  // Holds quotes, blanks, a fake switch and a final backslash. Quoted carelessly, that backslash
  // would escape the closing quote, and the blanks would split the password into further
  // arguments.
  const std::string Password = R"(pa\"ss w" /evil "ord\)";
  Mage->FCertPassword = EncryptString(Password);
  const std::string Line = DryRun(*Mage);
  // The mask has eight stars for a password of 21 characters, so the length does not show either.
  EXPECT_EQ(SplitCommandLine(Line),
            (std::vector<std::string>{"-New", "Application", "-Name", "App", "-CertFile", "c.pfx", "-Password",
                                      "********", "-FromDirectory", "bin"}));
  // The tool echoes its arguments, the password among them, raw and quoted.
  FakeTool(SDK, "mage.exe", "argsfile:" + Args + ";args");
  ASSERT_TRUE(Mage->Run()) << testing::PrintToString(Log.Messages(stError));
  // Index 7 is the argument after -Password, counting -New as 0. The tool must get the plain text
  // exactly, unlike the masked dry run.
  EXPECT_EQ(FakeToolArgs(Args).at(7), Password);
  // These pieces hold no quote or backslash, so they read the same in the raw and the quoted form
  // and one search covers both.
  EXPECT_FALSE(LogShows("ss w"));
  EXPECT_FALSE(LogShows("evil"));
}

} // namespace
