/*
 * Records log events in memory in the order they arrive and gives them back as copies. The public
 * writers each fill a TKMLogEntry and pass it to Add, which alone sets the depth and appends.
 * FLock guards both the entries and the depth; Add takes it itself, so a caller must not already
 * hold it. The depth is shared by all threads, so a group opened on one thread also deepens events
 * from another.
 */
#include "KMLog.h"

#include <utility>

TKMNullLog& TKMNullLog::Instance() {
  static TKMNullLog Log;
  return Log;
}

// A close lowers the depth before it is stored and an open raises it after, so both ends of a
// group carry the same depth: open 0, message 1, close 0. A close without an open stays at 0.
void TKMRecordingLog::Add(TKMLogEntry Entry) {
  std::lock_guard Guard(FLock);
  if (Entry.Kind == TKMLogEntry::lkCloseGroup && FDepth > 0) --FDepth;
  Entry.Depth = FDepth;
  if (Entry.Kind == TKMLogEntry::lkOpenGroup) ++FDepth;
  FEntries.push_back(std::move(Entry));
}

void TKMRecordingLog::Message(const std::string& Text, TStatusTag Status, bool Detail) {
  TKMLogEntry E;
  E.Kind = TKMLogEntry::lkMessage;
  E.Text = Text;
  E.Status = Status;
  E.Detail = Detail;
  Add(std::move(E));
}

void TKMRecordingLog::OpenGroup(const std::string& Title, int GroupType, TStatusTag Status) {
  TKMLogEntry E;
  E.Kind = TKMLogEntry::lkOpenGroup;
  E.Text = Title;
  E.GroupType = GroupType;
  E.Status = Status;
  Add(std::move(E));
}

void TKMRecordingLog::CloseGroup(TStatusTag Status) {
  TKMLogEntry E;
  E.Kind = TKMLogEntry::lkCloseGroup;
  E.Status = Status;
  Add(std::move(E));
}

void TKMRecordingLog::Progress(const std::string& Text, int Percent) {
  TKMLogEntry E;
  E.Kind = TKMLogEntry::lkProgress;
  E.Text = Text;
  E.Percent = Percent;
  Add(std::move(E));
}

void TKMRecordingLog::MetricInt(const std::string& Category, const std::string& Name, int64_t Value,
                                bool Accumulate) {
  TKMLogEntry E;
  E.Kind = TKMLogEntry::lkMetricInt;
  E.Category = Category;
  E.Text = Name;
  E.IntValue = Value;
  // For this kind of entry Detail holds the accumulate flag; values are stored as given and not
  // summed here.
  E.Detail = Accumulate;
  Add(std::move(E));
}

void TKMRecordingLog::MetricString(const std::string& Category, const std::string& Name,
                                   const std::string& Value) {
  TKMLogEntry E;
  E.Kind = TKMLogEntry::lkMetricString;
  E.Category = Category;
  E.Text = Name;
  E.StringValue = Value;
  Add(std::move(E));
}

std::vector<TKMLogEntry> TKMRecordingLog::Entries() const {
  std::lock_guard Guard(FLock);
  return FEntries;
}

std::vector<std::string> TKMRecordingLog::Messages() const {
  std::lock_guard Guard(FLock);
  std::vector<std::string> Result;
  for (const auto& E : FEntries)
    if (E.Kind == TKMLogEntry::lkMessage) Result.push_back(E.Text);
  return Result;
}

std::vector<std::string> TKMRecordingLog::Messages(TStatusTag Status, bool WithDetail) const {
  std::lock_guard Guard(FLock);
  std::vector<std::string> Result;
  for (const auto& E : FEntries)
    if (E.Kind == TKMLogEntry::lkMessage && E.Status == Status && (WithDetail || !E.Detail))
      Result.push_back(E.Text);
  return Result;
}

// The search is case-sensitive and skips group titles, progress and metrics. An empty Text matches
// as soon as there is one message.
bool TKMRecordingLog::Contains(const std::string& Text) const {
  std::lock_guard Guard(FLock);
  for (const auto& E : FEntries)
    if (E.Kind == TKMLogEntry::lkMessage && E.Text.find(Text) != std::string::npos) return true;
  return false;
}

void TKMRecordingLog::Clear() {
  std::lock_guard Guard(FLock);
  FEntries.clear();
  // Groups still open are forgotten too; their later closes are recorded at depth 0.
  FDepth = 0;
}
