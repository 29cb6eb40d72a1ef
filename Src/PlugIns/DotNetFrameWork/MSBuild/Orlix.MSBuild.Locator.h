#pragma once
// Finds msbuild.exe for an MSBuild version and processor architecture: the
// old versions through the .NET framework service, 12 and 14 through the
// registry, 15 to 17 through an environment variable or the standard Visual
// Studio folders. Found paths are cached for the life of the package.

#include <functional>
#include <string>

#include "KMTypes.h"

// Stored by ordinal (the MSBuild action's MSBuildVersion).
enum class TMSBuildVersion : int { v2, v3, v35, v4, v12, v14, v15, v16, v17, vUnknown };

class TMSBuildLocator {
public:
  // "v2.0" ... "v17.0"; "" for vUnknown.
  static std::string GetMSBuildVersionName(TMSBuildVersion Version);
  // The version whose name is exactly Name; v4 for any other text.
  static TMSBuildVersion GetMSBuildVersionFromName(const std::string& Name);
  // The full path of msbuild.exe, or "" when it cannot be found.
  static std::string Locate(TKMDotNetArchitectureVer Architecture, TMSBuildVersion Version);

  // Test seams. The probe answers whether a file exists (default: FileExists);
  // an empty function restores the default. Answers the previous probe.
  using TFileProbe = std::function<bool(const std::string& FileName)>;
  static TFileProbe SetFileProbe(TFileProbe Probe);
  static void ClearCache();
};
