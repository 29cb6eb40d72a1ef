#pragma once
// The SDK tools family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows SdkToolsFamilyRows();
