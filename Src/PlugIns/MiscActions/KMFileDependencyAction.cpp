#include "KMFileDependencyAction.h"

#include <cmath>
#include <filesystem>
#include <set>

#include "KMProjectObjects.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStringList.h"
#include "RtlStrings.h"

namespace {

const char* const LastRunValue = "LastRun";

// A line of the work list: a name or wildcard as the user wrote it (or a
// wildcard one folder down), or a file that a listing found.
struct TWorkItem {
  std::string Path;
  bool Found = false;
};

// Appends to Work the files matching Path and, with Recurse, the same mask
// in each subfolder that is neither hidden nor a system folder. A folder
// already listed with this mask (reached again through a link) is skipped.
void FindMatches(const std::string& Path, bool Recurse, std::vector<TWorkItem>& Work, std::set<std::string>& Listed) {
  const std::string Folder = ExtractFilePath(Path);
  const std::string Mask = ExtractFileName(Path);
  const std::string Dir = Folder.empty() ? std::string(".") : Folder;
  std::error_code Ec;
  const std::string Key = std::filesystem::weakly_canonical(Dir, Ec).string() + '\n' + Mask;
  if (!Listed.insert(Ec ? Folder + '\n' + Mask : Key).second) return;
  for (const TSearchRec& F : ListDirectory(Dir, Mask, faAnyFile))
    if (!(F.Attr & faDirectory)) Work.push_back({Folder + F.Name, true});
  if (!Recurse) return;
  for (const TSearchRec& F : ListDirectory(Dir, "*", faDirectory))
    if ((F.Attr & faDirectory) && DirectoryExists(Folder + F.Name))
      Work.push_back({Folder + F.Name + PathDelim + Mask, false});
}

} // namespace

TFileDependencyAction::TFileDependencyAction() : FStaticDate(Now()) {}

void TFileDependencyAction::DefineProperties(TKMPropertyList& P) const {
  TKMAction::DefineProperties(P);
  using T = TFileDependencyAction;
  P.Str("FileNames", &T::FFileNames);
  P.Bool("Fail", &T::FFail);
  P.Bool("RecurseFolders", &T::FRecurseFolders);
  P.Bool("LogMatches", &T::FLogMatches);
  P.Enum("MatchMode", &T::FMatchMode, {"dmStatic", "dmLastRun", "dmFileFolderNewest", "dmFileFolderOldest"});
  P.Custom<T>(
      "StaticDate", TKMPropertyKind::Double, [](const T& A) { return TKMValue(A.GetStaticDate()); },
      [](T& A, const TKMValue& V) { A.SetStaticDate(std::get<double>(V)); });
  P.Str("DateFileFolderPath", &T::FDateFileFolderPath);
  P.Bool("DateFolderRecurse", &T::FDateFolderRecurse);
  P.Bool("AllowTolerance", &T::FAllowTolerance);
  P.Int("ToleranceLength", &T::FToleranceLength);
  P.Bool("FailIfFilesNonExistent", &T::FFailIfFilesNonExistent);
  P.Bool("AllowOverride", &T::FAllowOverride);
  P.Str("OverrideVariable", &T::FOverrideVariable);
  P.Bool("ExecuteOnFileNotFound", &T::FExecuteOnFileNotFound);
}

void TFileDependencyAction::SetStaticDate(TDateTime Value) { FStaticDate = std::isnan(Value) ? 0 : Value; }

TDateTime TFileDependencyAction::GetLastRunDateTime() const {
  const IProjectValueStore* Store = GetProjectValueStore();
  double Value = 0;
  if (!Store || !TryStrToFloat(Store->GetValue(GetObjectId(), LastRunValue, ""), Value) || !std::isfinite(Value))
    return DateEpoch;
  return Value;
}

void TFileDependencyAction::SetLastRunDateTime(TDateTime Value) {
  IProjectValueStore* Store = GetProjectValueStore();
  if (Store && Value != GetLastRunDateTime())
    Store->SetValue(GetObjectId(), LastRunValue, DateTimeToStorageText(Value));
}

// The run time is the moment the check starts, so that a file written while
// it or the children run counts next time; it is kept only once the children
// ran (or were skipped) and all succeeded, so that a failed run does not hide
// the changes it missed.
bool TFileDependencyAction::Execute() {
  FStarted = Now();
  FChanged = false;
  return RunCheck();
}

// A last run that cannot be stored fails the action: the next run would
// otherwise compare with an older time, or none, without a word.
void TFileDependencyAction::AfterChildActions(bool Succeeded) {
  if (!Succeeded || FMatchMode != dmLastRun) return;
  try {
    SetLastRunDateTime(FStarted);
  } catch (const std::exception& E) {
    throw Exception(std::string("The last run time could not be stored: ") + E.what());
  }
}

// Without Fail, a run that found nothing newer succeeds and skips the children.
void TFileDependencyAction::GetNextActionSource(int State, TKMNextActionSource& Next) {
  TKMAction::GetNextActionSource(State, Next);
  if (!FFail && !FChanged) Next = nasSkipChildren;
}

bool TFileDependencyAction::RunCheck() {
  if (FAllowOverride) {
    const TOverride Verdict = CheckOverride();
    if (Verdict == TOverride::Fail) return false;
    if (Verdict == TOverride::Run) {
      FChanged = true;
      return true;
    }
  }
  try {
    try {
      FChanged = FilesHaveChanged();
    } catch (const EFileNotFoundException& E) {
      if (!FExecuteOnFileNotFound) throw;
      SendMessage(E.Message() + " Executing...", stInformation);
      FChanged = true;
      return true;
    }
    return FFail ? FChanged : true;
  } catch (const std::exception& E) {
    SendMessage(std::string("Error : ") + E.what(), stError);
    return false;
  }
}

TFileDependencyAction::TOverride TFileDependencyAction::CheckOverride() {
  if (FOverrideVariable.empty()) {
    SendMessage("Override Variable not specified", stError);
    return TOverride::Fail;
  }
  const std::string Quoted = "\"" + FOverrideVariable + "\"";
  bool Value = false;
  if (!TryStrToBool(GetVariableValue(FOverrideVariable), Value)) {
    SendMessage("Error : The override variable " + Quoted + " is not a boolean variable.", stError);
    return TOverride::Fail;
  }
  if (!Value) return TOverride::Check;
  SendMessage("Overriding dependency check as variable " + Quoted + " has value true.", stSuccess);
  return TOverride::Run;
}

bool TFileDependencyAction::FilesHaveChanged() {
  std::string Expanded;
  if (!TryExpandExpression("File and Directory List", FFileNames, Expanded, true))
    throw Exception("File and directory list could not be expanded.");
  bool Missing = false;
  const std::vector<std::string> Files = ExpandPathNames(Expanded, FRecurseFolders, Missing);
  if (Missing && FFailIfFilesNonExistent) throw Exception("Failing because some files could not be found.");
  if (Files.empty()) throw Exception("No files were found.");
  const TDateTime Compare = MatchDateTime();
  bool Newer = false;
  for (const std::string& File : Files) {
    TDateTime Time = 0;
    if (!FileGetDateTime(File, Time) || !(Time > Compare)) continue;
    Newer = true;
    if (!FLogMatches) break;
    SendMessage("File " + File + " is newer than dependency.", stSuccess);
  }
  if (Newer)
    SendMessage("Some files are newer than dependency.", stSuccess);
  else
    SendMessage("No files are newer than dependency", stError);
  return Newer;
}

TDateTime TFileDependencyAction::MatchDateTime() {
  TDateTime Result = 0;
  switch (FMatchMode) {
  case dmStatic:
    Result = FStaticDate;
    SendMessage("Using static comparison timestamp : " + DateTimeToStr(Result), stInformation);
    break;
  case dmLastRun:
    Result = GetLastRunDateTime();
    SendMessage("Comparing file dates to last run : " + DateTimeToStr(Result), stInformation);
    break;
  default:
    Result = FileFolderDateTime();
  }
  if (FAllowTolerance) Result += FToleranceLength / MinsPerDay;
  return Result;
}

TDateTime TFileDependencyAction::FileFolderDateTime() {
  std::string Expanded;
  if (!TryExpandExpression("Filespec for dependency", FDateFileFolderPath, Expanded, true))
    throw Exception("The filespec to use for dependency timestamp (" + FDateFileFolderPath + ") was invalid.");
  bool Missing = false;
  const std::vector<std::string> Files = ExpandPathNames(Expanded, FDateFolderRecurse, Missing);
  const bool Newest = FMatchMode == dmFileFolderNewest;
  const std::string* Chosen = nullptr;
  TDateTime Result = 0;
  for (const std::string& File : Files) {
    TDateTime Time = 0;
    if (!FileGetDateTime(File, Time)) continue;
    if (!Chosen || (Newest ? Time > Result : Time < Result)) {
      Chosen = &File;
      Result = Time;
    }
  }
  if (!Chosen) throw EFileNotFoundException(Format("No files were found to match %s.", Expanded));
  SendMessage((Newest ? "Newest comparison file found : " : "Oldest comparison file found : ") + *Chosen,
              stInformation);
  SendMessage("File comparison date : " + DateTimeToStr(Result), stInformation);
  return Result;
}

// Lines are taken from the end of the work list, and what a folder or
// wildcard expands to goes back on its end, so the last name listed comes
// first. Only "*" makes a wildcard; a blank line names no file that exists,
// so it is reported as not found.
std::vector<std::string> TFileDependencyAction::ExpandPathNames(const std::string& PathNames, bool Recurse,
                                                                bool& Missing) {
  Missing = false;
  TStringList Lines;
  Lines.SetText(PathNames);
  std::vector<TWorkItem> Work;
  for (const std::string& Line : Lines) Work.push_back({Line, false});
  std::set<std::string> Listed;
  std::vector<std::string> Result;
  while (!Work.empty()) {
    TWorkItem Item = std::move(Work.back());
    Work.pop_back();
    if (Item.Found) {
      Result.push_back(std::move(Item.Path));
      continue;
    }
    const bool Wildcard = Item.Path.find('*') != std::string::npos;
    if (!Wildcard && !DirectoryExists(Item.Path)) {
      if (FileExists(Item.Path)) {
        Result.push_back(std::move(Item.Path));
      } else {
        SendMessage("File not found : " + Item.Path, stError);
        Missing = true;
      }
      continue;
    }
    const std::string Pattern = Wildcard ? Item.Path : IncludeTrailingPathDelimiter(Item.Path) + "*.*";
    FindMatches(Pattern, Recurse, Work, Listed);
  }
  return Result;
}
