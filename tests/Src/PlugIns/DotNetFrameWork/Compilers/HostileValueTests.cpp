// Every string property of the C#, VB.NET and J# compilers, set to values
// that try to add arguments of their own: each reaches the compiler as one
// argument (on its response-file line or on the command line), or the run is
// refused with a message naming the setting.
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "CompilerTestSupport.h"
#include "KMCSharpCompilerAction.h"
#include "KMCommandLineBuilder.h"
#include "KMJSharpDotNetCompilerAction.h"
#include "KMVBDotNetCompilerAction.h"

namespace {

struct TRun {
  bool Ok = false;
  std::vector<std::string> CommandLine;  // the compiler's arguments
  std::vector<std::string> Response;     // the response file's, split as the compiler does
  std::vector<std::string> Errors;
};

class HostileValueTest : public TCompilerFixture {
protected:
  template <class T> TRun Run(const std::string& Property, const std::string& Value) {
    Log.Clear();
    auto A = NewCompiler<T>();
    A->FProjectDir = Project;
    A->FFiles = "a.cs";
    if (!Property.empty()) A->Properties().Find(Property)->Set(*A, Value);
    TRun R;
    const std::string Line = DryRun(*A);
    R.Errors = Log.Messages(stError);
    if (Line == "<false>") return R;
    R.Ok = true;
    R.CommandLine = SplitCommandLine(Line);
    for (const auto& L : A->FDryRunFiles[A->FResponseFileName])
      for (auto& Arg : SplitResponseLine(L)) R.Response.push_back(std::move(Arg));
    return R;
  }

  template <class T> void CheckEveryProperty(const std::map<std::string, std::string>& Captions) {
    // Not passed to the compiler: the framework version picks the compiler.
    const std::set<std::string> NotPassed{"SDKVersion"};
    const TRun Control = Run<T>("", "");
    ASSERT_TRUE(Control.Ok);
    std::set<std::string> Seen;
    for (const auto& P : NewCompiler<T>()->Properties().Items()) {
      if (P.Kind != TKMPropertyKind::String || NotPassed.count(P.Name)) continue;
      Seen.insert(P.Name);
      for (const std::string Value : {"x\" /evil \"y", "ends with backslash\\", "a\\\" /evil \\\"b"}) {
        SCOPED_TRACE(P.Name + " = " + Value);
        const TRun R = Run<T>(P.Name, Value);
        if (!R.Ok) {
          ASSERT_TRUE(Captions.count(P.Name)) << "refused without a caption in the table";
          ASSERT_EQ(R.Errors.size(), 1u) << testing::PrintToString(R.Errors);
          EXPECT_THAT(R.Errors[0], testing::StartsWith(Captions.at(P.Name) + " holds "));
          continue;
        }
        EXPECT_EQ(R.CommandLine.size(), Control.CommandLine.size()) << testing::PrintToString(R.CommandLine);
        // One argument more at most (the property's own line), none that the value made up.
        EXPECT_LE(R.Response.size(), Control.Response.size() + 1) << testing::PrintToString(R.Response);
        // A folder to recurse is given without its trailing delimiter.
        std::string Expected = Value;
        if (P.Name == "RecurseDir")
          while (!Expected.empty() && Expected.back() == '\\') Expected.pop_back();
        std::vector<std::string> All = R.Response;
        All.insert(All.end(), R.CommandLine.begin(), R.CommandLine.end());
        EXPECT_EQ(std::count_if(All.begin(), All.end(),
                                [&](const std::string& Arg) { return Arg.find(Expected) != std::string::npos; }),
                  1)
            << testing::PrintToString(All);
        for (const auto& Arg : All) EXPECT_NE(Arg.rfind("/evil", 0), 0u) << Arg;
      }
    }
    for (const auto& [Name, Caption] : Captions) EXPECT_TRUE(Seen.count(Name)) << Name;
  }
};

// The captions under which the shared settings are refused.
const std::map<std::string, std::string> Shared{
    {"OutputFile", "Output File"},   {"Modules", "Modules"},
    {"References", "References"},    {"SupressWarnings", "No warnings"},
    {"Defines", "Define Preprocessor Symbols"}, {"LinkResources", "Link Resource"},
    {"Resources", "Resource"},       {"Win32Resources", "Win32 Resources"},
    {"BaseAddress", "Base Address"}, {"MainClass", "Main Class"},
    {"RecurseDir", "Recurse Directory"}, {"RecurseFiles", "Recurse Files"},
    {"Files", "Files"},
};

std::map<std::string, std::string> With(std::map<std::string, std::string> Own) {
  Own.insert(Shared.begin(), Shared.end());
  return Own;
}

TEST_F(HostileValueTest, CSharpCompiler) {
  CheckEveryProperty<TKMCSharpCompilerAction>(With({{"DocFile", "Doc to XML File"},
                                                    {"LibLocations", "Library Locations"},
                                                    {"Icon", "Icons"},
                                                    {"CodePage", "Code Page"}}));
}

TEST_F(HostileValueTest, VBDotNetCompiler) {
  CheckEveryProperty<TKMVBDotNetCompilerAction>(With({{"Imports", "Import namespace"},
                                                      {"KeyContainer", "Key Container"},
                                                      {"KeyFile", "Key File"},
                                                      {"LibLocations", "Library Paths"},
                                                      {"Icon", "Icons"},
                                                      {"RootNameSpace", "Root NameSpace"},
                                                      {"SDKPath", "SDK Path"}}));
}

TEST_F(HostileValueTest, JSharpCompiler) {
  CheckEveryProperty<TKMJSharpCompilerAction>(
      With({{"LibLocations", "Library Locations"}, {"CodePage", "Code Page"}}));
}

} // namespace
