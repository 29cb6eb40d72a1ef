// The C# compiler action: defaults, enumerated properties, its switches
// ahead of the shared ones, the command line and validation.
#include <gmock/gmock.h>

#include "CompilerTestSupport.h"
#include "KMCSharpCompilerAction.h"

namespace {

using CSharpCompilerTest = TCompilerFixture;
using TCS = TKMCSharpCompilerAction;

const std::vector<std::string> Shared = {"/target:library", "/debug:full", "\"a.cs\""};

std::unique_ptr<TOpenCompiler<TCS>> NewCS(const std::string& Project) {
  auto A = NewCompiler<TCS>();
  A->FProjectDir = Project;
  A->FFiles = "a.cs";
  return A;
}

TEST_F(CSharpCompilerTest, DefaultsDescriptionAndEnumerations) {
  auto A = NewCompiler<TCS>();
  EXPECT_EQ(A->GetExecutable(), Framework + "csc.exe");
  EXPECT_EQ(A->FFileAlign, TCSharpFileAlign::faDefault);
  EXPECT_EQ(A->FWarningLevel, TDotNetWarningLevels::WarnLevel4);
  EXPECT_EQ(A->FTarget, TDotNetTarget::Lib);
  EXPECT_TRUE(A->FKeepResponseFile);
  A->FProjectDir = "%Src%";
  A->FFiles = "a.cs;b.cs";
  EXPECT_EQ(A->GetDescription(), "Microsoft C# Compiler [ %Src%/a.cs;b.cs ]");
  // Enumerations by ordinal.
  A->SetPropertyValue("FileAlign", int64_t(3));
  A->SetPropertyValue("Target", int64_t(0));
  EXPECT_EQ(A->FFileAlign, TCSharpFileAlign::fa2048);
  EXPECT_EQ(A->FTarget, TDotNetTarget::Exe);
  EXPECT_EQ(A->Properties().Find("WarningLevel")->EnumNames.back(), "WarnLevel4");
  EXPECT_EQ(A->Properties().Find("Debug")->EnumNames,
            (std::vector<std::string>{"DebugOff", "DebugFull", "DebugPDBOnly"}));
}

TEST_F(CSharpCompilerTest, ResetOptions) {
  auto A = NewCompiler<TCS>();
  A->FFileAlign = TCSharpFileAlign::fa512;
  A->FDocFile = "d.xml";
  A->FNoSTDLib = A->FChecked = A->FFullPaths = A->FIncremental = A->FNoConfig = A->FCompileUnsafe = true;
  A->FWarningLevel = TDotNetWarningLevels::WarnOff;
  A->FFiles = "a.cs";
  A->ResetOptions();
  EXPECT_EQ(A->FFileAlign, TCSharpFileAlign::faDefault);
  EXPECT_EQ(A->FDocFile, "");
  EXPECT_FALSE(A->FNoSTDLib || A->FChecked || A->FFullPaths || A->FIncremental || A->FNoConfig || A->FCompileUnsafe);
  EXPECT_EQ(A->FWarningLevel, TDotNetWarningLevels::WarnLevel4);
  EXPECT_EQ(A->FFiles, "");
}

struct TCSCase {
  std::string Name;
  std::function<void(TCS&)> Setup;
  std::vector<std::string> Lines;
};

TEST_F(CSharpCompilerTest, Switches) {
  std::vector<TCSCase> Cases = {
      {"new action", [](TCS&) {}, Join({"/checked-", "/warn:4"}, Shared)},
      {"doc file with a blank", [](TCS& A) { A.FDocFile = "my doc.xml"; },
       Join({"/doc:\"my doc.xml\"", "/checked-", "/warn:4"}, Shared)},
      {"incremental writes no doc",
       [](TCS& A) {
         A.FIncremental = true;
         A.FDocFile = "d.xml";
       },
       Join({"/checked-", "/incremental+", "/warn:4"}, Shared)},
      {"checked", [](TCS& A) { A.FChecked = true; }, Join({"/checked+", "/warn:4"}, Shared)},
      {"full paths", [](TCS& A) { A.FFullPaths = true; }, Join({"/checked-", "/fullpaths", "/warn:4"}, Shared)},
      {"unsafe", [](TCS& A) { A.FCompileUnsafe = true; }, Join({"/checked-", "/unsafe", "/warn:4"}, Shared)},
      {"no standard library", [](TCS& A) { A.FNoSTDLib = true; },
       Join({"/checked-", "/nostdlib", "/warn:4"}, Shared)},
      {"no config stays off the response file", [](TCS& A) { A.FNoConfig = true; },
       Join({"/checked-", "/warn:4"}, Shared)},
      {"library folder with a blank, quoted as a whole", [](TCS& A) { A.FLibLocations = " /my libs "; },
       Join({"/checked-", "/warn:4", "\"/lib:/my libs\""}, Shared)},
      {"library folders expanded", [](TCS& A) { A.FLibLocations = "%Libs%"; },
       Join({"/checked-", "/warn:4", "\"/lib:/l1,/l2\""}, Shared)},
      {"two icons", [](TCS& A) { A.FIcon = "a.ico;b c.ico"; },
       Join({"/checked-", "/warn:4", "/win32icon:\"a.ico\"", "/win32icon:\"b c.ico\""}, Shared)},
      {"win32 resources", [](TCS& A) { A.FWin32Resources = "a.res"; },
       Join({"/checked-", "/warn:4", "/win32res:\"a.res\""}, Shared)},
      {"recursion mask alone",
       [](TCS& A) {
         A.FFiles = "";
         A.FRecurseFiles = "*.cs";
       },
       {"/checked-", "/warn:4", "/target:library", "/debug:full", "/recurse:*.cs"}},
      {"all C# switches in order",
       [](TCS& A) {
         A.FFileAlign = TCSharpFileAlign::fa8192;
         A.FDocFile = "d.xml";
         A.FChecked = A.FFullPaths = A.FCompileUnsafe = A.FNoSTDLib = true;
         A.FWarningLevel = TDotNetWarningLevels::WarnLevel2;
         A.FLibLocations = "/l";
         A.FIcon = "i.ico";
         A.FWin32Resources = "r.res";
       },
       Join({"/filealign:8192", "/doc:d.xml", "/checked+", "/fullpaths", "/unsafe", "/nostdlib", "/warn:2",
             "\"/lib:/l\"", "/win32icon:\"i.ico\"", "/win32res:\"r.res\""},
            Shared)},
  };
  const char* Aligns[] = {"512", "1024", "2048", "4096", "8192"};
  for (int I = 0; I < 5; ++I)
    Cases.push_back({std::string("file align ") + Aligns[I],
                     [I](TCS& A) { A.FFileAlign = static_cast<TCSharpFileAlign>(I + 1); },
                     Join({std::string("/filealign:") + Aligns[I], "/checked-", "/warn:4"}, Shared)});
  for (int Level = 0; Level <= 4; ++Level)
    Cases.push_back({"warning level " + std::to_string(Level),
                     [Level](TCS& A) { A.FWarningLevel = static_cast<TDotNetWarningLevels>(Level); },
                     Join({"/checked-", "/warn:" + std::to_string(Level)}, Shared)});
  Context.Variables.Set("Libs", "/l1,/l2");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = NewCS(Project);
    C.Setup(*A);
    EXPECT_EQ(ResponseLines(*A), C.Lines);
  }
}

// Library folders and named resources are written with one pair of quotes
// around the whole of what the compiler splits itself; each line reads back
// as the one argument meant, and a separator inside a file or a name, where
// the compiler would split, is refused.
TEST_F(CSharpCompilerTest, LibraryAndResourceLinesReadBackWhole) {
  const struct {
    const char* Name;
    std::function<void(TCS&)> Setup;
    std::string Line;      // the line the compiler gets
    std::string Argument;  // as it reads it
  } Cases[] = {
      {"library folder", [](TCS& A) { A.FLibLocations = "/libs"; }, "\"/lib:/libs\"", "/lib:/libs"},
      {"library folders with blanks", [](TCS& A) { A.FLibLocations = "/my libs,/other libs"; },
       "\"/lib:/my libs,/other libs\"", "/lib:/my libs,/other libs"},
      {"library folder quoted by the user", [](TCS& A) { A.FLibLocations = "\"/my libs\""; }, "\"/lib:/my libs\"",
       "/lib:/my libs"},
      {"library folder with a single quote", [](TCS& A) { A.FLibLocations = "/it's"; }, "\"/lib:/it's\"",
       "/lib:/it's"},
      {"named resource", [](TCS& A) { A.FResources = "d.txt=Named"; }, "/resource:\"d.txt,Named\"",
       "/resource:d.txt,Named"},
      {"named resource with blanks", [](TCS& A) { A.FResources = " my file.txt = My Name "; },
       "/resource:\"my file.txt,My Name\"", "/resource:my file.txt,My Name"},
      {"resource with a single quote", [](TCS& A) { A.FResources = "it's.txt=It's"; },
       "/resource:\"it's.txt,It's\"", "/resource:it's.txt,It's"},
      {"resource with an empty name", [](TCS& A) { A.FResources = "d.txt="; }, "/resource:\"d.txt\"",
       "/resource:d.txt"},
      {"resource named after the root namespace",
       [](TCS& A) {
         A.FRootNameSpace = "App";
         A.FResources = "img/my logo.bmp";
       },
       "/resource:\"img/my logo.bmp\",\"App.img.my logo.bmp\"", "/resource:img/my logo.bmp,App.img.my logo.bmp"},
      {"named link resource", [](TCS& A) { A.FLinkResources = "b c.txt=Res.B"; }, "/linkresource:\"b c.txt,Res.B\"",
       "/linkresource:b c.txt,Res.B"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = NewCS(Project);
    C.Setup(*A);
    const auto Lines = ResponseLines(*A);
    const auto It = std::find(Lines.begin(), Lines.end(), C.Line);
    ASSERT_NE(It, Lines.end()) << testing::PrintToString(Lines);
    EXPECT_EQ(SplitResponseLine(*It), std::vector<std::string>{C.Argument});
  }

  const struct {
    std::function<void(TCS&)> Setup;
    std::string Error;
  } Refused[] = {
      {[](TCS& A) { A.FResources = "\"a,b.txt\"=N"; },
       "Resource holds the separator ',', at which the compiler splits the value : a,b.txt"},
      {[](TCS& A) { A.FResources = "a.txt=\"N;private\""; },
       "Resource holds the separator ';', at which the compiler splits the value : N;private"},
      {[](TCS& A) { A.FLinkResources = "a.txt=\"N,private\""; },
       "Link Resource holds the separator ',', at which the compiler splits the value : N,private"},
      {[](TCS& A) { A.FLibLocations = "/a\" /out:evil.dll \"b"; },
       "Library Locations holds a double quote, which cannot be passed in the compiler response file : "
       "/a\" /out:evil.dll \"b"},
  };
  for (const auto& C : Refused) {
    SCOPED_TRACE(C.Error);
    Log.Clear();
    auto A = NewCS(Project);
    C.Setup(*A);
    EXPECT_EQ(ResponseLines(*A), std::vector<std::string>{"<false>"});
    EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{C.Error});
  }
}

TEST_F(CSharpCompilerTest, NoConfigGoesOnTheCommandLine) {
  auto A = NewCS(Project);
  const std::string Rsp = "@\"" + Project + "kmresp.rsp\"";
  EXPECT_EQ(DryRun(*A), Rsp);
  A->FNoConfig = true;
  A->FNoSTDLib = true;
  EXPECT_EQ(DryRun(*A), "/noconfig " + Rsp);
}

TEST_F(CSharpCompilerTest, FailedExpansionsStopTheRun) {
  for (auto Setup : std::vector<std::function<void(TCS&)>>{
           [](TCS& A) { A.FDocFile = "%X%"; }, [](TCS& A) { A.FLibLocations = "%X%"; },
           [](TCS& A) { A.FIcon = "%X%"; }, [](TCS& A) { A.FWin32Resources = "%X%"; }}) {
    auto A = NewCS(Project);
    Setup(*A);
    EXPECT_EQ(ResponseLines(*A), std::vector<std::string>{"<false>"});
  }
  EXPECT_EQ(Log.Messages(stError), (std::vector<std::string>{
                                       "Error expanding Doc to XML File : Undefined variable \"X\"",
                                       "Error expanding Library Locations : Undefined variable \"X\"",
                                       "Error expanding Icons : Undefined variable \"X\"",
                                       "Error expanding Win32 Resources : Undefined variable \"X\""}));
}

TEST_F(CSharpCompilerTest, Validation) {
  struct TCase {
    std::function<void(TCS&)> Setup;
    std::vector<std::string> Errors;
  };
  const std::vector<TCase> Cases = {
      {[](TCS&) {},
       {"Project Directory: Project directory has not been set", "Files: Files to compile has not been set"}},
      {[](TCS& A) { A.FProjectDir = "/p"; }, {"Files: Files to compile has not been set"}},
      {[](TCS& A) { A.FFiles = "a.cs"; }, {"Project Directory: Project directory has not been set"}},
      {[](TCS& A) {
         A.FProjectDir = "/p";
         A.FRecurseFiles = "*.cs";
       },
       {}},
      {[](TCS& A) {  // stored texts, not their expansions
         A.FProjectDir = "%Nothing%";
         A.FFiles = "%Nothing%";
       },
       {}},
  };
  for (size_t I = 0; I < Cases.size(); ++I) {
    SCOPED_TRACE(I);
    auto A = NewCompiler<TCS>();
    Cases[I].Setup(*A);
    bool Ok = false;
    EXPECT_EQ(ValidationErrors(*A, &Ok), Cases[I].Errors);
    EXPECT_EQ(Ok, Cases[I].Errors.empty());
  }
}

} // namespace
