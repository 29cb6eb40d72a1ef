#include "Orlix.IMAPI2.Utils.h"

#include <array>
#include <cstdio>
#include <iterator>

namespace {

struct TIMAPIErrorText {
  HRESULT Code;
  const char* Text;
};

// The recording API's own message texts, as it publishes them (its typos and
// double spaces included; wrapped lines joined with one space). Codes the
// layer has no constant for are written as numbers. File-system imaging codes
// are deliberately absent: they arrive with their own message.
constexpr TIMAPIErrorText IMAPIErrorTexts[] = {
    // Success codes.
    {0x00AA0004, "The requested write speed was not supported by the drive and the speed was adjusted."},
    {0x00AA0005, "The requested rotation type was not supported by the drive and the rotation type was adjusted."},
    {0x00AA0006,
     "The requested write speed and rotation type were not supported by the drive and they were both adjusted."},
    {0x00AA0200, "The device accepted the command, but returned sense data, indicating an error."},
    {0x00AA0302, "There is no write operation currently in progress."},
    {0x00AA0A08, "The specified LBA offset is already in the list of track indexes."},

    // Erase.
    {0x80AA0900,
     "The format is currently using the disc recorder for an erase operation. Please wait for the erase to "
     "complete before attempting to set or clear the current disc recorder."},
    {0x80AA0901,
     "The erase format only supports one recorder.  You must clear the current recorder before setting a new one."},
    {0x80AA0902,
     "The drive did not report sufficient data for a READ DISC INFORMATION command. The drive may not be "
     "supported, or the media may not be correct."},
    {0x80AA0903,
     "The drive did not report sufficient data for a MODE SENSE (page 0x2A) command. The drive may not be "
     "supported, or the media may not be correct."},
    {0x80AA0904, "The drive reported that the media is not erasable."},
    {0x80AA0905, "The drive failed the erase command."},
    {0x80AA0906,
     "The drive did not complete the erase in one hour.  The drive may require a power cycle, media removal, or "
     "other manual intervention to resume proper operation."},
    {0x80AA0907,
     "The drive returned an unexpected error during the erase.  The the media may be unusable, the erase may be "
     "complete, or the drive may still be in the process of erasing the disc."},
    {0x80AA0908,
     "The drive returned an error for a START UNIT (spinup) command.  Manual intervention may be required."},

    // Raw CD image.
    {0x80AA0A00,
     "The image has become read-only from a call to CreateResultImage().  The object can no longer be modified."},
    {0x80AA0A01, "No more tracks may be added, as CD media is restricted to track numbers between 1 and 99."},
    {0x80AA0A02, "The requested sector type is not supported."},
    {0x80AA0A03, "Tracks must be added to the image before using this function."},
    {0x80AA0A04, "Tracks may not be added to the image prior to the use of this function."},
    {0x80AA0A05, "Adding the track would result in exceeding the limit for the start of the leadout."},
    {0x80AA0A06, "Adding the track index would result in exceeding the 99 index limit."},
    {0x80AA0A07, "The specified LBA offset is not in the list of track indexes."},
    {0x80AA0A09, "Index 1 (LBA offset zero) may not be cleared."},

    // General.
    {E_IMAPI_REQUEST_CANCELLED, "The request was cancelled."},
    {E_IMAPI_RECORDER_REQUIRED, "The request requires a current disc recorder to be selected."},
    {E_IMAPI_BURN_VERIFICATION_FAILED,
     "The disc did not pass burn verification and may contain corrupt data or be unusable."},

    // Recorder.
    {0xC0AA0201, "The device reported that the requested mode page (and type) is not present."},
    {E_IMAPI_RECORDER_MEDIA_NO_MEDIA, "There is no media in the device."},
    {E_IMAPI_RECORDER_MEDIA_INCOMPATIBLE, "The media is not compatible or of unknown physical format."},
    {0xC0AA0204, "The media is inserted upside down."},
    {0xC0AA0205,
     "The drive reported that it is in the process of becoming ready.  Please try the request again later."},
    {0xC0AA0206,
     "The media is currently being formatted.  Please wait for the format to complete before attempting to use "
     "the media."},
    {E_IMAPI_RECORDER_MEDIA_BUSY,
     "The drive reported that it is performing a long-running operation, such as finishing a write.  The drive may "
     "be unusable for a long period of time."},
    {0xC0AA0208,
     "The drive reported that the combination of parameters provided in the mode page for a MODE SELECT command "
     "were not supported."},
    {E_IMAPI_RECORDER_MEDIA_WRITE_PROTECTED, "The drive reported that the media is write protected."},
    {0xC0AA020A, "The feature page requested is not supported by the device."},
    {0xC0AA020B, "The feature page requested is supported, but is not marked as current."},
    {0xC0AA020C, "The drive does not support the GET CONFIGURATION command."},
    {0xC0AA020D,
     "The device failed to accept the command within the timeout period. This may be caused by the device having "
     "entered an inconsistent state, or the timeout value for the command may need to be increased."},
    {0xC0AA020E, "The DVD structure is not present. This may be caused by incompatible drive/medium used."},
    {0xC0AA020F,
     "The media's speed is incompatible with the device.  This may be caused by using higher or lower speed media "
     "than the range of speeds supported by the device."},
    {E_IMAPI_RECORDER_LOCKED,
     "The device associated with this recorder during the last operation has been exclusively locked, causing "
     "this operation to failed."},
    {E_IMAPI_RECORDER_CLIENT_NAME_IS_NOT_VALID, "The client name is not valid."},
    {E_IMAPI_RECORDER_INVALID_RESPONSE_FROM_DEVICE, "The device reported unexpected or invalid data for a command."},

    // Write engine.
    {0xC0AA0300,
     "The write failed because the drive did not receive data quickly enough to continue writing. Moving the "
     "source data to the local computer, reducing the write speed, or enabling a \"buffer underrun free\" setting "
     "may resolve this issue."},
    {E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE,
     "The write failed because the drive returned error information that could not be recovered from."},

    // Data format.
    {E_IMAPI_DF2DATA_WRITE_IN_PROGRESS, "There is currently a write operation in progress."},
    {E_IMAPI_DF2DATA_WRITE_NOT_IN_PROGRESS, "There is no write operation currently in progress."},
    {E_IMAPI_DF2DATA_INVALID_MEDIA_STATE, "The requested operation is only valid with supported media."},
    {E_IMAPI_DF2DATA_STREAM_NOT_SUPPORTED, "The provided stream to write is not supported."},
    {E_IMAPI_DF2DATA_STREAM_TOO_LARGE_FOR_CURRENT_MEDIA,
     "The provided stream to write is too large for the currently inserted media."},
    {E_IMAPI_DF2DATA_MEDIA_NOT_BLANK,
     "Overwriting non-blank media is not allowed without the ForceOverwrite property set to VARIANT_TRUE."},
    {E_IMAPI_DF2DATA_MEDIA_IS_NOT_SUPPORTED, "The current media type is unsupported."},
    {E_IMAPI_DF2DATA_RECORDER_NOT_SUPPORTED,
     "This device does not support the operations required by this disc format."},
    {E_IMAPI_DF2DATA_CLIENT_NAME_IS_NOT_VALID, "The client name is not valid."},

    // Track-at-once format.
    {0xC0AA0500, "There is currently a write operation in progress."},
    {0xC0AA0501, "There is no write operation currently in progress."},
    {0xC0AA0502, "The requested operation is only valid when media has been \"prepared\"."},
    {0xC0AA0503, "The requested operation is not valid when media has been \"prepared\" but not released."},
    {0xC0AA0504, "The property cannot be changed once the media has been written to."},
    {0xC0AA0505, "The table of contents cannot be retrieved from an empty disc."},
    {0xC0AA0506, "Only blank CD-R/RW media is supported."},
    {0xC0AA0507, "Only blank CD-R/RW media is supported."},
    {0xC0AA0508, "CD-R and CD-RW media support a maximum of 99 audio tracks."},
    {0xC0AA0509, "There is not enough space left on the media to add the provided audio track."},
    {0xC0AA050A, "You cannot prepare the media until you choose a recorder to use."},
    {0xC0AA050B, "The ISRC provided is not valid."},
    {0xC0AA050C, "The Media Catalog Number provided is not valid."},
    {0xC0AA050D, "The provided audio stream is not valid."},
    {0xC0AA050E, "This device does not support the operations required by this disc format."},
    {0xC0AA050F, "The client name is not valid."},

    // Raw (disc-at-once) format.
    {0xC0AA0600, "There is currently a write operation in progress."},
    {0xC0AA0601, "There is no write operation currently in progress."},
    {0xC0AA0602, "The requested operation is only valid when media has been \"prepared\"."},
    {0xC0AA0603, "The requested operation is not valid when media has been \"prepared\" but not released."},
    {0xC0AA0604, "The client name is not valid."},
    {0xC0AA0606, "Only blank CD-R/RW media is supported."},
    {0xC0AA0607, "Only blank CD-R/RW media is supported."},
    {0xC0AA0609, "There is not enough space on the media to add the provided session."},
    {0xC0AA060A, "You cannot prepare the media until you choose a recorder to use."},
    {0xC0AA060D, "The provided audio stream is not valid."},
    {0xC0AA060E, "The requested data block type is not supported by the current device."},
    {0xC0AA060F, "The stream does not contain a sufficient number of sectors in the leadin for the current media."},
    {0xC0AA0610, "This device does not support the operations required by this disc format."},

    // Erase format.
    {E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED, "The current media type is unsupported."},
    {0xC0AA090A, "This device does not support the operations required by this disc format."},
    {0xC0AA090B, "The client name is not valid."},
};

constexpr bool CodesAscend() {
  for (std::size_t I = 1; I < std::size(IMAPIErrorTexts); ++I) {
    if (IMAPIErrorTexts[I - 1].Code >= IMAPIErrorTexts[I].Code) return false;
  }
  return true;
}
static_assert(CodesAscend(), "each code once, in ascending order");

// Indexed by IMAPI_MEDIA_PHYSICAL_TYPE.
constexpr std::array<const char*, IMAPI_MEDIA_TYPE_MAX + 1> MediaTypeTexts = {
    "Unknown Media Type",
    "CD-ROM",
    "CD-R",
    "CD-RW",
    "DVD ROM",
    "DVD-RAM",
    "DVD+R",
    "DVD+RW",
    "DVD+R Dual Layer",
    "DVD-R",
    "DVD-RW",
    "DVD-R Dual Layer",
    "Disk",
    "DVD+RW DL",
    "HD DVD-ROM",
    "HD DVD-R",
    "HD DVD-RAM",
    "Blu-ray DVD (BD-ROM)",
    "Blu-ray media",
    "Blu-ray Rewritable media",
};

// Indexed by IMAPI_FORMAT2_DATA_WRITE_ACTION.
constexpr std::array<const char*, IMAPI_FORMAT2_DATA_WRITE_ACTION_VERIFYING + 1> WriteActionTexts = {
    "Validating Media", "Formatting Media", "Initializing Hardware", "Calibrating Power",
    "Writing Data",     "Finalization",     "Completed",             "Verifying",
};

// Indexed by the saved ordinal of TIMAPI2BurnVerificationLevel.
constexpr std::array<IMAPI_BURN_VERIFICATION_LEVEL, 3> VerificationLevels = {
    IMAPI_BURN_VERIFICATION_NONE, IMAPI_BURN_VERIFICATION_QUICK, IMAPI_BURN_VERIFICATION_FULL};

// The entry of an enumeration's value, or Otherwise outside the table.
template <typename T, std::size_t N>
T ValueAt(const std::array<T, N>& Values, long long Index, T Otherwise) {
  if (Index < 0 || Index >= static_cast<long long>(N)) return Otherwise;
  return Values[static_cast<std::size_t>(Index)];
}

}  // namespace

std::string TIMAPI2Utils::GetIMAPIErrorString(HRESULT Code) {
  for (const TIMAPIErrorText& Entry : IMAPIErrorTexts) {
    if (Entry.Code == Code) return Entry.Text;
  }
  char Hex[9];
  std::snprintf(Hex, sizeof Hex, "%08X", static_cast<unsigned>(Code));
  return std::string("Unknown Error : 0x") + Hex;
}

std::string TIMAPI2Utils::GetMediaTypeString(IMAPI_MEDIA_PHYSICAL_TYPE MediaType) {
  return ValueAt(MediaTypeTexts, MediaType, MediaTypeTexts[IMAPI_MEDIA_TYPE_UNKNOWN]);
}

std::string TIMAPI2Utils::FormatDataWriteActionToString(IMAPI_FORMAT2_DATA_WRITE_ACTION Action) {
  return ValueAt<const char*>(WriteActionTexts, Action, "");
}

IMAPI_BURN_VERIFICATION_LEVEL TIMAPI2Utils::GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel Level) {
  return ValueAt(VerificationLevels, static_cast<long long>(Level), IMAPI_BURN_VERIFICATION_NONE);
}
