// The shared compiler base: response-file lines and their order, the
// response file itself, the command line, working folder, output lines,
// clean-up and the script event's parameters.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include "CompilerTestSupport.h"
#include "RtlPaths.h"

namespace {

namespace fs = std::filesystem;

// The base alone: no language lines of its own; records the output lines.
class TPlainCompiler : public TKMManagedCompilerAction {
  KM_DECLARE_CLASS(TPlainCompiler)
  std::string GetDotNetTool() const override { return "tool.exe"; }
  void AddScripts() override {
    RegisterScriptEvent("OnResolveProjectReference");
    RegisterScriptEvent("OnOther");
  }
  void OnStdOutLine(const std::string& Line) override { Lines.push_back(Line); }
  std::vector<std::string> Lines;
};

using ManagedCompilerTest = TCompilerFixture;

std::unique_ptr<TOpenCompiler<TPlainCompiler>> NewPlain(const std::string& ProjectDir) {
  auto A = NewCompiler<TPlainCompiler>();
  A->FProjectDir = ProjectDir;
  A->FFiles = "a.cs";
  return A;
}

TEST_F(ManagedCompilerTest, NewActionDefaults) {
  Install({{"v0.9"}, {"v2.0"}}, "v0.9");
  auto A = NewCompiler<TPlainCompiler>();
  EXPECT_EQ(A->FTarget, TDotNetTarget::Lib);
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugFull);
  EXPECT_TRUE(A->FKeepResponseFile);
  // Follows the default framework version, even one below the minimum.
  EXPECT_FALSE(A->GetOverrideSDKDefault());
  EXPECT_EQ(A->GetSDKVersion(), "v0.9");
  EXPECT_EQ(A->GetDotNetToolType(), dttFramework);
  EXPECT_EQ(PropertyNames(*A), (std::vector<std::string>{"OverrideSDKDefault", "Architecture", "SDKVersion",
                                                          "KeepResponseFile"}));
  EXPECT_EQ(A->GetHiddenProperties(), std::vector<std::string>{"SDKVersion"});
}

TEST_F(ManagedCompilerTest, ResetOptionsKeepsTheProjectCompilersOwnSettings) {
  auto A = NewCompiler<TPlainCompiler>();
  A->FNoLogo = A->FOutputInUTF8 = A->FCopyConfigFiles = A->FOptimize = A->FWarnAsError = true;
  A->FKeepResponseFile = false;
  A->FTarget = TDotNetTarget::Exe;
  A->FDebug = TDotNetDebugOptions::DebugOff;
  for (std::string* S : {&A->FConfigName, &A->FProjectFile, &A->FCFResGen, &A->FLibLocations, &A->FRootNameSpace,
                         &A->FSDKPath, &A->FOutputFile, &A->FModules, &A->FReferences, &A->FSupressWarnings,
                         &A->FDefines, &A->FLinkResources, &A->FResources, &A->FIcon, &A->FWin32Resources,
                         &A->FBaseAddress, &A->FCodePage, &A->FMainClass, &A->FRecurseDir, &A->FRecurseFiles,
                         &A->FFiles, &A->FProjectDir, &A->FLicenseResources, &A->FProjectResources})
    *S = "x";
  A->ResetOptions();
  EXPECT_FALSE(A->FOptimize);
  EXPECT_FALSE(A->FWarnAsError);
  EXPECT_EQ(A->FTarget, TDotNetTarget::Lib);
  EXPECT_EQ(A->FDebug, TDotNetDebugOptions::DebugFull);
  for (std::string* S : {&A->FOutputFile, &A->FModules, &A->FReferences, &A->FSupressWarnings, &A->FDefines,
                         &A->FLinkResources, &A->FResources, &A->FIcon, &A->FWin32Resources, &A->FBaseAddress,
                         &A->FCodePage, &A->FMainClass, &A->FRecurseDir, &A->FRecurseFiles, &A->FFiles,
                         &A->FProjectDir, &A->FLicenseResources, &A->FProjectResources})
    EXPECT_EQ(*S, "");
  for (std::string* S :
       {&A->FConfigName, &A->FProjectFile, &A->FCFResGen, &A->FLibLocations, &A->FRootNameSpace, &A->FSDKPath})
    EXPECT_EQ(*S, "x");
  EXPECT_TRUE(A->FNoLogo && A->FOutputInUTF8 && A->FCopyConfigFiles);
  EXPECT_FALSE(A->FKeepResponseFile);
}

struct TLinesCase {
  const char* Name;
  std::function<void(TKMManagedCompilerAction&, const std::string& Project)> Setup;
  std::vector<std::string> Lines;
};

TEST_F(ManagedCompilerTest, EachStepOfTheResponseFile) {
  using A_ = TKMManagedCompilerAction&;
  using P_ = const std::string&;
  const std::vector<TLinesCase> Cases = {
      {"defaults", [](A_, P_) {}, {"/target:library", "/debug:full", "\"a.cs\""}},
      {"target exe", [](A_ A, P_) { A.FTarget = TDotNetTarget::Exe; }, {"/target:exe", "/debug:full", "\"a.cs\""}},
      {"target module", [](A_ A, P_) { A.FTarget = TDotNetTarget::Module; },
       {"/target:module", "/debug:full", "\"a.cs\""}},
      {"target winexe", [](A_ A, P_) { A.FTarget = TDotNetTarget::WindowsExe; },
       {"/target:winexe", "/debug:full", "\"a.cs\""}},
      {"optimize", [](A_ A, P_) { A.FOptimize = true; }, {"/target:library", "/optimize", "/debug:full", "\"a.cs\""}},
      {"module with a blank is quoted", [](A_ A, P_) { A.FModules = " my mod.netmodule "; },
       {"/target:library", "/addmodule:\"my mod.netmodule\"", "/debug:full", "\"a.cs\""}},
      {"module already quoted", [](A_ A, P_) { A.FModules = "\"my mod.netmodule\""; },
       {"/target:library", "/addmodule:\"my mod.netmodule\"", "/debug:full", "\"a.cs\""}},
      {"module without blank", [](A_ A, P_) { A.FModules = "m.netmodule"; },
       {"/target:library", "/addmodule:m.netmodule", "/debug:full", "\"a.cs\""}},
      {"references split at ; and ,", [](A_ A, P_) { A.FReferences = "a.dll;b.dll, c d.dll;;"; },
       {"/target:library", "/reference:\"a.dll\"", "/reference:\"b.dll\"", "/reference:\"c d.dll\"", "/debug:full",
        "\"a.cs\""}},
      {"nologo", [](A_ A, P_) { A.FNoLogo = true; }, {"/target:library", "/nologo", "/debug:full", "\"a.cs\""}},
      {"debug off", [](A_ A, P_) { A.FDebug = TDotNetDebugOptions::DebugOff; }, {"/target:library", "\"a.cs\""}},
      {"debug pdb only", [](A_ A, P_) { A.FDebug = TDotNetDebugOptions::DebugPDBOnly; },
       {"/target:library", "/debug:pdbonly", "\"a.cs\""}},
      {"nowarn", [](A_ A, P_) { A.FSupressWarnings = "168,219"; },
       {"/target:library", "/debug:full", "/nowarn:168,219", "\"a.cs\""}},
      {"warnings as errors", [](A_ A, P_) { A.FWarnAsError = true; },
       {"/target:library", "/debug:full", "/warnaserror+", "\"a.cs\""}},
      {"defines", [](A_ A, P_) { A.FDefines = "DEBUG;TRACE"; },
       {"/target:library", "/debug:full", "/define:DEBUG;TRACE", "\"a.cs\""}},
      {"link resources", [](A_ A, P_) { A.FLinkResources = "a.txt, b.txt=Res.B,c.txt=,,\"d e.txt\""; },
       {"/target:library", "/debug:full", "/linkresource:\"a.txt\"", "/linkresource:\"b.txt,Res.B\"",
        "/linkresource:\"c.txt\"", "/linkresource:\"d e.txt\"", "\"a.cs\""}},
      {"resources without root namespace", [](A_ A, P_) { A.FResources = "img/logo.bmp, \"s p.txt\" ,"; },
       {"/target:library", "/debug:full", "/resource:\"img/logo.bmp\"", "/resource:\"s p.txt\"", "\"a.cs\""}},
      {"resources named after the root namespace",
       [](A_ A, P_ P) {
         A.FRootNameSpace = "App";
         A.FResources = "img/logo.bmp," + P + "img/x.png,strings.RESOURCES,d.txt=Named";
       },
       {"/target:library", "/debug:full", "/resource:\"img/logo.bmp\",\"App.img.logo.bmp\"",
        "/resource:\"" + Project + "img/x.png\",\"App.img.x.png\"", "/resource:\"strings.RESOURCES\"",
        "/resource:\"d.txt,Named\"", "\"a.cs\""}},
      {"project resources always take the namespace",
       [](A_ A, P_ P) {
         A.FRootNameSpace = "App";
         A.FProjectResources = P + "obj/F.resources";
       },
       {"/target:library", "/debug:full", "/resource:\"" + Project + "obj/F.resources\",\"App.obj.F.resources\"",
        "\"a.cs\""}},
      {"project resources without namespace", [](A_ A, P_) { A.FProjectResources = "F.resources"; },
       {"/target:library", "/debug:full", "/resource:\"F.resources\"", "\"a.cs\""}},
      {"licences never take the namespace",
       [](A_ A, P_ P) {
         A.FRootNameSpace = "App";
         A.FLicenseResources = "\"" + P + "obj/a.exe.licenses\"";
       },
       {"/target:library", "/debug:full", "/resource:\"" + Project + "obj/a.exe.licenses\"", "\"a.cs\""}},
      {"base address of a library", [](A_ A, P_) { A.FBaseAddress = "0x11000000"; },
       {"/target:library", "/debug:full", "/baseaddress:0x11000000", "\"a.cs\""}},
      {"base address of a module",
       [](A_ A, P_) {
         A.FTarget = TDotNetTarget::Module;
         A.FBaseAddress = "0x11000000";
       },
       {"/target:module", "/debug:full", "/baseaddress:0x11000000", "\"a.cs\""}},
      {"no base address for an exe",
       [](A_ A, P_) {
         A.FTarget = TDotNetTarget::Exe;
         A.FBaseAddress = "0x11000000";
       },
       {"/target:exe", "/debug:full", "\"a.cs\""}},
      {"no base address for a windows exe",
       [](A_ A, P_) {
         A.FTarget = TDotNetTarget::WindowsExe;
         A.FBaseAddress = "0x11000000";
       },
       {"/target:winexe", "/debug:full", "\"a.cs\""}},
      {"code page, main class, output",
       [](A_ A, P_) {
         A.FCodePage = "65001";
         A.FMainClass = "App.Main";
         A.FOutputFile = "out dir/a.dll";
       },
       {"/target:library", "/debug:full", "/codepage:65001", "/main:App.Main", "/out:\"out dir/a.dll\"", "\"a.cs\""}},
      {"recurse folder and mask",
       [](A_ A, P_) {
         A.FRecurseDir = "/src";
         A.FRecurseFiles = "*.cs";
       },
       {"/target:library", "/debug:full", "/recurse:/src/*.cs", "\"a.cs\""}},
      {"recurse folder with trailing delimiter",
       [](A_ A, P_) {
         A.FRecurseDir = "/src/";
         A.FRecurseFiles = "*.cs";
       },
       {"/target:library", "/debug:full", "/recurse:/src/*.cs", "\"a.cs\""}},
      {"recurse folder with trailing backslashes: the same line",
       [](A_ A, P_) {
         A.FRecurseDir = "/src\\\\";
         A.FRecurseFiles = "*.cs";
       },
       {"/target:library", "/debug:full", "/recurse:/src/*.cs", "\"a.cs\""}},
      {"recurse mask with leading backslash",
       [](A_ A, P_) {
         A.FRecurseDir = "/src";
         A.FRecurseFiles = "\\*.cs";
       },
       {"/target:library", "/debug:full", "/recurse:/src\\*.cs", "\"a.cs\""}},
      {"recurse mask with leading delimiter",
       [](A_ A, P_) {
         A.FRecurseDir = "/src";
         A.FRecurseFiles = "/*.cs";
       },
       {"/target:library", "/debug:full", "/recurse:/src/*.cs", "\"a.cs\""}},
      {"recurse folder with a blank",
       [](A_ A, P_) {
         A.FRecurseDir = "/my src";
         A.FRecurseFiles = "*.cs";
       },
       {"/target:library", "/debug:full", "/recurse:\"/my src\"/*.cs", "\"a.cs\""}},
      {"recurse mask alone, no files",
       [](A_ A, P_) {
         A.FFiles = "";
         A.FRecurseFiles = "*.cs";
       },
       {"/target:library", "/debug:full", "/recurse:*.cs"}},
      {"utf8 output", [](A_ A, P_) { A.FOutputInUTF8 = true; },
       {"/target:library", "/debug:full", "/utf8output", "\"a.cs\""}},
      {"files untrimmed, empty ones left out, quoted ones kept", [](A_ A, P_) { A.FFiles = "a.cs; b.cs;;\"c d.cs\";"; },
       {"/target:library", "/debug:full", "\"a.cs\"", "\" b.cs\"", "\"c d.cs\""}},
      {"variables are expanded",
       [](A_ A, P_) {
         A.FOutputFile = "%Out%/a.dll";
         A.FReferences = "%Out%/r.dll";
         A.FFiles = "%Src%";
       },
       {"/target:library", "/reference:\"/o/r.dll\"", "/debug:full", "/out:/o/a.dll", "\"x.cs\"", "\"y.cs\""}},
      {"every step in its order",
       [](A_ A, P_) {
         A.FTarget = TDotNetTarget::Module;
         A.FOptimize = true;
         A.FModules = "m.netmodule";
         A.FReferences = "r.dll";
         A.FNoLogo = true;
         A.FDebug = TDotNetDebugOptions::DebugPDBOnly;
         A.FSupressWarnings = "1";
         A.FWarnAsError = true;
         A.FDefines = "D";
         A.FLinkResources = "l.txt";
         A.FResources = "r.txt";
         A.FProjectResources = "p.resources";
         A.FLicenseResources = "l.licenses";
         A.FBaseAddress = "0x1";
         A.FCodePage = "1252";
         A.FMainClass = "M";
         A.FOutputFile = "o.dll";
         A.FRecurseDir = "/s";
         A.FRecurseFiles = "*.cs";
         A.FOutputInUTF8 = true;
         A.FIcon = "ignored.ico";       // the language classes write these
         A.FWin32Resources = "ignored.res";
         A.FLibLocations = "/ignored";
       },
       {"/target:module", "/optimize", "/addmodule:m.netmodule", "/reference:\"r.dll\"", "/nologo",
        "/debug:pdbonly", "/nowarn:1", "/warnaserror+", "/define:D", "/linkresource:\"l.txt\"",
        "/resource:\"r.txt\"", "/resource:\"p.resources\"", "/resource:\"l.licenses\"", "/baseaddress:0x1",
        "/codepage:1252", "/main:M", "/out:o.dll", "/recurse:/s/*.cs", "/utf8output", "\"a.cs\""}},
  };
  Context.Variables.Set("Out", "/o");
  Context.Variables.Set("Src", "x.cs;y.cs");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = NewPlain(Project);
    C.Setup(*A, Project);
    EXPECT_EQ(ResponseLines(*A), C.Lines);
  }
}

// A double quote inside a value would end its argument on the response-file
// line and let the rest of the value add switches of its own.
TEST_F(ManagedCompilerTest, DoubleQuotesInsideValuesAreRefused) {
  const std::string Tail = " holds a double quote, which cannot be passed in the compiler response file : ";
  const std::string Evil = "a.cs\" /out:evil.exe \"b.cs";
  const struct {
    const char* Caption;
    std::function<void(TKMManagedCompilerAction&)> Setup;
    std::string Value;
  } Cases[] = {
      {"Files", [&](auto& A) { A.FFiles = "x.cs;" + Evil; }, Evil},
      {"Define Preprocessor Symbols", [](auto& A) { A.FDefines = "A\" /out:evil.exe \"B"; },
       "A\" /out:evil.exe \"B"},
      {"References", [](auto& A) { A.FReferences = "r.dll,\"a\" \"b\""; }, "\"a\" \"b\""},
      {"Modules", [](auto& A) { A.FModules = "a\"b"; }, "a\"b"},
      {"Link Resource", [](auto& A) { A.FLinkResources = "l\" x.txt"; }, "l\" x.txt"},
      {"Resource", [](auto& A) { A.FResources = "r\" /x.txt"; }, "r\" /x.txt"},
      {"Recurse Directory", [](auto& A) {
         A.FRecurseDir = "/s";
         A.FRecurseFiles = "*.cs\" /out:x";
       },
       "*.cs\" /out:x"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    Log.Clear();
    auto A = NewPlain(Project);
    C.Setup(*A);
    EXPECT_EQ(ResponseLines(*A), std::vector<std::string>{"<false>"});
    EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{C.Caption + Tail + C.Value});
  }
}

TEST_F(ManagedCompilerTest, ResponseFileAndCommandLine) {
  auto A = NewPlain(Project);
  Context.Variables.Set("Proj", ExcludeTrailingPathDelimiter(Project));
  A->FProjectDir = "%Proj%";  // the trailing delimiter is added
  const std::string Rsp = Project + "kmresp.rsp";
  // A dry run shows the line of a real run, leaves the earlier response file
  // as it was, writes no file at all and shows the lines in the log.
  std::ofstream(Rsp) << "old";
  const auto TempBefore = DryRunTempFiles();
  EXPECT_EQ(DryRun(*A), "@\"" + Rsp + "\"");
  EXPECT_EQ(DryRunTempFiles(), TempBefore);
  EXPECT_EQ(A->FResponseFileName, Rsp);
  EXPECT_EQ(ReadFileBytes(Rsp), "old");
  EXPECT_EQ(A->FDryRunFiles[Rsp], (std::vector<std::string>{"/target:library", "/debug:full", "\"a.cs\""}));
  const auto Messages = Log.Messages();
  const auto Shown = std::find(Messages.begin(), Messages.end(),
                               "Dry run: the response file " + Rsp + " is not written; its lines:");
  ASSERT_NE(Shown, Messages.end());
  EXPECT_EQ(std::vector<std::string>(Shown + 1, Shown + 4),
            (std::vector<std::string>{"  /target:library", "  /debug:full", "  \"a.cs\""}));
  EXPECT_TRUE(Log.Contains("Using compiler response file : " + Rsp));
  for (const auto& M : Log.Messages()) EXPECT_EQ(M.rfind("Executing : ", 0), std::string::npos) << M;
  EXPECT_EQ(A->GetStartingDir(""), Project);
  // A project folder with a blank: still one argument, quoted once.
  const std::string Spaced = (Root / "my proj").string() + "/";
  fs::create_directories(Spaced);
  A->FProjectDir = Spaced;
  EXPECT_EQ(DryRun(*A), "@\"" + Spaced + "kmresp.rsp\"");
  EXPECT_EQ(SplitCommandLine("@\"" + Spaced + "kmresp.rsp\""),
            std::vector<std::string>{"@" + Spaced + "kmresp.rsp"});
}

TEST_F(ManagedCompilerTest, MissingProjectFolderFailsTheRun) {
  auto A = NewPlain(Project + "missing/");
  EXPECT_FALSE(RealRun(*A));
  const auto Errors = Log.Messages(stError);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_THAT(Errors[0], ::testing::HasSubstr(Project + "missing/kmresp.rsp"));
}

TEST_F(ManagedCompilerTest, RelativeProjectFolderGivesAnAbsoluteResponseFile) {
  const std::string Saved = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(Root.string()));
  auto A = NewPlain("proj");
  const std::string Line = DryRun(*A);
  SetCurrentDir(Saved);
  EXPECT_EQ(Line, "@\"" + Project + "kmresp.rsp\"");
  EXPECT_EQ(A->GetStartingDir(""), "proj/");
}

TEST_F(ManagedCompilerTest, StoppedRuns) {
  struct TCase {
    const char* Name;
    std::function<void(TKMManagedCompilerAction&)> Setup;
    std::vector<std::string> Errors;
  };
  const std::string Undefined = " : Undefined variable \"X\"";
  const std::vector<TCase> Cases = {
      {"no files", [](auto& A) { A.FFiles = ""; }, {"No Files to Compile!"}},
      {"project folder", [](auto& A) { A.FProjectDir = "%X%"; },
       {"Error expanding Project Directory" + Undefined, "ERROR! Unable to expand project directory",
        "Error expanding Project Directory" + Undefined}},
      {"project folder expands to nothing", [](auto& A) { A.FProjectDir = "%Empty%"; },
       {"Project directory has not been set"}},
      {"modules", [](auto& A) { A.FModules = "%X%"; }, {"Error expanding Modules" + Undefined}},
      {"references", [](auto& A) { A.FReferences = "%X%"; }, {"Error expanding References" + Undefined}},
      {"defines", [](auto& A) { A.FDefines = "%X%"; }, {"Error expanding Define Preprocessor Symbols" + Undefined}},
      {"link resources", [](auto& A) { A.FLinkResources = "%X%"; }, {"Error expanding Link Resource" + Undefined}},
      {"resources", [](auto& A) { A.FResources = "%X%"; }, {"Error expanding Resource" + Undefined}},
      {"licences", [](auto& A) { A.FLicenseResources = "%X%"; }, {"Error expanding Licenses" + Undefined}},
      {"output", [](auto& A) { A.FOutputFile = "%X%"; }, {"Error expanding Output File" + Undefined}},
      {"recurse mask", [](auto& A) {
         A.FRecurseDir = "/s";
         A.FRecurseFiles = "%X%";
       },
       {"Error expanding Recurse Directory (2nd parameter)" + Undefined}},
      {"files", [](auto& A) { A.FFiles = "%X%"; }, {"Error expanding Files" + Undefined}},
  };
  Context.Variables.Set("Empty", "");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    auto A = NewPlain(Project);
    C.Setup(*A);
    EXPECT_EQ(ResponseLines(*A), std::vector<std::string>{"<false>"});
    EXPECT_EQ(Log.Messages(stError), C.Errors);
    EXPECT_FALSE(fs::exists(Project + "kmresp.rsp"));
  }
}

TEST_F(ManagedCompilerTest, ReadOnlyResponseFileStopsTheRunBeforeTheCompiler) {
  FakeTool("tool.exe");
  TFakeToolScript Script("argsfile:" + Project + "started");
  const std::string Rsp = Project + "kmresp.rsp";
  std::ofstream(Rsp) << "old";
  ASSERT_TRUE(FileSetReadOnly(Rsp, true));
  auto A = NewPlain(Project);
  EXPECT_FALSE(RealRun(*A));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Could not create the response file: " + Rsp});
  EXPECT_FALSE(fs::exists(Project + "started"));
  EXPECT_EQ(ReadFileBytes(Rsp), "old");
  // A writable one from an earlier run is replaced.
  ASSERT_TRUE(FileSetReadOnly(Rsp, false));
  Log.Clear();
  EXPECT_TRUE(RealRun(*A));
  EXPECT_EQ(ReadResponseFile(Rsp), (std::vector<std::string>{"/target:library", "/debug:full", "\"a.cs\""}));
}

TEST_F(ManagedCompilerTest, RunsInTheProjectFolderAndKeepsOrDeletesTheResponseFile) {
  FakeTool("tool.exe");
  const std::string Rsp = Project + "kmresp.rsp";
  {
    TFakeToolScript Script("cwd;args");
    auto A = NewPlain(Project);
    EXPECT_TRUE(RealRun(*A));
    EXPECT_EQ(A->Lines, (std::vector<std::string>{ExcludeTrailingPathDelimiter(Project), "@" + Rsp}));
    EXPECT_EQ(Log.Messages(stSuccess), std::vector<std::string>{"Project Compiled OK."});
    EXPECT_TRUE(fs::exists(Rsp));  // kept by default
  }
  for (const char* Script : {"exit:0", "exit:3"}) {
    SCOPED_TRACE(Script);
    TFakeToolScript S(Script);
    Log.Clear();
    auto A = NewPlain(Project);
    A->FKeepResponseFile = false;
    EXPECT_EQ(RealRun(*A), std::string(Script) == "exit:0");
    EXPECT_FALSE(fs::exists(Rsp));
  }
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Process returned exit code 3"});
}

TEST_F(ManagedCompilerTest, OutputLinesAcrossChunksAndStreams) {
  auto A = NewPlain(Project);
  auto Process = TProcess::NewProcess();
  A->SetContext(&Context);
  auto Builder = NewCommandLineBuilder();
  ASSERT_TRUE(A->AfterGetCommandLine(*Builder));
  A->OnStdOutData(*Process, "first li");
  A->OnStdErrData(*Process, "err one\r");
  A->OnStdOutData(*Process, "ne\r");
  A->OnStdOutData(*Process, "\nsecond\n\nthi");
  A->OnStdErrData(*Process, "\nerr two");
  EXPECT_EQ(A->Lines, (std::vector<std::string>{"err one", "first line", "second", ""}));
  A->InterpretResult(0);
  EXPECT_EQ(A->Lines, (std::vector<std::string>{"err one", "first line", "second", "", "thi", "err two"}));
  // The output is still logged as it arrives.
  EXPECT_TRUE(Log.Contains("first line"));
  EXPECT_TRUE(Log.Contains("err one"));
  // A new run starts afresh.
  A->OnStdOutData(*Process, "left over");
  ASSERT_TRUE(A->AfterGetCommandLine(*Builder));
  A->Lines.clear();
  A->OnStdOutData(*Process, "new\n");
  EXPECT_EQ(A->Lines, std::vector<std::string>{"new"});
}

TEST_F(ManagedCompilerTest, ResolveReferenceEventParameters) {
  auto A = NewCompiler<TPlainCompiler>();
  auto* Event = A->GetScriptByName("OnResolveProjectReference");
  ASSERT_NE(Event, nullptr);
  std::vector<std::string> Params;
  for (const auto& P : Event->Params())
    Params.push_back(P.Name + (P.ByReference ? " var " : " ") + P.TypeName);
  EXPECT_EQ(Params, (std::vector<std::string>{"Action IKMAction", "AssemblyName string",
                                              "ResolvedAssemblyFilePath var string"}));
  EXPECT_EQ(A->GetScriptByName("OnOther")->ParamCount(), 0);
  // The script sets the by-reference path.
  Event->SetParam("AssemblyName", std::string("Lib.dll"));
  Event->SetParam("ResolvedAssemblyFilePath", std::string("Lib.dll"));
  Event->SetScript("ResolvedAssemblyFilePath = '/libs/' .. AssemblyName");
  A->SetContext(&Context);
  ASSERT_TRUE(A->ExecuteScript(*Event));
  EXPECT_EQ(Event->GetParamText("ResolvedAssemblyFilePath"), "/libs/Lib.dll");
}

TEST(ResourceEntryTest, Forms) {
  const struct {
    const char* Part;
    std::string File, Name;
    bool Named;
  } Cases[] = {
      {" a.txt ", "a.txt", "", false},
      {"\"a b.txt\"", "a b.txt", "", false},
      {"a.txt = Name", "a.txt", "Name", true},
      {"\"a b.txt\"=\"N\"", "a b.txt", "N", true},
      {"a.txt=", "a.txt", "", true},
      {"  ", "", "", false},
      // A quoted entry is one file, whatever it holds.
      {"\"x=y;z.txt\"", "x=y;z.txt", "", false},
      {"\"a=b\"=Id", "a=b", "Id", true},
      {"=Id", "", "Id", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Part);
    const TResourceEntry E = ResourceEntry(C.Part);
    EXPECT_EQ(E.File, C.File);
    EXPECT_EQ(E.Name, C.Name);
    EXPECT_EQ(E.Named, C.Named);
  }
}

} // namespace
