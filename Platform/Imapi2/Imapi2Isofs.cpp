/*
 * Initialises libisofs on the first EnsureIsofs call and turns its queued messages into text for
 * callers and exceptions; the file-system id is drawn in that same one-time step, so SourceFsId
 * answers 0 until it has succeeded.
 */
#include "Imapi2Isofs.h"

#include <mutex>

namespace {

unsigned int FileSystemId = 0;

}  // namespace

void EnsureIsofs() {
  static std::once_flag Once;
  static int Result = 0;
  std::call_once(Once, [] {
    Result = iso_init();
    if (Result >= 0) {
      FileSystemId = iso_fs_global_id++;
      char Charset[] = "UTF-8";
      iso_set_local_charset(Charset, 0);
      char Queue[] = "WARNING";
      char Print[] = "NEVER";
      char Id[] = "libisofs : ";
      iso_set_msgs_severities(Queue, Print, Id);
    }
  });
  if (Result < 0) OleError(IMAPI_E_FSI_INTERNAL_ERROR, "The imaging library (libisofs) could not be initialised.");
}

unsigned int SourceFsId() { return FileSystemId; }

std::vector<std::string> TakeMessages(const char* Minimum, int ForImage) {
  std::vector<std::string> Messages;
  std::string Threshold = Minimum;
  char Text[ISO_MSGS_MESSAGE_LEN] = {};
  char Severity[80] = {};
  int ErrorCode = 0;
  int ImageId = 0;
  while (iso_obtain_msgs(Threshold.data(), &ErrorCode, &ImageId, Text, Severity) > 0) {
    // Messages of other images have left the queue by now and are dropped, so a call for one image
    // also loses what the rest had waiting.
    if (ForImage < 0 || ImageId == ForImage) Messages.emplace_back(Text);
  }
  return Messages;
}

void RaiseIso(HRESULT Code, const std::string& Context, int Result) {
  std::string Text = Context + ": " + iso_error_to_msg(Result);
  for (const std::string& Message : TakeMessages("SORRY")) {
    if (Text.find(Message) == std::string::npos) Text += "; " + Message;
  }
  OleError(Code, Text);
}
