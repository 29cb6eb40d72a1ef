#pragma once
// Unit-test results as the test-runner actions fill them, the test run the
// host records from them, the totals kmhost prints, and the context of the
// Brenvale CI server.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RtlDateTime.h"

struct TKMUnitTestResult {
  bool Passed = false;
  bool Executed = false;
  std::string TestName;
  std::string FailureMessage;
  std::string StackTrace;
  int64_t Duration = 0;      // milliseconds
  TDateTime StartTime = 0;
  TDateTime FinishTime = 0;
};

using TKMArrayOfNUnitTestResult = std::vector<TKMUnitTestResult>;

// The metrics a test-runner action sends for a run, all in one category.
inline constexpr const char* KMUnitTestMetricCategory = "Unit_Tests";
inline constexpr const char* KMUnitTestMetricResults = "Test_Results";
inline constexpr const char* KMUnitTestMetricRunName = "Test_Run_Name";
inline constexpr const char* KMUnitTestMetricSuccessful = "Tests_Successful";
inline constexpr const char* KMUnitTestMetricFailed = "Tests_Failed";
inline constexpr const char* KMUnitTestMetricNotRun = "Tests_Not_Run";
inline constexpr const char* KMUnitTestMetricRunTime = "Tests_Run_Time";

// One run of a test runner: its name, its results and its counts.
class TKMUnitTestRun {
public:
  TKMUnitTestRun(std::string Name, TKMArrayOfNUnitTestResult Results)
      : FName(std::move(Name)), FResults(std::move(Results)) {}

  const std::string& Name() const { return FName; }
  const TKMArrayOfNUnitTestResult& Results() const { return FResults; }

  int Total() const { return FTotal; }
  void SetTotal(int Value) { FTotal = Value; }
  int Successful() const { return FSuccessful; }
  void SetSuccessful(int Value) { FSuccessful = Value; }
  int Failed() const { return FFailed; }
  void SetFailed(int Value) { FFailed = Value; }
  int NotRun() const { return FNotRun; }
  void SetNotRun(int Value) { FNotRun = Value; }
  double TotalTime() const { return FTotalTime; }  // milliseconds
  void SetTotalTime(double Milliseconds) { FTotalTime = Milliseconds; }

  // Sets the counts from the results: passed tests are successful, other
  // executed ones failed, the rest not run; durations of executed tests add
  // up to the total time.
  void CountResults();

  // The run as XML: a "test-run" element (name, total, passed, failed,
  // not-run, time-ms) with a "test-case" element per result (name,
  // executed, passed, duration-ms, start, finish as local ISO 8601 times,
  // and a "failure" with "message" and "stack-trace" when it failed).
  std::string AsXmlString() const;

private:
  std::string FName;
  TKMArrayOfNUnitTestResult FResults;
  int FTotal = 0, FSuccessful = 0, FFailed = 0, FNotRun = 0;
  double FTotalTime = 0;
};

// Adds up the unit-test metrics that actions send during a kmhost run.
class TKMUnitTestTotals {
public:
  // Takes the integer metrics of the unit-test category; others are ignored.
  void AddMetric(const std::string& Category, const std::string& Name, int64_t Value);
  bool Empty() const { return FRuns == 0; }
  int Runs() const { return FRuns; }
  int64_t Successful() const { return FSuccessful; }
  int64_t Failed() const { return FFailed; }
  int64_t NotRun() const { return FNotRun; }
  int64_t TimeMs() const { return FTimeMs; }
  // "Unit tests: 14 total, 12 passed, 1 failed, 1 not run (3.25 s)"
  std::string SummaryLine() const;

private:
  int FRuns = 0;
  int64_t FSuccessful = 0, FFailed = 0, FNotRun = 0, FTimeMs = 0;
};

// The Brenvale CI server's context. A run is under the server when the
// environment variable KMHOST_BRENVALE is 1, true, yes or on (any case);
// the server's build step sets it.
class TKMBrenvaleContext {
public:
  bool IsActive() const;
  // Tests force the answer; std::nullopt goes back to the environment.
  void SetActiveOverride(std::optional<bool> Value) { FOverride = Value; }
  // A value for a service message attribute: | ' [ ] and line breaks
  // escaped with |, as the server reads them.
  static std::string EscapeValue(const std::string& Value);

private:
  std::optional<bool> FOverride;
};

TKMBrenvaleContext& BrenvaleContext();
