#pragma once
// The native-image family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows NGenFamilyRows();
