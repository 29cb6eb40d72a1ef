// Command lines, descriptions, identities and validation of the SDK tool
// actions, through dry runs of the real hooks.
#include "KMCipher.h"
#include "KMDotNetALAction.h"
#include "KMDotNetMageAction.h"
#include "KMDotNetRegasmAction.h"
#include "KMDotNetSNAction.h"
#include "KMDotNetTLBExpAction.h"
#include "KMDotNetTLBImpAction.h"
#include "Support/SdkToolsFixture.h"

namespace {

using TFactory = std::function<std::unique_ptr<TKMAction>()>;
// The action is built when its row is reached, not when the table is filled, and the base pointer
// lets rows of different classes share one table.
template <class T> TFactory Make() {
  return [] { return std::unique_ptr<TKMAction>(NewAction<T>()); };
}

// One dry run: the factory gives an action with its defaults, Props are applied over them, and the
// resulting line and description are compared as whole strings.
struct TLineCase {
  const char* Name;
  TFactory Create;
  TProps Props;
  std::string Line;        // "<false>": the run stops before the tool
  // The default initializer lets a row leave the description out. The test then expects
  // GetDescription to return plain GetActionName, which is the case for the strong-name and linker
  // rows.
  std::string Description = {}; // "": the action's name
};

// The blank entry in the middle must vanish without leaving an empty /reference: switch, while the
// last entry shows that each reference is expanded and then quoted by itself.
const TKMStringVector References = {"/lib/a.dll", "", "%Dir%/b.dll"};

// Takes each action from its properties to the finished command line. Values are expanded first
// and quoted afterwards, and only where needed: %Dir%/key.snk becomes /opt/my dir/key.snk in
// quotes because of the blank, while a.dll stays bare.
TEST_F(SdkToolsTest, CommandLinesAndDescriptions) {
  // The action holds its password enciphered, so the row needs real cipher text. The expected line
  // carries eight stars in its place, whatever the password's five characters are.
  const std::string Secret = EncryptString("pa ss");
  // Values called unused sit in properties that the chosen mode ignores, so reading the wrong one
  // would change the line: re-signing with UseKeyFile left true must take KeyFile and not
  // Container. Switches come in a fixed order, whatever order the properties are set in: the
  // regasm row that sets Verbose first still ends in /verbose. FailIfValid adds nothing to the
  // verify line. Extracting from an assembly or a container works only towards a key file, so the
  // other four pairings expect the run to stop.
  const std::vector<TLineCase> Cases = {
      // Strong names.
      {"generate", Make<TSNGenerateKeyPair>(), {{"OutputFile", "%Dir%/key.snk"}}, "-k \"/opt/my dir/key.snk\""},
      {"verify", Make<TSNVerifyAssembly>(), {{"Assembly", "a.dll"}}, "-v a.dll"},
      {"verify forced", Make<TSNVerifyAssembly>(), {{"Assembly", "a.dll"}, {"Force", true}, {"FailIfValid", true}},
       "-vf a.dll"},
      {"install", Make<TSNInstallKeyPair>(), {{"KeyFile", "k.snk"}, {"ContainerFile", "My Keys"}},
       "-i k.snk \"My Keys\""},
      {"install without container", Make<TSNInstallKeyPair>(), {{"KeyFile", "k.snk"}}, "-i k.snk \"\""},
      {"generic", Make<TSNGenericSN>(), {{"Options", "-p \"%Dir%/k.snk\" pub.key"}, {"StartDir", "/w"}},
       "-p \"/opt/my dir/k.snk\" pub.key"},
      {"generic empty", Make<TSNGenericSN>(), {}, "\"\""},
      {"extract assembly to key file", Make<TSNExtractPublicKey>(),
       {{"FromAssembly", "a.dll"}, {"ToKeyFile", "%Dir%/p.pub"}, {"ExtractFromType", 1}}, "-e a.dll \"/opt/my dir/p.pub\""},
      {"extract key file to csv", Make<TSNExtractPublicKey>(),
       {{"FromKeyFile", "k.snk"}, {"ToCSV", "k.csv"}, {"ToKeyFile", "unused.pub"}, {"ExtractToType", 1}},
       "-o k.snk k.csv"},
      {"extract key file to clipboard", Make<TSNExtractPublicKey>(),
       {{"FromKeyFile", "k.snk"}, {"ToKeyFile", "unused.pub"}, {"ExtractToType", 2}}, "-o k.snk"},
      {"extract key file to key file", Make<TSNExtractPublicKey>(),
       {{"FromKeyFile", "k.snk"}, {"FromAssembly", "unused.dll"}, {"ToKeyFile", "p.pub"}}, "-p k.snk p.pub"},
      {"extract container to key file", Make<TSNExtractPublicKey>(),
       {{"FromContainer", "My Keys"}, {"ToKeyFile", "p.pub"}, {"ExtractFromType", 2}}, "-pc \"My Keys\" p.pub"},
      {"extract assembly to csv", Make<TSNExtractPublicKey>(),
       {{"FromAssembly", "a.dll"}, {"ToCSV", "k.csv"}, {"ExtractFromType", 1}, {"ExtractToType", 1}}, "<false>"},
      {"extract assembly to clipboard", Make<TSNExtractPublicKey>(),
       {{"FromAssembly", "a.dll"}, {"ExtractFromType", 1}, {"ExtractToType", 2}}, "<false>"},
      {"extract container to csv", Make<TSNExtractPublicKey>(),
       {{"FromContainer", "c"}, {"ToCSV", "k.csv"}, {"ExtractFromType", 2}, {"ExtractToType", 1}}, "<false>"},
      {"extract container to clipboard", Make<TSNExtractPublicKey>(),
       {{"FromContainer", "c"}, {"ExtractFromType", 2}, {"ExtractToType", 2}}, "<false>"},
      {"re-sign with key file", Make<TSNResignAssembly>(),
       {{"Assembly", "%Dir%/a.dll"}, {"KeyFile", "k.snk"}, {"Container", "unused"}}, "-R \"/opt/my dir/a.dll\" k.snk"},
      {"re-sign with container", Make<TSNResignAssembly>(),
       {{"Assembly", "a.dll"}, {"Container", "My Keys"}, {"UseKeyFile", false}}, "-Rc a.dll \"My Keys\""},
      // Assembly linker.
      {"al", Make<TALGenericAL>(), {{"Options", "/out:\"%Dir%/x.dll\" /keyfile:k.snk m.netmodule"}},
       "/out:\"/opt/my dir/x.dll\" /keyfile:k.snk m.netmodule"},
      {"al empty", Make<TALGenericAL>(), {}, "\"\""},
      // COM registration.
      {"regasm register", Make<TKMRegasmAction>(), {{"AssemblyPath", "%Dir%/a.dll"}, {"ExportToTLB", "unused.tlb"}},
       "\"/opt/my dir/a.dll\"", "Register Assembly in COM [REGASM] [ %Dir%/a.dll ]"},
      {"regasm register flags", Make<TKMRegasmAction>(),
       {{"AssemblyPath", "a.dll"}, {"Verbose", true}, {"Silent", true}, {"NoLogo", true}, {"Registered", true},
        {"Codebase", true}, {"UnregisterTlb", true}, {"AsmPath", "unused"}},
       "a.dll /codebase /registered /nologo /silent /verbose", "Register Assembly in COM [REGASM] [ a.dll ]"},
      {"regasm unregister", Make<TKMRegasmAction>(),
       {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 1}, {"ExportToTLB", "a.tlb"}}, "a.dll /unregister",
       "Register Assembly in COM [REGASM] [ a.dll ]"},
      {"regasm unregister type library", Make<TKMRegasmAction>(),
       {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 1}, {"UnregisterTlb", true}, {"ExportToTLB", "a.tlb"},
        {"NoLogo", true}},
       "a.dll /unregister /tlb:a.tlb /nologo", "Register Assembly in COM [REGASM] [ a.dll ]"},
      {"regasm unregister type library without file", Make<TKMRegasmAction>(),
       {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 1}, {"UnregisterTlb", true}}, "a.dll /unregister /tlb",
       "Register Assembly in COM [REGASM] [ a.dll ]"},
      {"regasm reg file", Make<TKMRegasmAction>(),
       {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 2}, {"GenRegFile", "%Dir%/a.reg"}, {"Silent", true},
        {"UnregisterTlb", true}, {"ExportToTLB", "a.tlb"}},
       "a.dll /regfile:\"/opt/my dir/a.reg\" /silent", "Register Assembly in COM [REGASM] [ a.dll ]"},
      {"regasm reg file without file", Make<TKMRegasmAction>(), {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 2}},
       "a.dll /regfile", "Register Assembly in COM [REGASM] [ a.dll ]"},
      {"regasm type library", Make<TKMRegasmAction>(),
       {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 3}, {"ExportToTLB", "a.tlb"}, {"Codebase", true}},
       "a.dll /tlb:a.tlb /codebase", "Register Assembly in COM [REGASM] [ a.dll ]"},
      {"regasm type library without file", Make<TKMRegasmAction>(), {{"AssemblyPath", "a.dll"}, {"RegAsmMode", 3}},
       "a.dll /tlb", "Register Assembly in COM [REGASM] [ a.dll ]"},
      // Type libraries.
      {"tlbexp", Make<TTLBExportAction>(), {{"AssemblyName", "%Dir%/a.dll"}, {"OutputFile", "%Dir%/a.tlb"}},
       "\"/opt/my dir/a.dll\" /out:\"/opt/my dir/a.tlb\"", "Type Library Export [ %Dir%/a.dll ]"},
      {"tlbexp all", Make<TTLBExportAction>(),
       {{"AssemblyName", "a.dll"}, {"OutputFile", "a.tlb"}, {"NoLogo", true}, {"Silent", true},
        {"NamesCaseFile", "names.txt"}},
       "a.dll /out:a.tlb /nologo /silent /names:names.txt", "Type Library Export [ a.dll ]"},
      {"tlbexp without output", Make<TTLBExportAction>(), {{"AssemblyName", "a.dll"}}, "a.dll",
       "Type Library Export [ a.dll ]"},
      {"tlbimp", Make<TTLBImportAction>(), {{"TypeLibraryName", "x.tlb"}, {"AssemblyOutFile", "x.dll"}},
       "x.tlb /out:x.dll", "Type Library Import [ x.tlb ]"},
      {"tlbimp resource", Make<TTLBImportAction>(),
       {{"TypeLibraryName", "%Dir%/x.dll"}, {"ResourceID", "2"}, {"AssemblyOutFile", "i.dll"}},
       "\"/opt/my dir/x.dll\\2\" /out:i.dll", "Type Library Import [ %Dir%/x.dll ]"},
      // The namespace goes in bare; quoted only where it would split.
      {"tlbimp namespace with a blank", Make<TTLBImportAction>(),
       {{"TypeLibraryName", "x.tlb"}, {"AssemblyOutFile", "x.dll"}, {"Namespace", "My Interop"}},
       "x.tlb /out:x.dll /namespace:\"My Interop\"", "Type Library Import [ x.tlb ]"},
      {"tlbimp all", Make<TTLBImportAction>(),
       {{"TypeLibraryName", "x.tlb"},
        {"AssemblyOutFile", "x.dll"},
        {"Namespace", "My.Interop"},
        {"AsmVersion", "1.2.3.4"},
        {"References", References},
        {"PublicKeyFile", "p.pub"},
        {"KeyFile", "k.snk"},
        {"KeyContainer", "My Keys"},
        {"DelaySign", true},
        {"AllowUnsafe", true},
        {"NoLogo", true},
        {"Silent", true},
        {"Verbose", true},
        {"Primary", true},
        {"SysArray", true},
        {"Transform", true},
        {"StrictRef", true}},
       "x.tlb /out:x.dll /namespace:My.Interop /asmversion:1.2.3.4 /reference:/lib/a.dll "
       "/reference:\"/opt/my dir/b.dll\" /publickey:p.pub /keyfile:k.snk /keycontainer:\"My Keys\" "
       "/transform:DispRet /delaysign /unsafe /nologo /silent /verbose /primary /sysarray /strictref",
       "Type Library Import [ x.tlb ]"},
      // Manifests.
      {"mage application", Make<TKMMageAction>(),
       {{"ProjectName", "App"}, {"ApplicationFilesPath", "%Dir%/bin/"}},
       "-New Application -Name App -FromDirectory \"/opt/my dir/bin\"", "Manifest Generation and Editing Tool [MAGE] [ App ]"},
      {"mage application windows folder", Make<TKMMageAction>(),
       {{"ProjectName", "App"}, {"ApplicationFilesPath", "C:\\App\\bin\\"}},
       "-New Application -Name App -FromDirectory C:\\App\\bin", "Manifest Generation and Editing Tool [MAGE] [ App ]"},
      {"mage application all", Make<TKMMageAction>(),
       {{"ProjectName", "My App"},
        {"Version", "1.0.0.0"},
        {"TargetProcessor", "x86"},
        {"Certificate", "%Dir%/c.pfx"},
        {"CertPassword", Secret},
        {"AppToFile", "App.manifest"},
        {"TrustLevel", "FullTrust"},
        {"ApplicationFilesPath", "bin"},
        {"DeployToFile", "unused"},
        {"SignManifest", true}},
       "-New Application -Name \"My App\" -Version 1.0.0.0 -Processor x86 -CertFile \"/opt/my dir/c.pfx\" "
       "-Password ******** -ToFile App.manifest -TrustLevel FullTrust -FromDirectory bin",
       "Manifest Generation and Editing Tool [MAGE] [ My App ]"},
      {"mage deployment", Make<TKMMageAction>(),
       {{"ManifestType", 1},
        {"ProjectName", "App"},
        {"DeployToFile", "App.application"},
        {"AppManifestPath", "App.manifest"},
        {"ProviderUrl", "http://host/App.application"},
        {"TrustLevel", "unused"}},
       "-New Deployment -Name App -ToFile App.application -AppManifest App.manifest "
       "-ProviderUrl http://host/App.application -Install true",
       "Manifest Generation and Editing Tool [MAGE] [ App ]"},
      {"mage deployment online", Make<TKMMageAction>(),
       {{"ManifestType", 1}, {"ProjectName", "App"}, {"AppManifestPath", "a"}, {"ProviderUrl", "u"},
        {"InstallLocal", false}},
       "-New Deployment -Name App -AppManifest a -ProviderUrl u -Install false",
       "Manifest Generation and Editing Tool [MAGE] [ App ]"},
      {"mage update", Make<TKMMageAction>(),
       {{"ManifestType", 2}, {"ProjectName", "App"}, {"UpdateTarget", "%Dir%/App.manifest"}, {"Version", "2.0.0.0"}},
       "-Update \"/opt/my dir/App.manifest\" -Name App -Version 2.0.0.0",
       "Manifest Generation and Editing Tool [MAGE] [ App ]"},
      {"mage update without target", Make<TKMMageAction>(), {{"ManifestType", 2}, {"ProjectName", "App"}},
       "-Update -Name App", "Manifest Generation and Editing Tool [MAGE] [ App ]"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = C.Create();
    // Properties a row does not name keep their defaults, and some expected lines depend on that:
    // the first deployment row never sets InstallLocal and still expects -Install true.
    ApplyProps(*Action, C.Props);
    EXPECT_EQ(DryRun(*Action), C.Line);
    // The description shows the text as stored, so the expected form keeps %Dir%/a.dll where the
    // line has the expanded path. Reading it after the dry run also shows that expanding did not
    // write back into the properties.
    EXPECT_EQ(Action->GetDescription(), C.Description.empty() ? Action->GetActionName() : C.Description);
  }
}

// Command lines as the tools receive them, split by the Windows rules.
TEST_F(SdkToolsTest, SwitchesJoinedToQuotedValuesArriveAsOneArgument) {
  // The regasm line holds /regfile:"/opt/my dir/a.reg", with the quotes opening after the colon.
  // By the Windows rules quotes may start in the middle of an argument, so switch and value are
  // still one.
  auto Regasm = NewAction<TKMRegasmAction>();
  ApplyProps(*Regasm, {{"AssemblyPath", "%Dir%/a.dll"}, {"RegAsmMode", 2}, {"GenRegFile", "%Dir%/a.reg"}});
  EXPECT_EQ(SplitCommandLine(DryRun(*Regasm)),
            (std::vector<std::string>{"/opt/my dir/a.dll", "/regfile:/opt/my dir/a.reg"}));
  auto Import = NewAction<TTLBImportAction>();
  // Library and resource id are quoted as one piece. The backslash before the 2 stays literal,
  // since a backslash is special only in front of a quote.
  ApplyProps(*Import, {{"TypeLibraryName", "C:\\my libs\\x.dll"}, {"ResourceID", "2"}, {"AssemblyOutFile", "o.dll"}});
  EXPECT_EQ(SplitCommandLine(DryRun(*Import)), (std::vector<std::string>{"C:\\my libs\\x.dll\\2", "/out:o.dll"}));
}

// Validation looks at which names are filled in and not at whether source and target can be
// combined. An assembly with the clipboard as target passes it and is turned down only by the run.
TEST_F(SdkToolsTest, InvalidExtractPairingIsReportedAtRunTimeOnly) {
  auto Action = NewAction<TSNExtractPublicKey>();
  ApplyProps(*Action, {{"FromAssembly", "a.dll"}, {"ExtractFromType", 1}, {"ExtractToType", 2}});
  EXPECT_TRUE(ValidationOf(*Action).first);
  EXPECT_EQ(DryRun(*Action), "<false>");
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"The options for the infile and outfile are not valid"});
}

// One value that cannot be expanded, in an otherwise usable action, with the name the error is
// expected to use for it.
struct TExpandCase {
  const char* Name;
  TFactory Create;
  TProps Props;
  // Often not the property's name: FromKeyFile is reported as Extract From, and AppToFile and
  // DeployToFile both as ToFilename.
  std::string Caption;
};

// Each value the tool is given is expanded under its caption; one that does
// not expand stops the run before the tool.
TEST_F(SdkToolsTest, ValuesThatDoNotExpandStopTheRun) {
  const std::string Bad = "%Missing%";
  // Each row fills the other properties it needs with plain text, so the one bad value is the only
  // error. References are numbered by their position in the list with blanks counted: after a.dll
  // and a blank entry the failing one is Reference 3, although it would be only the second switch.
  const std::vector<TExpandCase> Cases = {
      {"generate", Make<TSNGenerateKeyPair>(), {{"OutputFile", Bad}}, "Output File"},
      {"verify", Make<TSNVerifyAssembly>(), {{"Assembly", Bad}}, "Assembly"},
      {"install key", Make<TSNInstallKeyPair>(), {{"KeyFile", Bad}, {"ContainerFile", "c"}}, "Key File"},
      {"install container", Make<TSNInstallKeyPair>(), {{"KeyFile", "k"}, {"ContainerFile", Bad}}, "Container File"},
      {"generic", Make<TSNGenericSN>(), {{"Options", Bad}}, "Options"},
      {"extract from", Make<TSNExtractPublicKey>(), {{"FromKeyFile", Bad}, {"ToKeyFile", "p"}}, "Extract From"},
      {"extract to", Make<TSNExtractPublicKey>(), {{"FromKeyFile", "k"}, {"ToKeyFile", Bad}}, "Extract To"},
      {"extract to csv", Make<TSNExtractPublicKey>(), {{"FromKeyFile", "k"}, {"ToCSV", Bad}, {"ExtractToType", 1}},
       "Extract To"},
      {"re-sign key", Make<TSNResignAssembly>(), {{"Assembly", "a"}, {"KeyFile", Bad}}, "Key File"},
      {"re-sign container", Make<TSNResignAssembly>(), {{"Assembly", "a"}, {"Container", Bad}, {"UseKeyFile", false}},
       "Container"},
      {"re-sign assembly", Make<TSNResignAssembly>(), {{"Assembly", Bad}, {"KeyFile", "k"}}, "Assembly"},
      {"al", Make<TALGenericAL>(), {{"Options", Bad}}, "Options"},
      {"regasm assembly", Make<TKMRegasmAction>(), {{"AssemblyPath", Bad}}, "Assembly"},
      {"regasm reg file", Make<TKMRegasmAction>(), {{"AssemblyPath", "a"}, {"RegAsmMode", 2}, {"GenRegFile", Bad}},
       "Reg File"},
      {"regasm tlb", Make<TKMRegasmAction>(), {{"AssemblyPath", "a"}, {"RegAsmMode", 3}, {"ExportToTLB", Bad}},
       "Tlb File"},
      {"tlbexp assembly", Make<TTLBExportAction>(), {{"AssemblyName", Bad}}, "AssemblyName"},
      {"tlbexp output", Make<TTLBExportAction>(), {{"AssemblyName", "a"}, {"OutputFile", Bad}}, "OutputFile"},
      {"tlbexp names", Make<TTLBExportAction>(), {{"AssemblyName", "a"}, {"NamesCaseFile", Bad}}, "NamesCaseFile"},
      {"tlbimp library", Make<TTLBImportAction>(), {{"TypeLibraryName", Bad}}, "TypeLibraryName"},
      {"tlbimp resource", Make<TTLBImportAction>(), {{"TypeLibraryName", "x"}, {"ResourceID", Bad}}, "Resource ID"},
      {"tlbimp out", Make<TTLBImportAction>(), {{"TypeLibraryName", "x"}, {"AssemblyOutFile", Bad}}, "AssemblyOutFile"},
      {"tlbimp namespace", Make<TTLBImportAction>(), {{"TypeLibraryName", "x"}, {"Namespace", Bad}}, "Namespace"},
      {"tlbimp version", Make<TTLBImportAction>(), {{"TypeLibraryName", "x"}, {"AsmVersion", Bad}}, "AsmVersion"},
      {"tlbimp third reference", Make<TTLBImportAction>(),
       {{"TypeLibraryName", "x"}, {"References", TKMStringVector{"a.dll", "", Bad}}}, "Reference 3"},
      {"tlbimp public key", Make<TTLBImportAction>(), {{"TypeLibraryName", "x"}, {"PublicKeyFile", Bad}},
       "PublicKeyFile"},
      {"tlbimp key file", Make<TTLBImportAction>(), {{"TypeLibraryName", "x"}, {"KeyFile", Bad}}, "KeyFile"},
      {"tlbimp container", Make<TTLBImportAction>(), {{"TypeLibraryName", "x"}, {"KeyContainer", Bad}}, "KeyContainer"},
      {"mage name", Make<TKMMageAction>(), {{"ProjectName", Bad}, {"ApplicationFilesPath", "b"}}, "ProjectName"},
      {"mage version", Make<TKMMageAction>(), {{"ProjectName", "A"}, {"Version", Bad}, {"ApplicationFilesPath", "b"}},
       "Version"},
      {"mage certificate", Make<TKMMageAction>(),
       {{"ProjectName", "A"}, {"Certificate", Bad}, {"ApplicationFilesPath", "b"}}, "Certificate"},
      {"mage to file", Make<TKMMageAction>(), {{"ProjectName", "A"}, {"AppToFile", Bad}, {"ApplicationFilesPath", "b"}},
       "ToFilename"},
      {"mage files", Make<TKMMageAction>(), {{"ProjectName", "A"}, {"ApplicationFilesPath", Bad}},
       "ApplicationFilesPath"},
      {"mage deploy to file", Make<TKMMageAction>(),
       {{"ManifestType", 1}, {"ProjectName", "A"}, {"DeployToFile", Bad}, {"AppManifestPath", "m"}, {"ProviderUrl", "u"}},
       "ToFilename"},
      {"mage app manifest", Make<TKMMageAction>(),
       {{"ManifestType", 1}, {"ProjectName", "A"}, {"AppManifestPath", Bad}, {"ProviderUrl", "u"}}, "AppManifestPath"},
      {"mage provider", Make<TKMMageAction>(),
       {{"ManifestType", 1}, {"ProjectName", "A"}, {"AppManifestPath", "m"}, {"ProviderUrl", Bad}}, "ProviderUrl"},
      {"mage update target", Make<TKMMageAction>(), {{"ManifestType", 2}, {"ProjectName", "A"}, {"UpdateTarget", Bad}},
       "TargetManifest"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The fixture's log is shared by all rows; without this the exact comparison below would also
    // see the errors of earlier rows.
    Log.Clear();
    auto Action = C.Create();
    ApplyProps(*Action, C.Props);
    EXPECT_EQ(DryRun(*Action), "<false>");
    // Comparing the whole list checks two things: the caption is right, and the action reports the
    // failure once without a follow-up error.
    EXPECT_EQ(Log.Messages(stError),
              std::vector<std::string>{"Error expanding " + C.Caption + " : Undefined variable \"Missing\""});
  }
}

// Mage builds its whole line before it answers: every value that does not
// expand is reported, and the line is logged.
TEST_F(SdkToolsTest, MageReportsEveryValueThatDoesNotExpand) {
  // Two different variable names keep the two errors apart, and the good Version between them
  // shows that work goes on after the first failure.
  auto Action = NewAction<TKMMageAction>();
  ApplyProps(*Action, {{"ProjectName", "%A%"}, {"Version", "1.0"}, {"ApplicationFilesPath", "%B%"}});
  EXPECT_EQ(DryRun(*Action), "<false>");
  EXPECT_EQ(Log.Messages(stError), (std::vector<std::string>{"Error expanding ProjectName : Undefined variable \"A\"",
                                                             "Error expanding ApplicationFilesPath : Undefined variable \"B\""}));
  // The switch of a failed value is left out along with the value: -Name would stand between
  // Application and -Version, and here it is missing.
  EXPECT_TRUE(Log.Contains("-New Application -Version 1.0"));
}

struct TValidationCase {
  const char* Name;
  TFactory Create;
  TProps Props;
  // Compared in full and in order; each entry is a label and its message joined by a colon. An
  // empty list means the action must validate.
  std::vector<std::string> Errors;
};

// Validation checks that required texts are filled in, not that they would work at run time: %X%
// passes as an output file without being expanded. It can also be stricter than the run, as tlbexp
// asks for an output file although its command line can be built without one.
TEST_F(SdkToolsTest, Validation) {
  // The password rows need enciphered text, as the property holds it. A password without a
  // certificate is an error; the last row sets both and passes.
  const std::string Secret = EncryptString("pw");
  // What is required follows the mode. Re-signing with UseKeyFile off asks for Container even
  // though KeyFile is filled. Regasm needs a reg file in mode 2 and a type library file in mode 3,
  // but unregistering a type library in mode 1 passes without one, matching the bare /tlb in the
  // command line table. The generic strong-name action needs its starting folder but accepts empty
  // options.
  const std::vector<TValidationCase> Cases = {
      {"generate", Make<TSNGenerateKeyPair>(), {}, {"Output file: Output filename has not been set"}},
      {"generate set", Make<TSNGenerateKeyPair>(), {{"OutputFile", "%X%"}}, {}},
      {"verify", Make<TSNVerifyAssembly>(), {}, {"Assembly: Assembly filename has not been set"}},
      {"install", Make<TSNInstallKeyPair>(), {}, {"Key file: Key filename has not been set"}},
      {"install without container", Make<TSNInstallKeyPair>(), {{"KeyFile", "k"}}, {}},
      {"generic", Make<TSNGenericSN>(), {{"Options", "-k x"}}, {"Starting directory: Starting directory has not been set"}},
      {"generic without options", Make<TSNGenericSN>(), {{"StartDir", "/w"}}, {}},
      {"extract key file to key file", Make<TSNExtractPublicKey>(), {},
       {"Key File: Key file has not been set", "Key File: Extract to key filename has not been set"}},
      {"extract assembly to csv", Make<TSNExtractPublicKey>(), {{"ExtractFromType", 1}, {"ExtractToType", 1}},
       {"Assembly: Assembly filename has not been set", "CSV File: Extract to CSV filename has not been set"}},
      {"extract container to clipboard", Make<TSNExtractPublicKey>(), {{"ExtractFromType", 2}, {"ExtractToType", 2}},
       {"Container: Container has not been set"}},
      {"extract complete", Make<TSNExtractPublicKey>(), {{"FromKeyFile", "k"}, {"ToKeyFile", "p"}}, {}},
      {"re-sign", Make<TSNResignAssembly>(), {},
       {"Assembly: Assembly filename has not been set", "Key File: Key file has not been set"}},
      {"re-sign container", Make<TSNResignAssembly>(), {{"UseKeyFile", false}, {"KeyFile", "k"}},
       {"Assembly: Assembly filename has not been set", "Container: Container has not been set"}},
      {"al", Make<TALGenericAL>(), {{"Options", "/out:x"}}, {"Working folder: Working folder has not been set"}},
      {"al set", Make<TALGenericAL>(), {{"StartDir", "/w"}}, {}},
      {"regasm", Make<TKMRegasmAction>(), {}, {"Assembly: Assembly has not been set"}},
      {"regasm reg file", Make<TKMRegasmAction>(), {{"RegAsmMode", 2}},
       {"Assembly: Assembly has not been set", "Reg File: Reg file has not been set"}},
      {"regasm type library", Make<TKMRegasmAction>(), {{"RegAsmMode", 3}, {"AssemblyPath", "a"}},
       {"Type Library File: Type Library file has not been set"}},
      {"regasm unregister type library", Make<TKMRegasmAction>(),
       {{"RegAsmMode", 1}, {"AssemblyPath", "a"}, {"UnregisterTlb", true}}, {}},
      {"tlbexp", Make<TTLBExportAction>(), {},
       {"Output filename: Output filename has not been set", "Assembly: Assembly name has not been set"}},
      {"tlbimp", Make<TTLBImportAction>(), {},
       {"Type Library name: Type Library name has not been set",
        "Assembly: Assembly output filename has not been set"}},
      {"mage application", Make<TKMMageAction>(), {{"CertPassword", Secret}},
       {"Project Path: Project path is not set", "Project Name: Project name is not set",
        "Application Files: Application files path is not set",
        "Certificate Password: A Certificate has not been set"}},
      {"mage deployment", Make<TKMMageAction>(), {{"ManifestType", 1}, {"ProjectPath", "p"}, {"ProjectName", "n"}},
       {"Application Manifest Path: Path not set"}},
      {"mage update", Make<TKMMageAction>(), {{"ManifestType", 2}, {"ProjectPath", "p"}, {"ProjectName", "n"}}, {}},
      {"mage certificate", Make<TKMMageAction>(),
       {{"ProjectPath", "p"}, {"ProjectName", "n"}, {"ApplicationFilesPath", "b"}, {"Certificate", "c.pfx"},
        {"CertPassword", Secret}},
       {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = C.Create();
    ApplyProps(*Action, C.Props);
    const auto [Ok, Errors] = ValidationOf(*Action);
    // The verdict must agree with the messages, so a refusal without a reason fails the test, and
    // so does a reason given by an action that still passes.
    EXPECT_EQ(Ok, C.Errors.empty());
    EXPECT_EQ(Errors, C.Errors);
  }
}

TEST_F(SdkToolsTest, SdkToolsNeedAnInstalledSdkToValidate) {
  // Makes v2.0 the default version but leaves it without an SDK, the state the error below
  // describes.
  Install({{"v2.0", true, false, false, false}}, "v2.0");
  const char* const SdkError =
      ".NET SDK: No .NET SDKs are currently installed. You will need to install at least one .NET Framework SDK in "
      "order to use this action.";
  // Nothing is set on these actions, so complaints about missing names may follow. Only the first
  // message is compared, which also fixes that the SDK is reported ahead of the properties.
  for (const auto& Create : {Make<TSNGenerateKeyPair>(), Make<TKMMageAction>(), Make<TTLBExportAction>(),
                             Make<TTLBImportAction>()}) {
    auto Action = Create();
    const auto [Ok, Errors] = ValidationOf(*Action);
    EXPECT_FALSE(Ok);
    ASSERT_FALSE(Errors.empty());
    EXPECT_EQ(Errors.front(), SdkError) << Action->ClassName();
  }
  // Framework tools do not need one.
  auto Linker = NewAction<TALGenericAL>();
  // The working folder is filled in because its absence would fail validation for another reason
  // and hide what is tested. The assembly path below serves the same end for regasm.
  Linker->FStartDir = "/w";
  EXPECT_TRUE(ValidationOf(*Linker).first);
  auto Regasm = NewAction<TKMRegasmAction>();
  Regasm->FAssemblyPath = "a.dll";
  EXPECT_TRUE(ValidationOf(*Regasm).first);
}

// Turns a default into text for the table below. Strings get quotes, so an empty one shows as ''
// and the text 'true' differs from the flag true; a list shows just its length, [0] when empty. A
// value type not handled here gives ?, which matches no row and so fails the comparison instead of
// passing unseen.
std::string ValueText(const TKMValue& V) {
  if (const auto* B = std::get_if<bool>(&V)) return *B ? "true" : "false";
  if (const auto* I = std::get_if<int64_t>(&V)) return std::to_string(*I);
  if (const auto* S = std::get_if<std::string>(&V)) return "'" + *S + "'";
  if (const auto* L = std::get_if<TKMStringVector>(&V)) return "[" + std::to_string(L->size()) + "]";
  return "?";
}

// One action class with the full list of its own properties. The list is exact and ordered, so
// adding, renaming or moving a property, or changing its default, means editing its row.
struct TDefaults {
  TFactory Create;
  const char* ClassName;
  std::vector<std::string> Properties; // after the base's three, "Name=default"
};

TEST_F(SdkToolsTest, PropertiesAndDefaults) {
  // Enumerations are stored as numbers and appear as such: ManifestType=0 is mmApplication,
  // ExtractToType=0 is extractToKeyFile. InstallLocal and UseKeyFile are the two flags that start
  // as true, so rows in other tables have to switch them off explicitly.
  const std::vector<TDefaults> Cases = {
      {Make<TKMMageAction>(),
       "TKMMageAction",
       {"ProjectPath=''", "ProjectName=''", "ApplicationFilesPath=''", "Version=''", "InstallLocal=true",
        "ManifestType=0", "Certificate=''", "CertPassword=''", "SignManifest=false", "ProviderUrl=''",
        "AppManifestPath=''", "AppToFile=''", "DeployToFile=''", "UpdateTarget=''", "TargetProcessor='msil'",
        "TrustLevel='Intranet'"}},
      {Make<TSNGenerateKeyPair>(), "TSNGenerateKeyPair", {"OutputFile=''"}},
      {Make<TSNVerifyAssembly>(), "TSNVerifyAssembly", {"Assembly=''", "Force=false", "FailIfValid=false"}},
      {Make<TSNInstallKeyPair>(), "TSNInstallKeyPair", {"KeyFile=''", "ContainerFile=''"}},
      {Make<TSNGenericSN>(), "TSNGenericSN", {"Options=''", "StartDir=''"}},
      {Make<TSNExtractPublicKey>(),
       "TSNExtractPublicKey",
       {"FromKeyFile=''", "FromAssembly=''", "FromContainer=''", "ToKeyFile=''", "ToCSV=''", "ExtractFromType=0",
        "ExtractToType=0"}},
      {Make<TSNResignAssembly>(),
       "TSNResignAssembly",
       {"Assembly=''", "KeyFile=''", "Container=''", "UseKeyFile=true"}},
      {Make<TALGenericAL>(), "TALGenericAL", {"Options=''", "StartDir=''"}},
      {Make<TKMRegasmAction>(),
       "TKMRegasmAction",
       {"RegAsmMode=0", "AssemblyPath=''", "ExportToTLB=''", "GenRegFile=''", "Codebase=false", "Registered=false",
        "AsmPath=''", "NoLogo=false", "Silent=false", "Verbose=false", "UnregisterTlb=false"}},
      {Make<TTLBExportAction>(),
       "TTLBExportAction",
       {"OutputFile=''", "AssemblyName=''", "NoLogo=false", "Silent=false", "NamesCaseFile=''"}},
      {Make<TTLBImportAction>(),
       "TTLBImportAction",
       {"TypeLibraryName=''", "AssemblyOutFile=''", "Namespace=''", "AsmVersion=''", "References=[0]",
        "PublicKeyFile=''", "KeyFile=''", "KeyContainer=''", "DelaySign=false", "AllowUnsafe=false", "NoLogo=false",
        "Silent=false", "Verbose=false", "Primary=false", "SysArray=false", "Transform=false", "StrictRef=false",
        "ResourceID=''"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.ClassName);
    auto Action = C.Create();
    // Hidden does not mean absent: SDKVersion is still the third entry of Properties() below.
    EXPECT_EQ(Action->GetHiddenProperties(), std::vector<std::string>{"SDKVersion"});
    EXPECT_TRUE(Action->GetAliasProperties().empty());
    // Names are kept apart from the name and value pairs because the three shared properties are
    // compared by name only. The values of OverrideSDKDefault and SDKVersion depend on the
    // installed versions, as VersionChoiceOfANewAction shows.
    std::vector<std::string> Names, Properties;
    for (const auto& P : Action->Properties().Items()) {
      Names.push_back(P.Name);
      Properties.push_back(P.Name + "=" + ValueText(P.Get(*Action)));
    }
    // Both comparisons below use begin() + 3, which would run past the end of a shorter list, so
    // the test must stop here.
    ASSERT_GE(Names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(Names.begin(), Names.begin() + 3),
              (std::vector<std::string>{"OverrideSDKDefault", "Architecture", "SDKVersion"}));
    EXPECT_EQ(std::vector<std::string>(Properties.begin() + 3, Properties.end()), C.Properties);
  }
}

// The position of a name is the number the property stores, so the order here gives meaning to the
// numbers in the other tables: ExtractFromType 1 is extractFromAssembly, RegAsmMode 2 is
// asmGenerateRegFile. Reordering an enumeration would change what an already stored number means.
TEST_F(SdkToolsTest, EnumerationValueNames) {
  // The property has to exist, since Find's result is used directly. The names are returned as a
  // copy and do not depend on the action afterwards.
  auto Names = [](const TKMAction& A, const std::string& Property) { return A.Properties().Find(Property)->EnumNames; };
  auto Mage = NewAction<TKMMageAction>();
  EXPECT_EQ(Names(*Mage, "ManifestType"), (std::vector<std::string>{"mmApplication", "mmDeployment", "mmUpdate"}));
  auto Extract = NewAction<TSNExtractPublicKey>();
  EXPECT_EQ(Names(*Extract, "ExtractFromType"),
            (std::vector<std::string>{"extractFromKeyFile", "extractFromAssembly", "extractFromContainer"}));
  EXPECT_EQ(Names(*Extract, "ExtractToType"),
            (std::vector<std::string>{"extractToKeyFile", "extractToCSV", "extractToClipboard"}));
  auto Regasm = NewAction<TKMRegasmAction>();
  EXPECT_EQ(Names(*Regasm, "RegAsmMode"),
            (std::vector<std::string>{"asmRegister", "asmUnregister", "asmGenerateRegFile", "asmGenAndRegTLB"}));
}

// The strong-name and linker actions start on the default version even when
// it is below their minimum; the others then override with the minimum.
TEST_F(SdkToolsTest, VersionChoiceOfANewAction) {
  // v0.9 is the only version and the default, and it lies below the v1.0 minimum, so a new action
  // must either keep a version it cannot run with or override it.
  Install({{"v0.9"}}, "v0.9");
  for (const auto& Create : {Make<TSNGenerateKeyPair>(), Make<TSNResignAssembly>(), Make<TALGenericAL>()}) {
    auto Action = Create();
    // The factory gives the base type, while the version accessors are reached through
    // TKMDotNetAction. Casting to a reference throws std::bad_cast if an action is not one,
    // instead of giving a null pointer to check.
    auto& DotNet = dynamic_cast<TKMDotNetAction&>(*Action);
    EXPECT_FALSE(DotNet.GetOverrideSDKDefault()) << Action->ClassName();
    EXPECT_EQ(DotNet.GetSDKVersion(), "v0.9");
  }
  for (const auto& Create : {Make<TKMMageAction>(), Make<TKMRegasmAction>(), Make<TTLBExportAction>(),
                             Make<TTLBImportAction>()}) {
    auto Action = Create();
    auto& DotNet = dynamic_cast<TKMDotNetAction&>(*Action);
    EXPECT_TRUE(DotNet.GetOverrideSDKDefault()) << Action->ClassName();
    // The minimum is taken although v1.0 is not installed here; the choice does not look for a
    // version that is present.
    EXPECT_EQ(DotNet.GetSDKVersion(), "v1.0");
  }
  // Keeping v0.9 at creation puts the refusal off to the run, which compares the version with the
  // minimum and stops before the tool. The output file is set so that nothing else is in the way.
  auto Generate = NewAction<TSNGenerateKeyPair>();
  Generate->FOutputFile = "k.snk";
  EXPECT_EQ(DryRun(*Generate), "<false>");
  EXPECT_EQ(Log.Messages(stError),
            std::vector<std::string>{"The current SDK version (v0.9) is less than the minimum version required (v1.0)"});
}

// The linker is taken from the framework folder when it is there and otherwise from the SDK
// folder; regasm comes from the framework, and mage, sn, TLBExp and TLBImp from the SDK. Framework
// and SDK end in a separator, which is why file names are simply appended.
TEST_F(SdkToolsTest, ToolsComeFromTheirFolders) {
  auto Linker = NewOpen<TALGenericAL>();
  EXPECT_EQ(Linker->GetExecutable(), Framework + "al.exe");
  // The same action is asked again after its file is gone, so the path must be looked up anew and
  // not remembered from the first call.
  std::filesystem::remove(Framework + "al.exe");
  EXPECT_EQ(Linker->GetExecutable(), Touch(SDK, "al.exe"));
  EXPECT_EQ(NewOpen<TKMRegasmAction>()->GetExecutable(), Framework + "Regasm.exe");
  EXPECT_EQ(NewOpen<TKMMageAction>()->GetExecutable(), SDK + "mage.exe");
  EXPECT_EQ(NewOpen<TSNVerifyAssembly>()->GetExecutable(), SDK + "sn.exe");
  EXPECT_EQ(NewOpen<TTLBExportAction>()->GetExecutable(), SDK + "TLBExp.exe");
  EXPECT_EQ(NewOpen<TTLBImportAction>()->GetExecutable(), SDK + "TLBImp.exe");
  // The tool's folder is the working folder, except where the action names one.
  EXPECT_EQ(NewOpen<TSNVerifyAssembly>()->GetStartingDir(SDK + "sn.exe"), SDK);
  EXPECT_EQ(NewOpen<TKMRegasmAction>()->GetStartingDir(Framework + "Regasm.exe"), Framework);
}

struct TStartDirCase {
  const char* Name;
  // Hides the action's class behind one signature, since the three classes keep their folder in
  // members of different class types, which one table column could not hold as member pointers.
  std::function<std::string(TKMRunContext&, const std::string&)> StartingDir; // for the stored text
};

// Takes the member that holds the folder and returns a query that opens a new action of T, stores
// the text there and asks for the starting folder. Mage's FProjectPath and the FStartDir of the
// other two thus go through the same checks. The member pointer is captured by value, so the query
// can be kept in a table.
template <class T> std::function<std::string(TKMRunContext&, const std::string&)> StartDirOf(std::string T::*Field) {
  return [Field](TKMRunContext& Context, const std::string& Text) {
    auto Action = NewOpen<T>();
    Action->SetContext(&Context);
    (*Action).*Field = Text;
    // A named folder must win over this path: had the tool's own folder been used, the answer
    // would be /tools.
    return Action->GetStartingDir("/tools/tool.exe");
  };
}

TEST_F(SdkToolsTest, NamedWorkingFoldersAreExpandedAndOnlyWarnWhenTheyCannotBe) {
  const std::vector<TStartDirCase> Cases = {
      {"generic sn", StartDirOf<TSNGenericSN>(&TSNGenericSN::FStartDir)},
      {"al", StartDirOf<TALGenericAL>(&TALGenericAL::FStartDir)},
      {"mage", StartDirOf<TKMMageAction>(&TKMMageAction::FProjectPath)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    // The expanded folder holds a blank but comes back without quotes, since it is a path and not
    // part of a command line.
    EXPECT_EQ(C.StartingDir(Context, "%Dir%/work"), "/opt/my dir/work");
    // An empty text stays empty; the tool's folder does not step in for it.
    EXPECT_EQ(C.StartingDir(Context, ""), "");
    // Covers both calls above and has to come before the failing one, which fills the log.
    EXPECT_TRUE(Log.Messages().empty());
    // The failed expansion yields a blank folder, the same result as an empty text. Only the log
    // tells the two apart, with an error from the expansion and a warning about the blank folder.
    EXPECT_EQ(C.StartingDir(Context, "%Nowhere%"), "");
    EXPECT_EQ(Log.Messages(stError),
              std::vector<std::string>{"Error expanding Working Directory : Undefined variable \"Nowhere\""});
    EXPECT_EQ(Log.Messages(stWarning), std::vector<std::string>{"Warning: working directory is blank"});
  }
}

// Exit code 0 counts as a valid assembly, while 1 and 2 count as failures. FailIfValid turns the
// answer round for all three codes: 0 becomes a failure, and 1 and 2 become successes.
TEST_F(SdkToolsTest, VerifyResultFollowsFailIfValid) {
  auto Verify = NewOpen<TSNVerifyAssembly>();
  EXPECT_TRUE(Verify->InterpretResult(0));
  EXPECT_FALSE(Verify->InterpretResult(1));
  EXPECT_FALSE(Verify->InterpretResult(2));
  // Set on the same action, so the flag must be read when the result is interpreted and not when
  // the action is created or opened.
  Verify->FFailIfValid = true;
  EXPECT_FALSE(Verify->InterpretResult(0));
  EXPECT_TRUE(Verify->InterpretResult(1));
  EXPECT_TRUE(Verify->InterpretResult(2));
}

} // namespace
