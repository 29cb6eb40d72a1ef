#include "KMMSBuildProjectHelper.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include <pugixml.hpp>

#include "RtlException.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

const char* const MSBuildTasksAssemblyName =
    "Kestrelmonde.MSBuild.Tasks, Version=8.0.0.0, Culture=neutral, PublicKeyToken=5e3a71c09f4d28b6";
const char* const MSBuildProjectHelperTypeName = "Kestrelmonde.ProjectHelper.ProjectHelper";

namespace {

// Names in order of first appearance, each once ignoring case; Own keeps
// those of the project file itself.
struct TNameList {
  std::vector<std::string> All, Own;
  std::set<std::string> SeenAll, SeenOwn;

  void Add(const std::string& Name, bool IsOwn) {
    if (Name.empty()) return;
    const std::string Key = UpperCase(Name);
    if (SeenAll.insert(Key).second) All.push_back(Name);
    if (IsOwn && SeenOwn.insert(Key).second) Own.push_back(Name);
  }
};

bool HasUnresolvedParts(const std::string& Path) {
  return Path.find("$(") != std::string::npos || Path.find("@(") != std::string::npos ||
         Path.find("%(") != std::string::npos || Path.find_first_of("*?") != std::string::npos;
}

} // namespace

struct TKMMSBuildProjectReader::TState {
  std::string ProjectPath;
  std::string MSBuildDir;
  std::string DefaultTargets;
  TNameList Properties, Targets;
  std::map<std::string, std::string> Values; // upper-case name -> literal value
  std::set<std::string> Visited;

  void ReadFile(const std::string& FileName, bool IsOwn);
  void ReadChildren(const pugi::xml_node& Parent, const std::string& FileName, bool IsOwn);
  void ReadProperties(const pugi::xml_node& Group, const std::string& FileName, bool IsOwn);
  void Import(const std::string& Project, const std::string& FileName);
  std::optional<std::string> Reserved(const std::string& Name, const std::string& FileName) const;
  std::string Substitute(const std::string& Text, const std::string& FileName) const;
};

std::optional<std::string> TKMMSBuildProjectReader::TState::Reserved(const std::string& Name,
                                                                     const std::string& FileName) const {
  const std::string Key = UpperCase(Name);
  if (Key == "MSBUILDTHISFILEDIRECTORY") return ExtractFilePath(FileName);
  if (Key == "MSBUILDTHISFILEFULLPATH") return FileName;
  if (Key == "MSBUILDTHISFILE") return ExtractFileName(FileName);
  if (Key == "MSBUILDTHISFILENAME") return ExtractFileNameWithoutExt(FileName);
  if (Key == "MSBUILDTHISFILEEXTENSION") return ExtractFileExt(FileName);
  if (Key == "MSBUILDPROJECTDIRECTORY") return ExtractFileDir(ProjectPath);
  if (Key == "MSBUILDPROJECTFULLPATH") return ProjectPath;
  if (Key == "MSBUILDPROJECTFILE") return ExtractFileName(ProjectPath);
  if (Key == "MSBUILDPROJECTNAME") return ExtractFileNameWithoutExt(ProjectPath);
  if (Key == "MSBUILDPROJECTEXTENSION") return ExtractFileExt(ProjectPath);
  if (Key == "MSBUILDTOOLSPATH" || Key == "MSBUILDBINPATH") return MSBuildDir;
  return std::nullopt;
}

// $(Name) from the reserved names, the literal values read so far and the
// environment; an unknown reference stays as it is.
std::string TKMMSBuildProjectReader::TState::Substitute(const std::string& Text, const std::string& FileName) const {
  std::string Result;
  size_t I = 0;
  while (I < Text.size()) {
    const size_t Start = Text.find("$(", I);
    const size_t End = Start == std::string::npos ? std::string::npos : Text.find(')', Start + 2);
    if (End == std::string::npos) {
      Result.append(Text, I, std::string::npos);
      break;
    }
    Result.append(Text, I, Start - I);
    const std::string Name = Trim(Text.substr(Start + 2, End - Start - 2));
    std::string Value;
    if (auto Known = Reserved(Name, FileName)) {
      Value = *Known;
    } else {
      if (auto It = Values.find(UpperCase(Name)); It != Values.end())
        Value = It->second;
      else if (const char* Env = std::getenv(Name.c_str()))
        Value = Env;
      else
        Value = Text.substr(Start, End - Start + 1);
    }
    Result += Value;
    I = End + 1;
  }
  return Result;
}

void TKMMSBuildProjectReader::TState::ReadProperties(const pugi::xml_node& Group, const std::string& FileName,
                                                     bool IsOwn) {
  for (const auto& Property : Group.children()) {
    if (Property.type() != pugi::node_element) continue;
    const std::string Name = Property.name();
    Properties.Add(Name, IsOwn);
    // Unconditional definitions win; a conditional one only fills a gap.
    const std::string Key = UpperCase(Name);
    if (Property.attribute("Condition").empty() || !Values.count(Key))
      Values[Key] = Substitute(Trim(Property.text().get()), FileName);
  }
}

void TKMMSBuildProjectReader::TState::Import(const std::string& Project, const std::string& FileName) {
  std::string Path = Trim(Substitute(Project, FileName));
  if (Path.empty() || HasUnresolvedParts(Path)) return;
  Path = ToNativePath(Path);
  if (IsRelativePath(Path)) Path = ExtractFilePath(FileName) + Path;
  Path = ExpandFileName(Path);
  if (!FileExists(Path) || !Visited.insert(Path).second) return;
  try {
    ReadFile(Path, false);
  } catch (const Exception&) {
    // An import that cannot be read only loses its own names.
  }
}

void TKMMSBuildProjectReader::TState::ReadChildren(const pugi::xml_node& Parent, const std::string& FileName,
                                                   bool IsOwn) {
  for (const auto& Child : Parent.children()) {
    const std::string Name = Child.name();
    if (Name == "PropertyGroup") {
      ReadProperties(Child, FileName, IsOwn);
    } else if (Name == "Target") {
      Targets.Add(Child.attribute("Name").value(), IsOwn);
    } else if (Name == "Import") {
      Import(Child.attribute("Project").value(), FileName);
    } else if (Name == "ImportGroup") {
      for (const auto& Item : Child.children("Import")) Import(Item.attribute("Project").value(), FileName);
    } else if (Name == "Choose") {
      for (const auto& Branch : Child.children())
        if (std::string(Branch.name()) == "When" || std::string(Branch.name()) == "Otherwise")
          ReadChildren(Branch, FileName, IsOwn);
    }
  }
}

void TKMMSBuildProjectReader::TState::ReadFile(const std::string& FileName, bool IsOwn) {
  pugi::xml_document Document;
  const pugi::xml_parse_result Parsed = Document.load_file(FileName.c_str(), pugi::parse_default, pugi::encoding_auto);
  if (!Parsed)
    throw Exception("Cannot read the project file " + FileName + ": " + Parsed.description() + " (at byte " +
                    std::to_string(Parsed.offset) + ")");
  const pugi::xml_node Root = Document.document_element();
  if (std::string(Root.name()) != "Project") throw Exception("Not an MSBuild project file: " + FileName);
  if (DefaultTargets.empty()) DefaultTargets = Trim(Root.attribute("DefaultTargets").value());
  ReadChildren(Root, FileName, IsOwn);
}

TKMMSBuildProjectReader::TKMMSBuildProjectReader() = default;

TKMMSBuildProjectReader::~TKMMSBuildProjectReader() = default;

void TKMMSBuildProjectReader::Initialise(const std::string& MSBuildDir) { FMSBuildDir = MSBuildDir; }

void TKMMSBuildProjectReader::Load(const std::string& ProjectPath) {
  if (!FileExists(ProjectPath)) throw Exception("Project file not found: " + ProjectPath);
  auto State = std::make_unique<TState>();
  State->ProjectPath = ExpandFileName(ProjectPath);
  State->MSBuildDir = ExcludeTrailingPathDelimiter(FMSBuildDir);
  State->Visited.insert(State->ProjectPath);
  State->ReadFile(State->ProjectPath, true);
  FState = std::move(State);
}

namespace {
[[noreturn]] void NotLoaded() { throw Exception("No project has been loaded"); }
} // namespace

std::string TKMMSBuildProjectReader::DefaultTargets() const {
  if (!FState) NotLoaded();
  return FState->DefaultTargets;
}

std::vector<std::string> TKMMSBuildProjectReader::GetPropertyNames(bool IncludeImported) const {
  if (!FState) NotLoaded();
  return IncludeImported ? FState->Properties.All : FState->Properties.Own;
}

std::vector<std::string> TKMMSBuildProjectReader::GetTargetNames(bool IncludeImported) const {
  if (!FState) NotLoaded();
  return IncludeImported ? FState->Targets.All : FState->Targets.Own;
}

// ------------------------------------------------- the late-bound object

namespace {

template <class T> const T& Argument(const std::string& Member, const std::vector<TKMOleVariant>& Args) {
  if (Args.size() != 1 || !std::holds_alternative<T>(Args[0]))
    throw Exception("Invalid arguments for ProjectHelper." + Member);
  return std::get<T>(Args[0]);
}

class TMSBuildTasksAssembly : public IKMAssembly {
public:
  std::string FullName() const override { return MSBuildTasksAssemblyName; }
  TKMAssemblyObjectRef CreateObject(const std::string& TypeName, std::string& ErrorText) override {
    if (TypeName == MSBuildProjectHelperTypeName) return std::make_shared<TKMMSBuildProjectHelperObject>();
    ErrorText = "Type not found";
    return nullptr;
  }
};

class TMSBuildTasksLoader : public IKMAssemblyLoader {
public:
  TKMAssemblyRef LoadAssembly(const std::string& DisplayName, std::string& ErrorText) override {
    if (DisplayName == MSBuildTasksAssemblyName) return std::make_shared<TMSBuildTasksAssembly>();
    ErrorText = "File not found";
    return nullptr;
  }
};

} // namespace

TKMOleVariant TKMMSBuildProjectHelperObject::Invoke(const std::string& Name, const std::vector<TKMOleVariant>& Args) {
  if (Name == "Initialise") {
    FReader.Initialise(Argument<std::string>(Name, Args));
    return {};
  }
  if (Name == "Load") {
    FReader.Load(Argument<std::string>(Name, Args));
    return {};
  }
  if (Name == "DefaultTargets") {
    if (!Args.empty()) throw Exception("Invalid arguments for ProjectHelper.DefaultTargets");
    return FReader.DefaultTargets();
  }
  if (Name == "GetPropertyNames") return FReader.GetPropertyNames(Argument<bool>(Name, Args));
  if (Name == "GetTargetNames") return FReader.GetTargetNames(Argument<bool>(Name, Args));
  throw Exception("ProjectHelper has no member " + Name);
}

IKMAssemblyLoader& MSBuildTasksAssemblyLoader() {
  static TMSBuildTasksLoader Loader;
  return Loader;
}

void InstallMSBuildTasksAssembly() {
  if (!CoreAssemblyCache().Available()) CoreAssemblyCache().SetLoader(&MSBuildTasksAssemblyLoader());
}
