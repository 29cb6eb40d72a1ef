#pragma once
// The Sandcastle family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows SandcastleFamilyRows();
