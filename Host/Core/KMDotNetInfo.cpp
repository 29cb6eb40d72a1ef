/*
 * Keeps one process-wide list of .NET Framework versions and turns tool names into paths within
 * their folders. SetFrameworks completes the folder names, sorts the entries and replaces the
 * list; DetectMono only builds entries and stores nothing. The lookups return pointers into the
 * list, which the next SetFrameworks call makes invalid.
 */
#include "KMDotNetInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

namespace {
// Tries the exact spelling first and scans the folder only if that fails. With no match the exact
// path comes back anyway, so a result does not prove that the file exists.
std::string FindIgnoringCase(const std::string& Folder, const std::string& Name) {
  std::string Exact = Folder + Name;
  std::error_code Ec;
  if (fs::exists(Exact, Ec)) return Exact;
  for (const auto& Entry : fs::directory_iterator(Folder, Ec)) {
    std::string Candidate = Entry.path().filename().string();
    if (strcasecmp(Candidate.c_str(), Name.c_str()) == 0) return Folder + Candidate;
  }
  return Exact;
}

std::string WithDelimiter(std::string Path) {
  // An empty path stays empty, since a lone "/" would turn an absent folder into the root.
  if (!Path.empty() && Path.back() != '/') Path += '/';
  return Path;
}
} // namespace

std::string TKMDotNetFrameworkEntry::GetToolPath(const std::string& ToolName, TKMDotNetToolType ToolType,
                                                 TKMDotNetArchitectureVer Architecture) const {
  if (ToolType == dttPlain) return ToolName;
  // A mapped tool wins over the folders, whatever the type (other than dttPlain) or architecture
  // asked for.
  for (const auto& [Name, Path] : ToolMap)
    if (strcasecmp(Name.c_str(), ToolName.c_str()) == 0) return Path;
  const bool Is64 = Architecture == dav64Bit;
  std::string Folder;
  if (ToolType == dttSDK)
    Folder = Is64 ? SDKDir64 : SDKDir32;
  else
    Folder = Is64 ? FrameworkDir64 : FrameworkDir32;
  // Without this an absent folder would give the bare tool name, as if dttPlain had been asked
  // for.
  if (Folder.empty()) return {};
  return FindIgnoringCase(WithDelimiter(Folder), ToolName);
}

const TKMDotNetFrameworkEntry* TKMDotNetFrameWorkInfoService::GetFramework(int Index) const {
  if (Index < 0 || Index >= GetFrameworkCount()) return nullptr;
  return &FFrameworks[static_cast<size_t>(Index)];
}

const TKMDotNetFrameworkEntry* TKMDotNetFrameWorkInfoService::FindFramework(const std::string& VersionName) const {
  for (const auto& F : FFrameworks)
    if (strcasecmp(F.VersionName.c_str(), VersionName.c_str()) == 0) return &F;
  return nullptr;
}

void TKMDotNetFrameWorkInfoService::SetFrameworks(std::vector<TKMDotNetFrameworkEntry> Frameworks) {
  for (auto& F : Frameworks) {
    F.FrameworkDir32 = WithDelimiter(F.FrameworkDir32);
    F.FrameworkDir64 = WithDelimiter(F.FrameworkDir64);
    F.SDKDir32 = WithDelimiter(F.SDKDir32);
    F.SDKDir64 = WithDelimiter(F.SDKDir64);
  }
  // Names that are no version have the key -1 and come first; entries with equal keys keep the
  // order they were given in.
  std::stable_sort(Frameworks.begin(), Frameworks.end(), [](const auto& A, const auto& B) {
    return VersionToBigInt(A.VersionName) < VersionToBigInt(B.VersionName);
  });
  FFrameworks = std::move(Frameworks);
}

std::vector<TKMDotNetFrameworkEntry> TKMDotNetFrameWorkInfoService::DetectMono(const std::string& MonoLibDir) {
  std::error_code Ec;
  const std::string Tools = WithDelimiter(MonoLibDir) + "4.5/";
  if (!fs::exists(Tools + "mcs.exe", Ec)) return {};
  std::vector<TKMDotNetFrameworkEntry> Result;
  for (const char* Version : {"v2.0", "v3.5", "v4.0"}) {
    TKMDotNetFrameworkEntry E;
    E.VersionName = Version;
    // The versions share one tools folder, so they differ only in name.
    E.FrameworkDir32 = E.FrameworkDir64 = E.SDKDir32 = E.SDKDir64 = Tools;
    E.ToolMap["csc.exe"] = Tools + "mcs.exe";
    const std::string XBuild = WithDelimiter(MonoLibDir) + "xbuild/14.0/bin/xbuild.exe";
    if (fs::exists(XBuild, Ec)) E.ToolMap["msbuild.exe"] = XBuild;
    Result.push_back(std::move(E));
  }
  return Result;
}

TKMDotNetFrameWorkInfoService& DotNetFrameWorkInfoService() {
  static TKMDotNetFrameWorkInfoService Service;
  return Service;
}

TKMCLROptions& CLROptions() {
  static TKMCLROptions Options;
  return Options;
}

// Packs up to three parts into one number: "v2.0.50727" gives 2 * 16777216 + 0 + 50727 = 33605159.
// Further parts are ignored, and missing ones count as zero.
int32_t VersionToBigInt(const std::string& Version) {
  size_t I = 0;
  if (I < Version.size() && (Version[I] == 'v' || Version[I] == 'V')) ++I;
  if (I >= Version.size() || !std::isdigit(static_cast<unsigned char>(Version[I]))) return -1;
  int32_t Parts[3] = {0, 0, 0};
  // A larger part is cut to its limit, so it cannot spill into the part above; 127 also keeps the
  // sign bit clear. Cutting after each digit stops long digit runs from overflowing.
  const int32_t Limits[3] = {127, 255, 65535};
  for (int Part = 0; Part < 3 && I < Version.size(); ++Part) {
    int64_t Value = 0;
    if (!std::isdigit(static_cast<unsigned char>(Version[I]))) break;
    while (I < Version.size() && std::isdigit(static_cast<unsigned char>(Version[I]))) {
      Value = std::min<int64_t>(Value * 10 + (Version[I] - '0'), Limits[Part]);
      ++I;
    }
    Parts[Part] = static_cast<int32_t>(Value);
    if (I < Version.size() && Version[I] == '.') ++I;
    else break;
  }
  return (Parts[0] << 24) | (Parts[1] << 16) | Parts[2];
}
