#include <cstdlib>
#include <ctime>
#include <optional>

#include <gmock/gmock.h>

#include "KMNUnitUtils.h"
#include "KMTestSupport.h"
#include "KMXml.h"
#include "RtlDateTime.h"

namespace {

using ::testing::HasSubstr;

const std::string Fixtures = std::string(KM_SOURCE_DIR) + "/tests/Src/PlugIns/DotNetFrameWork/NUnit/fixtures/";

// Sets TZ for the test's time conversions, restored afterwards.
class TTimeZone {
public:
  explicit TTimeZone(const char* Zone) {
    if (const char* Old = std::getenv("TZ")) FOld = Old;
    setenv("TZ", Zone, 1);
    tzset();
  }
  ~TTimeZone() {
    if (FOld)
      setenv("TZ", FOld->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  std::optional<std::string> FOld;
};

const TDateTime Start = EncodeDateTime(2020, 5, 6, 7, 8, 9, 0);

TDateTime At(int64_t Milliseconds) { return IncMilliSecond(Start, Milliseconds); }

std::string Show(TDateTime Value) { return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Value); }

// A result file of one version around the given test cases.
std::string File26(const std::string& Cases,
                   const std::string& RootAttributes = "date=\"2016-03-04\" time=\"12:30:00\"") {
  return "<?xml version=\"1.0\"?>\n<test-results name=\"t.dll\" " + RootAttributes +
         "><test-suite type=\"Assembly\" name=\"t.dll\"><results>" + Cases + "</results></test-suite></test-results>\n";
}

std::string File30(const std::string& Cases, const std::string& RootAttributes = "") {
  return "<?xml version=\"1.0\"?>\n<test-run id=\"2\" " + RootAttributes + "><test-suite type=\"Assembly\">" + Cases +
         "</test-suite></test-run>\n";
}

class NUnitResultTest : public ::testing::Test {
protected:
  std::string Write(const std::string& Text) { return Dir.Write("results.xml", Text); }

  // The message of the ENUnitResultError that reading raises, "<none>" without one.
  template <class F> std::string ErrorOf(F Read) {
    try {
      Read();
    } catch (const ENUnitResultError& E) {
      return E.Message();
    }
    return "<none>";
  }

  TTempFolder Dir;
};

TEST_F(NUnitResultTest, Version26FileGivesOneResultPerTestCaseInDocumentOrder) {
  const auto Results =
      TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version26, Fixtures + "nunit26-results.xml", Start);
  ASSERT_EQ(Results.size(), 3u);

  const auto& Ignored = Results[0];
  EXPECT_EQ(Ignored.TestName, "Sample.Arithmetic.Later");
  EXPECT_FALSE(Ignored.Executed);
  EXPECT_FALSE(Ignored.Passed);
  EXPECT_EQ(Ignored.Duration, 0);
  EXPECT_EQ(Ignored.StartTime, 0);
  EXPECT_EQ(Ignored.FailureMessage, "");

  const auto& Passed = Results[1];
  EXPECT_TRUE(Passed.Executed);
  EXPECT_TRUE(Passed.Passed);
  EXPECT_EQ(Passed.Duration, 250);
  EXPECT_EQ(Show(Passed.StartTime), Show(Start));
  EXPECT_EQ(Show(Passed.FinishTime), Show(At(250)));
  EXPECT_EQ(Passed.FailureMessage, "");

  const auto& Failed = Results[2];
  EXPECT_TRUE(Failed.Executed);
  EXPECT_FALSE(Failed.Passed);
  EXPECT_EQ(Failed.Duration, 40);
  EXPECT_EQ(Show(Failed.StartTime), Show(At(250)));
  EXPECT_EQ(Show(Failed.FinishTime), Show(At(290)));
  EXPECT_EQ(Failed.FailureMessage, "two and two\n  Expected: 5\n  But was:  4");
  EXPECT_EQ(Failed.StackTrace, "at Sample.Arithmetic.Fails () [0x00000] in Arithmetic.cs:12");
}

TEST_F(NUnitResultTest, Version30FileReadsRunStateAndResult) {
  const auto Results =
      TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version30, Fixtures + "nunit30-results.xml", Start);
  ASSERT_EQ(Results.size(), 4u);
  EXPECT_EQ(Results[0].TestName, "Adds");
  EXPECT_TRUE(Results[0].Executed && Results[0].Passed);
  EXPECT_EQ(Results[0].Duration, 125);
  EXPECT_EQ(Show(Results[0].FinishTime), Show(At(125)));

  EXPECT_TRUE(Results[1].Executed);
  EXPECT_FALSE(Results[1].Passed);
  EXPECT_EQ(Results[1].Duration, 500);
  EXPECT_EQ(Show(Results[1].StartTime), Show(At(125)));
  EXPECT_EQ(Results[1].FailureMessage, "Expected: 5\n  But was:  4");
  EXPECT_EQ(Results[1].StackTrace, "at Sample.Arithmetic.Fails() in /src/Arithmetic.cs:line 12");

  // Ignored: not run. Runnable but skipped: run and not passed.
  EXPECT_FALSE(Results[2].Executed);
  EXPECT_EQ(Results[2].TestName, "Later");
  EXPECT_TRUE(Results[3].Executed);
  EXPECT_FALSE(Results[3].Passed);
  EXPECT_EQ(Results[3].Duration, 12); // 12.5 ms, half to even
  EXPECT_EQ(Results[3].FailureMessage, "");
}

TEST_F(NUnitResultTest, DetectedVersionTakesTheStartFromTheFile) {
  TTimeZone Zone("XST-2"); // two hours east of UTC
  auto Results = TNUnitUtils::LoadNUnitResultsFile(Fixtures + "nunit26-results.xml");
  ASSERT_EQ(Results.size(), 3u);
  EXPECT_EQ(Show(Results[1].StartTime), "2016-03-04 12:30:00.000");

  // NUnit 3 writes its times in UTC ("Z").
  Results = TNUnitUtils::LoadNUnitResultsFile(Fixtures + "nunit30-results.xml");
  ASSERT_EQ(Results.size(), 4u);
  EXPECT_EQ(Show(Results[0].StartTime), "2016-03-04 14:30:00.000");

  // A time without a zone is local time.
  Results = TNUnitUtils::LoadNUnitResultsFile(
      Write(File30(R"(<test-case name="A" runstate="Runnable" result="Passed" duration="1"/>)",
                   R"(start-time="2016-03-04 12:30:00")")));
  EXPECT_EQ(Show(Results[0].StartTime), "2016-03-04 12:30:00.000");
}

TEST_F(NUnitResultTest, StartIsTheCurrentTimeWhenTheFileHasNoneThatReads) {
  const std::string Case = R"(<test-case name="A" executed="True" success="True" time="1"/>)";
  for (const std::string& Root :
       {std::string(), std::string(R"(date="2016-03-04")"), std::string(R"(date="04.03.2016" time="12:30:00")")}) {
    SCOPED_TRACE(Root);
    const TDateTime Before = Now();
    const auto Results = TNUnitUtils::LoadNUnitResultsFile(Write(File26(Case, Root)));
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_GE(Results[0].StartTime, Before);
    EXPECT_LE(Results[0].StartTime, Now());
  }
}

TEST_F(NUnitResultTest, AttributeValues) {
  const struct {
    const char* Case;
    bool Executed, Passed;
    int64_t Duration;
  } Cases[] = {
      {R"(executed="TRUE" success="true" time="0.001")", true, true, 1},
      {R"(executed="1" success="0" time="2")", true, false, 2000},
      {R"(executed="-1" success="False" time="0.0004")", true, false, 0},
      // A duration in another number format, or none, counts as zero.
      {R"(executed="True" success="True" time="0,25")", true, true, 0},
      {R"(executed="True" success="True")", true, true, 0},
      {R"(executed="True" success="True" time="1e400")", true, true, 0},
      // A test that did not run needs no result.
      {R"(executed="false")", false, false, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    const auto Results = TNUnitUtils::LoadNUnitResultsFile(
        TNUnitVersion::Version26, Write(File26("<test-case name=\"T\" " + std::string(C.Case) + "/>")), Start);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Executed, C.Executed);
    EXPECT_EQ(Results[0].Passed, C.Passed);
    EXPECT_EQ(Results[0].Duration, C.Duration);
  }
}

TEST_F(NUnitResultTest, DeeplyNestedFileIsReadWithoutRecursion) {
  constexpr int Depth = 100000;
  std::string Text = "<test-results>";
  for (int I = 0; I < Depth; ++I) Text += "<test-suite>";
  Text += R"(<test-case name="Deep" executed="True" success="True" time="0.5"/>)";
  for (int I = 0; I < Depth; ++I) Text += "</test-suite>";
  const auto Results = TNUnitUtils::LoadNUnitResultsFile(Write(Text + "</test-results>"));
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_EQ(Results[0].Duration, 500);
}

TEST_F(NUnitResultTest, FilesWithoutTestsGiveNoResults) {
  EXPECT_TRUE(TNUnitUtils::LoadNUnitResultsFile(Write(File26(""))).empty());
  EXPECT_TRUE(TNUnitUtils::LoadNUnitResultsFile(Write("<test-run/>")).empty());
}

TEST_F(NUnitResultTest, FilesThatCannotBeReadAsResultsRaiseClearErrors) {
  const std::string Truncated = ReadFileText(Fixtures + "nunit26-results.xml").substr(0, 1500);
  const std::string Whole = ReadFileText(Fixtures + "nunit26-results.xml");
  const std::string CutAfterFirstCase = Whole.substr(0, Whole.find("</test-case>") + 13);
  const std::string Case26 = R"(<test-case name="T" executed="True" success="True" time="1"/>)";
  const struct {
    const char* Name;
    std::optional<std::string> Text; // nullopt: no file at all
    std::optional<TNUnitVersion> Version;
    const char* Error;
  } Cases[] = {
      {"missing file", std::nullopt, TNUnitVersion::Version26, "The NUnit results file does not exist"},
      {"empty file", "", TNUnitVersion::Version26, "The NUnit results file is empty"},
      {"truncated file", Truncated, TNUnitVersion::Version26, "The NUnit results file is not well-formed XML: "},
      {"truncated between elements", CutAfterFirstCase, std::nullopt,
       "The NUnit results file is not well-formed XML: "},
      {"text", "All tests passed.\n", std::nullopt, "The NUnit results file is not well-formed XML: "},
      {"other XML, detected", "<html><body/></html>", std::nullopt,
       "The root node in the NUnit file is not either \"test-result\" or \"test-run\" for NUnit version 2.6 or 3.0 "
       "respectively."},
      {"other XML as 2.6", "<html/>", TNUnitVersion::Version26,
       "The root node in the NUnit file is \"html\", not \"test-results\" for NUnit version 2.6"},
      {"a 2.6 file as 3.0", File26(Case26), TNUnitVersion::Version30,
       "The root node in the NUnit file is \"test-results\", not \"test-run\" for NUnit version 3.0"},
      {"no name", File26(R"(<test-case executed="True" success="True"/>)"), TNUnitVersion::Version26,
       "Test case 1 has no \"name\" attribute"},
      {"no executed", File26(Case26 + R"(<test-case name="B" success="True"/>)"), TNUnitVersion::Version26,
       "Test case \"B\" has no \"executed\" attribute"},
      {"empty executed", File26(R"(<test-case name="B" executed="" success="True"/>)"), TNUnitVersion::Version26,
       "Test case \"B\": \"\" is not a valid value for \"executed\""},
      {"unreadable success", File26(R"(<test-case name="B" executed="True" success="yes"/>)"), TNUnitVersion::Version26,
       "Test case \"B\": \"yes\" is not a valid value for \"success\""},
      {"run without success", File26(R"(<test-case name="B" executed="True"/>)"), TNUnitVersion::Version26,
       "Test case \"B\" has no \"success\" attribute"},
      {"no runstate", File30(R"(<test-case name="B" result="Passed"/>)"), TNUnitVersion::Version30,
       "Test case \"B\" has no \"runstate\" attribute"},
      {"runnable without result", File30(R"(<test-case name="B" runstate="Runnable"/>)"), TNUnitVersion::Version30,
       "Test case \"B\" has no \"result\" attribute"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string File = C.Text ? Write(*C.Text) : Dir / "none.xml";
    const std::string Error = ErrorOf([&] {
      if (C.Version)
        TNUnitUtils::LoadNUnitResultsFile(*C.Version, File, Start);
      else
        TNUnitUtils::LoadNUnitResultsFile(File);
    });
    EXPECT_THAT(Error, HasSubstr(C.Error));
  }
}

TEST_F(NUnitResultTest, UnknownVersionValueRaises) {
  const std::string File = Fixtures + "nunit26-results.xml";
  EXPECT_EQ(ErrorOf([&] { TNUnitUtils::LoadNUnitResultsFile(static_cast<TNUnitVersion>(2), File, Start); }),
            "Invalid NUnit version was passed to LoadNUnitResultsFile.");
}

TEST_F(NUnitResultTest, LoadedDocumentsReadAsFiles) {
  TXMLDocument Doc;
  ASSERT_TRUE(Doc.Load(Fixtures + "nunit30-results.xml"));
  EXPECT_EQ(TNUnitUtils::LoadNUnitResultFile_Version30(Doc, Start).size(), 4u);
  EXPECT_THAT(ErrorOf([&] { TNUnitUtils::LoadNUnitResultFile_Version26(Doc, Start); }), HasSubstr("\"test-run\""));
  EXPECT_THAT(ErrorOf([&] { TNUnitUtils::LoadNUnitResultFile_Version26(TXMLDocument(), Start); }),
              HasSubstr("holds no XML element"));
}

TEST_F(NUnitResultTest, VersionNames) {
  EXPECT_EQ(NUnitVersionName(TNUnitVersion::Version26), "NUnit 2.6");
  EXPECT_EQ(NUnitVersionName(TNUnitVersion::Version30), "NUnit 3.0");
  EXPECT_EQ(NUnitVersionName(static_cast<TNUnitVersion>(5)), "");
}

} // namespace
