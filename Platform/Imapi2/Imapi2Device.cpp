#include "Imapi2Device.h"

void TExclusiveAccess::Acquire(bool Force, const std::string& ClientName) {
  if (!IsValidClientName(ClientName))
    OleError(E_IMAPI_RECORDER_CLIENT_NAME_IS_NOT_VALID,
             "The client name \"" + ClientName + "\" is not valid: use 1 to 64 printable characters.");
  std::lock_guard Guard(FLock);
  if (FCount > 0 && FOwner != ClientName) {
    if (!Force)
      OleError(E_IMAPI_RECORDER_LOCKED, "The recorder is held exclusively by \"" + FOwner + "\".");
    FCount = 0;
  }
  FOwner = ClientName;
  ++FCount;
}

void TExclusiveAccess::Release() {
  std::lock_guard Guard(FLock);
  if (FCount > 0 && --FCount == 0) FOwner.clear();
}

std::string TExclusiveAccess::Owner() const {
  std::lock_guard Guard(FLock);
  return FOwner;
}

bool IsValidClientName(const std::string& ClientName) {
  if (ClientName.empty() || ClientName.size() > 64) return false;
  for (const char C : ClientName) {
    if (C < 0x20 || C > 0x7E) return false;
  }
  return true;
}
