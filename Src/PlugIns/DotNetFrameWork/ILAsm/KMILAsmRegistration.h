#pragma once
// The IL assembler family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows ILAsmFamilyRows();
