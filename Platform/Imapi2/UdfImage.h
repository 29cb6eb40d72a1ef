#pragma once
// Internal: the UDF side of MsftFileSystemImage.
//
// A UDF-only image is written here entirely. A bridge image (ISO 9660 and
// Joliet beside UDF) takes libisofs's session relocated to SessionStart():
// the sectors before it (system area, the ISO volume descriptors with the
// image's full size, the UDF recognition sequence, volume descriptors, anchor
// and file set descriptor) come from here, the session streams through
// unchanged, then come the UDF File Entries and folder identifiers and, in
// the last sector, the second anchor. The UDF File Entries point at
// the file data of the session, found in its ISO 9660 directory records, so
// every file is stored once.

#include <cstdint>
#include <memory>
#include <vector>

#include "Imapi2FsiTree.h"
#include "Imapi2Stream.h"

class TUdfVolume;

class TUdfBridge {
public:
  explicit TUdfBridge(std::shared_ptr<TUdfVolume> Volume);
  ~TUdfBridge();

  // The tree, planned for a bridge; E_ABORT at a folder when Stop answers
  // true. The image's stream asks Settings.Aborting while it reads the
  // session's folders.
  static std::unique_ptr<TUdfBridge> Plan(const TFsiImageSettings& Settings, const IFsiDirectoryItem& Root,
                                          const TAbortTest& Stop);

  // Where libisofs starts its session (its ms_block).
  std::uint32_t SessionStart() const { return FSessionStart; }
  // The 64 KiB libisofs fills with the volume descriptors for sector 0.
  const std::shared_ptr<std::vector<std::uint8_t>>& Overwrite() const { return FOverwrite; }
  // The image: this layer's sectors around Session, a stream of
  // SessionBytes bytes generated for SessionStart().
  std::shared_ptr<IStream> Wrap(std::shared_ptr<IStream> Session, std::uint64_t SessionBytes);

private:
  TAbortTest FAborting;
  std::shared_ptr<TUdfVolume> FVolume;
  std::shared_ptr<std::vector<std::uint8_t>> FOverwrite;
  std::uint32_t FSessionStart = 0;
};

class TUdfImageBuilder {
public:
  // An image of the tree holding UDF only; E_ABORT at a folder when
  // Settings.Aborting answers true.
  static std::shared_ptr<IFileSystemImageResult> BuildUdfOnly(const TFsiImageSettings& Settings,
                                                              const IFsiDirectoryItem& Root);
};
