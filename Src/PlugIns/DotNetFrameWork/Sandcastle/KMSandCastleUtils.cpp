#include "KMSandCastleUtils.h"

#include "KMFileSetScope.h"
#include "KMProjectObjects.h"
#include "RtlPaths.h"
#include "RtlStringList.h"

std::string SandCastleWorkingDir(TKMAction& Action, const std::string& File) {
  std::string Path;
  if (!Action.TryExpandExpression("Working Directory", File, Path, false)) return {};
  return ExtractFilePath(UnquoteArgument(Path));
}

std::vector<std::string> SandCastleFileSetFiles(TKMAction& Action, const std::string& Name) {
  const TKMFileSetScope Scope(Action.GetProjectObjectService(), Name);
  if (!Scope.FileSet()) return {};
  TStringList Lines;
  Lines.SetText(Scope.FileSet()->GetFilesText(2, "\r\n"));
  return Lines.ToStringArray();
}

bool SandCastleCheck(IKMActionValidationError& Errors, bool Failed, const std::string& Caption,
                     const std::string& Message, bool Result) {
  if (!Failed) return Result;
  Errors.AddError(Caption, Message);
  return false;
}
