#pragma once
// The resource generator family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows ResGenFamilyRows();
