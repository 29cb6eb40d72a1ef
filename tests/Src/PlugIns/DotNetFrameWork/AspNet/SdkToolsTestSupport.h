#pragma once
// Moved to Support/.
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"
