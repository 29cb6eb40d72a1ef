#pragma once
// The target names, property names and default targets of an MSBuild
// project, asked late-bound of the MSBuild project helper that the host's
// CLR assembly cache loads.

#include <string>

#include "KMAssemblyCache.h"

class TMSBuildProjectInfo {
public:
  // Raises an Exception when the project file is missing, the helper cannot
  // be loaded or created, or the project cannot be loaded.
  TMSBuildProjectInfo(const std::string& FrameworkVer, const std::string& ProjectPath);
  ~TMSBuildProjectInfo();
  TMSBuildProjectInfo(const TMSBuildProjectInfo&) = delete;
  TMSBuildProjectInfo& operator=(const TMSBuildProjectInfo&) = delete;

  // One name per line, CR LF between them.
  std::string GetTargetNames(bool IncludeImported);
  std::string GetPropertyNames(bool IncludeImported);
  std::string GetDefaultTargets();
  // The folder of msbuild.exe (no trailing delimiter) for a framework
  // version; "" when that version is not installed.
  static std::string GetMSBuildDir(const std::string& FWVer);

private:
  std::string GetNames(const std::string& Member, bool IncludeImported);

  TKMAssemblyObjectRef FProject;
};
