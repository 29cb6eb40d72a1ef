#include "KMDotNetSdkToolUtils.h"

std::string ExpandWorkingDirectory(TKMAction& Action, const std::string& Text) {
  std::string Directory;
  if (!Action.TryExpandExpression("Working Directory", Text, Directory, true)) {
    Action.SendMessage("Warning: working directory is blank", stWarning);
    return {};
  }
  return Directory;
}

void AddOptionLines(ICommandLineBuilder& Builder, const std::string& Options) {
  const auto Arguments = SplitCommandLineLines(Options);
  if (Arguments.empty()) Builder.AddArgument("", "", TQuoteMode::WhenNeeded);
  for (const auto& Argument : Arguments) Builder.AddArgument("", Argument, TQuoteMode::WhenNeeded);
}
