#include "KMDotNetSdkToolUtils.h"

std::string ExpandWorkingDirectory(TKMAction& Action, const std::string& Text) {
  std::string Directory;
  if (!Action.TryExpandExpression("Working Directory", Text, Directory, true)) {
    Action.SendMessage("Warning: working directory is blank", stWarning);
    return {};
  }
  return Directory;
}
