#pragma once
// The MSBuild family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows MSBuildFamilyRows();
