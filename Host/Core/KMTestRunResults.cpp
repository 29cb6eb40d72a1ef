#include "KMTestRunResults.h"

#include <cmath>
#include <cstdlib>

#include "KMXml.h"
#include "RtlStrings.h"

namespace {

std::string IsoTime(TDateTime Value) { return FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss.zzz", Value); }

std::string Bool(bool Value) { return Value ? "true" : "false"; }

} // namespace

void TKMUnitTestRun::CountResults() {
  FSuccessful = FFailed = FNotRun = 0;
  FTotalTime = 0;
  for (const auto& R : FResults) {
    if (!R.Executed) {
      ++FNotRun;
      continue;
    }
    ++(R.Passed ? FSuccessful : FFailed);
    FTotalTime += static_cast<double>(R.Duration);
  }
  FTotal = FSuccessful + FFailed + FNotRun;
}

std::string TKMUnitTestRun::AsXmlString() const {
  auto Doc = NewXMLDocument();
  TXMLNode Run = Doc->AppendChild("test-run");
  Run.SetAttribute("name", FName);
  Run.SetAttribute("total", IntToStr(FTotal));
  Run.SetAttribute("passed", IntToStr(FSuccessful));
  Run.SetAttribute("failed", IntToStr(FFailed));
  Run.SetAttribute("not-run", IntToStr(FNotRun));
  Run.SetAttribute("time-ms", IntToStr(std::llround(FTotalTime)));
  for (const auto& R : FResults) {
    TXMLNode Case = Run.AppendChild("test-case");
    Case.SetAttribute("name", R.TestName);
    Case.SetAttribute("executed", Bool(R.Executed));
    if (!R.Executed) continue;
    Case.SetAttribute("passed", Bool(R.Passed));
    Case.SetAttribute("duration-ms", IntToStr(R.Duration));
    Case.SetAttribute("start", IsoTime(R.StartTime));
    Case.SetAttribute("finish", IsoTime(R.FinishTime));
    if (R.Passed) continue;
    TXMLNode Failure = Case.AppendChild("failure");
    Failure.AppendChild("message").SetText(R.FailureMessage);
    Failure.AppendChild("stack-trace").SetText(R.StackTrace);
  }
  return Doc->XML();
}

void TKMUnitTestTotals::AddMetric(const std::string& Category, const std::string& Name, int64_t Value) {
  if (Category != KMUnitTestMetricCategory) return;
  if (Name == KMUnitTestMetricSuccessful) {
    ++FRuns;
    FSuccessful += Value;
  } else if (Name == KMUnitTestMetricFailed) {
    FFailed += Value;
  } else if (Name == KMUnitTestMetricNotRun) {
    FNotRun += Value;
  } else if (Name == KMUnitTestMetricRunTime) {
    FTimeMs += Value;
  }
}

std::string TKMUnitTestTotals::SummaryLine() const {
  return Format("Unit tests: %d total, %d passed, %d failed, %d not run (%.2f s)", FSuccessful + FFailed + FNotRun,
                FSuccessful, FFailed, FNotRun, static_cast<double>(FTimeMs) / 1000.0);
}

bool TKMBrenvaleContext::IsActive() const {
  if (FOverride) return *FOverride;
  const char* Value = std::getenv("KMHOST_BRENVALE");
  return Value && MatchText(Trim(Value), {"1", "true", "yes", "on"});
}

std::string TKMBrenvaleContext::EscapeValue(const std::string& Value) {
  std::string Out;
  for (char C : Value) {
    switch (C) {
    case '|': Out += "||"; break;
    case '\'': Out += "|'"; break;
    case '[': Out += "|["; break;
    case ']': Out += "|]"; break;
    case '\n': Out += "|n"; break;
    case '\r': Out += "|r"; break;
    default: Out += C;
    }
  }
  return Out;
}

TKMBrenvaleContext& BrenvaleContext() {
  static TKMBrenvaleContext Context;
  return Context;
}
