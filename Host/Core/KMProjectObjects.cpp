#include "KMProjectObjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "KMJson.h"
#include "RtlException.h"
#include "RtlFiles.h"
#include "RtlMasks.h"
#include "RtlStrings.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

// ------------------------------------------------------------- value store

namespace {
bool ReadValues(const std::string& FileName, std::map<std::string, std::map<std::string, std::string>>& Values) {
  try {
    json Data = ParseJsonFile(FileName);
    std::map<std::string, std::map<std::string, std::string>> Result;
    if (!Data.is_object()) return false;
    for (auto& [Id, Items] : Data.items()) {
      if (!Items.is_object()) return false;
      for (auto& [Name, Value] : Items.items()) {
        if (!Value.is_string()) return false;
        Result[Id][Name] = Value.get<std::string>();
      }
    }
    Values = std::move(Result);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
} // namespace

void TKMProjectValueStore::Open(const std::string& FileName) {
  FFileName = FileName;
  FWarning.clear();
  FValues.clear();
  if (FileName.empty() || !FileExists(FileName)) return;
  if (ReadValues(FileName, FValues)) return;
  const std::string Backup = FileName + ".bak";
  if (FileExists(Backup) && ReadValues(Backup, FValues))
    FWarning = "Stored values in " + FileName + " are damaged; using " + Backup;
  else
    throw Exception(FileName + ": the stored values are damaged and no good backup exists");
}

bool TKMProjectValueStore::HasValue(const std::string& ObjectId, const std::string& Name) const {
  auto It = FValues.find(ObjectId);
  return It != FValues.end() && It->second.count(Name) != 0;
}

std::string TKMProjectValueStore::GetValue(const std::string& ObjectId, const std::string& Name,
                                           const std::string& Default) const {
  auto It = FValues.find(ObjectId);
  if (It == FValues.end()) return Default;
  auto Value = It->second.find(Name);
  return Value == It->second.end() ? Default : Value->second;
}

namespace {
// An exclusive lock on a file beside the values file, held while its values
// are read, changed and written: two runs of one project then lose neither
// one's change. The lock file stays; removing it would race with a waiter.
class TValuesLock {
public:
  explicit TValuesLock(const std::string& FileName) {
    if (FileName.empty()) return;
    const std::string LockName = FileName + ".lock";
    FFd = ::open(LockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (FFd < 0)
      throw Exception("Cannot lock the stored values: cannot open \"" + LockName + "\". " + std::strerror(errno));
    while (::flock(FFd, LOCK_EX) != 0)
      if (errno != EINTR) {
        const int Err = errno;
        ::close(FFd);
        throw Exception("Cannot lock the stored values: \"" + LockName + "\". " + std::strerror(Err));
      }
  }
  ~TValuesLock() {
    if (FFd >= 0) ::close(FFd);
  }
  TValuesLock(const TValuesLock&) = delete;
  TValuesLock& operator=(const TValuesLock&) = delete;

private:
  int FFd = -1;
};
} // namespace

// Values written by another run since this one read them are kept: the
// file is read again under the lock and only this change applied.
void TKMProjectValueStore::Reload() {
  if (FFileName.empty() || !FileExists(FFileName)) return;
  ReadValues(FFileName, FValues);
}

void TKMProjectValueStore::SetValue(const std::string& ObjectId, const std::string& Name, const std::string& Value) {
  TValuesLock Lock(FFileName);
  Reload();
  FValues[ObjectId][Name] = Value;
  Save();
}

void TKMProjectValueStore::DeleteValue(const std::string& ObjectId, const std::string& Name) {
  TValuesLock Lock(FFileName);
  Reload();
  auto It = FValues.find(ObjectId);
  if (It == FValues.end() || It->second.erase(Name) == 0) return;
  if (It->second.empty()) FValues.erase(It);
  Save();
}

void TKMProjectValueStore::Save() const {
  if (FFileName.empty()) return;
  json Data = json::object();
  for (const auto& [Id, Items] : FValues)
    for (const auto& [Name, Value] : Items) Data[Id][Name] = Value;
  // The last good file becomes the backup before the new one replaces it.
  if (FileExists(FFileName)) {
    std::map<std::string, std::map<std::string, std::string>> Check;
    if (ReadValues(FFileName, Check)) WriteFileAtomic(FFileName + ".bak", ReadFileBytes(FFileName));
  }
  WriteJsonFile(FFileName, Data);
}

// --------------------------------------------------------------- file sets

std::string TKMFileSet::GetBaseDirectory() const {
  std::string Dir = Folder;
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  return Dir;
}

std::vector<std::string> TKMFileSet::GetFiles() const {
  const std::string Base = GetBaseDirectory();
  std::error_code Ec;
  if (!fs::is_directory(Base, Ec)) throw Exception("File set \"" + Name + "\": folder not found: " + Base);
  std::vector<std::pair<std::string, std::string>> Found; // relative, full
  auto Matches = [](const std::string& FileName, const std::vector<std::string>& Masks) {
    return std::any_of(Masks.begin(), Masks.end(), [&](const auto& M) { return MatchesMask(FileName, M); });
  };
  auto Visit = [&](const fs::directory_entry& Entry, const std::string& Relative) {
    const std::string FileName = Entry.path().filename().string();
    if (!IncludeHidden && !FileName.empty() && FileName[0] == '.') return false;
    if (Entry.is_regular_file(Ec) && Matches(FileName, Include) && !Matches(FileName, Exclude))
      Found.emplace_back(Relative, Entry.path().string());
    return true;
  };
  if (Recurse) {
    fs::recursive_directory_iterator It(Base, fs::directory_options::none, Ec), End;
    if (Ec) throw Exception("File set \"" + Name + "\": cannot read " + Base + ": " + Ec.message());
    for (; It != End; It.increment(Ec)) {
      if (Ec) throw Exception("File set \"" + Name + "\": cannot read " + It->path().string() + ": " + Ec.message());
      const bool Keep = Visit(*It, fs::relative(It->path(), Base, Ec).string());
      if (!Keep && It->is_directory(Ec)) It.disable_recursion_pending();
    }
  } else {
    for (const auto& Entry : fs::directory_iterator(Base, Ec)) Visit(Entry, Entry.path().filename().string());
    if (Ec) throw Exception("File set \"" + Name + "\": cannot read " + Base + ": " + Ec.message());
  }
  std::sort(Found.begin(), Found.end(), [](const auto& A, const auto& B) { return CompareText(A.first, B.first) < 0; });
  std::vector<std::string> Files;
  Files.reserve(Found.size());
  for (auto& F : Found) Files.push_back(std::move(F.second));
  return Files;
}

std::string TKMFileSet::GetFilesText(int Format, const std::string& Separator) const {
  const std::string Base = GetBaseDirectory();
  std::string Text;
  bool First = true;
  for (const auto& File : GetFiles()) {
    if (!First) Text += Separator;
    First = false;
    if (Format == 0)
      Text += fs::path(File).lexically_relative(Base).string();
    else if (Format == 1)
      Text += fs::path(File).filename().string();
    else
      Text += File;
  }
  return Text;
}

// ----------------------------------------------------------- property sets

bool TKMPropertySet::HasValue(const std::string& Property) const {
  for (const auto& [Name, Value] : Values)
    if (SameText(Name, Property)) return true;
  return false;
}

std::string TKMPropertySet::GetValue(const std::string& Property) const {
  for (const auto& [Name, Value] : Values)
    if (SameText(Name, Property)) return Value;
  return {};
}

void TKMPropertySet::SetValue(const std::string& Property, const std::string& Value) {
  for (auto& Item : Values)
    if (SameText(Item.first, Property)) {
      Item.second = Value;
      return;
    }
  Values.emplace_back(Property, Value);
}

std::string TKMPropertySet::GetVersionString() const {
  return GetValue("MajorVersion") + "." + GetValue("MinorVersion") + "." + GetValue("BuildVersion") + "." +
         GetValue("RevisionVersion");
}

std::vector<std::string> GetDotNetPropertySetStrs() { return {"Version", "DotNetVersion"}; }

// ---------------------------------------------------------- object service

IKMProjectObject* TKMProjectObjects::FindObject(const std::string& Name, const std::string& TypeName) {
  if (TypeName == "FileSetObject") {
    for (auto& F : FFileSets)
      if (SameText(F->Name, Name)) return F.get();
  } else if (TypeName == "PropertySetObject") {
    return FindPropertySet(Name);
  }
  return nullptr;
}

IKMProjectObject* TKMProjectObjects::AcquireObject(const std::string& Name, const std::string& TypeName) {
  IKMProjectObject* Object = FindObject(Name, TypeName);
  if (Object) ++FAcquired;
  return Object;
}

void TKMProjectObjects::ReleaseObject(IKMProjectObject* Object) {
  if (Object && FAcquired > 0) --FAcquired;
}

TKMPropertySet* TKMProjectObjects::FindPropertySet(const std::string& Name) const {
  for (const auto& P : FPropertySets)
    if (SameText(P->Name, Name)) return P.get();
  return nullptr;
}

std::vector<std::string> TKMProjectObjects::FileSetNames() const {
  std::vector<std::string> Names;
  for (const auto& F : FFileSets) Names.push_back(F->Name);
  return Names;
}

std::vector<std::string> TKMProjectObjects::PropertySetNames(const std::vector<std::string>& Kinds) const {
  std::vector<std::string> Names;
  for (const auto& P : FPropertySets)
    if (Kinds.empty() || std::any_of(Kinds.begin(), Kinds.end(), [&](const auto& K) { return SameText(K, P->Kind); }))
      Names.push_back(P->Name);
  return Names;
}

namespace {
std::vector<std::string> StringArray(const json& Value, const std::string& Where) {
  std::vector<std::string> Items;
  if (Value.is_string()) return {Value.get<std::string>()};
  if (!Value.is_array()) throw Exception(Where + ": expected a string or an array of strings");
  for (const auto& Item : Value) {
    if (!Item.is_string()) throw Exception(Where + ": expected an array of strings");
    Items.push_back(Item.get<std::string>());
  }
  return Items;
}
} // namespace

void TKMProjectObjects::Load(const json& FileSets, const json& PropertySets, const std::string& SourceName,
                             const std::string& BaseFolder) {
  std::vector<std::unique_ptr<TKMFileSet>> Files;
  if (!FileSets.is_null()) {
    if (!FileSets.is_object()) throw Exception(SourceName + ": \"fileSets\" must be an object");
    for (auto& [Name, Def] : FileSets.items()) {
      const std::string Where = SourceName + ": fileSets." + Name;
      if (!Def.is_object()) throw Exception(Where + ": expected an object");
      auto Set = std::make_unique<TKMFileSet>();
      Set->Name = Name;
      for (auto& [Key, Value] : Def.items()) {
        if (Key == "folder" && Value.is_string()) {
          fs::path P(Value.get<std::string>());
          Set->Folder = P.is_absolute() || BaseFolder.empty() ? P.string() : (fs::path(BaseFolder) / P).string();
        } else if (Key == "include") {
          Set->Include = StringArray(Value, Where + ".include");
        } else if (Key == "exclude") {
          Set->Exclude = StringArray(Value, Where + ".exclude");
        } else if (Key == "recurse" && Value.is_boolean()) {
          Set->Recurse = Value.get<bool>();
        } else if (Key == "hidden" && Value.is_boolean()) {
          Set->IncludeHidden = Value.get<bool>();
        } else {
          throw Exception(Where + ": unknown key or wrong type \"" + Key + "\"");
        }
      }
      if (Set->Folder.empty()) throw Exception(Where + ": \"folder\" is required");
      Files.push_back(std::move(Set));
    }
  }
  std::vector<std::unique_ptr<TKMPropertySet>> Props;
  if (!PropertySets.is_null()) {
    if (!PropertySets.is_object()) throw Exception(SourceName + ": \"propertySets\" must be an object");
    for (auto& [Name, Def] : PropertySets.items()) {
      const std::string Where = SourceName + ": propertySets." + Name;
      if (!Def.is_object()) throw Exception(Where + ": expected an object");
      auto Set = std::make_unique<TKMPropertySet>();
      Set->Name = Name;
      for (auto& [Key, Value] : Def.items()) {
        if (Key == "kind" && Value.is_string()) {
          Set->Kind = Value.get<std::string>();
        } else if (Key == "properties" && Value.is_object()) {
          for (auto& [P, V] : Value.items()) {
            if (!V.is_string()) throw Exception(Where + ".properties." + P + ": expected a string");
            Set->Values.emplace_back(P, V.get<std::string>());
          }
        } else {
          throw Exception(Where + ": unknown key or wrong type \"" + Key + "\"");
        }
      }
      Props.push_back(std::move(Set));
    }
  }
  FFileSets = std::move(Files);
  FPropertySets = std::move(Props);
}

void TKMProjectObjects::Save(ordered_json& Project) const {
  if (!FFileSets.empty()) {
    ordered_json Sets = ordered_json::object();
    for (const auto& F : FFileSets)
      Sets[F->Name] = {{"folder", F->Folder},   {"include", F->Include}, {"exclude", F->Exclude},
                       {"recurse", F->Recurse}, {"hidden", F->IncludeHidden}};
    Project["fileSets"] = Sets;
  }
  if (!FPropertySets.empty()) {
    ordered_json Sets = ordered_json::object();
    for (const auto& P : FPropertySets) {
      ordered_json Values = ordered_json::object();
      for (const auto& [Name, Value] : P->Values) Values[Name] = Value;
      Sets[P->Name] = {{"kind", P->Kind}, {"properties", Values}};
    }
    Project["propertySets"] = Sets;
  }
}
