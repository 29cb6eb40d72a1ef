#include <functional>

#include <gmock/gmock.h>

#include "KMNGen20InstallAction.h"
#include "KMNGen20UninstallAction.h"
#include "KMNGen20UpdateAction.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class NGenTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
    Tool = InstallFakeTool(Folder("v2.0", "fw32"), "ngen.exe");
    Context.Variables.Set("Bin", "/opt/my app");
  }
  std::string Tool;
};

using TMake = std::function<std::unique_ptr<TKMNGen20BaseAction>()>;
template <class T> TMake Make() {
  return [] { return std::unique_ptr<TKMNGen20BaseAction>(NewOpen<T>()); };
}
// GetStartingDir of an action made by Make.
std::string StartingDir(TKMNGen20BaseAction& A) {
  struct TPeek : TKMNGen20BaseAction {
    static std::string Of(TKMNGen20BaseAction& B) { return (B.*&TPeek::GetStartingDir)(""); }
  };
  return TPeek::Of(A);
}

TEST_F(NGenTest, CommandsAndNoValidation) {
  const struct {
    TMake Create;
    const char* Command;
  } Cases[] = {
      {Make<TKMNGen20InstallAction>(), "install"},
      {Make<TKMNGen20UninstallAction>(), "uninstall"},
      {Make<TKMNGen20UpdateAction>(), "update"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Command);
    auto A = C.Create();
    EXPECT_EQ(A->GetNGenCommand(), C.Command);
    EXPECT_THAT(ValidationErrors(*A), ElementsAre());
  }
}

TEST_F(NGenTest, CommandLinesAndDescriptions) {
  using B = TKMNGen20BaseAction;
  const struct {
    const char* Name;
    TMake Create;
    std::function<void(B&)> Setup;
    const char* Line;
    const char* Description;
  } Cases[] = {
      {"install a file with a blank, queued and verbose", Make<TKMNGen20InstallAction>(),
       [](B& a) {
         a.FAssemblyPath = "%Bin%/app.exe";
         a.FQueued = true;
         static_cast<TKMNGen20InstallAction&>(a).FQueuePriority = 2;
         a.FVerbose = true;
       },
       "install \"/opt/my app/app.exe\" /queue:2 /verbose", "NGen 2.0 Install Native Image [ %Bin%/app.exe ]"},
      {"install queued with the default priority", Make<TKMNGen20InstallAction>(),
       [](B& a) {
         a.FAssemblyPath = "/opt/app.exe";
         a.FQueued = true;
       },
       "install /opt/app.exe /queue:3", "NGen 2.0 Install Native Image [ /opt/app.exe ]"},
      {"a path the user enclosed in double quotes is quoted once", Make<TKMNGen20InstallAction>(),
       [](B& a) { a.FAssemblyPath = "\"/opt/my app/app.exe\""; }, "install \"/opt/my app/app.exe\"",
       "NGen 2.0 Install Native Image [ \"/opt/my app/app.exe\" ]"},
      {"any other double quote stays inside the one argument", Make<TKMNGen20InstallAction>(),
       [](B& a) { a.FAssemblyPath = "a.dll\" /u \"Victim"; }, "install \"a.dll\\\" /u \\\"Victim\"",
       "NGen 2.0 Install Native Image [ a.dll\" /u \"Victim ]"},
      {"display name", Make<TKMNGen20InstallAction>(),
       [](B& a) {
         a.FUseAssemblyName = true;
         a.FAssemblyName = "MyLib, Version=1.0.0.0";
         a.FAssemblyPath = "/unused.dll";
       },
       "install \"MyLib, Version=1.0.0.0\"", "NGen 2.0 Install Native Image [ MyLib, Version=1.0.0.0 ]"},
      {"scenarios and both configurations", Make<TKMNGen20InstallAction>(),
       [](B& a) {
         a.FAssemblyPath = "a.dll";
         a.FNoDep = true;
         a.FProfile = true;
         a.FDebug = true;
         a.FUseExecConfig = true;
         a.FExeConfigPath = "%Bin%/app.exe";
         a.FUseAppBase = true;
         a.FAppBasePath = "/opt/base";
       },
       "install a.dll /Debug /Profile /NoDependencies /ExeConfig:\"/opt/my app/app.exe\" /AppBase:\"/opt/base\"",
       "NGen 2.0 Install Native Image [ a.dll ]"},
      {"configuration paths unused unless switched on", Make<TKMNGen20InstallAction>(),
       [](B& a) {
         a.FAssemblyPath = "a.dll";
         a.FExeConfigPath = "%NotUsed%";
         a.FAppBasePath = "%NotUsed%";
       },
       "install a.dll", "NGen 2.0 Install Native Image [ a.dll ]"},
      {"uninstall queued: no priority", Make<TKMNGen20UninstallAction>(),
       [](B& a) {
         a.FUseAssemblyName = true;
         a.FAssemblyName = "MyLib";
         a.FDebug = true;
         a.FUseAppBase = true;
         a.FAppBasePath = "%Bin%";
         a.FQueued = true;
         a.FVerbose = true;
       },
       "uninstall MyLib /Debug /AppBase:\"/opt/my app\" /queue /verbose",
       "NGen 2.0 Uninstall Native Image [ MyLib ]"},
      {"update ignores the assembly settings", Make<TKMNGen20UpdateAction>(),
       [](B& a) {
         a.FAssemblyPath = "%NotUsed%";
         a.FDebug = true;
         a.FNoDep = true;
         a.FUseExecConfig = true;
         a.FExeConfigPath = "%NotUsed%";
         a.FQueued = true;
         a.FVerbose = true;
       },
       "update /queue /verbose", "NGen 2.0 Update Native Images"},
      {"update plain", Make<TKMNGen20UpdateAction>(), [](B&) {}, "update", "NGen 2.0 Update Native Images"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = C.Create();
    C.Setup(*A);
    Log.Clear();
    std::string Exe;
    EXPECT_EQ(DryRunLine(*A, Context, &Exe), C.Line);
    EXPECT_EQ(Exe, Tool);
    EXPECT_EQ(A->GetDescription(), C.Description);
    EXPECT_THAT(Log.Messages(stInformation, false), ElementsAre(std::string("Command line : ngen ") + C.Line));
  }
}

TEST_F(NGenTest, ValuesThatDoNotExpandFailTheRun) {
  using B = TKMNGen20BaseAction;
  const struct {
    TMake Create;
    std::function<void(B&)> Setup;
    std::vector<std::string> Errors;
  } Cases[] = {
      {Make<TKMNGen20InstallAction>(), [](B& a) { a.FAssemblyPath = "/x/%No%.dll"; },
       // The starting folder warns first; the command line then fails.
       {"Error expanding Assembly Path : Undefined variable \"No\"",
        "Error expanding Assembly Path : Undefined variable \"No\"", "Assembly Path could not be expanded."}},
      {Make<TKMNGen20UninstallAction>(),
       [](B& a) {
         a.FUseAssemblyName = true;
         a.FAssemblyName = "%No%";
       },
       {"Error expanding Assembly Name : Undefined variable \"No\"", "Assembly Name could not be expanded."}},
      {Make<TKMNGen20InstallAction>(),
       [](B& a) {
         a.FAssemblyPath = "a.dll";
         a.FUseExecConfig = true;
         a.FExeConfigPath = "%No%";
       },
       {"Error expanding Exe Config Path : Undefined variable \"No\"", "Exe Config Path is invalid."}},
      {Make<TKMNGen20UninstallAction>(),
       [](B& a) {
         a.FAssemblyPath = "a.dll";
         a.FUseAppBase = true;
         a.FAppBasePath = "%No%";
       },
       {"Error expanding App base path : Undefined variable \"No\"", "App base path is invalid."}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Errors.back());
    auto A = C.Create();
    C.Setup(*A);
    Log.Clear();
    EXPECT_EQ(DryRunLine(*A, Context), "<false>");
    EXPECT_EQ(Log.Messages(stError), C.Errors);
  }
}

TEST_F(NGenTest, StartingFolder) {
  auto Install_ = Make<TKMNGen20InstallAction>()();
  Install_->SetContext(&Context);
  Install_->FAssemblyPath = "%Bin%/app.exe";
  EXPECT_EQ(StartingDir(*Install_), "/opt/my app");
  Install_->FAssemblyPath = "app.exe";
  EXPECT_EQ(StartingDir(*Install_), "");
  Install_->FUseAssemblyName = true;
  Install_->FAssemblyPath = "%No%/app.exe";
  EXPECT_EQ(StartingDir(*Install_), "");
  EXPECT_THAT(Log.Messages(), ElementsAre());
  Install_->FUseAssemblyName = false;
  EXPECT_EQ(StartingDir(*Install_), "");
  EXPECT_THAT(Log.Messages(stWarning), ElementsAre("Warning : Assembly Path could not be expanded."));
  auto Update = Make<TKMNGen20UpdateAction>()();
  Update->SetContext(&Context);
  Update->FAssemblyPath = "%Bin%/app.exe";
  EXPECT_EQ(StartingDir(*Update), "");
}

TEST_F(NGenTest, ToolGetsItsArgumentsInTheAssemblyFolder) {
  auto A = NewAction<TKMNGen20InstallAction>();
  A->SetContext(&Context);
  Context.Variables.Set("Bin", Root.string() + "/my app");
  std::filesystem::create_directories(Root / "my app");
  A->FAssemblyPath = "%Bin%/app.exe";
  A->FUseExecConfig = true;
  A->FExeConfigPath = "%Bin%/app.exe";
  A->FQueued = true;
  {
    TFakeToolScript Script("args;cwd");
    ASSERT_TRUE(A->Run());
  }
  const std::string Bin = std::filesystem::canonical(Root / "my app").string();
  EXPECT_THAT(Log.Messages(stInformation, false),
              ElementsAre(HasSubstr("Command line : ngen install"), "install", Root.string() + "/my app/app.exe",
                          "/ExeConfig:" + Root.string() + "/my app/app.exe", "/queue:3", Bin));
  Log.Clear();
  TFakeToolScript Script("err:Error: The specified assembly is not installed.\\n;exit:-1");
  EXPECT_FALSE(A->Run());
  EXPECT_TRUE(Log.Contains("Error: The specified assembly is not installed."));
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Process returned exit code 255"));
}

TEST_F(NGenTest, EveryValueReachesTheToolAsOneArgument) {
  using I = TKMNGen20InstallAction;
  using U = TKMNGen20UninstallAction;
  ExpectValuesArriveWhole(
      {
          DryRunCase<I>("install path", Context, [](I& a, const std::string& V) { a.FAssemblyPath = V; }),
          DryRunCase<U>("uninstall name", Context,
                        [](U& a, const std::string& V) {
                          a.FUseAssemblyName = true;
                          a.FAssemblyName = V;
                        }),
          DryRunCase<I>("exe config", Context,
                        [](I& a, const std::string& V) {
                          a.FAssemblyPath = "a.dll";
                          a.FUseExecConfig = true;
                          a.FExeConfigPath = V;
                        },
                        Joined("/ExeConfig:")),
          DryRunCase<U>("app base", Context,
                        [](U& a, const std::string& V) {
                          a.FAssemblyPath = "a.dll";
                          a.FUseAppBase = true;
                          a.FAppBasePath = V;
                        },
                        Joined("/AppBase:")),
      },
      &Log);
}

// The assembly follows the command by position: a file is written so that it
// names the file; a display name has no such spelling and is refused.
TEST_F(NGenTest, AssemblyThatTheToolWouldReadAsASwitch) {
  const struct {
    bool ByName;
    const char* Assembly;
    const char* Argument; // nullptr: refused with Error
    const char* Error;
  } Cases[] = {
      {false, "/app.exe", "/./app.exe", nullptr},
      {false, "\"-app.exe\"", "./-app.exe", nullptr},
      {false, "/ExeConfig:/opt/a.exe", "/./ExeConfig:/opt/a.exe", nullptr},
      {false, "/opt/app/app.exe", "/opt/app/app.exe", nullptr},
      {true, "/ExeConfig:/opt/a.exe", nullptr,
       "Assembly Name would be read as a switch by ngen.exe : /ExeConfig:/opt/a.exe"},
      {true, "-MyLib", nullptr, "Assembly Name would be read as a switch by ngen.exe : -MyLib"},
      {true, "MyLib, Version=1.0.0.0", "MyLib, Version=1.0.0.0", nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Assembly);
    Log.Clear();
    auto A = NewAction<TKMNGen20InstallAction>();
    A->FUseAssemblyName = C.ByName;
    (C.ByName ? A->FAssemblyName : A->FAssemblyPath) = C.Assembly;
    const std::string Line = DryRunLine(*A, Context);
    if (C.Argument) {
      EXPECT_EQ(SplitCommandLine(Line).at(1), C.Argument);
    } else {
      EXPECT_EQ(Line, "<false>");
      EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
    }
  }
}

TEST_F(NGenTest, NeedsFramework20) {
  Install({{"v1.1"}}, "v1.1");
  auto A = NewAction<TKMNGen20UpdateAction>();
  EXPECT_TRUE(A->GetOverrideSDKDefault());
  EXPECT_EQ(A->GetSDKVersion(), "v2.0");
  A->SetArchitecture(dav64Bit);
  EXPECT_EQ(DryRunLine(*A, Context), "<false>");
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre(HasSubstr("The .NET Framework version you are trying to use (v2.0 64-bit) is not installed.")));
}

} // namespace
