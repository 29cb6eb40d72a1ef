#pragma once
// The COM-reference family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows ComRefFamilyRows();
