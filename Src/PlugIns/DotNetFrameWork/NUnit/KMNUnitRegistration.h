#pragma once
// The NUnit family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows NUnitFamilyRows();
