// Errors and warnings counted from a compiler's output (kmfaketool in the
// compiler's place) and the two metrics, for the three languages.
#include <gmock/gmock.h>

#include "CompilerTestSupport.h"
#include "KMCSharpCompilerAction.h"
#include "KMJSharpDotNetCompilerAction.h"
#include "KMVBDotNetCompilerAction.h"

namespace {

using MessageCountingTest = TCompilerFixture;

struct TCountCase {
  const char* Name;
  const char* Tool;
  std::string Script;
  bool Ok;
  std::vector<std::string> Metrics;
};

std::unique_ptr<TKMManagedCompilerAction> NewFor(const std::string& Tool) {
  if (Tool == "csc.exe") return NewAction<TKMCSharpCompilerAction>();
  if (Tool == "vbc.exe") return NewAction<TKMVBDotNetCompilerAction>();
  return NewAction<TKMJSharpCompilerAction>();
}

std::vector<std::string> Counts(int Warnings, int Errors) {
  return {"Compiler/Warnings=" + std::to_string(Warnings), "Compiler/Errors=" + std::to_string(Errors)};
}

TEST_F(MessageCountingTest, ErrorsAndWarningsOfEachLanguage) {
  const std::string CSharpOutput = "out:a.cs(1,2): error CS1002: x expected\\r\\n"
                                   "b.cs(3,4): warning CS0168: unused\\r\\n"
                                   "c.vb(5) : error BC30451: vb style\\r\\n"
                                   "d.cs(1,1): error CS1: text ): warning y\\r\\n"
                                   "e.cs(1,1): ERROR CS1: other case\\r\\n"
                                   "Compilation failed\\r\\n";
  const std::vector<TCountCase> Cases = {
      {"C#", "csc.exe", CSharpOutput + ";exit:1", false, Counts(2, 2)},
      {"J# uses the C# markers", "vjc.exe", CSharpOutput + ";exit:1", false, Counts(2, 2)},
      {"VB.NET wants a blank before the colon", "vbc.exe",
       "out:a.vb(3) : error BC30451: x\\r\\na.vb(4): error BC1: y\\r\\na.vb(5) : warning BC42024: z\\r\\n;exit:1",
       false, Counts(1, 1)},
      {"diagnostics on stderr, as Mono's compiler writes them", "csc.exe",
       "err:a.cs(1,2): error CS1525: x\\na.cs(2,2): error CS1525: y\\n;"
       "out:Compilation failed: 2 error(s), 0 warnings\\n;exit:1",
       false, Counts(0, 2)},
      {"a line cut between two chunks counts once", "csc.exe",
       "out:a.cs(1,2): err;sleep:100;out:or CS1002: x\\r;sleep:100;out:\\nb.cs(1,1): warn;sleep:100;out:ing CS1: y",
       true, Counts(1, 1)},
      {"success sends zero counts", "vbc.exe", "out:Microsoft (R) Visual Basic Compiler\\r\\n", true, Counts(0, 0)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    FakeTool(C.Tool);
    TFakeToolScript Script(C.Script);
    Log.Clear();
    auto A = NewFor(C.Tool);
    A->FProjectDir = Project;
    A->FFiles = "a";
    EXPECT_EQ(RealRun(*A), C.Ok);
    EXPECT_EQ(Metrics(), C.Metrics);
  }
}

TEST_F(MessageCountingTest, CountsStartAfreshOnEachRun) {
  FakeTool("csc.exe");
  TFakeToolScript Script("out:a.cs(1,1): error CS1: x\\n;exit:1");
  auto A = NewAction<TKMCSharpCompilerAction>();
  A->FProjectDir = Project;
  A->FFiles = "a.cs";
  EXPECT_FALSE(RealRun(*A));
  EXPECT_FALSE(RealRun(*A));
  EXPECT_EQ(Metrics(), Join(Counts(0, 1), Counts(0, 1)));
  EXPECT_EQ(A->FErrorCount, 1);
}

} // namespace
