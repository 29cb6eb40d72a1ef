/*
 * Turns result codes into exceptions and texts for the disc layer, and holds two small helpers,
 * one naming threads and one giving usual media capacities. A failing call passes its code to
 * OleError, which looks up the default text through HResultMessage, or takes the caller's own, and
 * throws EOleException with both. RaiseIfAborted takes the same path with E_ABORT, so a cancelled
 * call unwinds like a failed one. The only shared data is a constant table, so the lookups need no
 * lock and no order of calls.
 */
#include "Imapi2Types.h"

#include <pthread.h>

#include <utility>

namespace {

struct TCodeText {
  HRESULT Code;
  const char* Text;
};

// Searched from the top, so if a code were listed twice the first text would win. A text must not
// be empty: OleError takes an empty answer to mean that the code is not listed.
constexpr TCodeText CodeTexts[] = {
    {E_NOTIMPL, "Not implemented."},
    {E_POINTER, "A required object or stream was not given."},
    {E_ABORT, "Operation aborted."},
    {E_FAIL, "Unspecified error."},
    {E_UNEXPECTED, "The call was not expected in the object's current state."},
    {E_INVALIDARG, "One or more arguments are invalid."},
    {E_OUTOFMEMORY, "Not enough memory is available to complete this operation."},
    {HRESULT_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {HRESULT_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {HRESULT_ACCESS_DENIED, "Access is denied."},
    {HRESULT_WRITE_PROTECT, "The media is write protected."},
    {HRESULT_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {HRESULT_DISK_FULL, "There is not enough space on the disk."},
    {HRESULT_CANT_ACCESS_FILE, "The file is not a regular file."},
    {STG_E_INVALIDFUNCTION, "The stream does not support this operation."},
    {STG_E_ACCESSDENIED, "The stream was not opened for this kind of access."},
    {STG_E_WRITEFAULT, "A disk error occurred while writing the stream."},
    {STG_E_READFAULT, "A disk error occurred while reading the stream."},
    {E_IMAPI_REQUEST_CANCELLED, "The request was cancelled."},
    {E_IMAPI_RECORDER_REQUIRED, "The request requires a recorder to be selected."},
    {E_IMAPI_BURN_VERIFICATION_FAILED, "The data read back from the media differs from the data written."},
    {E_IMAPI_RECORDER_MEDIA_NO_MEDIA, "There is no media in the device."},
    {E_IMAPI_RECORDER_MEDIA_INCOMPATIBLE, "The media in the device is not compatible with this request."},
    {E_IMAPI_RECORDER_MEDIA_BUSY, "The device is busy with another operation."},
    {E_IMAPI_RECORDER_MEDIA_WRITE_PROTECTED, "The media in the device is write protected."},
    {E_IMAPI_RECORDER_LOCKED, "Another client holds exclusive access to the device."},
    {E_IMAPI_RECORDER_CLIENT_NAME_IS_NOT_VALID, "The client name is not valid."},
    {E_IMAPI_RECORDER_INVALID_RESPONSE_FROM_DEVICE, "The device gave an invalid response."},
    {E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE, "The device failed the request unexpectedly."},
    {E_IMAPI_DF2DATA_WRITE_IN_PROGRESS, "A write is already in progress."},
    {E_IMAPI_DF2DATA_WRITE_NOT_IN_PROGRESS, "No write is in progress."},
    {E_IMAPI_DF2DATA_INVALID_MEDIA_STATE, "The media cannot take data in its current state (it may be closed)."},
    {E_IMAPI_DF2DATA_STREAM_NOT_SUPPORTED,
     "The data stream cannot be written: its size must be a positive multiple of 2048 bytes."},
    {E_IMAPI_DF2DATA_STREAM_TOO_LARGE_FOR_CURRENT_MEDIA, "The data stream is too large for the media in the device."},
    {E_IMAPI_DF2DATA_MEDIA_NOT_BLANK, "The media is not blank."},
    {E_IMAPI_DF2DATA_MEDIA_IS_NOT_SUPPORTED, "The media in the device cannot be written with data."},
    {E_IMAPI_DF2DATA_RECORDER_NOT_SUPPORTED, "The recorder cannot write data media."},
    {E_IMAPI_DF2DATA_CLIENT_NAME_IS_NOT_VALID, "The client name is not valid."},
    {E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED, "The media in the device cannot be erased."},
    {IMAPI_E_FSI_INTERNAL_ERROR, "The file-system image could not be built."},
    {IMAPI_E_INVALID_PARAM, "A parameter of the file-system image is not valid."},
    {IMAPI_E_INVALID_VOLUME_NAME, "The volume name is not valid."},
    {IMAPI_E_FILE_SYSTEM_NOT_EMPTY, "A previous session can only be imported into an empty image."},
    {IMAPI_E_INVALID_PATH, "The path is not valid."},
    {IMAPI_E_DUP_NAME, "An item of this name already exists."},
    {IMAPI_E_ITEM_NOT_FOUND, "The item was not found in the image."},
    {IMAPI_E_DIR_NOT_FOUND, "The folder was not found in the image."},
    {IMAPI_E_IMAGE_SIZE_LIMIT, "The image is larger than the free blocks of the media."},
    {IMAPI_E_DATA_STREAM_READ_FAILURE, "Data of the image could not be read."},
    {IMAPI_E_BOOT_IMAGE_DATA, "The boot image could not be used."},
    {IMAPI_E_BOOT_EMULATION_IMAGE_SIZE_MISMATCH, "The boot image's size does not fit its emulation type."},
    {IMAPI_E_EMPTY_DISC, "The media holds no previous session."},
    {IMAPI_E_FILE_SYSTEM_NOT_FOUND, "No file system was found in the previous session."},
};

}  // namespace

// A linear scan is enough for a table this short. S_OK has no entry, so it gives an empty text
// just as an unlisted code does.
std::string HResultMessage(HRESULT Code) {
  for (const TCodeText& Entry : CodeTexts) {
    if (Entry.Code == Code) return Entry.Text;
  }
  return {};
}

EOleException::EOleException(std::string Message, HRESULT ErrorCode)
    : Exception(std::move(Message)), FErrorCode(ErrorCode) {}

HRESULT EOleException::ErrorCode() const noexcept { return FErrorCode; }

// Does not check that Code is a failure: S_OK would be thrown too, with the text "Error
// 0x00000000".
void OleError(HRESULT Code) {
  std::string Text = HResultMessage(Code);
  if (Text.empty()) {
    static const char Digits[] = "0123456789ABCDEF";
    Text = "Error 0x";
    // Takes one hex digit per step from the top four bits down, keeping leading zeros, so there
    // are always eight: 0x8007001F gives 8, 0, 0, 7, 0, 0, 1, F. Shift must stay signed, as the
    // loop ends when it reaches -4.
    for (int Shift = 28; Shift >= 0; Shift -= 4) Text += Digits[(Code >> Shift) & 0xF];
  }
  throw EOleException(std::move(Text), Code);
}

// Message is used as given, even when empty; no default text is put in its place.
void OleError(HRESULT Code, std::string Message) { throw EOleException(std::move(Message), Code); }

void RaiseIfAborted(const TAbortTest& Aborting) {
  // The first test guards the second: calling an empty std::function would throw
  // std::bad_function_call. Aborting is asked once per call, so a long loop has to come back here
  // to notice a later abort.
  if (Aborting && Aborting()) OleError(E_ABORT);
}

// The result is ignored, since a name only helps diagnosis. On Linux a name over 15 characters is
// refused, not shortened, and the thread keeps the name it had.
void SetThreadName(const char* Name) noexcept { ::pthread_setname_np(::pthread_self(), Name); }

// Counts are in sectors of 2048 bytes, so the 359844 of a CD is 736,960,512 bytes. They are fixed
// per type and say nothing about the medium actually in a drive.
std::int32_t DefaultSectorsOfMediaType(IMAPI_MEDIA_PHYSICAL_TYPE Type) {
  switch (Type) {
    case IMAPI_MEDIA_TYPE_CDROM:
    case IMAPI_MEDIA_TYPE_CDR:
    case IMAPI_MEDIA_TYPE_CDRW:
      return 359844;  // 80 minutes
    case IMAPI_MEDIA_TYPE_DVDPLUSR_DUALLAYER:
    case IMAPI_MEDIA_TYPE_DVDDASHR_DUALLAYER:
    case IMAPI_MEDIA_TYPE_DVDPLUSRW_DUALLAYER:
      return 4173824;
    case IMAPI_MEDIA_TYPE_HDDVDROM:
    case IMAPI_MEDIA_TYPE_HDDVDR:
    case IMAPI_MEDIA_TYPE_HDDVDRAM:
      return 7324032;
    case IMAPI_MEDIA_TYPE_BDROM:
    case IMAPI_MEDIA_TYPE_BDR:
    case IMAPI_MEDIA_TYPE_BDRE:
      return 12219392;
    case IMAPI_MEDIA_TYPE_DISK:
      // Callers must read 0 as "no fixed size", not as a full medium.
      return 0;
    default:
      // Also reached by IMAPI_MEDIA_TYPE_UNKNOWN and by values outside the enumeration, so an
      // unrecognised medium gets 2295104 sectors (4,700,372,992 bytes) and not 0. A new type of
      // another size needs its own case above.
      return 2295104;  // single-layer DVD
  }
}
