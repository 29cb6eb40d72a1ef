#pragma once
// Moved: Support/PageFixture.h.
#include "Support/PageFixture.h"
