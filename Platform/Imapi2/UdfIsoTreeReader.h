#pragma once
// The ISO 9660 directory reader of a bridge image: finds, in a libisofs
// session as it streams past, where each file's data lies, so that the UDF
// File Entries point at the same sectors.

#include <cstdint>
#include <string>

#include "Imapi2Stream.h"

class TUdfVolume;

// Reads the session's directory records (the session starts at sector Start
// of the image and has SessionBytes bytes; Session is read on from where it
// is) and gives every file of Volume the data extents of its record, found
// by its Rock Ridge name. The bytes read, from the session's start, are left
// in Head. A tree the session does not hold raises IMAPI_E_FSI_INTERNAL_ERROR.
void MatchIsoTree(IStream& Session, std::uint64_t SessionBytes, std::uint32_t Start, std::string& Head,
                  TUdfVolume& Volume);
