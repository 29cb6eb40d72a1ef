#pragma once
// The NDoc family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows NDocFamilyRows();
