#pragma once

#include <cstddef>

#include "KMServices.h"

// A named resource (e.g. a 16x16 PNG icon) compiled into a package; nullptr
// when the package holds no resource of that name.
KM_EXPORT const unsigned char* KMFindResource(const char* Name, size_t* Size);

using TKMFindResourceProc = const unsigned char* (*)(const char* Name, size_t* Size);
