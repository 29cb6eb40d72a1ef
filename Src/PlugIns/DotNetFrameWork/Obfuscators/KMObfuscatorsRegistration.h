#pragma once
// The obfuscators family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows ObfuscatorsFamilyRows();
