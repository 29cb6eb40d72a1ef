#include "KMDotNetSdkToolUtils.h"

std::string ExpandWorkingDirectory(TKMAction& Action, const std::string& Text) {
  std::string Directory;
  if (!Action.TryExpandExpression("Working Directory", Text, Directory, true)) {
    Action.SendMessage("Warning: working directory is blank", stWarning);
    return {};
  }
  return UnquoteArgument(Directory);
}

void AddOptionLines(ICommandLineBuilder& Builder, const std::string& Options) {
  if (!AddCommandLineLines(Builder, Options)) Builder.AddArgument("", "", TQuoteMode::WhenNeeded);
}
