#pragma once
// What the disc pages share: the burner combo row.

#include "KMCDBurnerBaseAction.h"
#include "KMPageBindings.h"
#include "Vcl.h"

// A drop-down list of the burner aliases, refilled on every read: it
// selects the action's alias ignoring letter case (none when the alias is
// not defined, or the first alias with FirstWhenMissing); writing stores
// its text (empty when nothing is selected).
TKMBinding<TKMCDBurnerBaseAction> BindBurner(TComboBox& Combo, bool FirstWhenMissing = false);
