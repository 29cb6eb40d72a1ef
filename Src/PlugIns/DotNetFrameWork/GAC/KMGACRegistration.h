#pragma once
// The global assembly cache family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows GACFamilyRows();
