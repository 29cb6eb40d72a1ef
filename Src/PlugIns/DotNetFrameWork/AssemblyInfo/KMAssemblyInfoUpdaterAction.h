#pragma once
// Writes attribute values into assembly-information source files, in
// process: the user's entries and optionally the versions of a property set.

#include <set>
#include <string>
#include <vector>

#include "KMAction.h"
#include "KMRenameVariableReferences.h"
#include "Orlix.AssemblyInfo.h"

class TKMPropertySet;

class TKMAssemblyInfoUpdaterAction : public TKMAction,
                                     public IOrlixAssemblyInfoCallBack,
                                     public IActionRenameVariableReferences {
  KM_DECLARE_ACTION(TKMAssemblyInfoUpdaterAction, "action.assemblyinfo.update")
public:
  TKMAssemblyInfoUpdaterAction();
  void DefineProperties(TKMPropertyList& P) const override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  void AddScripts() override;
  void InitialiseScriptParams(TKMScriptEvent& Event) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\AssemblyInfoUpdater.html"; }
  int GetHelpTopicID() const override { return 2500; }
  std::string GetActionName() const override { return "AssemblyInfo Updater"; }

  void RenameVariableReference(const std::vector<std::string>& Renames) override;

  void OnProcessFile(const std::string& FileName, IOrlixAssemblyInfoUpdater& Updater) override;
  void AssemblyInfoProcessMessage(const std::string& Text) override;
  void AssemblyInfoProcessEntry(const std::string& FileName, const std::string& Name, std::string& Value) override;

  const std::vector<std::string>& GetSelection() const { return FSelection; }
  void SetSelection(const std::vector<std::string>& Value) { FSelection = Value; }
  const std::vector<std::string>& GetEntries() const { return FAttributes; }
  void SetEntries(const std::vector<std::string>& Value) { FAttributes = Value; }

  std::vector<std::string> FSelection;
  bool FBackupFiles = true;
  bool FRecurse = false;
  std::vector<std::string> FAttributes;
  bool FFullyQualifyPropSet = false;
  bool FUpdateOnly = false;
  bool FUpdateAssemblyVersion = false;
  bool FUpdateAssemblyFileVersion = false;
  std::string FPropertySetForVersion;

private:
  bool BuildFileList();
  void SearchFolder(const std::string& Folder, const std::string& Mask, std::set<std::string>& Visited);
  bool ProcessFiles(IOrlixAssemblyInfoUpdater& Updater);
  bool AddEntries(IOrlixAssemblyInfoUpdater& Updater);
  TKMPropertySet* FindVersionSet();
  bool AddAssemblyVersion(IOrlixAssemblyInfoUpdater& Updater);
  bool AddAssemblyFileVersion(IOrlixAssemblyInfoUpdater& Updater);
  // The event when it has parameters and a script to run.
  TKMScriptEvent* ScriptToRun(const std::string& Name);
  bool Stopped() const { return FTerminated; }

  std::vector<std::string> FFiles;  // the files of the current run
};
