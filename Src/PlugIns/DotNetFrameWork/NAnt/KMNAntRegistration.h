#pragma once
// The NAnt family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows NAntFamilyRows();
