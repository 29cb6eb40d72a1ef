#include "KMMSBuildStructuredOuput.h"

#include "KMAction.h"

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

constexpr const char* UnknownTagText = "WARNING : This message was marked with unknown logging tag ";

} // namespace

int StructuredLineTag(std::string_view TagText) {
  if (TagText.size() != 2 || !IsDigit(TagText[1])) return 0;
  const int Low = TagText[1] - '0';
  switch (TagText[0]) {
  case '-': return -Low;
  case '+':
  case ' ': return Low;
  default: return IsDigit(TagText[0]) ? (TagText[0] - '0') * 10 + Low : 0;
  }
}

void TKMMSBuildStructuredOutputHelper::Start(const std::string& ABuildFile, bool AStructuredOutput) {
  FWarningCount = 0;
  FErrorCount = 0;
  FStructuredOutput = AStructuredOutput;
  FBuildFile = FAction.ExpandExpression(ABuildFile, false);
}

void TKMMSBuildStructuredOutputHelper::ProcessLine(std::string_view Line) {
  if (Line.size() < 4 || Line[0] != '|' || Line[3] != '|') {
    FAction.SendMessage(std::string(Line), stInformation);
    return;
  }
  const std::string_view TagText = Line.substr(1, 2);
  const std::string Text(Line.substr(4));
  const int Tag = StructuredLineTag(TagText);
  switch (Tag) {
  case 10:
  case 22:
  case 23:
  case 24: FAction.SendMessage(Text, stInformation); break;
  case 11:
    FAction.SendMessage(Text, stWarning);
    ++FWarningCount;
    break;
  case 12:
    FAction.SendMessage(Text, stError);
    ++FErrorCount;
    break;
  case 13:
  case 14:
  case 15: FAction.OpenGroup(Text, 0, stInformation); break;
  case 16: FAction.CloseGroup(stSuccess); break;
  case 17: FAction.CloseGroup(stError); break;
  case 18:
  case 21:
    FAction.SendMessage(Text, stInformation);
    FAction.CloseGroup(stError);
    break;
  case 19:
  case 20:
    if (!Text.empty()) FAction.SendMessage(Text, stInformation);
    FAction.CloseGroup(stSuccess);
    break;
  default:
    if (Tag == 0 || Tag >= 25) {
      FAction.SendMessage(UnknownTagText + std::string(TagText), stWarning);
      FAction.SendMessage(Text, stWarning);
    }
    // 1 to 9 and the negative tags are detail the log does not show.
    break;
  }
}

std::string TKMMSBuildStructuredOutputHelper::GetLoggerAssembly(TMSBuildVersion MSBuildVersion) {
  switch (MSBuildVersion) {
  case TMSBuildVersion::v2:
  case TMSBuildVersion::v3: return "Kestrelmonde.MSBuild.Logging.v2.0.dll";
  case TMSBuildVersion::v35: return "Kestrelmonde.MSBuild.Logging.v3.5.dll";
  case TMSBuildVersion::vUnknown: return {};
  default: return "Kestrelmonde.MSBuild.Logging.v4.0.dll";
  }
}
