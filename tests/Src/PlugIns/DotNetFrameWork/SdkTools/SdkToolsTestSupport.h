#pragma once
// Moved: Support/SdkToolsFixture.h.
#include "Support/SdkToolsFixture.h"
