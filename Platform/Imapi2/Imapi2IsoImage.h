#pragma once
// Internal: the libisofs side of MsftFileSystemImage.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Iso_Image;
struct Iso_Dir;
struct Iso_Node;
class MsftFileSystemImage;
class IFileSystemImageResult;
class IFsiDirectoryItem;
class IFsiItem;
class TImageReadGate;

// What the items of one image share.
struct TFsiImageState {
  std::vector<std::string> Warnings;

  void Warn(const std::string& Text) {
    if (std::find(Warnings.begin(), Warnings.end(), Text) == Warnings.end()) Warnings.push_back(Text);
  }
};

enum TIsoImportMode : int { iimBest = 0, iimISO9660 = 1, iimJoliet = 2 };

class TIsoImageBuilder {
public:
  // Builds the image of the tree and starts generating it.
  static std::shared_ptr<IFileSystemImageResult> Build(MsftFileSystemImage& Image);
  // Reads the previous session into the image's empty tree; answers the
  // FsiFileSystems found.
  static std::int32_t Import(MsftFileSystemImage& Image, TIsoImportMode Mode);

private:
  static void AddChildren(Iso_Image* Image, Iso_Dir* Dir, const IFsiDirectoryItem& Folder,
                          const std::shared_ptr<TImageReadGate>& Gate);
  static void ReadChildren(Iso_Dir* Dir, IFsiDirectoryItem& Folder);
  static void SetImportedTimes(IFsiItem& Item, Iso_Node* Node);
};
