#pragma once
// The ASP.NET family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows AspNetFamilyRows();
