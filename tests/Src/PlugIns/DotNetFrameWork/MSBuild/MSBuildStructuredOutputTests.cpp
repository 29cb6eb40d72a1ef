#include "KMMSBuildAction.h"
#include "KMMSBuildStructuredOuput.h"
#include "MSBuildTestSupport.h"
#include "Support/DotNetActionFixture.h"

namespace {

using V = TMSBuildVersion;
using Strings = std::vector<std::string>;

class StructuredOutputTest : public ::testing::Test {
protected:
  void SetUp() override {
    Context.Log = &Log;
    Action->SetContext(&Context);
  }
  TKMMSBuildStructuredOutputHelper& Helper() { return Action->OutputHelper(); }

  TKMRecordingLog Log;
  TKMRunContext Context;
  std::unique_ptr<TMSBuildAction> Action = NewAction<TMSBuildAction>();
};

TEST_F(StructuredOutputTest, EveryKindOfLine) {
  struct TCase {
    const char* Name;
    Strings Lines;
    Strings Logged;
    int Warnings, Errors;
  };
  const std::string Unknown = "W WARNING : This message was marked with unknown logging tag ";
  const std::vector<TCase> Cases = {
      {"information", {"|10|Build started", "|22|a", "|23|b", "|24|c"}, {"I Build started", "I a", "I b", "I c"}, 0, 0},
      {"warning", {"|11|x.cs(1,1): warning CS0168: unused"}, {"W x.cs(1,1): warning CS0168: unused"}, 1, 0},
      {"empty warning still counts", {"|11|"}, {"W "}, 1, 0},
      {"error", {"|12|CS0001: missing file"}, {"E CS0001: missing file"}, 0, 1},
      {"text keeps its bars", {"|10|a|b|"}, {"I a|b|"}, 0, 0},
      {"project opens, success closes",
       {"|13|Project X", "|10|inside", "|16|"},
       {"> Project X", "  I inside", "< S"},
       0,
       0},
      {"nested groups",
       {"|13|P", "|14|T", "|15|K", "|17|", "|21|target failed", "|16|"},
       {"> P", "  > T", "    > K", "    < E", "    I target failed", "  < E", "< S"},
       0,
       0},
      {"19 and 20 log only text",
       {"|14|T", "|19|", "|14|U", "|20|done"},
       {"> T", "< S", "> U", "  I done", "< S"},
       0,
       0},
      {"18 logs even an empty line", {"|14|T", "|18|"}, {"> T", "  I ", "< E"}, 0, 0},
      {"detail tags log nothing", {"|01|a", "|05|detail", "|09|b", "|-5|c", "|-9|"}, {}, 0, 0},
      {"unknown tags",
       {"|ab|text", "|00|zero", "|30|thirty", "|25|", "|99|x"},
       {Unknown + "ab", "W text", Unknown + "00", "W zero", Unknown + "30", "W thirty", Unknown + "25", "W ",
        Unknown + "99", "W x"},
       0,
       0},
      {"not the format",
       {"|1|x", "abc", "", "|10", "10|x|", "Build succeeded."},
       {"I |1|x", "I abc", "I ", "I |10", "I 10|x|", "I Build succeeded."},
       0,
       0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    Helper().Start("p.proj", true);
    for (const auto& Line : C.Lines) Helper().ProcessLine(Line);
    EXPECT_EQ(RenderLog(Log), C.Logged);
    EXPECT_EQ(Helper().WarningCount(), C.Warnings);
    EXPECT_EQ(Helper().ErrorCount(), C.Errors);
  }
}

TEST_F(StructuredOutputTest, TagText) {
  const std::vector<std::pair<const char*, int>> Cases = {
      {"00", 0}, {"05", 5}, {"10", 10}, {"24", 24}, {"99", 99}, {"-1", -1}, {"-9", -9}, {"ab", 0},
      {"1a", 0}, {"a1", 0}, {"$A", 0},  {" 7", 7},  {"7 ", 0},  {"+3", 3},  {"", 0},    {"123", 0}};
  for (const auto& [Text, Tag] : Cases) EXPECT_EQ(StructuredLineTag(Text), Tag) << Text;
}

TEST_F(StructuredOutputTest, StartClearsTheCountsAndRecordsTheRun) {
  Context.Variables.Set("Src", "/work/src");
  Helper().ProcessLine("|11|w");
  Helper().ProcessLine("|12|e");
  Helper().AddWarnings(2);
  EXPECT_EQ(Helper().WarningCount(), 3);
  Helper().Start("%Src%/App.sln", false);
  EXPECT_EQ(Helper().WarningCount(), 0);
  EXPECT_EQ(Helper().ErrorCount(), 0);
  EXPECT_EQ(Helper().BuildFile(), "/work/src/App.sln");
  EXPECT_FALSE(Helper().StructuredOutput());
}

TEST_F(StructuredOutputTest, LoggerAssemblies) {
  const std::vector<std::pair<V, std::string>> Cases = {
      {V::v2, "Kestrelmonde.MSBuild.Logging.v2.0.dll"},  {V::v3, "Kestrelmonde.MSBuild.Logging.v2.0.dll"},
      {V::v35, "Kestrelmonde.MSBuild.Logging.v3.5.dll"}, {V::v4, "Kestrelmonde.MSBuild.Logging.v4.0.dll"},
      {V::v12, "Kestrelmonde.MSBuild.Logging.v4.0.dll"}, {V::v14, "Kestrelmonde.MSBuild.Logging.v4.0.dll"},
      {V::v15, "Kestrelmonde.MSBuild.Logging.v4.0.dll"}, {V::v16, "Kestrelmonde.MSBuild.Logging.v4.0.dll"},
      {V::v17, "Kestrelmonde.MSBuild.Logging.v4.0.dll"}, {V::vUnknown, ""}};
  for (const auto& [Version, Name] : Cases)
    EXPECT_EQ(TKMMSBuildStructuredOutputHelper::GetLoggerAssembly(Version), Name);
}

} // namespace
