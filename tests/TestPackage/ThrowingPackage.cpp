// A package whose registration fails.
#include <stdexcept>

#include "KMServices.h"

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext&) { throw std::runtime_error("no licence"); });
}
