#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "KMTypes.h"

// The host's log: lines with a status, nested groups, progress and metrics.
class IKMLog {
public:
  virtual ~IKMLog() = default;
  virtual void Message(const std::string& Text, TStatusTag Status, bool Detail) = 0;
  virtual void OpenGroup(const std::string& Title, int GroupType, TStatusTag Status) = 0;
  virtual void CloseGroup(TStatusTag Status) = 0;
  virtual void Progress(const std::string& Text, int Percent) = 0;
  virtual void MetricInt(const std::string& Category, const std::string& Name, int64_t Value, bool Accumulate) = 0;
  virtual void MetricString(const std::string& Category, const std::string& Name, const std::string& Value) = 0;
};

// Discards everything.
class TKMNullLog : public IKMLog {
public:
  void Message(const std::string&, TStatusTag, bool) override {}
  void OpenGroup(const std::string&, int, TStatusTag) override {}
  void CloseGroup(TStatusTag) override {}
  void Progress(const std::string&, int) override {}
  void MetricInt(const std::string&, const std::string&, int64_t, bool) override {}
  void MetricString(const std::string&, const std::string&, const std::string&) override {}

  static TKMNullLog& Instance();
};

// One recorded log event.
struct TKMLogEntry {
  enum TKind { lkMessage, lkOpenGroup, lkCloseGroup, lkProgress, lkMetricInt, lkMetricString };
  TKind Kind = lkMessage;
  std::string Text;      // message, group title, progress text, metric name
  TStatusTag Status = stInformation;
  bool Detail = false;
  int Depth = 0;         // group nesting at the time of the event
  int GroupType = 0;
  int Percent = 0;
  std::string Category;  // metrics
  int64_t IntValue = 0;
  std::string StringValue;
};

// Keeps every event; tests read it back. Thread-safe.
class TKMRecordingLog : public IKMLog {
public:
  void Message(const std::string& Text, TStatusTag Status, bool Detail) override;
  void OpenGroup(const std::string& Title, int GroupType, TStatusTag Status) override;
  void CloseGroup(TStatusTag Status) override;
  void Progress(const std::string& Text, int Percent) override;
  void MetricInt(const std::string& Category, const std::string& Name, int64_t Value, bool Accumulate) override;
  void MetricString(const std::string& Category, const std::string& Name, const std::string& Value) override;

  std::vector<TKMLogEntry> Entries() const;
  // The texts of the messages, optionally only those with one status.
  std::vector<std::string> Messages() const;
  std::vector<std::string> Messages(TStatusTag Status, bool WithDetail = true) const;
  bool Contains(const std::string& Text) const;
  void Clear();

private:
  void Add(TKMLogEntry Entry);
  mutable std::mutex FLock;
  std::vector<TKMLogEntry> FEntries;
  int FDepth = 0;
};
