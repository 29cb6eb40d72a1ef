#include <functional>

#include <gmock/gmock.h>

#include "KMDotNetRegSvcsAction.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RegSvcsTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
    Tool = InstallFakeTool(Folder("v2.0", "fw32"), "regsvcs.exe");
    Context.Variables.Set("Bin", "/opt/my app");
  }
  std::string Tool;
};

TEST_F(RegSvcsTest, ModeNamesAndHiddenProperties) {
  auto A = NewAction<TRegsvcsAction>();
  EXPECT_EQ(A->Properties().Find("CreateMode")->EnumNames,
            (std::vector<std::string>{"raFindCreate", "raFindExpect", "raCreate", "raUninstall"}));
  EXPECT_THAT(A->GetHiddenProperties(), ElementsAre("SDKVersion"));
}

TEST_F(RegSvcsTest, CommandLines) {
  using A = TRegsvcsAction;
  const struct {
    const char* Name;
    std::function<void(A&)> Setup;
    const char* Line;
  } Cases[] = {
      {"defaults", [](A&) {}, "/fc /reconfig \"/opt/my app/Orders.dll\""},
      {"find, expect an application",
       [](A& a) {
         a.FCreateMode = raFindExpect;
         a.FAppName = "Orders";
       },
       "/fc /exapp /appname:\"Orders\" /reconfig \"/opt/my app/Orders.dll\""},
      {"create: no reconfiguration switch, the rest applies",
       [](A& a) {
         a.FCreateMode = raCreate;
         a.FNoReconfigure = true;
         a.FComponentsOnly = true;
         a.FUseExistingTypeLibrary = true;
         a.FTlbFileName = "Orders.tlb";
       },
       "/c /componly /extlb /tlb:\"Orders.tlb\" \"/opt/my app/Orders.dll\""},
      {"every value",
       [](A& a) {
         a.FAppRootDir = "%Bin%";
         a.FAppName = "My Orders";
         a.FPartitionName = "Sales";
         a.FNoReconfigure = true;
         a.FTlbFileName = "%Bin%/Orders.tlb";
         a.FQuietMode = true;
       },
       "/fc /appdir:\"/opt/my app\" /appname:\"My Orders\" /parname:\"Sales\" /noreconfig "
       "/tlb:\"/opt/my app/Orders.tlb\" /q \"/opt/my app/Orders.dll\""},
      {"uninstall keeps only the application, quiet mode and the path",
       [](A& a) {
         a.FCreateMode = raUninstall;
         a.FAppRootDir = "/srv/app";
         a.FAppName = "Orders";
         a.FPartitionName = "Sales";
         a.FComponentsOnly = true;
         a.FUseExistingTypeLibrary = true;
         a.FNoReconfigure = true;
         a.FTlbFileName = "%NotUsed%";
         a.FQuietMode = true;
       },
       "/u /appdir:\"/srv/app\" /appname:\"Orders\" /parname:\"Sales\" /q \"/opt/my app/Orders.dll\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = NewAction<A>();
    Action->FAssemblyFile = "%Bin%/Orders.dll";
    C.Setup(*Action);
    Log.Clear();
    std::string Exe;
    EXPECT_EQ(DryRunLine(*Action, Context, &Exe), C.Line);
    EXPECT_EQ(Exe, Tool);
    EXPECT_EQ(Action->GetDescription(), "Serviced Components Installation Tool  [REGSVCS] [ %Bin%/Orders.dll ]");
    EXPECT_THAT(Log.Messages(stInformation, false), ElementsAre(std::string("Command line : regsvcs ") + C.Line));
  }
}

TEST_F(RegSvcsTest, EveryValueReachesTheToolAsOneArgument) {
  using A = TRegsvcsAction;
  ExpectValuesArriveWhole(
      {
          DryRunCase<A>("assembly", Context, [](A& a, const std::string& V) { a.FAssemblyFile = V; }),
          DryRunCase<A>("application folder", Context,
                        [](A& a, const std::string& V) {
                          a.FAssemblyFile = "a.dll";
                          a.FAppRootDir = V;
                        },
                        Joined("/appdir:")),
          DryRunCase<A>("application", Context,
                        [](A& a, const std::string& V) {
                          a.FAssemblyFile = "a.dll";
                          a.FAppName = V;
                        },
                        Joined("/appname:")),
          DryRunCase<A>("partition", Context,
                        [](A& a, const std::string& V) {
                          a.FAssemblyFile = "a.dll";
                          a.FPartitionName = V;
                        },
                        Joined("/parname:")),
          DryRunCase<A>("type library", Context,
                        [](A& a, const std::string& V) {
                          a.FAssemblyFile = "a.dll";
                          a.FTlbFileName = V;
                        },
                        Joined("/tlb:")),
      },
      &Log);
}

// The assembly is given by position, written so that it names the file.
TEST_F(RegSvcsTest, AssemblyThatTheToolWouldReadAsASwitchIsSpelledAsAFile) {
  const struct {
    const char* Assembly;
    const char* Argument;
  } Cases[] = {{"/a.dll", "/./a.dll"},
               {"-a.dll", "./-a.dll"},
               {"/appdir:/srv/a.dll", "/./appdir:/srv/a.dll"},
               {"/srv/a.dll", "/srv/a.dll"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Assembly);
    auto Action = NewAction<TRegsvcsAction>();
    Action->FAssemblyFile = C.Assembly;
    EXPECT_EQ(SplitCommandLine(DryRunLine(*Action, Context)).back(), C.Argument);
  }
}

TEST_F(RegSvcsTest, ValuesThatDoNotExpandStopTheRun) {
  using A = TRegsvcsAction;
  const struct {
    std::function<void(A&)> Setup;
    const char* Error;
  } Cases[] = {
      {[](A& a) { a.FAppRootDir = "%No%"; }, "Error expanding Application Root Directory : Undefined variable \"No\""},
      {[](A& a) { a.FAppName = "%No%"; }, "Error expanding Application Name : Undefined variable \"No\""},
      {[](A& a) { a.FPartitionName = "%No%"; }, "Error expanding COM+ Partition Name : Undefined variable \"No\""},
      {[](A& a) { a.FTlbFileName = "%No%"; }, "Error expanding TLB Filename : Undefined variable \"No\""},
      {[](A& a) { a.FAssemblyFile = "%No%/a.dll"; }, "Error expanding Assembly File Path : Undefined variable \"No\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Error);
    auto Action = NewAction<A>();
    Action->FAssemblyFile = "a.dll";
    C.Setup(*Action);
    Log.Clear();
    EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
    EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
  }
}

TEST_F(RegSvcsTest, ValidationSkipsTheBase) {
  // No framework at all: the base would not mind either, and is not asked.
  Install({}, "v2.0");
  auto A = NewAction<TRegsvcsAction>();
  bool Valid = true;
  EXPECT_THAT(ValidationErrors(*A, &Valid), ElementsAre("Assembly File Name: No Assembly specified to register."));
  EXPECT_FALSE(Valid);
  A->FAssemblyFile = "%Bin%/a.dll";
  EXPECT_THAT(ValidationErrors(*A, &Valid), ElementsAre());
  EXPECT_TRUE(Valid);
}

TEST_F(RegSvcsTest, ToolRunsNextToTheAssembly) {
  auto A = NewOpen<TRegsvcsAction>();
  A->SetContext(&Context);
  std::filesystem::create_directories(Root / "my bin");
  Context.Variables.Set("Bin", Root.string() + "/my bin");
  A->FAssemblyFile = "%Bin%/Orders.dll";
  A->FCreateMode = raFindExpect;
  A->FAppName = "Orders App";
  A->FTlbFileName = "Orders.tlb";
  {
    TFakeToolScript Script("args;cwd");
    ASSERT_TRUE(A->Run());
  }
  const std::string Bin = Root.string() + "/my bin";
  EXPECT_THAT(Log.Messages(stInformation, false),
              ElementsAre(HasSubstr("Command line : regsvcs"), "/fc", "/exapp", "/appname:Orders App", "/reconfig",
                          "/tlb:Orders.tlb", Bin + "/Orders.dll", std::filesystem::canonical(Bin).string()));
  A->FAssemblyFile = "%No%/Orders.dll";
  EXPECT_EQ(A->GetStartingDir(Tool), "");
  Log.Clear();
  A->FAssemblyFile = "%Bin%/Orders.dll";
  TFakeToolScript Script("out:The following installation error occurred:\\n;exit:1");
  EXPECT_FALSE(A->Run());
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Process returned exit code 1"));
}

} // namespace
