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

// What the image builder is given: the action's settings for one run.
struct TCreateFileSystemParams {
  std::shared_ptr<MsftDiscRecorder2> recorder;   // nullptr for a file image
  TMultisessionInterfaces MultiSessionInterfaces;  // previous sessions to import; empty for none
  bool ReportFilesAdded = false;
  std::string VolumeName;
  // Full file names of a file set (UseFileSet), else file-selection lines.
  TStringList FileList;
  std::int32_t FileSystems = FsiFileSystemISO9660;
  bool UseFileSet = false;
  std::string FileSetBaseDir;  // with a trailing delimiter
  bool FailIfFilesMissing = true;
  bool IncludeHiddenFiles = true;
  bool FailIfImageTooBig = false;
  std::int64_t MaxImageSize = 0;  // megabytes
  std::string BootImageFile;
  bool PreserveFileDateTime = false;
};

// What the image builder gives back: the image, generated as it is read.
struct TCreateFileSystemResult {
  std::shared_ptr<IStream> DataStream;
  std::int32_t BlockSize = 0;
  std::int32_t TotalBlocks = 0;
};

// Where the image builder logs its steps, expands the texts of the
// file-selection lines, and learns that it is to stop.
class IImageBuildReport {
public:
  virtual ~IImageBuildReport() = default;
  virtual void SendMessage(const std::string& Text, TStatusTag Status) = 0;
  virtual bool TryExpandExpression(const std::string& Caption, const std::string& Text, std::string& Result) = 0;
  virtual bool Aborting() const = 0;
  // The same answer as a test the disc layer keeps and asks from its own
  // threads while it lays the image out and while the image is read, so
  // valid for as long as the image (beyond the build).
  virtual TAbortTest AbortTest() const = 0;
};

// The report of a running action: its log, its expressions, and its abort
// flag, which its TerminateAction sets while the build runs.
class TActionImageReport final : public IImageBuildReport {
public:
  TActionImageReport(TKMAction& Action, const std::atomic<bool>& Aborting) : FAction(Action), FAborting(Aborting) {}
  void SendMessage(const std::string& Text, TStatusTag Status) override;
  bool TryExpandExpression(const std::string& Caption, const std::string& Text, std::string& Result) override;
  bool Aborting() const override { return FAborting; }
  TAbortTest AbortTest() const override {
    return [&Flag = FAborting] { return Flag.load(); };
  }

private:
  TKMAction& FAction;
  const std::atomic<bool>& FAborting;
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

  // Builds the image of Params' files. True: Result is set. False: the
  // reason has been reported (an abort as "Aborting.", also one seen while
  // the image is laid out). Errors of the imaging layer outside the
  // per-file steps raise EOleException; a malformed file-selection line
  // raises its parse error.
  static bool CreateMediaFileSystem(const TCreateFileSystemParams& Params, IImageBuildReport& Report,
                                    TCreateFileSystemResult& Result);
};
