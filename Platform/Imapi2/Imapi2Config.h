#pragma once
// Process-wide settings of the recording layer: the pseudo drives that write
// to files, the drive letters of real recorders, and the provider whose
// recorders MsftDiscMaster2 lists (libburn's unless a test sets its own).

#include <memory>
#include <string>
#include <vector>

class IImapiRecorderProvider;

struct TPseudoDrive {
  char DriveLetter = 0;   // 'A' to 'Z'
  std::string Target;     // "stdio:/absolute/path"
  std::string ProductId;  // what the recorder reports as its product
};

struct TDriveMapping {
  char DriveLetter = 0;
  std::string DeviceAddress;  // libburn's address, e.g. "/dev/sr0"
};

class Imapi2Config {
public:
  // DriveLetter: "X", "X:" or "X:\" (any case). Target: "stdio:/path/file"
  // or an absolute path. Raises EArgumentException for a malformed letter or
  // target, or a letter already in use.
  static void AddPseudoDrive(const std::string& DriveLetter, const std::string& Target,
                             const std::string& ProductId = "Image File");
  static void RemovePseudoDrive(const std::string& DriveLetter);
  static void ClearPseudoDrives();
  static std::vector<TPseudoDrive> PseudoDrives();

  // Gives a real recorder a fixed letter; others get the first free letter
  // from D on, in the order libburn finds them.
  static void MapDrive(const std::string& DriveLetter, const std::string& DeviceAddress);
  static std::vector<TDriveMapping> DriveMappings();

  static void SetRecorderProvider(std::shared_ptr<IImapiRecorderProvider> Provider);
  static void ResetRecorderProvider();  // back to libburn's
  // The provider set, or nullptr for libburn's (MsftDiscMaster2 uses it then).
  static std::shared_ptr<IImapiRecorderProvider> CustomRecorderProvider();

  // "X:\" for 'x'; raises EArgumentException for anything but a letter.
  static char ParseDriveLetter(const std::string& DriveLetter);
  static std::string VolumePath(char DriveLetter);
};
