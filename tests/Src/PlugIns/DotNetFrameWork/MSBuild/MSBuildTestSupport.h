#pragma once

#include <string>
#include <vector>

#include "KMLog.h"

// The log as short texts: "I text" / "W text" / "E text" / "S text" for
// messages (a "+" after the letter marks a detail line), "> title" for an
// opened group, "< I|S|W|E" for a closed one; each indented by its depth.
inline std::vector<std::string> RenderLog(const TKMRecordingLog& Log, bool WithDetail = false) {
  static const char Letters[] = {'I', 'S', 'W', 'E'};
  std::vector<std::string> Result;
  for (const auto& E : Log.Entries()) {
    const std::string Indent(static_cast<size_t>(E.Depth) * 2, ' ');
    switch (E.Kind) {
    case TKMLogEntry::lkMessage:
      if (E.Detail && !WithDetail) break;
      Result.push_back(Indent + Letters[E.Status] + (E.Detail ? "+ " : " ") + E.Text);
      break;
    case TKMLogEntry::lkOpenGroup: Result.push_back(Indent + "> " + E.Text); break;
    case TKMLogEntry::lkCloseGroup: Result.push_back(Indent + "< " + Letters[E.Status]); break;
    default: break;
    }
  }
  return Result;
}
