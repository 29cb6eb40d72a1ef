#pragma once
// Lists of strings the recording layer answers (VolumePathNames).

#include <string>
#include <vector>

#include "RtlStringList.h"

// Appends every element, in order; an empty array adds nothing.
void DecodeSafeArrayStrings(const std::vector<std::string>& Array, TStringList& Strings);
