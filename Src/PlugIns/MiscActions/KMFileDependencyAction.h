#pragma once
// A container that runs its child actions only when some of its files are
// newer than a comparison date: a fixed date, the action's last run, or the
// newest or oldest of another set of files.

#include <string>
#include <vector>

#include "KMAction.h"
#include "RtlDateTime.h"
#include "RtlException.h"  // EFileNotFoundException: no file matches the comparison file pattern

enum TDateMatchMode : int { dmStatic = 0, dmLastRun = 1, dmFileFolderNewest = 2, dmFileFolderOldest = 3 };

// 1 January 2005, 00:00: the last run when none is stored.
inline constexpr TDateTime DateEpoch = 38353.0;

class TFileDependencyAction : public TKMAction {
  KM_DECLARE_ACTION(TFileDependencyAction, "action.file.dependency")
  TFileDependencyAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "File Dependency"; }
  int GetHelpTopicID() const override { return 5540; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\FileDependency.html"; }
  bool IsContainer() const override { return true; }

  bool Execute() override;
  void GetNextActionSource(int State, TKMNextActionSource& Next) override;
  // In the last-run mode, stores when the check began once the children
  // succeeded. Raises Exception when the value cannot be stored.
  void AfterChildActions(bool Succeeded) override;

  // The last run kept in the project's value store, or DateEpoch.
  TDateTime GetLastRunDateTime() const;
  // Stores Value when it differs from the stored one (nothing outside a project).
  void SetLastRunDateTime(TDateTime Value);
  // NaN becomes 0.
  void SetStaticDate(TDateTime Value);
  TDateTime GetStaticDate() const { return FStaticDate; }

  bool FDateFolderRecurse = false;
  int FToleranceLength = 1;
  bool FFail = false;
  bool FLogMatches = true;
  bool FRecurseFolders = false;
  bool FAllowTolerance = false;
  std::string FFileNames;
  std::string FDateFileFolderPath;
  TDateMatchMode FMatchMode = dmLastRun;
  bool FFailIfFilesNonExistent = false;
  bool FAllowOverride = false;
  std::string FOverrideVariable;
  bool FExecuteOnFileNotFound = false;

protected:
  // What the override variable decides (a failure is logged).
  enum class TOverride { Run, Check, Fail };
  TOverride CheckOverride();
  // The run without its last-run bookkeeping.
  bool RunCheck();
  bool FilesHaveChanged();
  TDateTime MatchDateTime();
  TDateTime FileFolderDateTime();
  // The existing files that PathNames (one per line) name; Missing tells
  // whether a listed file does not exist.
  std::vector<std::string> ExpandPathNames(const std::string& PathNames, bool Recurse, bool& Missing);

private:
  TDateTime FStaticDate;
  bool FChanged = false;  // set by Execute, read by GetNextActionSource
  TDateTime FStarted = 0;  // when the last check began
};
