// The J# compiler action: defaults, its switches ahead of the shared ones,
// the package-association file, validation.
#include <gmock/gmock.h>

#include "CompilerTestSupport.h"
#include "KMJSharpDotNetCompilerAction.h"

namespace {

namespace fs = std::filesystem;

using JSharpCompilerTest = TCompilerFixture;
using TJS = TKMJSharpCompilerAction;

const std::vector<std::string> Shared = {"/target:library", "/debug:full", "\"a.jsl\""};

std::unique_ptr<TOpenCompiler<TJS>> NewJS(const std::string& Project) {
  auto A = NewCompiler<TJS>();
  A->FProjectDir = Project;
  A->FFiles = "a.jsl";
  return A;
}

TEST_F(JSharpCompilerTest, DefaultsDescriptionAndPackageAssociations) {
  auto A = NewCompiler<TJS>();
  EXPECT_EQ(A->GetExecutable(), Framework + "vjc.exe");
  EXPECT_EQ(A->FWarningLevel, TDotNetWarningLevels::WarnLevel4);
  A->FProjectDir = "/src";
  A->FFiles = "a.jsl";
  EXPECT_EQ(A->GetDescription(), "Microsoft J# Compiler [ /src/a.jsl ]");
  // The package associations are a string list property.
  EXPECT_EQ(A->Properties().Find("JCPA")->Kind, TKMPropertyKind::StringList);
  A->SetPropertyValue("JCPA", TKMStringVector{"a=b", "c=d"});
  EXPECT_EQ(A->FJCPA.Count(), 2);
  EXPECT_EQ(std::get<TKMStringVector>(A->GetPropertyValue("JCPA")), (TKMStringVector{"a=b", "c=d"}));
  A->ResetOptions();
  EXPECT_EQ(A->FJCPA.Count(), 0);
}

TEST_F(JSharpCompilerTest, Switches) {
  struct TCase {
    std::string Name;
    std::function<void(TJS&)> Setup;
    std::vector<std::string> Lines;
  };
  std::vector<TCase> Cases = {
      {"new action", [](TJS&) {}, Join({"/warn:4"}, Shared)},
      {"secure scoping and no language extensions",
       [](TJS& A) { A.FSecureScoping = A.FDisableLangExt = true; },
       Join({"/warn:4", "/securescoping", "/x"}, Shared)},
      {"one library folder with a blank, not split", [](TJS& A) { A.FLibLocations = "/my libs;/other"; },
       Join({"/warn:4", "/lib:\"/my libs;/other\""}, Shared)},
      {"win32 resources", [](TJS& A) { A.FWin32Resources = "a.res"; },
       Join({"/warn:4", "/win32res:\"a.res\""}, Shared)},
      {"icons are not a J# setting", [](TJS&) {}, Join({"/warn:4"}, Shared)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = NewJS(Project);
    C.Setup(*A);
    EXPECT_EQ(ResponseLines(*A), C.Lines);
  }
  EXPECT_FALSE(fs::exists(Project + "jcpa.rsp"));
}

TEST_F(JSharpCompilerTest, PackageAssociationsGoToTheirOwnFile) {
  auto A = NewJS(Project);
  A->FJCPA.Add("com.a=COMA");
  A->FJCPA.Add("com.b=COMB");
  A->FKeepResponseFile = false;
  A->FLibLocations = "/l";
  const std::string Jcpa = Project + "jcpa.rsp";
  EXPECT_EQ(ResponseLines(*A), Join({"/warn:4", "/jcpa:@\"" + Jcpa + "\"", "/lib:/l"}, Shared));
  EXPECT_EQ(DryRunFile(*A, Jcpa), (std::vector<std::string>{"com.a=COMA", "com.b=COMB"}));
  EXPECT_FALSE(fs::exists(Jcpa));
  // It stays after a run, whatever KeepResponseFile says.
  FakeTool("vjc.exe");
  TFakeToolScript Script("exit:0");
  EXPECT_TRUE(RealRun(*A));
  EXPECT_FALSE(fs::exists(Project + "kmresp.rsp"));
  EXPECT_TRUE(fs::exists(Jcpa));
}

TEST_F(JSharpCompilerTest, ReadOnlyPackageAssociationFileStopsTheRun) {
  const std::string Jcpa = Project + "jcpa.rsp";
  std::ofstream(Jcpa) << "old";
  ASSERT_TRUE(FileSetReadOnly(Jcpa, true));
  auto A = NewJS(Project);
  A->FJCPA.Add("com.a=COMA");
  EXPECT_FALSE(RealRun(*A));
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Could not create the jcpa file: " + Jcpa});
  EXPECT_EQ(ReadFileBytes(Jcpa), "old");
  EXPECT_FALSE(fs::exists(Project + "kmresp.rsp"));
}

TEST_F(JSharpCompilerTest, Validation) {
  auto A = NewCompiler<TJS>();
  A->FProjectDir = "/p";
  A->FRecurseFiles = "*.jsl";
  bool Ok = true;
  EXPECT_EQ(ValidationErrors(*A, &Ok), std::vector<std::string>{"Files: Files to compile has not been set"});
  EXPECT_FALSE(Ok);
  A->FFiles = "a.jsl";
  A->FProjectDir = "";
  EXPECT_EQ(ValidationErrors(*A, &Ok),
            std::vector<std::string>{"Project Directory: Project directory has not been set"});
  A->FProjectDir = "/p";
  EXPECT_EQ(ValidationErrors(*A, &Ok), std::vector<std::string>{});
  EXPECT_TRUE(Ok);
}

} // namespace
