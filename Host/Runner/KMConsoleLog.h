#pragma once

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "KMLog.h"
#include "KMTestRunResults.h"

// Prints the log: groups indented, status words, a progress bar on a terminal,
// metrics gathered for the summary.
class TKMConsoleLog : public IKMLog {
public:
  TKMConsoleLog(std::FILE* Out, bool Verbose, bool Terminal);
  void Message(const std::string& Text, TStatusTag Status, bool Detail) override;
  void OpenGroup(const std::string& Title, int GroupType, TStatusTag Status) override;
  void CloseGroup(TStatusTag Status) override;
  void Progress(const std::string& Text, int Percent) override;
  void MetricInt(const std::string& Category, const std::string& Name, int64_t Value, bool Accumulate) override;
  void MetricString(const std::string& Category, const std::string& Name, const std::string& Value) override;

  std::string MetricsText() const;
  // The unit-test counts the actions reported, or empty.
  std::string UnitTestText() const;
  int Errors() const { return FErrors; }
  int Warnings() const { return FWarnings; }

private:
  void ClearProgress();
  void Line(const std::string& Text);
  std::FILE* FOut;
  bool FVerbose;
  bool FTerminal;
  bool FProgressShown = false;
  int FDepth = 0;
  int FErrors = 0;
  int FWarnings = 0;
  std::map<std::string, std::string> FMetrics;
  std::map<std::string, int64_t> FIntMetrics;
  TKMUnitTestTotals FUnitTests;
  mutable std::mutex FLock;
};
