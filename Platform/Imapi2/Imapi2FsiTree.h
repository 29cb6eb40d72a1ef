#pragma once
// The tree of a file-system image: folders and files with their times, the
// El Torito boot options, the result, and what the ISO 9660 and UDF
// builders take from the image besides the tree.
//
// Names in one folder are unique ignoring letter case ("A.TXT" next to
// "a.txt" is IMAPI_E_DUP_NAME). Paths inside the image use "\" or "/".
// Item times are TDateTime values in UTC.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Imapi2Stream.h"
#include "Imapi2Types.h"
#include "RtlDateTime.h"

class IFsiDirectoryItem;
class IMultisessionSequential;
class TIsoImageBuilder;

// What the items of one image share.
struct TFsiImageState {
  std::vector<std::string> Warnings;

  void Warn(const std::string& Text) {
    if (std::find(Warnings.begin(), Warnings.end(), Text) == Warnings.end()) Warnings.push_back(Text);
  }
};

// The time now, as item times are kept.
TDateTime FsiNowUtc();

class IFsiItem : public std::enable_shared_from_this<IFsiItem> {
public:
  virtual ~IFsiItem() = default;
  IFsiItem(const IFsiItem&) = delete;
  IFsiItem& operator=(const IFsiItem&) = delete;

  const std::string& Name() const { return FName; }
  std::string FullPath() const;  // "\Folder\File.txt"; the root is "\"
  virtual bool IsDirectory() const = 0;
  bool Imported() const { return FImported; }  // from a previous session

  TDateTime CreationTime() const { return FCreationTime; }
  TDateTime LastAccessedTime() const { return FLastAccessedTime; }
  TDateTime LastModifiedTime() const { return FLastModifiedTime; }
  void SetCreationTime(TDateTime Utc);
  void SetLastAccessedTime(TDateTime Utc);
  void SetLastModifiedTime(TDateTime Utc);

protected:
  IFsiItem(std::string Name, TDateTime Utc);

private:
  friend class IFsiDirectoryItem;
  friend class TIsoImageBuilder;
  std::string FName;
  std::weak_ptr<IFsiDirectoryItem> FParent;
  TDateTime FCreationTime;
  TDateTime FLastAccessedTime;
  TDateTime FLastModifiedTime;
  bool FImported = false;
  bool FTimesChanged = false;
};

class IFsiFileItem : public IFsiItem {
public:
  bool IsDirectory() const override { return false; }
  std::int64_t DataSize() const { return FDataSize; }
  // A stream on the file's data, from its start. Imported files cannot be
  // read back (E_NOTIMPL).
  std::shared_ptr<IStream> Data() const;
  // The file of this machine the data comes from, or empty.
  const std::string& SourcePath() const { return FSourcePath; }
  // That file as it was when it was added; its data is read again when the
  // image is written, and the image fails when the file is no longer so.
  const std::optional<TFileSnapshot>& SourceSnapshot() const { return FSourceSnapshot; }

protected:
  using IFsiItem::IFsiItem;

private:
  friend class IFsiDirectoryItem;
  friend class TIsoImageBuilder;
  std::string FSourcePath;          // data read from this file when the image is written
  std::optional<TFileSnapshot> FSourceSnapshot;
  std::shared_ptr<IStream> FStream;  // or from this stream
  std::int64_t FDataSize = 0;
};

class IFsiFileItem2 final : public IFsiFileItem {
public:
  IFsiFileItem2(std::string Name, TDateTime Utc) : IFsiFileItem(std::move(Name), Utc) {}
};

class IFsiDirectoryItem final : public IFsiItem {
public:
  IFsiDirectoryItem(std::string Name, TDateTime Utc, std::shared_ptr<TFsiImageState> State);

  bool IsDirectory() const override { return true; }
  std::int32_t Count() const { return static_cast<std::int32_t>(FChildren.size()); }
  const std::vector<std::shared_ptr<IFsiItem>>& Items() const { return FChildren; }
  // The item at a path relative to this folder (IMAPI_E_ITEM_NOT_FOUND).
  std::shared_ptr<IFsiItem> Item(const std::string& Path) const;

  // Creates the last folder of Path; the folders before it must exist
  // (IMAPI_E_DIR_NOT_FOUND); a name taken gives IMAPI_E_DUP_NAME.
  std::shared_ptr<IFsiDirectoryItem> AddDirectory(const std::string& Path);
  // Adds a file whose data the stream gives when the image is written. A
  // stream on a file of this machine is read from that file again then,
  // so no stream stays open per file. The item's times are the time of
  // adding until set.
  std::shared_ptr<IFsiFileItem2> AddFile(const std::string& Path, const std::shared_ptr<IStream>& Data);
  // Adds the folder's files and subfolders with their times, below a folder
  // of the folder's name when IncludeBaseDirectory. Nothing is added when a
  // name collides. Symbolic links are followed; other special files are
  // skipped with a warning (MsftFileSystemImage::Warnings).
  void AddTree(const std::string& SourceDirectory, bool IncludeBaseDirectory);

private:
  friend class TIsoImageBuilder;
  std::shared_ptr<IFsiItem> FindChild(const std::string& Name) const;
  void Attach(const std::shared_ptr<IFsiItem>& Child);
  IFsiDirectoryItem& ParentFolderOf(const std::vector<std::string>& Parts);
  void ReadTree(const std::string& Source, std::vector<std::pair<std::uint64_t, std::uint64_t>>& Chain);

  std::vector<std::shared_ptr<IFsiItem>> FChildren;
  std::unordered_map<std::string, std::shared_ptr<IFsiItem>> FByFoldedName;
  std::shared_ptr<TFsiImageState> FState;
};

// El Torito boot image settings.
class IBootOptions {
public:
  void AssignBootImage(std::shared_ptr<IStream> Stream);
  const std::shared_ptr<IStream>& BootImage() const { return FBootImage; }
  const std::string& Manufacturer() const { return FManufacturer; }
  void SetManufacturer(const std::string& Manufacturer);  // up to 24 ASCII characters
  std::int32_t PlatformId() const { return FPlatformId; }
  void SetPlatformId(std::int32_t Id);  // PlatformId values
  std::int32_t Emulation() const { return FEmulation; }
  void SetEmulation(std::int32_t Emulation);  // EmulationType values
  std::uint64_t ImageSize() const { return FImageSize; }

private:
  std::shared_ptr<IStream> FBootImage;
  std::string FManufacturer;
  std::int32_t FPlatformId = PlatformX86;
  std::int32_t FEmulation = EmulationNone;
  std::uint64_t FImageSize = 0;
};
using BootOptions = IBootOptions;

class IFileSystemImageResult {
public:
  IFileSystemImageResult(std::shared_ptr<IStream> ImageStream, std::int32_t TotalBlocks)
      : FImageStream(std::move(ImageStream)), FTotalBlocks(TotalBlocks) {}
  // Generated as it is read: memory stays small whatever the image's size.
  // Reading from the start again (Seek back) generates the image anew.
  const std::shared_ptr<IStream>& ImageStream() const { return FImageStream; }
  std::int32_t BlockSize() const { return ImapiSectorSize; }
  std::int32_t TotalBlocks() const { return FTotalBlocks; }

private:
  std::shared_ptr<IStream> FImageStream;
  std::int32_t FTotalBlocks;
};

// How a previous session's tree is read.
enum TIsoImportMode : int { iimBest = 0, iimISO9660 = 1, iimJoliet = 2 };

// The image's settings, as the builders of its file systems take them.
struct TFsiImageSettings {
  std::int32_t FileSystems = FsiFileSystemISO9660 | FsiFileSystemJoliet;  // FsiFileSystems bits
  std::int32_t UDFRevision = 0x102;
  std::string VolumeName;
  std::int32_t FreeMediaBlocks = 0;  // 0: no limit
  std::int32_t ISO9660InterchangeLevel = 2;
  std::shared_ptr<IBootOptions> BootOptions;
  // The previous session the tree was read from, and how; nullptr for none.
  const IMultisessionSequential* ImportedSession = nullptr;
  TIsoImportMode ImportMode = iimBest;
  // Asked while the result is laid out and while its stream waits.
  TAbortTest Aborting;
};
