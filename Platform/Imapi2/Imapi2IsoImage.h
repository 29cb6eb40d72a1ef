#pragma once
// Internal: the libisofs side of MsftFileSystemImage: ISO 9660, Joliet and
// El Torito images of a tree, and the reading of a previous session.

#include <cstdint>
#include <memory>

#include "Imapi2FsiTree.h"

struct Iso_Image;
struct Iso_Dir;
struct Iso_Node;
class TImageReadGate;
class TSourceLookups;

class TIsoImageBuilder {
public:
  // Builds the image of the tree and starts generating it; the warnings go
  // to State. Settings.Aborting: see MsftFileSystemImage::CreateResultImage.
  static std::shared_ptr<IFileSystemImageResult> Build(const TFsiImageSettings& Settings,
                                                       const IFsiDirectoryItem& Root, TFsiImageState& State);
  // Reads the session into the empty tree; answers the FsiFileSystems found.
  static std::int32_t Import(const IMultisessionSequential& Session, TIsoImportMode Mode, IFsiDirectoryItem& Root,
                             TFsiImageState& State);

private:
  // Both raise E_ABORT at a folder when Aborting answers true.
  static void AddSources(const IFsiDirectoryItem& Folder, TSourceLookups& Lookups, const TAbortTest& Aborting);
  static void AddChildren(Iso_Image* Image, Iso_Dir* Dir, const IFsiDirectoryItem& Folder,
                          const std::shared_ptr<TImageReadGate>& Gate, TSourceLookups& Lookups,
                          const TAbortTest& Aborting);
  static void ReadChildren(Iso_Dir* Dir, IFsiDirectoryItem& Folder);
  static void SetImportedTimes(IFsiItem& Item, Iso_Node* Node);
};
