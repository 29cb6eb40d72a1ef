#pragma once
// The serviced components family's rows in the package's registration.

#include "KMBaseRegistration.h"

TKMFamilyRows RegSvcsFamilyRows();
