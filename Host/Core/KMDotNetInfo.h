#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KMTypes.h"

// One installed .NET Framework version with its folders (each with a trailing
// delimiter, or empty when absent).
class TKMDotNetFrameworkEntry {
public:
  std::string VersionName;
  std::string FrameworkDir32, FrameworkDir64, SDKDir32, SDKDir64;
  // Tool names served by another file (e.g. "csc.exe" by Mono's compiler).
  std::map<std::string, std::string> ToolMap;

  std::string GetVersionName() const { return VersionName; }
  std::string GetFrameworkDir32() const { return FrameworkDir32; }
  std::string GetFrameworkDir64() const { return FrameworkDir64; }
  std::string GetSDKDir32() const { return SDKDir32; }
  std::string GetSDKDir64() const { return SDKDir64; }
  // The tool's full path: the framework or SDK folder of the architecture
  // plus the name (matched ignoring case); type 0 gives the name unchanged.
  std::string GetToolPath(const std::string& ToolName, TKMDotNetToolType ToolType,
                          TKMDotNetArchitectureVer Architecture) const;
};

// The host's .NET Framework information: versions in ascending order.
class TKMDotNetFrameWorkInfoService {
public:
  int GetFrameworkCount() const { return static_cast<int>(FFrameworks.size()); }
  const TKMDotNetFrameworkEntry* GetFramework(int Index) const;
  // nullptr when that version is not installed.
  const TKMDotNetFrameworkEntry* FindFramework(const std::string& VersionName) const;

  // Host side: replaces the list (sorted by version).
  void SetFrameworks(std::vector<TKMDotNetFrameworkEntry> Frameworks);
  // Mono's tools as the frameworks they can serve; empty when Mono is absent.
  static std::vector<TKMDotNetFrameworkEntry> DetectMono(const std::string& MonoLibDir = "/usr/lib/mono");

private:
  std::vector<TKMDotNetFrameworkEntry> FFrameworks;
};

TKMDotNetFrameWorkInfoService& DotNetFrameWorkInfoService();

// The user's CLR settings.
class TKMCLROptions {
public:
  std::string GetDefaultCLRVersion() const { return FDefaultCLRVersion; }
  void SetDefaultCLRVersion(const std::string& Value) { FDefaultCLRVersion = Value; }

private:
  std::string FDefaultCLRVersion = "v4.0";
};

TKMCLROptions& CLROptions();

// "v2.0.50727" as a number that grows with the version; a text that is no
// version gives -1.
int32_t VersionToBigInt(const std::string& Version);
