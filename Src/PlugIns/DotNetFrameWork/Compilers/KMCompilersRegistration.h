#pragma once
// The compilers family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows CompilersFamilyRows();
