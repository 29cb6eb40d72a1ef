#pragma once
// The compiler actions' fixture: one framework holding the compilers, a
// project folder, dry runs, response files and metrics.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KMDotNetManagedCompilerAction.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

// Opens the output hooks as well.
template <class T> class TOpenCompiler : public TOpen<T> {
public:
  using T::OnFailure;
  using T::OnStdErrData;
  using T::OnStdOutData;
  using T::OnSuccess;
};

template <class T> std::unique_ptr<TOpenCompiler<T>> NewCompiler() { return NewAction<TOpenCompiler<T>>(); }

// One framework v2.0 whose folder holds the three compilers (empty files
// unless FakeTool puts kmfaketool there) and a project folder.
class TCompilerFixture : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
    Framework = Folder("v2.0", "fw32");
    for (const char* Tool : {"csc.exe", "vbc.exe", "vjc.exe", "tool.exe"}) Touch(Framework, Tool);
    Project = (Root / "proj").string() + "/";
    std::filesystem::create_directories(Project);
  }

  // kmfaketool under the tool's name in the framework folder.
  void FakeTool(const std::string& Name) { InstallFakeTool(Framework, Name); }

  // Runs the action without starting the tool; its command line, or "<false>".
  std::string DryRun(TKMAction& Action) { return DryRunLine(Action, Context); }

  // Runs the action for real.
  bool RealRun(TKMAction& Action) {
    Action.SetContext(&Context);
    Context.DryRun = false;
    return Action.Run();
  }

  // The lines of a file written as the compilers write theirs (UTF-8 with
  // byte-order mark, CR LF); fails the test when it is written otherwise.
  static std::vector<std::string> ReadResponseFile(const std::string& Path) {
    std::string Bytes = ReadFileBytes(Path);
    EXPECT_EQ(Bytes.substr(0, 3), "\xEF\xBB\xBF") << Path;
    Bytes.erase(0, 3);
    EXPECT_TRUE(Bytes.empty() || EndsStr("\r\n", Bytes)) << Path;
    std::vector<std::string> Lines;
    size_t Start = 0;
    for (size_t End; (End = Bytes.find("\r\n", Start)) != std::string::npos; Start = End + 2)
      Lines.push_back(Bytes.substr(Start, End - Start));
    for (const auto& L : Lines) EXPECT_EQ(L.find_first_of("\r\n"), std::string::npos) << L;
    return Lines;
  }

  // The response file of a dry run; {"<false>"} when the run stopped.
  std::vector<std::string> ResponseLines(TKMAction& Action) {
    if (DryRun(Action) == "<false>") return {"<false>"};
    return DryRunFile(Action, Project + "kmresp.rsp");
  }

  // The lines a dry run would have written to FileName.
  static std::vector<std::string> DryRunFile(TKMAction& Action, const std::string& FileName) {
    const auto& Files = dynamic_cast<TKMManagedCompilerAction&>(Action).FDryRunFiles;
    const auto It = Files.find(FileName);
    if (It == Files.end()) {
      ADD_FAILURE() << "no dry-run lines of " << FileName;
      return {};
    }
    for (const auto& L : It->second) EXPECT_EQ(L.find_first_of("\r\n"), std::string::npos) << L;
    return It->second;
  }

  // The files an older dry run left in the temporary folder.
  static std::vector<std::string> DryRunTempFiles() {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(GetTempDirectory()))
      if (E.path().filename().string().rfind("kmhost-dryrun-", 0) == 0) Names.push_back(E.path().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  // Metrics as "Category/Name=Value", in the order sent.
  std::vector<std::string> Metrics() const {
    std::vector<std::string> Result;
    for (const auto& E : Log.Entries())
      if (E.Kind == TKMLogEntry::lkMetricInt)
        Result.push_back(E.Category + "/" + E.Text + "=" + std::to_string(E.IntValue));
    return Result;
  }

  std::string Framework, Project;
};

// A response-file line as Mono's C# compiler splits it: blanks separate, a
// double or single quote groups up to the same quote, no escapes.
inline std::vector<std::string> SplitResponseLine(const std::string& Line) {
  std::vector<std::string> Args;
  std::string Current;
  for (size_t I = 0; I < Line.size(); ++I) {
    const char C = Line[I];
    if (C == '"' || C == '\'') {
      for (++I; I < Line.size() && Line[I] != C; ++I) Current += Line[I];
    } else if (C == ' ') {
      if (!Current.empty()) Args.push_back(std::move(Current));
      Current.clear();
    } else {
      Current += C;
    }
  }
  if (!Current.empty()) Args.push_back(std::move(Current));
  return Args;
}

// Concatenates line lists (a language's own lines, then the shared ones).
inline std::vector<std::string> Join(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}
