// The VB.NET compiler action: defaults, its switches ahead of the shared
// ones, validation.
#include <gmock/gmock.h>

#include "CompilerTestSupport.h"
#include "KMVBDotNetCompilerAction.h"

namespace {

using VBDotNetCompilerTest = TCompilerFixture;
using TVB = TKMVBDotNetCompilerAction;

const std::vector<std::string> Shared = {"/target:library", "/debug:full", "\"a.vb\""};

std::unique_ptr<TOpenCompiler<TVB>> NewVB(const std::string& Project) {
  auto A = NewCompiler<TVB>();
  A->FProjectDir = Project;
  A->FFiles = "a.vb";
  return A;
}

// A VB.NET action that targets the Compact Framework as the project compiler does.
class TCompactVB : public TKMCustomVBDotNetCompilerAction {
  KM_DECLARE_CLASS(TCompactVB)
  bool IsCompactFramework() const override { return true; }
};

TEST_F(VBDotNetCompilerTest, KeywordsDefaultsDescriptionAndEnumerations) {
  auto A = NewCompiler<TVB>();
  EXPECT_EQ(A->GetActionKeywords(), "Visual Basic");
  EXPECT_EQ(A->GetExecutable(), Framework + "vbc.exe");
  EXPECT_EQ(A->FOptionCompare, TVBDotNetOptionCompare::OptCompareBinary);
  A->FProjectDir = "/src/";
  A->FFiles = "a.vb";
  EXPECT_EQ(A->GetDescription(), "Microsoft VB.NET Compiler [ /src/a.vb ]");
  EXPECT_EQ(A->Properties().Find("OptionCompare")->EnumNames,
            (std::vector<std::string>{"OptCompareBinary", "OptCompareText"}));
}

TEST_F(VBDotNetCompilerTest, ResetOptions) {
  auto A = NewCompiler<TVB>();
  A->FVerbose = A->FTargetCF = A->FRemoveIntChecks = A->FQuiet = A->FOptionExplicit = A->FOptionStrict = true;
  A->FDelaySign = true;
  A->FOptionCompare = TVBDotNetOptionCompare::OptCompareText;
  A->FImports = A->FKeyContainer = A->FKeyFile = A->FRootNameSpace = "x";
  A->FSDKPath = "/sdk";
  A->ResetOptions();
  EXPECT_FALSE(A->FVerbose || A->FTargetCF || A->FRemoveIntChecks || A->FQuiet || A->FOptionExplicit ||
               A->FOptionStrict || A->FDelaySign);
  EXPECT_EQ(A->FOptionCompare, TVBDotNetOptionCompare::OptCompareBinary);
  EXPECT_EQ(A->FImports + A->FKeyContainer + A->FKeyFile + A->FRootNameSpace, "");
  EXPECT_EQ(A->FSDKPath, "/sdk");  // the base keeps it
}

TEST_F(VBDotNetCompilerTest, Switches) {
  struct TCase {
    const char* Name;
    std::function<void(TVB&)> Setup;
    std::vector<std::string> Lines;
  };
  const std::vector<TCase> Cases = {
      {"new action writes only the shared lines", [](TVB&) {}, Shared},
      {"compact framework", [](TVB& A) { A.FTargetCF = true; }, Join({"/netcf"}, Shared)},
      {"verbose", [](TVB& A) { A.FVerbose = true; }, Join({"/verbose"}, Shared)},
      {"delay sign", [](TVB& A) { A.FDelaySign = true; }, Join({"/delaysign"}, Shared)},
      {"imports", [](TVB& A) { A.FImports = "System,System.IO"; }, Join({"/imports:System,System.IO"}, Shared)},
      {"key container", [](TVB& A) { A.FKeyContainer = "Keys"; }, Join({"/keycontainer:Keys"}, Shared)},
      {"key file with a blank", [](TVB& A) { A.FKeyFile = "/my keys/k.snk"; },
       Join({"/keyfile:\"/my keys/k.snk\""}, Shared)},
      {"quiet", [](TVB& A) { A.FQuiet = true; }, Join({"/quiet"}, Shared)},
      {"remove integer checks", [](TVB& A) { A.FRemoveIntChecks = true; }, Join({"/removeintchecks"}, Shared)},
      {"option explicit", [](TVB& A) { A.FOptionExplicit = true; }, Join({"/optionexplicit"}, Shared)},
      {"option strict", [](TVB& A) { A.FOptionStrict = true; }, Join({"/optionstrict"}, Shared)},
      {"option compare binary writes nothing",
       [](TVB& A) { A.FOptionCompare = TVBDotNetOptionCompare::OptCompareBinary; }, Shared},
      {"option compare text", [](TVB& A) { A.FOptionCompare = TVBDotNetOptionCompare::OptCompareText; },
       Join({"/optioncompare:text"}, Shared)},
      {"sdk path", [](TVB& A) { A.FSDKPath = "/sdk"; }, Join({"/sdkpath:/sdk"}, Shared)},
      {"root namespace", [](TVB& A) { A.FRootNameSpace = "WinApp"; }, Join({"/rootnamespace:WinApp"}, Shared)},
      {"two library paths", [](TVB& A) { A.FLibLocations = "/l1;/l 2"; },
       Join({"/libpath:\"/l1\"", "/libpath:\"/l 2\""}, Shared)},
      {"icon", [](TVB& A) { A.FIcon = "a.ico"; }, Join({"/win32icon:\"a.ico\""}, Shared)},
      {"win32 resources", [](TVB& A) { A.FWin32Resources = "a.res,b.res"; },
       Join({"/win32resource:\"a.res\"", "/win32resource:\"b.res\""}, Shared)},
      {"code page is not a VB.NET setting", [](TVB&) {}, Shared},
      {"all VB.NET switches in order",
       [](TVB& A) {
         A.FTargetCF = A.FVerbose = A.FDelaySign = A.FQuiet = A.FRemoveIntChecks = true;
         A.FOptionExplicit = A.FOptionStrict = true;
         A.FOptionCompare = TVBDotNetOptionCompare::OptCompareText;
         A.FImports = "System";
         A.FKeyContainer = "C";
         A.FKeyFile = "k.snk";
         A.FSDKPath = "/sdk";
         A.FRootNameSpace = "R";
         A.FLibLocations = "/l";
         A.FIcon = "i.ico";
         A.FWin32Resources = "w.res";
       },
       Join({"/netcf", "/verbose", "/delaysign", "/imports:System", "/keycontainer:C", "/keyfile:k.snk", "/quiet",
             "/removeintchecks", "/optionexplicit", "/optionstrict", "/optioncompare:text", "/sdkpath:/sdk",
             "/rootnamespace:R", "/libpath:\"/l\"", "/win32icon:\"i.ico\"", "/win32resource:\"w.res\""},
            Shared)},
      {"resources named after the root namespace",
       [](TVB& A) {
         A.FRootNameSpace = "WinApp";
         A.FResources = "img/logo.bmp,Form1.resources";
       },
       {"/rootnamespace:WinApp", "/target:library", "/debug:full", "/resource:\"img/logo.bmp\",\"WinApp.img.logo.bmp\"",
        "/resource:\"Form1.resources\"", "\"a.vb\""}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = NewVB(Project);
    C.Setup(*A);
    EXPECT_EQ(ResponseLines(*A), C.Lines);
  }
}

TEST_F(VBDotNetCompilerTest, CompactFrameworkProjectsWriteNetCF) {
  auto A = NewCompiler<TCompactVB>();
  A->FProjectDir = Project;
  A->FFiles = "a.vb";
  EXPECT_EQ(ResponseLines(*A), Join({"/netcf"}, Shared));
}

TEST_F(VBDotNetCompilerTest, Validation) {
  struct TCase {
    std::function<void(TVB&)> Setup;
    std::vector<std::string> Errors;
  };
  const std::vector<TCase> Cases = {
      {[](TVB&) {},
       {"Project Directory: Project directory has not been set", "Files: Files to compile has not been set"}},
      {[](TVB& A) {  // a recursion mask does not stand in for the files
         A.FProjectDir = "/p";
         A.FRecurseFiles = "*.vb";
       },
       {"Files: Files to compile has not been set"}},
      {[](TVB& A) {
         A.FProjectDir = "/p";
         A.FFiles = "a.vb";
       },
       {}},
  };
  for (size_t I = 0; I < Cases.size(); ++I) {
    SCOPED_TRACE(I);
    auto A = NewCompiler<TVB>();
    Cases[I].Setup(*A);
    bool Ok = false;
    EXPECT_EQ(ValidationErrors(*A, &Ok), Cases[I].Errors);
    EXPECT_EQ(Ok, Cases[I].Errors.empty());
  }
}

} // namespace
