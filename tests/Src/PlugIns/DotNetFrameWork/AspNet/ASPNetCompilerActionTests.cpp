#include <functional>

#include <gmock/gmock.h>

#include "KMASPNetCompilerAction.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ASPNetCompilerTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
    Tool = InstallFakeTool(Folder("v2.0", "fw32"), "aspnet_compiler.exe");
    Context.Variables.Set("Web", "/srv/my web");
  }
  std::string Tool;
};

TEST_F(ASPNetCompilerTest, EnumerationsAndNoValidation) {
  auto A = NewAction<TASPNetCompilerAction>();
  EXPECT_EQ(A->Properties().Find("UsePathSpecifier")->EnumNames,
            (std::vector<std::string>{"apVirtual", "apMetabase", "apVirtualPhysical"}));
  EXPECT_EQ(A->Properties().Find("UseStrongName")->EnumNames,
            (std::vector<std::string>{"snNone", "snKeyFile", "snKeyContainer"}));
  // No validation messages, whatever the settings.
  A->FVirtualDirPath.clear();
  A->FUseStrongName = snKeyFile;
  EXPECT_THAT(ValidationErrors(*A), ElementsAre());
}

TEST_F(ASPNetCompilerTest, CommandLinesAndDescriptions) {
  using A = TASPNetCompilerAction;
  const struct {
    const char* Name;
    std::function<void(A&)> Setup;
    const char* Line;
    const char* Description;
  } Cases[] = {
      {"defaults", [](A&) {}, "-v \"/\"", "Precompile ASP.NET 2.0 Application [ / ]"},
      {"virtual and physical into a target folder",
       [](A& a) {
         a.FUsePathSpecifier = apVirtualPhysical;
         a.FVirtualDirPath = "/shop";
         a.FPhysicalDirPath = "%Web%";
         a.FUseTargetDir = true;
         a.FOverwrite = true;
         a.FFixedNames = true;
         a.FTargetDirPath = "%Web%/out";
       },
       "-v \"/shop\" -p \"/srv/my web\" -f \"/srv/my web/out\" -fixednames",
       "Precompile ASP.NET 2.0 Application [ /shop ]"},
      {"metabase path, every target flag, full rebuild ignored",
       [](A& a) {
         a.FUsePathSpecifier = apMetabase;
         a.FFullMetabasePath = "/LM/W3SVC/1/Root/shop";
         a.FPhysicalDirPath = "/unused";
         a.FUseTargetDir = true;
         a.FMakeUpdatable = true;
         a.FOverwrite = true;
         a.FDebug = true;
         a.FFullRebuild = true;
         a.FTargetDirPath = "out";
       },
       "-m \"/LM/W3SVC/1/Root/shop\" -u -f -d \"out\"",
       "Precompile ASP.NET 2.0 Application [ /LM/W3SVC/1/Root/shop ]"},
      {"in place: full rebuild, target flags ignored",
       [](A& a) {
         a.FFullRebuild = true;
         a.FMakeUpdatable = true;
         a.FOverwrite = true;
         a.FDebug = true;
         a.FFixedNames = true;
         a.FTargetDirPath = "out";
       },
       "-v \"/\" -c", "Precompile ASP.NET 2.0 Application [ / ]"},
      {"error stack and key file; container flags ignored",
       [](A& a) {
         a.FErrorStack = true;
         a.FUseStrongName = snKeyFile;
         a.FKeyFilePath = "%Web%/key.snk";
         a.FAllowPartiallyTrusted = true;
         a.FDelaySigning = true;
       },
       "-v \"/\" -errorstack -keyfile \"/srv/my web/key.snk\"", "Precompile ASP.NET 2.0 Application [ / ]"},
      {"key container with both flags",
       [](A& a) {
         a.FUseStrongName = snKeyContainer;
         a.FKeyContainerName = "My Keys";
         a.FAllowPartiallyTrusted = true;
         a.FDelaySigning = true;
       },
       "-v \"/\" -keycontainer \"My Keys\" -aptca -delaySign", "Precompile ASP.NET 2.0 Application [ / ]"},
      {"no strong name: container flags ignored",
       [](A& a) {
         a.FAllowPartiallyTrusted = true;
         a.FDelaySigning = true;
         a.FKeyFilePath = "k.snk";
       },
       "-v \"/\"", "Precompile ASP.NET 2.0 Application [ / ]"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = NewAction<A>();
    C.Setup(*Action);
    Log.Clear();
    std::string Exe;
    EXPECT_EQ(DryRunLine(*Action, Context, &Exe), C.Line);
    EXPECT_EQ(Exe, Tool);
    EXPECT_EQ(Action->GetDescription(), C.Description);
    EXPECT_THAT(Log.Messages(stInformation, false),
                ElementsAre(std::string("Command Line: aspnet_compiler.exe ") + C.Line));
  }
}

TEST_F(ASPNetCompilerTest, ValueThatDoesNotExpandStopsTheRun) {
  using A = TASPNetCompilerAction;
  const struct {
    std::function<void(A&)> Setup;
    const char* Error;
  } Cases[] = {
      {[](A& a) { a.FVirtualDirPath = "%No%"; }, "Error expanding Virtual Directory Path : Undefined variable \"No\""},
      {[](A& a) {
         a.FUsePathSpecifier = apMetabase;
         a.FFullMetabasePath = "%No%";
       },
       "Error expanding Full IIS Metabase Path : Undefined variable \"No\""},
      {[](A& a) {
         a.FUsePathSpecifier = apVirtualPhysical;
         a.FPhysicalDirPath = "%No%";
       },
       "Error expanding Physical Directory Path : Undefined variable \"No\""},
      {[](A& a) {
         a.FUseTargetDir = true;
         a.FTargetDirPath = "%No%";
       },
       "Error expanding Target Directory Path : Undefined variable \"No\""},
      // Every earlier argument was added already.
      {[](A& a) {
         a.FErrorStack = true;
         a.FUseStrongName = snKeyFile;
         a.FKeyFilePath = "%No%";
       },
       "Error expanding Key File Path : Undefined variable \"No\""},
      {[](A& a) {
         a.FUseStrongName = snKeyContainer;
         a.FKeyContainerName = "%No%";
       },
       "Error expanding Key Container Name : Undefined variable \"No\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Error);
    auto Action = NewAction<A>();
    C.Setup(*Action);
    Log.Clear();
    EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
    EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
  }
}

TEST_F(ASPNetCompilerTest, RunsTheToolInTheStartingFolder) {
  auto Action = NewOpen<TASPNetCompilerAction>();
  Action->SetContext(&Context);
  Action->FUsePathSpecifier = apVirtualPhysical;
  Action->FPhysicalDirPath = "%Web%";
  Action->FStartingDirectory = "%Start%";
  Context.Variables.Set("Start", Root.string());
  {
    TFakeToolScript Script("args;cwd");
    ASSERT_TRUE(Action->Run());
  }
  EXPECT_THAT(Log.Messages(stInformation, false),
              ElementsAre("Command Line: aspnet_compiler.exe -v \"/\" -p \"/srv/my web\"", "-v", "/", "-p",
                          "/srv/my web", std::filesystem::canonical(Root).string()));
  // A failing tool fails the action.
  TFakeToolScript Script("err:error ASPPARSE: bad page\\n;exit:1");
  EXPECT_FALSE(Action->Run());
  // A folder that does not expand leaves the choice to the host.
  Action->FStartingDirectory = "%NoSuchFolder%";
  EXPECT_EQ(Action->GetStartingDir(Tool), "");
}

TEST_F(ASPNetCompilerTest, EveryValueReachesTheToolAsOneArgument) {
  using A = TASPNetCompilerAction;
  ExpectValuesArriveWhole(
      {
          DryRunCase<A>("virtual", Context, [](A& a, const std::string& V) { a.FVirtualDirPath = V; }),
          DryRunCase<A>("metabase", Context,
                        [](A& a, const std::string& V) {
                          a.FUsePathSpecifier = apMetabase;
                          a.FFullMetabasePath = V;
                        }),
          DryRunCase<A>("physical", Context,
                        [](A& a, const std::string& V) {
                          a.FUsePathSpecifier = apVirtualPhysical;
                          a.FPhysicalDirPath = V;
                        }),
          DryRunCase<A>("target", Context,
                        [](A& a, const std::string& V) {
                          a.FUseTargetDir = true;
                          a.FTargetDirPath = V;
                        }),
          DryRunCase<A>("key file", Context,
                        [](A& a, const std::string& V) {
                          a.FUseStrongName = snKeyFile;
                          a.FKeyFilePath = V;
                        }),
          DryRunCase<A>("key container", Context,
                        [](A& a, const std::string& V) {
                          a.FUseStrongName = snKeyContainer;
                          a.FKeyContainerName = V;
                        }),
      },
      &Log);
}

// The target folder is the one argument the tool takes by position, written
// so that it names the folder.
TEST_F(ASPNetCompilerTest, TargetFolderThatTheToolWouldReadAsASwitchIsSpelledAsAFolder) {
  const struct {
    const char* Target;
    const char* Argument;
  } Cases[] = {{"-errorstack", "./-errorstack"},
               {"/out", "/./out"},
               {"/keyfile:/tmp/k.snk", "/./keyfile:/tmp/k.snk"},
               {"/srv/www/out", "/srv/www/out"},
               {"out/-x", "out/-x"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Target);
    auto Action = NewAction<TASPNetCompilerAction>();
    Action->FUseTargetDir = true;
    Action->FTargetDirPath = C.Target;
    EXPECT_EQ(SplitCommandLine(DryRunLine(*Action, Context)).back(), C.Argument);
  }
}

TEST_F(ASPNetCompilerTest, NeedsFramework20) {
  Install({{"v1.1"}}, "v1.1");
  auto Action = NewAction<TASPNetCompilerAction>();
  EXPECT_TRUE(Action->GetOverrideSDKDefault());
  EXPECT_EQ(Action->GetSDKVersion(), "v2.0");
  EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre(HasSubstr("The .NET Framework version you are trying to use (v2.0) is not installed.")));
  Log.Clear();
  Action->SetSDKVersion("v1.1");
  EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre("The current SDK version (v1.1) is less than the minimum version required (v2.0)"));
}

} // namespace
