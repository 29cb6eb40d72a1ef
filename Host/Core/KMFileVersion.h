#pragma once
// The version resource of a Windows executable (PE file, .NET assemblies
// included): the fixed file information (VS_FIXEDFILEINFO).

#include <cstdint>
#include <string>

struct TKMFileVersionInfo {
  uint32_t FileVersionMS = 0;     // major << 16 | minor
  uint32_t FileVersionLS = 0;     // build << 16 | revision
  uint32_t ProductVersionMS = 0;
  uint32_t ProductVersionLS = 0;

  int Major() const { return int(FileVersionMS >> 16); }
  int Minor() const { return int(FileVersionMS & 0xFFFF); }
  int Build() const { return int(FileVersionLS >> 16); }
  int Revision() const { return int(FileVersionLS & 0xFFFF); }
  // "major.minor.build.revision"
  std::string FileVersionText() const;
};

// False when the file cannot be read, is not a PE file or carries no
// version resource; never raises for a malformed file.
bool ReadFileVersionInfo(const std::string& FileName, TKMFileVersionInfo& Info);
// "major.minor.build.revision" of the file version; "" when there is none.
std::string GetFileVersionString(const std::string& FileName);
