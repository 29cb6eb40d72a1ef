#pragma once
// Moved: Support/DotNetActionFixture.h.
#include "Support/DotNetActionFixture.h"
