#pragma once
// The ISO 9660 directory reader of a bridge image: finds, in a libisofs
// session as it streams past, where each file's data lies, so that the UDF
// File Entries point at the same sectors.

#include <cstdint>
#include <memory>
#include <vector>

#include "Imapi2Stream.h"
#include "Imapi2Tuning.h"

class TUdfVolume;

// The first bytes of a session, kept in pieces as they are read: nothing
// kept is copied or cleared again when more arrives.
class TSessionHead {
public:
  std::uint64_t Size() const { return FSize; }
  void Clear();
  // Reads Count bytes more from Session; false when it ends before.
  bool Append(IStream& Session, std::uint64_t Count);
  // Copies bytes from Offset (below Size()) on, at most Count and not past
  // the piece that holds Offset; answers how many.
  std::size_t Copy(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const;

private:
  static constexpr std::size_t PieceSize = ImageTuning::SessionHeadPiece;
  std::vector<std::unique_ptr<std::uint8_t[]>> FPieces;
  std::uint64_t FSize = 0;
};

// Reads the session's directory records (the session starts at sector Start
// of the image and has SessionBytes bytes; Session is read on from where it
// is) and gives every file of Volume the data extents of its record, found
// by its Rock Ridge name. The bytes read, from the session's start, are left
// in Head. A tree the session does not hold raises IMAPI_E_FSI_INTERNAL_ERROR;
// E_ABORT at a folder when Aborting answers true.
void MatchIsoTree(IStream& Session, std::uint64_t SessionBytes, std::uint32_t Start, TSessionHead& Head,
                  TUdfVolume& Volume, const TAbortTest& Aborting = {});
