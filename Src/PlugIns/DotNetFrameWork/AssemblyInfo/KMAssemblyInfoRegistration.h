#pragma once
// The assembly-information family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows AssemblyInfoFamilyRows();
