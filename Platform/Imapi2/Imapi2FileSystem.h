#pragma once
// The file-system imaging objects: an image with its tree of folders and
// files, boot options, and the result stream. The tree is kept here; libisofs
// turns it into ISO 9660 (with Rock Ridge), Joliet and El Torito, and the UDF
// writer (UdfImage.h) into UDF, when the result is created, so the tree can
// still change afterwards.
//
// Names in one folder are unique ignoring letter case ("A.TXT" next to
// "a.txt" is IMAPI_E_DUP_NAME). Paths inside the image use "\" or "/".
// Item times are TDateTime values in UTC.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Imapi2Disc.h"
#include "Imapi2Stream.h"
#include "Imapi2Types.h"
#include "RtlDateTime.h"

class IFsiDirectoryItem;
class TIsoImageBuilder;
struct TFsiImageState;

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

protected:
  using IFsiItem::IFsiItem;

private:
  friend class IFsiDirectoryItem;
  friend class TIsoImageBuilder;
  std::string FSourcePath;          // data read from this file when the image is written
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

class MsftFileSystemImage {
public:
  MsftFileSystemImage();
  ~MsftFileSystemImage();
  MsftFileSystemImage(const MsftFileSystemImage&) = delete;
  MsftFileSystemImage& operator=(const MsftFileSystemImage&) = delete;

  std::shared_ptr<IFsiDirectoryItem> Root() const { return FRoot; }

  // FsiFileSystems bits. Joliet always comes with an ISO 9660 tree, which
  // carries Rock Ridge. UDF with either is a bridge image whose file data
  // both share; UDF alone is a UDF-only image, unless a boot image needs the
  // ISO 9660 descriptors (then the image holds ISO 9660 too, with a warning).
  // UDF is not written into a session that follows an imported one (a
  // warning says so).
  std::int32_t FileSystemsToCreate() const { return FFileSystemsToCreate; }
  void SetFileSystemsToCreate(std::int32_t FileSystems);
  static std::int32_t FileSystemsSupported() {
    return FsiFileSystemISO9660 | FsiFileSystemJoliet | FsiFileSystemUDF;
  }
  // The UDF revision in BCD (0x102 for 1.02), one of UDFRevisionsSupported;
  // others raise IMAPI_E_INVALID_PARAM.
  std::int32_t UDFRevision() const { return FUDFRevision; }
  void SetUDFRevision(std::int32_t Revision);
  static std::vector<std::int32_t> UDFRevisionsSupported();

  const std::string& VolumeName() const { return FVolumeName; }
  void SetVolumeName(const std::string& VolumeName);  // up to 32 characters
  std::int32_t FreeMediaBlocks() const { return FFreeMediaBlocks; }
  void SetFreeMediaBlocks(std::int32_t Blocks);  // 0: no limit
  std::int32_t ISO9660InterchangeLevel() const { return FIsoLevel; }
  void SetISO9660InterchangeLevel(std::int32_t Level);  // 1 to 3

  void ChooseImageDefaults(const std::shared_ptr<MsftDiscRecorder2>& Recorder);
  void ChooseImageDefaultsForMediaType(IMAPI_MEDIA_PHYSICAL_TYPE MediaType);
  void SetMaxMediaBlocksFromDevice(const std::shared_ptr<MsftDiscRecorder2>& Recorder);

  const std::shared_ptr<IBootOptions>& BootImageOptions() const { return FBootOptions; }
  void SetBootImageOptions(std::shared_ptr<IBootOptions> Options);

  const TMultisessionInterfaces& MultisessionInterfaces() const { return FMultisession; }
  void SetMultisessionInterfaces(TMultisessionInterfaces Sessions);
  // Reads the previous session of the multisession interfaces into the
  // empty tree; the result image is then that session's next one. Answers
  // the FsiFileSystems found.
  std::int32_t ImportFileSystem();
  std::int32_t ImportISO9660();
  std::int32_t ImportJoliet();

  std::int32_t FileCount() const;
  std::int32_t DirectoryCount() const;
  const std::vector<std::string>& Warnings() const;

  // IMAPI_E_IMAGE_SIZE_LIMIT when FreeMediaBlocks is set and exceeded.
  std::shared_ptr<IFileSystemImageResult> CreateResultImage();

private:
  friend class TIsoImageBuilder;
  std::int32_t Import(int Mode);
  const IMultisessionSequential& ImportSession() const;

  std::shared_ptr<TFsiImageState> FState;
  std::shared_ptr<IFsiDirectoryItem> FRoot;
  std::int32_t FFileSystemsToCreate = FsiFileSystemISO9660 | FsiFileSystemJoliet;
  std::int32_t FUDFRevision = 0x102;
  std::string FVolumeName;
  std::int32_t FFreeMediaBlocks = 0;
  std::int32_t FIsoLevel = 2;
  std::shared_ptr<IBootOptions> FBootOptions;
  TMultisessionInterfaces FMultisession;
  int FImportMode = -1;  // how the previous session was read; -1 none
};
using IFileSystemImage = MsftFileSystemImage;
