#include "KMDotNetSdkToolUtils.h"

#include "KMToolArguments.h"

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

bool CheckPositionalPath(TKMAction& Action, const std::string& Caption, const std::string& Tool,
                         const std::string& Path, std::initializer_list<std::string_view> ToolSwitches) {
  if (!IsReadAsSwitch(Path, ToolSwitches)) return true;
  Action.SendMessage(ReadAsSwitchMessage(Caption, Tool, Path), stError);
  return false;
}
