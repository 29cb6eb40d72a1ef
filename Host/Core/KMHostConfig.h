#pragma once

#include <string>
#include <vector>

#include "KMDotNetInfo.h"

// kmhost's configuration file (JSON). Relative paths are taken from the
// file's folder. kmhost applies the registry file and the drives itself, so
// that the core does not depend on the registry or the disc layer.
struct TKMHostConfig {
  bool HasFrameworks = false;
  std::vector<TKMDotNetFrameworkEntry> Frameworks;
  std::string DefaultCLRVersion;
  std::string OptionsFile;
  std::string RegistryFile;
  std::string PackageFolder;
  // Drive letter ("X:\\") to "stdio:/path" (a file as a recorder) or a
  // device address of a real recorder.
  std::vector<std::pair<std::string, std::string>> Drives;

  // Raises Exception naming the file and key on a bad value.
  static TKMHostConfig LoadFromFile(const std::string& FileName);
  // The .NET information and CLR options: the configured frameworks, or the
  // Mono installation of this machine.
  void ApplyDotNet() const;
};
