#pragma once
// The file-system imaging object: an image with its tree of folders and
// files (Imapi2FsiTree.h), its settings and the result. libisofs turns the
// tree into ISO 9660 (with Rock Ridge), Joliet and El Torito
// (Imapi2IsoImage.h), and the UDF writer (UdfImage.h) into UDF, when the
// result is created, so the tree can still change afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Imapi2Disc.h"
#include "Imapi2FsiTree.h"
#include "Imapi2Types.h"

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
  // Aborting is asked while the image is laid out (per batch of source
  // files looked at, per folder of the tree, while libisofs lays it out)
  // and, by its stream, while a read waits for the image or reads its
  // folders: true ends the call or the read with E_ABORT. A layout of
  // libisofs given up ends on a thread of its own, which frees it.
  std::shared_ptr<IFileSystemImageResult> CreateResultImage(TAbortTest Aborting = {});

private:
  std::int32_t Import(TIsoImportMode Mode);
  const IMultisessionSequential& ImportSession() const;
  // The settings for the builders; ImportSession() when appending.
  TFsiImageSettings BuildSettings(TAbortTest Aborting) const;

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
