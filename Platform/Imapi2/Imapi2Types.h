#pragma once
// Result codes, enumerations and the exception of the disc-mastering layer.
// Every failing call raises EOleException carrying the HRESULT and a text;
// codes keep the numeric values callers compare against.

#include <cstdint>
#include <functional>
#include <string>

#include "RtlException.h"

using HRESULT = std::uint32_t;

inline constexpr bool Succeeded(HRESULT Code) { return (Code & 0x80000000u) == 0; }
inline constexpr bool Failed(HRESULT Code) { return !Succeeded(Code); }

// General and storage codes.
inline constexpr HRESULT S_OK = 0x00000000;
inline constexpr HRESULT E_NOTIMPL = 0x80004001;
inline constexpr HRESULT E_POINTER = 0x80004003;
inline constexpr HRESULT E_ABORT = 0x80004004;
inline constexpr HRESULT E_FAIL = 0x80004005;
inline constexpr HRESULT E_UNEXPECTED = 0x8000FFFF;
inline constexpr HRESULT E_INVALIDARG = 0x80070057;
inline constexpr HRESULT E_OUTOFMEMORY = 0x8007000E;
inline constexpr HRESULT HRESULT_FILE_NOT_FOUND = 0x80070002;     // ERROR_FILE_NOT_FOUND
inline constexpr HRESULT HRESULT_PATH_NOT_FOUND = 0x80070003;     // ERROR_PATH_NOT_FOUND
inline constexpr HRESULT HRESULT_ACCESS_DENIED = 0x80070005;      // ERROR_ACCESS_DENIED
inline constexpr HRESULT HRESULT_WRITE_PROTECT = 0x80070013;      // ERROR_WRITE_PROTECT
inline constexpr HRESULT HRESULT_SHARING_VIOLATION = 0x80070020;  // ERROR_SHARING_VIOLATION
inline constexpr HRESULT HRESULT_DISK_FULL = 0x80070070;          // ERROR_DISK_FULL
inline constexpr HRESULT HRESULT_CANT_ACCESS_FILE = 0x80070780;   // ERROR_CANT_ACCESS_FILE: not a regular file
inline constexpr HRESULT STG_E_INVALIDFUNCTION = 0x80030001;
inline constexpr HRESULT STG_E_ACCESSDENIED = 0x80030005;
inline constexpr HRESULT STG_E_WRITEFAULT = 0x8003001D;
inline constexpr HRESULT STG_E_READFAULT = 0x8003001E;

// Recording (IMAPI2).
inline constexpr HRESULT E_IMAPI_REQUEST_CANCELLED = 0xC0AA0002;
inline constexpr HRESULT E_IMAPI_RECORDER_REQUIRED = 0xC0AA0003;
inline constexpr HRESULT E_IMAPI_BURN_VERIFICATION_FAILED = 0xC0AA0007;
inline constexpr HRESULT E_IMAPI_RECORDER_MEDIA_NO_MEDIA = 0xC0AA0202;
inline constexpr HRESULT E_IMAPI_RECORDER_MEDIA_INCOMPATIBLE = 0xC0AA0203;
inline constexpr HRESULT E_IMAPI_RECORDER_MEDIA_BUSY = 0xC0AA0207;
inline constexpr HRESULT E_IMAPI_RECORDER_MEDIA_WRITE_PROTECTED = 0xC0AA0209;
inline constexpr HRESULT E_IMAPI_RECORDER_LOCKED = 0xC0AA0210;
inline constexpr HRESULT E_IMAPI_RECORDER_CLIENT_NAME_IS_NOT_VALID = 0xC0AA0211;
inline constexpr HRESULT E_IMAPI_RECORDER_INVALID_RESPONSE_FROM_DEVICE = 0xC0AA02FF;
inline constexpr HRESULT E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE = 0xC0AA0301;
inline constexpr HRESULT E_IMAPI_DF2DATA_WRITE_IN_PROGRESS = 0xC0AA0400;
inline constexpr HRESULT E_IMAPI_DF2DATA_WRITE_NOT_IN_PROGRESS = 0xC0AA0401;
inline constexpr HRESULT E_IMAPI_DF2DATA_INVALID_MEDIA_STATE = 0xC0AA0402;
inline constexpr HRESULT E_IMAPI_DF2DATA_STREAM_NOT_SUPPORTED = 0xC0AA0403;
inline constexpr HRESULT E_IMAPI_DF2DATA_STREAM_TOO_LARGE_FOR_CURRENT_MEDIA = 0xC0AA0404;
inline constexpr HRESULT E_IMAPI_DF2DATA_MEDIA_NOT_BLANK = 0xC0AA0405;
inline constexpr HRESULT E_IMAPI_DF2DATA_MEDIA_IS_NOT_SUPPORTED = 0xC0AA0406;
inline constexpr HRESULT E_IMAPI_DF2DATA_RECORDER_NOT_SUPPORTED = 0xC0AA0407;
inline constexpr HRESULT E_IMAPI_DF2DATA_CLIENT_NAME_IS_NOT_VALID = 0xC0AA0408;
inline constexpr HRESULT E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED = 0xC0AA0909;

// File-system imaging (IMAPI2FS).
inline constexpr HRESULT IMAPI_E_FSI_INTERNAL_ERROR = 0xC0AAB100;
inline constexpr HRESULT IMAPI_E_INVALID_PARAM = 0xC0AAB101;
inline constexpr HRESULT IMAPI_E_INVALID_VOLUME_NAME = 0xC0AAB104;
inline constexpr HRESULT IMAPI_E_FILE_SYSTEM_NOT_EMPTY = 0xC0AAB106;
inline constexpr HRESULT IMAPI_E_INVALID_PATH = 0xC0AAB110;
inline constexpr HRESULT IMAPI_E_DUP_NAME = 0xC0AAB112;
inline constexpr HRESULT IMAPI_E_ITEM_NOT_FOUND = 0xC0AAB118;
inline constexpr HRESULT IMAPI_E_DIR_NOT_FOUND = 0xC0AAB11A;
inline constexpr HRESULT IMAPI_E_IMAGE_SIZE_LIMIT = 0xC0AAB120;
inline constexpr HRESULT IMAPI_E_DATA_STREAM_READ_FAILURE = 0xC0AAB129;
inline constexpr HRESULT IMAPI_E_BOOT_IMAGE_DATA = 0xC0AAB148;
inline constexpr HRESULT IMAPI_E_BOOT_EMULATION_IMAGE_SIZE_MISMATCH = 0xC0AAB14A;
inline constexpr HRESULT IMAPI_E_EMPTY_DISC = 0xC0AAB150;
inline constexpr HRESULT IMAPI_E_FILE_SYSTEM_NOT_FOUND = 0xC0AAB152;

// The default text of a code this layer raises ("" for other codes).
std::string HResultMessage(HRESULT Code);

// An API call failed: Message() is the text, ErrorCode() the HRESULT.
class EOleException : public Exception {
public:
  EOleException(std::string Message, HRESULT ErrorCode);
  HRESULT ErrorCode() const noexcept;

private:
  HRESULT FErrorCode;
};

// Raise EOleException with the code's default text, or with Message.
[[noreturn]] void OleError(HRESULT Code);
[[noreturn]] void OleError(HRESULT Code, std::string Message);

// What a long call asks, while it runs, whether it is to stop (an action's
// abort flag, which another thread sets); answering true ends the call with
// E_ABORT. It may be asked from more than one thread. Empty: never.
using TAbortTest = std::function<bool()>;
// Raises E_ABORT when Aborting is given and answers true.
void RaiseIfAborted(const TAbortTest& Aborting);

// Names the calling thread as ps, top and debuggers show it (up to 15
// characters): the disc layer's helper threads are named "km-" and what they
// do (Src/PlugIns/CDBurner2/THREADS.md lists them).
void SetThreadName(const char* Name) noexcept;

enum IMAPI_MEDIA_PHYSICAL_TYPE : std::int32_t {
  IMAPI_MEDIA_TYPE_UNKNOWN = 0,
  IMAPI_MEDIA_TYPE_CDROM = 1,
  IMAPI_MEDIA_TYPE_CDR = 2,
  IMAPI_MEDIA_TYPE_CDRW = 3,
  IMAPI_MEDIA_TYPE_DVDROM = 4,
  IMAPI_MEDIA_TYPE_DVDRAM = 5,
  IMAPI_MEDIA_TYPE_DVDPLUSR = 6,
  IMAPI_MEDIA_TYPE_DVDPLUSRW = 7,
  IMAPI_MEDIA_TYPE_DVDPLUSR_DUALLAYER = 8,
  IMAPI_MEDIA_TYPE_DVDDASHR = 9,
  IMAPI_MEDIA_TYPE_DVDDASHRW = 10,
  IMAPI_MEDIA_TYPE_DVDDASHR_DUALLAYER = 11,
  IMAPI_MEDIA_TYPE_DISK = 12,
  IMAPI_MEDIA_TYPE_DVDPLUSRW_DUALLAYER = 13,
  IMAPI_MEDIA_TYPE_HDDVDROM = 14,
  IMAPI_MEDIA_TYPE_HDDVDR = 15,
  IMAPI_MEDIA_TYPE_HDDVDRAM = 16,
  IMAPI_MEDIA_TYPE_BDROM = 17,
  IMAPI_MEDIA_TYPE_BDR = 18,
  IMAPI_MEDIA_TYPE_BDRE = 19,
  IMAPI_MEDIA_TYPE_MAX = 19
};

enum IMAPI_FORMAT2_DATA_WRITE_ACTION : std::int32_t {
  IMAPI_FORMAT2_DATA_WRITE_ACTION_VALIDATING_MEDIA = 0,
  IMAPI_FORMAT2_DATA_WRITE_ACTION_FORMATTING_MEDIA = 1,
  IMAPI_FORMAT2_DATA_WRITE_ACTION_INITIALIZING_HARDWARE = 2,
  IMAPI_FORMAT2_DATA_WRITE_ACTION_CALIBRATING_POWER = 3,
  IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA = 4,
  IMAPI_FORMAT2_DATA_WRITE_ACTION_FINALIZATION = 5,
  IMAPI_FORMAT2_DATA_WRITE_ACTION_COMPLETED = 6,
  IMAPI_FORMAT2_DATA_WRITE_ACTION_VERIFYING = 7
};

// Bits of CurrentMediaStatus.
enum IMAPI_FORMAT2_DATA_MEDIA_STATE : std::int32_t {
  IMAPI_FORMAT2_DATA_MEDIA_STATE_UNKNOWN = 0,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_OVERWRITE_ONLY = 0x1,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_RANDOMLY_WRITABLE = 0x1,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_BLANK = 0x2,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_APPENDABLE = 0x4,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_FINAL_SESSION = 0x8,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_INFORMATIONAL_MASK = 0xF,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_DAMAGED = 0x400,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_ERASE_REQUIRED = 0x800,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_NON_EMPTY_SESSION = 0x1000,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_WRITE_PROTECTED = 0x2000,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_FINALIZED = 0x4000,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_UNSUPPORTED_MEDIA = 0x8000,
  IMAPI_FORMAT2_DATA_MEDIA_STATE_UNSUPPORTED_MASK = 0xFC00
};

enum IMAPI_BURN_VERIFICATION_LEVEL : std::int32_t {
  IMAPI_BURN_VERIFICATION_NONE = 0,
  IMAPI_BURN_VERIFICATION_QUICK = 1,
  IMAPI_BURN_VERIFICATION_FULL = 2
};

// FileSystemsToCreate is a sum of these bits.
enum FsiFileSystems : std::int32_t {
  FsiFileSystemNone = 0,
  FsiFileSystemISO9660 = 1,
  FsiFileSystemJoliet = 2,
  FsiFileSystemUDF = 4,
  FsiFileSystemUnknown = 0x40000000
};

enum PlatformId : std::int32_t {
  PlatformX86 = 0,
  PlatformPowerPC = 1,
  PlatformMac = 2,
  PlatformEFI = 0xEF
};

enum EmulationType : std::int32_t {
  EmulationNone = 0,
  Emulation12MFloppy = 1,
  Emulation144MFloppy = 2,
  Emulation288MFloppy = 3,
  EmulationHardDisk = 4
};

// Sector size of data media and of every image this layer builds.
inline constexpr std::int32_t ImapiSectorSize = 2048;

// The usual capacity, in sectors, of a medium of the type; 0 for a disk (a
// file or a hard disk), which has no fixed size.
std::int32_t DefaultSectorsOfMediaType(IMAPI_MEDIA_PHYSICAL_TYPE Type);
