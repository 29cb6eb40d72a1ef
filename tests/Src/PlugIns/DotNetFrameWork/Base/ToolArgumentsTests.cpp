#include "KMToolArguments.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "KMCommandLineBuilder.h"
#include "KMTestSupport.h"

namespace {

struct TSwitchCase {
  const char* Argument;
  bool Switch;
};

// clang-format off
const TSwitchCase PositionalCases[] = {
  {"a.resx", false},
  {"dir/a.resx", false},
  {"-a.resx", true},
  {"/a.resx", true},               // a file directly under the root reads as a switch
  {"/compile", true},
  {"/r:x", true},
  {"//a.resx", true},
  {"/home/a.resx", false},
  {"/d:x/b.resx", false},          // a colon in the first folder: still a file
  {"/tmp/a:b/c.resx", false},
};
// clang-format on

TEST(ToolArguments, PositionalPathsFollowMonosRule) {
  for (const auto& Case : PositionalCases) EXPECT_EQ(IsReadAsSwitch(Case.Argument), Case.Switch) << Case.Argument;
  EXPECT_FALSE(IsReadAsSwitch(""));
}

TEST(ToolArguments, ToolSwitchNamesMakeRootedPathsSwitches) {
  EXPECT_TRUE(IsReadAsSwitch("/doc:/tmp/X.xml", {"doc", "out"}));
  EXPECT_TRUE(IsReadAsSwitch("/OUT:/tmp/a.dll", {"doc", "out"}));
  EXPECT_TRUE(IsReadAsSwitch("/d=/x/y", {"d"}));
  EXPECT_TRUE(IsReadAsSwitch("/d/x", {"d/x"}));
  EXPECT_FALSE(IsReadAsSwitch("/doc:/tmp/X.xml", {"out"}));
  EXPECT_FALSE(IsReadAsSwitch("/document/x.cs", {"doc"}));
  EXPECT_EQ(ReadAsSwitchMessage("Files", "resgen.exe", "/a.resx"), "Files would be read as a switch by resgen.exe : /a.resx");
}

// Mono's resgen agrees: a switch gets its usage text, a file a read error.
TEST(ToolArguments, MonoResgenReadsTheSameArgumentsAsSwitches) {
  const std::string Resgen = "/usr/lib/mono/4.5/resgen.exe";
  if (!std::filesystem::exists(Resgen)) GTEST_SKIP() << "Mono's resgen is not installed";
  TTempFolder Dir;
  for (const auto& Case : PositionalCases) {
    if (std::string(Case.Argument) == "/compile") continue;  // a switch that wants more arguments
    auto Builder = NewCommandLineBuilder();
    Builder->AddArgument("", Resgen);
    Builder->AddArgument("", Case.Argument);
    Builder->AddArgument("", Dir / "out.resources");
    const TToolRun Run = RunTool("mono", Builder->GetCommandLineText(), Dir.Path().string());
    EXPECT_EQ(Run.Out.find("Usage:") != std::string::npos, Case.Switch) << Case.Argument << "\n" << Run.Out;
  }
}

}  // namespace
