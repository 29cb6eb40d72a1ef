#include "KMAssemblyInfoUpdaterAction.h"

#include <filesystem>

#include "KMProject.h"
#include "KMProjectObjects.h"
#include "RtlFiles.h"
#include "RtlMasks.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const StoppedText = "Stopped before every AssemblyInfo file was processed.";

// Clears the parameters of an event when a script run is over, so that no
// borrowed object outlives the call.
class TParamsReset {
public:
  explicit TParamsReset(TKMScriptEvent& Event) : FEvent(Event) {}
  ~TParamsReset() {
    for (auto& Param : FEvent.Params()) Param.Value = TKMScriptValue();
  }
  TParamsReset(const TParamsReset&) = delete;
  TParamsReset& operator=(const TParamsReset&) = delete;

private:
  TKMScriptEvent& FEvent;
};

} // namespace

TKMAssemblyInfoUpdaterAction::TKMAssemblyInfoUpdaterAction() { SetCanTerminate(true); }

void TKMAssemblyInfoUpdaterAction::DefineProperties(TKMPropertyList& P) const {
  TKMAction::DefineProperties(P);
  using T = TKMAssemblyInfoUpdaterAction;
  P.StrList("Selection", &T::FSelection);
  P.Bool("BackupFiles", &T::FBackupFiles);
  P.Bool("Recurse", &T::FRecurse);
  P.StrList("Attributes", &T::FAttributes);
  P.Bool("FullyQualifyPropSet", &T::FFullyQualifyPropSet);
  P.Bool("UpdateOnly", &T::FUpdateOnly);
  P.Bool("UpdateAssemblyVersion", &T::FUpdateAssemblyVersion);
  P.Bool("UpdateAssemblyFileVersion", &T::FUpdateAssemblyFileVersion);
  P.Str("PropertySetForVersion", &T::FPropertySetForVersion);
}

// ------------------------------------------------------------ design time

std::string TKMAssemblyInfoUpdaterAction::GetFormattedDescription() const {
  if (FSelection.empty()) return GetActionName();
  if (FSelection.size() == 1) return GetActionName() + " [ " + FSelection[0] + " ]";
  return GetActionName() + " [ Files: " + std::to_string(FSelection.size()) + " ]";
}

bool TKMAssemblyInfoUpdaterAction::Validate(IKMActionValidationError& Errors) {
  bool Result = true;
  if (FSelection.empty()) {
    Errors.AddError("Files", "No files have been added for updating");
    Result = false;
  }
  if (FUpdateAssemblyVersion && FPropertySetForVersion.empty()) {
    Errors.AddError("PropertySet Name", "No property set has been specified for the AssemblyVersion.");
    Result = false;
  }
  if (FUpdateAssemblyFileVersion && FPropertySetForVersion.empty()) {
    Errors.AddError("PropertySet Name", "No property set has been specified for the AssemblyFileVersion.");
    Result = false;
  }
  return Result;
}

void TKMAssemblyInfoUpdaterAction::RenameVariableReference(const std::vector<std::string>& Renames) {
  for (auto& Line : FAttributes)
    for (const auto& Rename : Renames) {
      const size_t Eq = Rename.find('=');
      if (Eq == std::string::npos || Eq == 0) continue;
      const std::string Old = Rename.substr(0, Eq), New = Rename.substr(Eq + 1);
      Line = ReplaceStr(Line, "%" + Old + "%", "%" + New + "%");
      Line = ReplaceStr(Line, "$(" + Old + ")", "$(" + New + ")");
    }
}

// ------------------------------------------------------------ scripts

void TKMAssemblyInfoUpdaterAction::AddScripts() {
  TKMAction::AddScripts();
  RegisterScriptEvent("OnProcessFile");
  RegisterScriptEvent("OnProcessEntry");
}

void TKMAssemblyInfoUpdaterAction::InitialiseScriptParams(TKMScriptEvent& Event) {
  TKMAction::InitialiseScriptParams(Event);
  if (Event.Name() == "OnProcessFile") {
    Event.DeclareParam("Action", false);
    Event.DeclareParam("FileName", false, "string");
    Event.DeclareParam("AssemblyInfo", false, "IOrlixAssemblyInfoUpdater");
  } else if (Event.Name() == "OnProcessEntry") {
    Event.DeclareParam("Action", false);
    Event.DeclareParam("FileName", false, "string");
    Event.DeclareParam("EntryName", false, "string");
    Event.DeclareParam("EntryValue", true, "string");
  }
}

TKMScriptEvent* TKMAssemblyInfoUpdaterAction::ScriptToRun(const std::string& Name) {
  TKMScriptEvent* Event = GetScriptByName(Name);
  if (!Event || Event->ParamCount() == 0 || Event->Script().empty()) return nullptr;
  return Event;
}

void TKMAssemblyInfoUpdaterAction::OnProcessFile(const std::string& FileName, IOrlixAssemblyInfoUpdater& Updater) {
  TKMScriptEvent* Event = ScriptToRun("OnProcessFile");
  if (!Event) return;
  TParamsReset Reset(*Event);
  Event->SetParam("Action", WrapObject(*this));
  Event->SetParam("FileName", FileName);
  Event->SetParam("AssemblyInfo", Updater.GetImplementation().ScriptObject());
  // The script's error is logged by the host; the file is not processed.
  if (!ExecuteScript(*Event)) throw EKMScriptError("The OnProcessFile script failed for " + FileName);
}

void TKMAssemblyInfoUpdaterAction::AssemblyInfoProcessEntry(const std::string& FileName, const std::string& Name,
                                                            std::string& Value) {
  TKMScriptEvent* Event = ScriptToRun("OnProcessEntry");
  if (!Event) return;
  TParamsReset Reset(*Event);
  Event->SetParam("Action", WrapObject(*this));
  Event->SetParam("FileName", FileName);
  Event->SetParam("EntryName", Name);
  Event->SetParam("EntryValue", Value);
  if (!ExecuteScript(*Event)) throw EKMScriptError("The OnProcessEntry script failed for " + FileName);
  Value = Event->GetParamText("EntryValue");
}

void TKMAssemblyInfoUpdaterAction::AssemblyInfoProcessMessage(const std::string& Text) {
  SendMessage(Text, stInformation);
}

// ------------------------------------------------------------ files

void TKMAssemblyInfoUpdaterAction::SearchFolder(const std::string& Folder, const std::string& Mask,
                                                std::set<std::string>& Visited) {
  // A folder met again through a link is not searched twice.
  std::error_code Ec;
  const auto Real = std::filesystem::canonical(Folder.empty() ? "." : Folder, Ec);
  if (!Ec && !Visited.insert(Real.string()).second) return;
  const int Attr = faReadOnly | faHidden | faSysFile | faArchive | faNormal | (FRecurse ? faDirectory : 0);
  TSearchRec F;
  if (FindFirst(Folder + "*.*", Attr, F) != ERROR_SUCCESS) return;
  do {
    if (Stopped()) break;
    if (F.Attr & faDirectory) {
      if (FRecurse && F.Name != "." && F.Name != "..") SearchFolder(Folder + F.Name + "/", Mask, Visited);
    } else if (MatchesMask(F.Name, Mask)) {
      FFiles.push_back(Folder + F.Name);
    }
  } while (FindNext(F) == ERROR_SUCCESS);
  FindClose(F);
}

bool TKMAssemblyInfoUpdaterAction::BuildFileList() {
  for (const auto& Line : FSelection) {
    if (Line.empty()) continue;
    std::string Expanded;
    if (!TryExpandExpression("Selection", Line, Expanded, true)) return false;
    if (Expanded.find_first_of("*?") != std::string::npos) {
      std::set<std::string> Visited;
      SearchFolder(ExtractFilePath(Expanded), ExtractFileName(Expanded), Visited);
    } else {
      FFiles.push_back(Expanded);
    }
    if (Stopped()) break;
  }
  return true;
}

// ------------------------------------------------------------ entries

TKMPropertySet* TKMAssemblyInfoUpdaterAction::FindVersionSet() {
  TKMPropertySet* Set = GetProject() ? GetProject()->Objects().FindPropertySet(FPropertySetForVersion) : nullptr;
  if (!Set) SendMessage("PropertySet not found : " + FPropertySetForVersion, stError);
  return Set;
}

bool TKMAssemblyInfoUpdaterAction::AddAssemblyVersion(IOrlixAssemblyInfoUpdater& Updater) {
  TKMPropertySet* Set = FindVersionSet();
  if (!Set) return false;
  SendMessage("Updating AssemblyVersion from Property Set \"" + Set->GetName() + "\"", stInformation);
  Updater.AddEntry(FFullyQualifyPropSet ? "System.Reflection.AssemblyVersion" : "AssemblyVersion",
                   Set->GetVersionString(), true);
  return true;
}

bool TKMAssemblyInfoUpdaterAction::AddAssemblyFileVersion(IOrlixAssemblyInfoUpdater& Updater) {
  TKMPropertySet* Set = FindVersionSet();
  if (!Set) return false;
  const char* const Linked[] = {"MajorVersion", "MinorVersion", "BuildVersion", "RevisionVersion"};
  const char* const Own[] = {"FileMajorVersion", "FileMinorVersion", "FileBuildVersion", "FileRevisionVersion"};
  const bool Link = SameText(Set->GetValue("LinkFileVersion"), "True");
  std::string Version;
  for (int I = 0; I < 4; ++I) {
    const char* const Name = Link ? Linked[I] : Own[I];
    const std::string Value = Set->GetValue(Name);
    // A missing part would write a version such as "...".
    if (Value.empty()) {
      SendMessage("PropertySet " + Set->GetName() + " has no " + Name + " value for the AssemblyFileVersion", stError);
      return false;
    }
    Version += (I ? "." : "") + Value;
  }
  SendMessage("Updating AssemblyFileVersion from Property Set \"" + Set->GetName() + "\"", stInformation);
  Updater.AddEntry(FFullyQualifyPropSet ? "System.Reflection.AssemblyFileVersion" : "AssemblyFileVersion", Version,
                   true);
  return true;
}

bool TKMAssemblyInfoUpdaterAction::AddEntries(IOrlixAssemblyInfoUpdater& Updater) {
  for (const auto& Line : FAttributes) {
    if (Line.empty()) continue;
    const size_t Eq = Line.find('=');
    std::string Name, Value;
    if (!TryExpandExpression("Attributes", Line.substr(0, Eq), Name, true)) return false;
    if (!TryExpandExpression("AttributeValue", Eq == std::string::npos ? "" : Line.substr(Eq + 1), Value, false))
      return false;
    if (Name == "AssemblyVersion" && FUpdateAssemblyVersion) {
      SendMessage("Warning: AssemblyVersion is specified as an attribute to update, and 'Update AssemblyVersion "
                  "from PropertySet' is also enabled. The attribute value will be ignored",
                  stWarning);
      continue;
    }
    if (Name == "AssemblyFileVersion" && FUpdateAssemblyFileVersion) {
      SendMessage("Warning: AssemblyFileVersion is specified as an attribute to update, and 'Update "
                  "AssemblyFileVersion from PropertySet' is also enabled. The attribute value will be ignored",
                  stWarning);
      continue;
    }
    // A nameless entry would write a broken attribute line.
    if (Trim(Name).empty()) {
      SendMessage("No attribute name in the attribute line : " + Line, stError);
      return false;
    }
    const bool Quoted = !Value.empty() && (Value[0] == '"' || Value[0] == '\'');
    Updater.AddEntry(Name, StripQuotes(Value), Quoted);
  }
  bool Result = true;
  if (FUpdateAssemblyVersion) Result = AddAssemblyVersion(Updater);
  if (Result && FUpdateAssemblyFileVersion) Result = AddAssemblyFileVersion(Updater);
  return Result;
}

// ------------------------------------------------------------ run

bool TKMAssemblyInfoUpdaterAction::ProcessFiles(IOrlixAssemblyInfoUpdater& Updater) {
  for (size_t I = 0; I < FFiles.size(); ++I) {
    const std::string& File = FFiles[I];
    SendMessage("Processing File : " + File, stInformation);
    if (!AddEntries(Updater)) return false;
    try {
      if (!Updater.ProcessFile(File, FBackupFiles, false, FUpdateOnly)) return false;
    } catch (const std::exception& E) {
      SendMessage("Could not update AssemblyInfo file.", stError);
      SendMessage(E.what(), stError);
      return false;
    }
    if (Stopped() && I + 1 < FFiles.size()) {
      SendMessage(StoppedText, stError);
      return false;
    }
  }
  return true;
}

bool TKMAssemblyInfoUpdaterAction::Execute() {
  struct TClearFiles {
    std::vector<std::string>& Files;
    ~TClearFiles() { Files.clear(); }
  } Clear{FFiles};
  FFiles.clear();
  if (!BuildFileList()) return false;
  // A stopped search leaves the list incomplete.
  if (Stopped()) {
    SendMessage(StoppedText, stError);
    return false;
  }
  IOrlixAssemblyInfoUpdaterRef Updater = NewAssemblyInfoUpdater();
  Updater->SetCallBack(this);
  return ProcessFiles(*Updater);
}
