#pragma once
// The FxCop family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows FxCopFamilyRows();
