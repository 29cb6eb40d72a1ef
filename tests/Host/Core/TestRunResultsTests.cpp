#include "KMTestRunResults.h"
#include "KMXml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ::testing::HasSubstr;

// Three cases as the NUnit reader fills them: passed, failed, not run.
TKMArrayOfNUnitTestResult SampleResults() {
  TDateTime Start = EncodeDateTime(2016, 3, 4, 12, 30, 0, 0);
  TKMUnitTestResult Passed;
  Passed.TestName = "Demo.Tests.Adds";
  Passed.Executed = Passed.Passed = true;
  Passed.Duration = 250;
  Passed.StartTime = Start;
  Passed.FinishTime = IncMilliSecond(Start, 250);
  TKMUnitTestResult Failed;
  Failed.TestName = "Demo.Tests.Divides";
  Failed.Executed = true;
  Failed.Duration = 1000;
  Failed.StartTime = Passed.FinishTime;
  Failed.FinishTime = IncMilliSecond(Failed.StartTime, 1000);
  Failed.FailureMessage = "Expected: 2 <but> was: \"3\" & more\x1b[0m";
  Failed.StackTrace = "at Demo.Tests.Divides() in Tests.cs:line 12";
  TKMUnitTestResult NotRun;
  NotRun.TestName = "Demo.Tests.Ignored";
  return {Passed, Failed, NotRun};
}

TEST(UnitTestRunTest, CountsFollowTheResults) {
  TKMUnitTestRun Run("NUnit [ Demo.nunit ]", SampleResults());
  Run.CountResults();
  EXPECT_EQ(Run.Total(), 3);
  EXPECT_EQ(Run.Successful(), 1);
  EXPECT_EQ(Run.Failed(), 1);
  EXPECT_EQ(Run.NotRun(), 1);
  EXPECT_EQ(Run.TotalTime(), 1250.0);
  TKMUnitTestRun Empty("Nothing", {});
  Empty.CountResults();
  EXPECT_EQ(Empty.Total(), 0);
}

TEST(UnitTestRunTest, XmlCarriesEveryResultAndReadsBack) {
  TKMUnitTestRun Run("NUnit [ Demo.nunit ]", SampleResults());
  Run.CountResults();
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->LoadXML(Run.AsXmlString())) << Doc->ParseError().Reason;
  TXMLNode Root = Doc->DocumentElement();
  EXPECT_EQ(Root.NodeName(), "test-run");
  EXPECT_EQ(Root.GetAttribute("name"), "NUnit [ Demo.nunit ]");
  EXPECT_EQ(Root.GetAttribute("total"), "3");
  EXPECT_EQ(Root.GetAttribute("passed"), "1");
  EXPECT_EQ(Root.GetAttribute("failed"), "1");
  EXPECT_EQ(Root.GetAttribute("not-run"), "1");
  EXPECT_EQ(Root.GetAttribute("time-ms"), "1250");
  TXMLNodeList Cases = Root.SelectNodes("test-case");
  ASSERT_EQ(Cases.size(), 3u);
  EXPECT_EQ(Cases[0].GetAttribute("start"), "2016-03-04T12:30:00.000");
  EXPECT_EQ(Cases[0].GetAttribute("finish"), "2016-03-04T12:30:00.250");
  EXPECT_TRUE(Cases[0].SelectSingleNode("failure").IsNull());
  EXPECT_EQ(Cases[1].GetAttribute("passed"), "false");
  EXPECT_EQ(Cases[1].SelectSingleNode("failure/message").Text(), "Expected: 2 <but> was: \"3\" & more\xEF\xBF\xBD[0m");
  EXPECT_EQ(Cases[1].SelectSingleNode("failure/stack-trace").Text(), "at Demo.Tests.Divides() in Tests.cs:line 12");
  EXPECT_EQ(Cases[2].GetAttribute("executed"), "false");
  EXPECT_FALSE(Cases[2].HasAttribute("passed"));
}

TEST(UnitTestTotalsTest, SummaryAddsUpTheRunsMetrics) {
  TKMUnitTestTotals Totals;
  EXPECT_TRUE(Totals.Empty());
  auto Send = [&](int64_t Ok, int64_t Failed, int64_t NotRun, int64_t Ms) {
    Totals.AddMetric("Unit_Tests", "Tests_Successful", Ok);
    Totals.AddMetric("Unit_Tests", "Tests_Failed", Failed);
    Totals.AddMetric("Unit_Tests", "Tests_Not_Run", NotRun);
    Totals.AddMetric("Unit_Tests", "Tests_Run_Time", Ms);
  };
  Send(10, 1, 1, 3000);
  Send(2, 0, 0, 250);
  Totals.AddMetric("MSBuild", "Tests_Failed", 7);
  EXPECT_EQ(Totals.Runs(), 2);
  EXPECT_EQ(Totals.SummaryLine(), "Unit tests: 14 total, 12 passed, 1 failed, 1 not run (3.25 s)");
}

TEST(BrenvaleContextTest, EnvironmentSwitchesItOn) {
  struct TCase {
    const char* Value;
    bool Active;
  } Cases[] = {{"1", true}, {"true", true}, {"YES", true}, {" on ", true}, {"0", false},
               {"false", false}, {"", false}, {"maybe", false}, {nullptr, false}};
  TKMBrenvaleContext Context;
  for (const auto& C : Cases) {
    if (C.Value)
      ::setenv("KMHOST_BRENVALE", C.Value, 1);
    else
      ::unsetenv("KMHOST_BRENVALE");
    EXPECT_EQ(Context.IsActive(), C.Active) << (C.Value ? C.Value : "(unset)");
  }
  Context.SetActiveOverride(true);
  EXPECT_TRUE(Context.IsActive());
  Context.SetActiveOverride(std::nullopt);
  EXPECT_FALSE(Context.IsActive());
  EXPECT_FALSE(BrenvaleContext().IsActive());
}

TEST(BrenvaleContextTest, ServiceMessageValuesAreEscaped) {
  EXPECT_EQ(TKMBrenvaleContext::EscapeValue("/tmp/it's [x]|y\n"), "/tmp/it|'s |[x|]||y|n");
  EXPECT_EQ(TKMBrenvaleContext::EscapeValue("/tmp/plain.xml"), "/tmp/plain.xml");
}

} // namespace
