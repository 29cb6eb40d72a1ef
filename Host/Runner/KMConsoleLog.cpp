#include "KMConsoleLog.h"

TKMConsoleLog::TKMConsoleLog(std::FILE* Out, bool Verbose, bool Terminal)
    : FOut(Out), FVerbose(Verbose), FTerminal(Terminal) {}

void TKMConsoleLog::ClearProgress() {
  if (!FProgressShown) return;
  std::fputs("\r\033[K", FOut);
  FProgressShown = false;
}

void TKMConsoleLog::Line(const std::string& Text) {
  ClearProgress();
  std::string Indent(static_cast<size_t>(FDepth) * 2, ' ');
  std::fprintf(FOut, "%s%s\n", Indent.c_str(), Text.c_str());
  std::fflush(FOut);
}

void TKMConsoleLog::Message(const std::string& Text, TStatusTag Status, bool Detail) {
  std::lock_guard Guard(FLock);
  if (Status == stError) ++FErrors;
  if (Status == stWarning) ++FWarnings;
  if (Detail && !FVerbose) return;
  switch (Status) {
  case stSuccess: Line("OK: " + Text); break;
  case stWarning: Line("WARNING: " + Text); break;
  case stError: Line("ERROR: " + Text); break;
  default: Line(Text); break;
  }
}

void TKMConsoleLog::OpenGroup(const std::string& Title, int, TStatusTag) {
  std::lock_guard Guard(FLock);
  Line("> " + Title);
  ++FDepth;
}

void TKMConsoleLog::CloseGroup(TStatusTag Status) {
  std::lock_guard Guard(FLock);
  if (FDepth > 0) --FDepth;
  if (FVerbose) Line(Status == stError ? "< failed" : "< done");
}

void TKMConsoleLog::Progress(const std::string& Text, int Percent) {
  std::lock_guard Guard(FLock);
  if (Percent < 0) Percent = 0;
  if (Percent > 100) Percent = 100;
  if (!FTerminal) {
    if (FVerbose) Line("[" + std::to_string(Percent) + "%] " + Text);
    return;
  }
  const int Width = 30;
  const int Filled = Percent * Width / 100;
  std::string Bar = "[" + std::string(size_t(Filled), '#') + std::string(size_t(Width - Filled), ' ') + "]";
  std::fprintf(FOut, "\r\033[K%s %3d%% %s", Bar.c_str(), Percent, Text.c_str());
  std::fflush(FOut);
  FProgressShown = true;
}

void TKMConsoleLog::MetricInt(const std::string& Category, const std::string& Name, int64_t Value, bool Accumulate) {
  std::lock_guard Guard(FLock);
  FUnitTests.AddMetric(Category, Name, Value);
  const std::string Key = Category + "." + Name;
  int64_t& Slot = FIntMetrics[Key];
  Slot = Accumulate ? Slot + Value : Value;
  FMetrics[Key] = std::to_string(Slot);
}

std::string TKMConsoleLog::UnitTestText() const {
  std::lock_guard Guard(FLock);
  return FUnitTests.Empty() ? std::string() : FUnitTests.SummaryLine();
}

void TKMConsoleLog::MetricString(const std::string& Category, const std::string& Name, const std::string& Value) {
  std::lock_guard Guard(FLock);
  FMetrics[Category + "." + Name] = Value;
}

std::string TKMConsoleLog::MetricsText() const {
  std::lock_guard Guard(FLock);
  std::string Text;
  for (const auto& [Name, Value] : FMetrics) {
    if (!Text.empty()) Text += ", ";
    Text += Name + "=" + Value;
  }
  return Text;
}
