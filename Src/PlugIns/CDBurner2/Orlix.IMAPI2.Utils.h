#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Imapi2.h"
#include "KMTypes.h"
#include "RtlStringList.h"

class TKMAction;

// The saved verification setting of the burn actions (by ordinal).
enum class TIMAPI2BurnVerificationLevel { None, Quick, Full };

// The largest MaxImageSize (megabytes) whose bytes a 64-bit count holds.
inline constexpr std::int64_t MaxImageSizeMB = INT64_MAX / (1024 * 1024);

// What the image builder is given and gives back. The running action owns
// it, so that its TerminateAction can set Aborting while the build runs.
struct TCreateFileSystemParams {
  TKMAction* Action = nullptr;
  std::shared_ptr<MsftDiscRecorder2> recorder;   // nullptr for a file image
  TMultisessionInterfaces MultiSessionInterfaces;  // previous sessions to import; empty for none
  bool ReportFilesAdded = false;
  std::string VolumeName;
  // Full file names of a file set (UseFileSet), else file-selection lines.
  TStringList FileList;
  std::shared_ptr<IStream> DataStream;  // out: the image
  std::int32_t FileSystems = FsiFileSystemISO9660;
  bool UseFileSet = false;
  std::string FileSetBaseDir;  // with a trailing delimiter
  bool FailIfFilesMissing = true;
  bool IncludeHiddenFiles = true;
  bool FailIfImageTooBig = false;
  std::int64_t MaxImageSize = 0;  // megabytes
  std::atomic<bool> Aborting{false};
  std::int32_t BlockSize = 0;    // out
  std::int32_t TotalBlocks = 0;  // out
  std::string BootImageFile;
  bool PreserveFileDateTime = false;

  void SendMessage(const std::string& Text, TStatusTag Status) const;
  void SendProgress(const std::string& Text, int Percent) const;
  bool TryExpandExpression(const std::string& Caption, const std::string& Text, std::string& Result, bool Flag) const;
  // Drops the action, the recorder and the image stream.
  void Cleanup();
};

// Texts of the disc-mastering layer's values, and the image builder.
class TIMAPI2Utils {
public:
  // The published English text of an IMAPI2 result code, or
  // "Unknown Error : 0x" with eight upper-case hex digits.
  static std::string GetIMAPIErrorString(HRESULT Code);
  static std::string GetMediaTypeString(IMAPI_MEDIA_PHYSICAL_TYPE MediaType);
  static std::string FormatDataWriteActionToString(IMAPI_FORMAT2_DATA_WRITE_ACTION Action);
  static IMAPI_BURN_VERIFICATION_LEVEL GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel Level);

  // The system's text for a code that a file or stream call answered.
  static std::string GetSystemErrorString(HRESULT Code);

  // Builds the image of Params' files. True: DataStream, BlockSize and
  // TotalBlocks are set. False: the reason has been logged. Errors of the
  // imaging layer outside the per-file steps raise EOleException; a
  // malformed file-selection line raises its parse error.
  static bool CreateMediaFileSystem(TCreateFileSystemParams& Params);
};
