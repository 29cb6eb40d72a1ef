/*
 * Keeps the settings of a disc image and its tree of folders and files, and turns both into a
 * result image on request. The setters check a value before they store it, so a refused value
 * leaves the old one in place. An import fills the still empty tree from an earlier session, and
 * CreateResultImage then bundles the settings and hands them with the tree to the UDF or the ISO
 * 9660 builder. The state object made in the constructor is shared with the folders and collects
 * the warnings. The multisession interfaces must be set before an import and stay set until the
 * result is created, because the session is looked up again then.
 */
#include "Imapi2FileSystem.h"

#include <algorithm>
#include <utility>

#include "Imapi2IsoImage.h"
#include "RtlStrings.h"
#include "UdfImage.h"
#include "UdfLayout.h"

namespace {

// Adds to the counters without resetting them, so the caller starts them at 0. The folder passed
// in is not counted itself, which keeps the root out of DirectoryCount.
void Count(const IFsiDirectoryItem& Folder, std::int32_t& Files, std::int32_t& Folders) {
  for (const auto& Child : Folder.Items()) {
    if (Child->IsDirectory()) {
      ++Folders;
      Count(static_cast<const IFsiDirectoryItem&>(*Child), Files, Folders);
    } else {
      ++Files;
    }
  }
}

// UDF records a folder's link count, 1 + its subfolders, in 16 bits: a
// folder with more subfolders gets the largest count (UdfLayout.cpp).
void WarnLinkCounts(const IFsiDirectoryItem& Folder, TFsiImageState& State) {
  std::size_t Subfolders = 0;
  for (const auto& Child : Folder.Items()) {
    if (!Child->IsDirectory()) continue;
    ++Subfolders;
    WarnLinkCounts(static_cast<const IFsiDirectoryItem&>(*Child), State);
  }
  // A folder with exactly UdfMaxLinkCount - 1 subfolders still fits; one more brings the warning.
  if (Subfolders + 1 > UdfMaxLinkCount)
    State.Warn("The folder " + Folder.FullPath() + " holds " + std::to_string(Subfolders) +
               " folders; its UDF link count is recorded as " + std::to_string(UdfMaxLinkCount) +
               ", the largest the field holds.");
}

}  // namespace

// ---- MsftFileSystemImage ----

MsftFileSystemImage::MsftFileSystemImage()
    : FState(std::make_shared<TFsiImageState>()),
      FRoot(std::make_shared<IFsiDirectoryItem>(std::string(), FsiNowUtc(), FState)) {}

MsftFileSystemImage::~MsftFileSystemImage() = default;

void MsftFileSystemImage::SetFileSystemsToCreate(std::int32_t FileSystems) {
  // Zero is refused too, so CreateResultImage can take "neither ISO 9660 nor Joliet" to mean UDF.
  if (FileSystems == 0 || (FileSystems & ~FileSystemsSupported()) != 0)
    OleError(IMAPI_E_INVALID_PARAM, "Unknown file systems " + std::to_string(FileSystems) + " requested.");
  FFileSystemsToCreate = FileSystems;
}

void MsftFileSystemImage::SetUDFRevision(std::int32_t Revision) {
  TUdfVolume::CheckRevision(Revision);
  FUDFRevision = Revision;
}

std::vector<std::int32_t> MsftFileSystemImage::UDFRevisionsSupported() { return TUdfVolume::RevisionsSupported(); }

void MsftFileSystemImage::SetVolumeName(const std::string& VolumeName) {
  // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
  // negative there and pass for control characters.
  const bool Control = std::any_of(VolumeName.begin(), VolumeName.end(),
                                   [](char C) { return static_cast<unsigned char>(C) < 0x20; });
  // Validity is tested first, so the length is taken of well-formed text. The limit counts
  // characters, not bytes: 32 two-byte letters make 64 bytes and still pass.
  if (!IsValidUtf8(VolumeName) || Utf8Length(VolumeName) > 32 || Control)
    OleError(IMAPI_E_INVALID_VOLUME_NAME,
             "The volume name \"" + VolumeName + "\" is not valid: up to 32 characters, no control characters.");
  FVolumeName = VolumeName;
}

void MsftFileSystemImage::SetFreeMediaBlocks(std::int32_t Blocks) {
  if (Blocks < 0) OleError(IMAPI_E_INVALID_PARAM, "FreeMediaBlocks cannot be negative.");
  FFreeMediaBlocks = Blocks;
}

void MsftFileSystemImage::SetISO9660InterchangeLevel(std::int32_t Level) {
  if (Level < 1 || Level > 3)
    OleError(IMAPI_E_INVALID_PARAM, "ISO 9660 interchange level " + std::to_string(Level) + " is not 1, 2 or 3.");
  FIsoLevel = Level;
}

void MsftFileSystemImage::ChooseImageDefaultsForMediaType(IMAPI_MEDIA_PHYSICAL_TYPE MediaType) {
  if (MediaType <= IMAPI_MEDIA_TYPE_UNKNOWN || MediaType > IMAPI_MEDIA_TYPE_MAX)
    OleError(E_INVALIDARG, "Unknown media type " + std::to_string(MediaType) + ".");
  FFreeMediaBlocks = DefaultSectorsOfMediaType(MediaType);  // 0 for a disk: no limit
  // Replaces an earlier choice of file systems, so SetFileSystemsToCreate has to come after this
  // call to have effect.
  FFileSystemsToCreate = FsiFileSystemISO9660 | FsiFileSystemJoliet;
}

void MsftFileSystemImage::ChooseImageDefaults(const std::shared_ptr<MsftDiscRecorder2>& Recorder) {
  if (!Recorder) OleError(E_POINTER);
  const TMediaInfo Media = Recorder->Device().QueryMedia();
  if (!Media.Present) OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  // A medium of unknown type is treated as a disk, since the call would raise E_INVALIDARG for the
  // unknown type.
  ChooseImageDefaultsForMediaType(Media.PhysicalType == IMAPI_MEDIA_TYPE_UNKNOWN ? IMAPI_MEDIA_TYPE_DISK
                                                                               : Media.PhysicalType);
  // Must follow the call above, which stores the default size of the media type; the free space
  // the device reports replaces it.
  FFreeMediaBlocks = Media.FreeSectors;
}

// Takes over the size limit alone; unlike ChooseImageDefaults it leaves the chosen file systems as
// they are.
void MsftFileSystemImage::SetMaxMediaBlocksFromDevice(const std::shared_ptr<MsftDiscRecorder2>& Recorder) {
  if (!Recorder) OleError(E_POINTER);
  const TMediaInfo Media = Recorder->Device().QueryMedia();
  if (!Media.Present) OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  FFreeMediaBlocks = Media.FreeSectors;
}

void MsftFileSystemImage::SetBootImageOptions(std::shared_ptr<IBootOptions> Options) {
  // Null is accepted and removes the boot image. Options that are given need their image assigned
  // beforehand.
  if (Options && !Options->BootImage())
    OleError(IMAPI_E_BOOT_IMAGE_DATA, "The boot options carry no boot image (AssignBootImage).");
  FBootOptions = std::move(Options);
}

void MsftFileSystemImage::SetMultisessionInterfaces(TMultisessionInterfaces Sessions) {
  FMultisession = std::move(Sessions);
}

// The first sequential interface in use decides: if it stands at the first data session the search
// ends with an error, and later entries are not tried. The reference belongs to an object held by
// FMultisession, so don't keep it across a change of the interfaces.
const IMultisessionSequential& MsftFileSystemImage::ImportSession() const {
  for (const auto& Session : FMultisession) {
    const auto* Sequential = dynamic_cast<const IMultisessionSequential*>(Session.get());
    if (Sequential && Sequential->InUse()) {
      if (Sequential->IsFirstDataSession())
        OleError(IMAPI_E_EMPTY_DISC, "The media holds no previous session to import.");
      return *Sequential;
    }
  }
  OleError(IMAPI_E_EMPTY_DISC, "No previous session is given (MultisessionInterfaces).");
}

std::int32_t MsftFileSystemImage::Import(TIsoImportMode Mode) {
  // The mode is tested beside the count because an imported session may have left the tree empty;
  // a second import is refused even then.
  if (FRoot->Count() > 0 || FImportMode >= 0)
    OleError(IMAPI_E_FILE_SYSTEM_NOT_EMPTY, "A previous session can only be imported into an empty image.");
  const std::int32_t Found = TIsoImageBuilder::Import(ImportSession(), Mode, *FRoot, *FState);
  // Set after the import has succeeded. A failed one leaves -1, so a result is not built as the
  // next session of something that was not read.
  FImportMode = Mode;
  return Found;
}

std::int32_t MsftFileSystemImage::ImportFileSystem() { return Import(iimBest); }
std::int32_t MsftFileSystemImage::ImportISO9660() { return Import(iimISO9660); }
std::int32_t MsftFileSystemImage::ImportJoliet() { return Import(iimJoliet); }

std::int32_t MsftFileSystemImage::FileCount() const {
  std::int32_t Files = 0;
  std::int32_t Folders = 0;
  Count(*FRoot, Files, Folders);
  return Files;
}

std::int32_t MsftFileSystemImage::DirectoryCount() const {
  std::int32_t Files = 0;
  std::int32_t Folders = 0;
  Count(*FRoot, Files, Folders);
  return Folders;
}

const std::vector<std::string>& MsftFileSystemImage::Warnings() const { return FState->Warnings; }

std::shared_ptr<IFileSystemImageResult> MsftFileSystemImage::CreateResultImage(TAbortTest Aborting) {
  // The link count warning is left out after an import, when no UDF is written.
  const bool UdfOnly = (FFileSystemsToCreate & (FsiFileSystemISO9660 | FsiFileSystemJoliet)) == 0;
  if ((FFileSystemsToCreate & FsiFileSystemUDF) != 0 && FImportMode < 0) WarnLinkCounts(*FRoot, *FState);
  // Has to come before the next line, which moves the abort test into the settings.
  RaiseIfAborted(Aborting);
  TFsiImageSettings Settings = BuildSettings(std::move(Aborting));
  // The UDF-only builder serves a new image without a boot image. A boot image or an imported
  // session leads to the ISO 9660 builder, even if UDF alone was asked for.
  if (UdfOnly && !FBootOptions && FImportMode < 0) return TUdfImageBuilder::BuildUdfOnly(Settings, *FRoot);
  if (UdfOnly && FBootOptions)
    FState->Warn("A boot image needs the ISO 9660 volume descriptors; the image holds ISO 9660 beside UDF.");
  return TIsoImageBuilder::Build(Settings, *FRoot, *FState);
}

TFsiImageSettings MsftFileSystemImage::BuildSettings(TAbortTest Aborting) const {
  TFsiImageSettings Settings;
  Settings.Aborting = std::move(Aborting);
  Settings.FileSystems = FFileSystemsToCreate;
  Settings.UDFRevision = FUDFRevision;
  Settings.VolumeName = FVolumeName;
  Settings.FreeMediaBlocks = FFreeMediaBlocks;
  Settings.ISO9660InterchangeLevel = FIsoLevel;
  Settings.BootOptions = FBootOptions;
  if (FImportMode >= 0) {
    // The settings borrow the session without owning it. This lookup raises if the interfaces used
    // for the import have been taken away since.
    Settings.ImportedSession = &ImportSession();
    Settings.ImportMode = static_cast<TIsoImportMode>(FImportMode);
  }
  return Settings;
}
