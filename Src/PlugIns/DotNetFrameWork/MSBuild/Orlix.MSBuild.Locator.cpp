#include "Orlix.MSBuild.Locator.h"

#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include "KMDotNetInfo.h"
#include "Registry.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

enum TSource { srFramework, srRegistry, srVisualStudio, srNone };

struct TVersionInfo {
  const char* Name;
  TSource Source;
  const char* RegistryKey;
  const char* Major; // environment variable
  const char* YearFolder;
  const char* VersionFolder;
};

const TVersionInfo Versions[] = {
    {"v2.0", srFramework, "", "", "", ""},
    {"v3.0", srFramework, "", "", "", ""},
    {"v3.5", srFramework, "", "", "", ""},
    {"v4.0", srFramework, "", "", "", ""},
    {"v12.0", srRegistry, "SOFTWARE\\Microsoft\\MSBuild\\12.0", "", "", ""},
    {"v14.0", srRegistry, "SOFTWARE\\Microsoft\\MSBuild\\14.0", "", "", ""},
    {"v15.0", srVisualStudio, "", "15", "2017", "15.0"},
    {"v16.0", srVisualStudio, "", "16", "2019", "Current"},
    {"v17.0", srVisualStudio, "", "17", "2022", "Current"},
    {"", srNone, "", "", "", ""},
};

const char* const Editions[] = {"Enterprise", "Professional", "Community", "BuildTools", "Preview"};
const char* const ProgramFilesRoots[] = {"C:/Program Files", "C:/Program Files (x86)"};

const TVersionInfo& Info(TMSBuildVersion Version) {
  const auto Index = static_cast<size_t>(Version);
  return Index < std::size(Versions) ? Versions[Index] : Versions[std::size(Versions) - 1];
}

// Shared by every action of the process; actions may run on several threads.
struct TCache {
  std::mutex Lock;
  std::map<std::string, std::string> Locations;
  TMSBuildLocator::TFileProbe Probe;
};

TCache& Cache() {
  static TCache Instance;
  return Instance;
}

bool ProbeFile(const std::string& FileName) {
  TMSBuildLocator::TFileProbe Probe;
  {
    std::lock_guard Guard(Cache().Lock);
    Probe = Cache().Probe;
  }
  return Probe ? Probe(FileName) : FileExists(FileName);
}

std::string CacheKey(TKMDotNetArchitectureVer Architecture, TMSBuildVersion Version) {
  std::string Key = TMSBuildLocator::GetMSBuildVersionName(Version) + "_";
  if (Architecture == dav32Bit)
    Key += "32";
  else if (Architecture == dav64Bit)
    Key += "64";
  return Key;
}

std::string FromFramework(TKMDotNetArchitectureVer Architecture, const TVersionInfo& V) {
  const auto* Entry = DotNetFrameWorkInfoService().FindFramework(V.Name);
  return Entry ? Entry->GetToolPath("msbuild.exe", dttFramework, Architecture) : std::string();
}

std::string FromRegistry(TKMDotNetArchitectureVer Architecture, const TVersionInfo& V) {
  try {
    TRegistry Registry(KEY_READ | (Architecture == dav64Bit ? KEY_WOW64_64KEY : 0u));
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!Registry.OpenKey(V.RegistryKey, false) || !Registry.ValueExists("MSBuildOverrideTasksPath")) return {};
    return IncludeTrailingPathDelimiter(Registry.ReadString("MSBuildOverrideTasksPath")) + "msbuild.exe";
  } catch (const ERegistryException&) {
    return {};
  }
}

std::string FromEnvironment(TKMDotNetArchitectureVer Architecture, const TVersionInfo& V) {
  const std::string Name = Format(Architecture == dav64Bit ? "MSBuild%sPath64" : "MSBuild%sPath", std::string(V.Major));
  const char* Value = std::getenv(Name.c_str());
  if (!Value || !*Value) return {};
  std::string Path = Value;
  if (!EndsText("msbuild.exe", Path)) Path = IncludeTrailingPathDelimiter(Path) + "MSBuild.exe";
  return Path;
}

std::string FromVisualStudioFolders(TKMDotNetArchitectureVer Architecture, const TVersionInfo& V) {
  const char* Pattern = Architecture == dav64Bit ? "%s/Microsoft Visual Studio/%s/%s/MSBuild/%s/Bin/amd64/MSBuild.exe"
                                                 : "%s/Microsoft Visual Studio/%s/%s/MSBuild/%s/Bin/MSBuild.exe";
  for (const char* Edition : Editions)
    for (const char* Root : ProgramFilesRoots) {
      const std::string Path = Format(Pattern, std::string(Root), std::string(V.YearFolder), std::string(Edition),
                                      std::string(V.VersionFolder));
      if (ProbeFile(Path)) return Path;
    }
  return {};
}

} // namespace

std::string TMSBuildLocator::GetMSBuildVersionName(TMSBuildVersion Version) { return Info(Version).Name; }

TMSBuildVersion TMSBuildLocator::GetMSBuildVersionFromName(const std::string& Name) {
  for (size_t I = 0; I + 1 < std::size(Versions); ++I)
    if (Name == Versions[I].Name) return static_cast<TMSBuildVersion>(I);
  return TMSBuildVersion::v4;
}

std::string TMSBuildLocator::Locate(TKMDotNetArchitectureVer Architecture, TMSBuildVersion Version) {
  const TVersionInfo& V = Info(Version);
  if (V.Source == srNone) return {};
  const std::string Key = CacheKey(Architecture, Version);
  {
    std::lock_guard Guard(Cache().Lock);
    if (auto It = Cache().Locations.find(Key); It != Cache().Locations.end()) return It->second;
  }
  std::string Path;
  switch (V.Source) {
  case srFramework: Path = FromFramework(Architecture, V); break;
  case srRegistry: Path = FromRegistry(Architecture, V); break;
  case srVisualStudio:
    // A path named by the environment is taken as it is, and asked again next time.
    if (std::string FromEnv = FromEnvironment(Architecture, V); !FromEnv.empty()) return FromEnv;
    Path = FromVisualStudioFolders(Architecture, V);
    break;
  case srNone: break;
  }
  if (!Path.empty()) {
    std::lock_guard Guard(Cache().Lock);
    Cache().Locations[Key] = Path;
  }
  return Path;
}

TMSBuildLocator::TFileProbe TMSBuildLocator::SetFileProbe(TFileProbe Probe) {
  std::lock_guard Guard(Cache().Lock);
  return std::exchange(Cache().Probe, std::move(Probe));
}

void TMSBuildLocator::ClearCache() {
  std::lock_guard Guard(Cache().Lock);
  Cache().Locations.clear();
}
