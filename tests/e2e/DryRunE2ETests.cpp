// kmhost --dry-run over tool actions whose output folders do not exist:
// every action prints its command line, and nothing is written: not in the
// project's folder tree, not in the temporary folder.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "KMTestSupport.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Every entry below Root with its kind, size and modification time.
std::map<std::string, std::string> Snapshot(const fs::path& Root) {
  std::map<std::string, std::string> Entries;
  for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
    std::ostringstream S;
    S << (Entry.is_directory() ? "folder" : "file");
    if (Entry.is_regular_file()) S << " " << Entry.file_size();
    S << " " << Entry.last_write_time().time_since_epoch().count();
    Entries[fs::relative(Entry.path(), Root).string()] = S.str();
  }
  return Entries;
}

std::string Differences(const std::map<std::string, std::string>& Before,
                        const std::map<std::string, std::string>& After) {
  std::string Text;
  for (const auto& [Name, State] : After) {
    auto It = Before.find(Name);
    if (It == Before.end())
      Text += "  made: " + Name + " (" + State + ")\n";
    else if (It->second != State)
      Text += "  changed: " + Name + "\n";
  }
  for (const auto& [Name, State] : Before)
    if (!After.count(Name)) Text += "  removed: " + Name + "\n";
  return Text;
}

// The temporary folder's entries that kmhost would have made.
std::set<std::string> KmhostTemporaryFiles() {
  const char* Env = std::getenv("TMPDIR");
  std::set<std::string> Names;
  std::error_code Ec;
  for (const auto& Entry : fs::directory_iterator(Env && *Env ? Env : "/tmp", Ec))
    if (Entry.path().filename().string().rfind("kmhost", 0) == 0) Names.insert(Entry.path().string());
  return Names;
}

std::string Quoted(const std::string& Text) {
  std::string Result = "\"";
  for (char C : Text) Result += (C == '"' || C == '\\') ? std::string("\\") + C : std::string(1, C);
  return Result + "\"";
}

const char* const VSProject =
    R"(<VisualStudioProject><CSHARP ProductVersion = "7.10.3077" SchemaVersion = "2.0"><Build>)"
    R"(<Settings AssemblyName = "App" OutputType = "Library" RootNamespace = "App">)"
    R"(<Config Name = "Debug" OutputPath = "..\out\csproj\" DefineConstants = "DEBUG"/></Settings></Build>)"
    R"(<Files><Include><File RelPath = "A.cs" BuildAction = "Compile"/>)"
    R"(<File RelPath = "Strings.resx" BuildAction = "EmbeddedResource"/></Include></Files>)"
    R"(</CSHARP></VisualStudioProject>)";

const char* const BDSProject =
    R"(<?xml version="1.0" encoding="utf-8"?><BorlandProject><CSharp.Personality><Options>)"
    R"(<OptionsSet Name="Debug"><Options><Options Name="TargetName">Tool</Options>)"
    R"(<Options Name="TargetType">Library</Options><Options Name="OutputDirectory">..\out\bds\</Options>)"
    R"(</Options></OptionsSet></Options><FileList><File FileName="A.cs" ContainerId="CSharpCompiler"/>)"
    R"(<File FileName="Strings.resx" ContainerId="ResXCompiler" Parent=""/></FileList>)"
    R"(</CSharp.Personality></BorlandProject>)";

class DryRunE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    auto List = RunKmhost("list --all --packages " + std::string(KM_PACKAGE_DIR));
    std::istringstream Lines(List.Out);
    for (std::string Line; std::getline(Lines, Line);) {
      std::vector<std::string> Fields;
      std::istringstream Parts(Line);
      for (std::string Field; std::getline(Parts, Field, '\t');) Fields.push_back(Field);
      if (Fields.size() >= 3) Identifiers[Fields[2]] = Fields[1];
    }
    if (!Identifiers.count("TKMCSharpCompilerAction")) GTEST_SKIP() << "the .NET package is not built";
  }

  std::string Path(const std::string& Name) const { return (Dir.Path() / Name).string(); }
  // JSON members with each %S%, %I% and %O% (sources, inputs, outputs) and
  // the text after it up to the next delimiter made a string: that folder's path.
  std::string WithPaths(std::string Members) const {
    const std::map<std::string, std::string> Folders = {{"%S%", "src"}, {"%I%", "in"}, {"%O%", "out"}};
    for (const auto& [Mark, Folder] : Folders)
      for (size_t At; (At = Members.find(Mark)) != std::string::npos;) {
        size_t End = Members.find_first_of(",]}", At);
        if (End == std::string::npos) End = Members.size();
        Members.replace(At, End - At, Quoted(Path(Folder) + Members.substr(At + Mark.size(), End - At - Mark.size())));
      }
    return Members;
  }
  std::string File(const std::string& Name, const std::string& Text = "<?xml version=\"1.0\"?><root/>") {
    return Dir.Write(Name, Text);
  }

  TTempFolder Dir;
  std::map<std::string, std::string> Identifiers;  // class name to serialisation identifier
};

TEST_F(DryRunE2ETest, ToolActionsPrintTheirCommandLinesAndWriteNothing) {
  // Tools: framework and SDK folder, and the third-party tools of the options.
  for (const char* Tool : {"csc.exe", "vbc.exe", "vjc.exe", "resgen.exe", "lc.exe", "sn.exe", "ilasm.exe",
                           "TLBImp.exe", "TLBExp.exe", "mage.exe", "MSBuild.exe", "al.exe", "gacutil.exe",
                           "Regasm.exe", "regsvcs.exe", "ngen.exe", "aspnet_compiler.exe"})
    File(std::string("fw/") + Tool, "tool");
  std::map<std::string, std::string> OptionTools = {
      {"Demeanor", "DemeanorExe"}, {"Dotfuscator", "DotfuscatorExe"}, {"FxCop", "FxCopExe"},
      {"NUnit", "NUnitLocation"},  {"NAnt", "NAntLocation"},          {"NDoc", "NDocLocation"}};
  std::string Options = "{";
  for (const auto& [Key, Value] : OptionTools)
    Options += Quoted(Key) + ": {" + Quoted(Value) + ": " + Quoted(File("tools/" + Key + ".exe", "tool")) + "}, ";
  Options += R"("XenoCode": {"XenoCode2007Location": )" + Quoted(File("tools/xeno/xbuild.exe", "tool")) +
             R"(, "XenoCodeVersion": "XenoCode2007"}, "SandCastle": {"SandCastleMRefBuilderPath": )" +
             Quoted(File("tools/MRefBuilder.exe", "tool")) + R"(, "SandCastleXslTransformPath": )" +
             Quoted(File("tools/XslTransform.exe", "tool")) + "}}";
  const std::string OptionsFile = File("options.json", Options);
  const std::string Config = File(
      "config.json", R"({"frameworks": [{"version": "v4.0", "frameworkDir32": )" + Quoted(Path("fw")) +
                         R"(, "sdkDir32": )" + Quoted(Path("fw")) + R"(}], "defaultCLRVersion": "v4.0", "options": )" +
                         Quoted(OptionsFile) + R"(, "registry": )" + Quoted(Path("registry.reg")) + "}");

  // Inputs; every output goes below "out", which does not exist.
  File("src/A.cs", "class A {}");
  File("src/A.vb", "Module A\nEnd Module");
  File("src/A.jsl", "class A {}");
  File("src/Strings.resx");
  File("src/App.csproj", VSProject);
  File("src/Tool.bdsproj", BDSProject);
  File("in/lib.dll", "MZ");
  struct TRow {
    std::string Class;
    std::string Properties;  // JSON members
    std::string Tool;        // the executable the printed command line starts with
  };
  const std::vector<TRow> Rows = {
      {"TKMCSharpCompilerAction",
       R"("ProjectDir": %S%, "Files": "A.cs", "OutputFile": %O%/cs/app.dll, "DocFile": %O%/cs/doc/app.xml)",
       "fw/csc.exe"},
      {"TKMVBDotNetCompilerAction", R"("ProjectDir": %S%, "Files": "A.vb", "OutputFile": %O%/vb/app.dll)",
       "fw/vbc.exe"},
      {"TKMJSharpCompilerAction", R"("ProjectDir": %S%, "Files": "A.jsl", "OutputFile": %O%/jsl/app.dll)",
       "fw/vjc.exe"},
      {"TKMCSProjCompilerAction", R"("ProjectFile": %S%/App.csproj, "ConfigName": "Debug")", "fw/csc.exe"},
      {"TKMBorlandCSBuilderProjCompilerAction", R"("ProjectFile": %S%/Tool.bdsproj, "ConfigName": "Debug")",
       "fw/csc.exe"},
      {"TKMResGenAction", R"("InputFiles": [%S%/Strings.resx], "OutputFile": %O%/resgen/Strings.resources)",
       "fw/resgen.exe"},
      {"TSNGenerateKeyPair", R"("OutputFile": %O%/sn/key.snk)", "fw/sn.exe"},
      {"TKMMSILAssemblerAction", R"("SourceFile": %I%/a.il, "OutputFile": %O%/il/a.dll)", "fw/ilasm.exe"},
      {"TTLBImportAction", R"("TypeLibraryName": %I%/lib.tlb, "AssemblyOutFile": %O%/tlb/interop.dll)",
       "fw/TLBImp.exe"},
      {"TTLBExportAction", R"("SDKVersion": "v4.0", "AssemblyName": %I%/lib.dll, "OutputFile": %O%/tlbexp/lib.tlb)",
       "fw/TLBExp.exe"},
      {"TGACInstallAction", R"("AssemblyPath": %I%/lib.dll)", "fw/gacutil.exe"},
      {"TKMRegasmAction", R"("SDKVersion": "v4.0", "AssemblyPath": %I%/lib.dll)", "fw/Regasm.exe"},
      {"TRegsvcsAction", R"("SDKVersion": "v4.0", "AssemblyFile": %I%/lib.dll)", "fw/regsvcs.exe"},
      {"TKMNGen20InstallAction", R"("SDKVersion": "v4.0", "AssemblyPath": %I%/lib.dll)", "fw/ngen.exe"},
      {"TALGenericAL", R"("StartDir": %I%, "Options": "/out:../out/al/lib.dll lib.netmodule")", "fw/al.exe"},
      {"TKMMageAction", R"("ProjectPath": %O%/mage, "ProjectName": "App", "ApplicationFilesPath": %I%)",
       "fw/mage.exe"},
      {"TMSBuildAction", R"("BuildFile": %I%/build.proj)", "fw/MSBuild.exe"},
      {"TKMDemeanorAction",
       R"("AssemblyName": %I%/lib.dll, "OutputFolder": %O%/demeanor, "ReportFile": %O%/demeanor-report/r.xml)",
       "tools/Demeanor.exe"},
      {"TKMXenoCodeAction", R"("ConfigFile": %I%/xeno.xml, "OutputFolder": %O%/xeno)", "tools/xeno/xbuild.exe"},
      // Without an output folder XenoCode's default lies beside the program.
      {"TKMXenoCodeAction", R"("ConfigFile": %I%/xeno.xml)", "tools/xeno/xbuild.exe"},
      {"TKMDotfuscatorAction", R"("ConfigurationFile": %I%/dotfuscator.xml)", "tools/Dotfuscator.exe"},
      {"TKMFxCopAction", R"("ProjectFile": %I%/app.FxCop, "OutputFilename": %O%/fxcop/report.xml)",
       "tools/FxCop.exe"},
      {"TKMNUnitAction", R"("ProjectFile": %I%/tests.nunit, "XMLOutputFile": %O%/nunit/result.xml)",
       "tools/NUnit.exe"},
      {"TNAntAction", R"("BuildFile": %I%/default.build, "LogFile": %O%/nant/log.txt, "OutputToLog": true)",
       "tools/NAnt.exe"},
      {"TKMNDocAction", R"("ProjectFile": %I%/doc.ndoc)", "tools/NDoc.exe"},
      {"TKMSandCastleMRefBuilderAction", R"("Assemblies": [%I%/lib.dll], "OutputFile": %O%/sandcastle/reflection.xml)",
       "tools/MRefBuilder.exe"},
      {"TKMSandCastleXslTransformAction",
       R"("InputFile": %I%/reflection.xml, "OutputFile": %O%/xsl/out.xml, "TransformFiles": [%I%/a.xsl])",
       "tools/XslTransform.exe"},
  };
  for (const char* Name : {"a.il", "lib.tlb", "build.proj", "xeno.xml", "dotfuscator.xml", "app.FxCop",
                           "tests.nunit", "default.build", "doc.ndoc", "reflection.xml", "a.xsl"})
    File(std::string("in/") + Name);

  std::string Actions;
  for (const auto& Row : Rows) {
    ASSERT_TRUE(Identifiers.count(Row.Class)) << Row.Class << " is not in the package";
    Actions += std::string(Actions.empty() ? "" : ",\n") + R"({"action": )" + Quoted(Identifiers[Row.Class]) +
               R"(, "properties": {)" + WithPaths(Row.Properties) + "}}";
  }
  const std::string Project = File("project.json", R"({"actions": [)" + Actions + "]}");

  const auto Before = Snapshot(Dir.Path());
  const auto TemporaryBefore = KmhostTemporaryFiles();
  const auto R = RunKmhost("run " + Project + " --dry-run --config " + Config + " --packages " + KM_PACKAGE_DIR);
  const auto After = Snapshot(Dir.Path());

  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  for (const auto& Row : Rows)
    EXPECT_THAT(R.Out, HasSubstr("\n" + Path(Row.Tool) + " ")) << Row.Class << " printed no command line\n" << R.Out;
  EXPECT_EQ(Differences(Before, After), "") << R.Out;
  std::set<std::string> Made;
  for (const auto& Name : KmhostTemporaryFiles())
    if (!TemporaryBefore.count(Name)) Made.insert(Name);
  EXPECT_TRUE(Made.empty()) << "left in the temporary folder: " << ::testing::PrintToString(Made);
}

} // namespace
