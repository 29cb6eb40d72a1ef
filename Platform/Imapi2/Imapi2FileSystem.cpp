#include "Imapi2FileSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <utility>

#include "Imapi2IsoImage.h"
#include "RtlStrings.h"
#include "UdfImage.h"
#include "UdfLayout.h"

namespace {

namespace fs = std::filesystem;

TDateTime NowUtc() {
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return UnixDateDelta + static_cast<double>(Ms) / MSecsPerDay;
}

TDateTime UtcFromTimespec(std::int64_t Seconds, std::int64_t Nanoseconds) {
  return UnixDateDelta + (static_cast<double>(Seconds) + static_cast<double>(Nanoseconds) / 1e9) / SecsPerDay;
}

struct TSourceTimes {
  TDateTime Created;
  TDateTime Accessed;
  TDateTime Modified;
};

TSourceTimes TimesOf(const struct stat& Info) {
  const TDateTime Modified = UtcFromTimespec(Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec);
  return TSourceTimes{Modified, UtcFromTimespec(Info.st_atim.tv_sec, Info.st_atim.tv_nsec), Modified};
}

std::string Folded(const std::string& Name) { return AnsiLowerCase(Name); }

// Splits an image path at "\" and "/"; empty parts are dropped.
std::vector<std::string> SplitImagePath(const std::string& Path) {
  std::vector<std::string> Parts;
  std::string Part;
  for (const char C : Path) {
    if (C == '\\' || C == '/') {
      if (!Part.empty()) Parts.push_back(std::move(Part));
      Part.clear();
    } else {
      Part += C;
    }
  }
  if (!Part.empty()) Parts.push_back(std::move(Part));
  if (Parts.empty()) OleError(IMAPI_E_INVALID_PATH, "The image path \"" + Path + "\" names no item.");
  return Parts;
}

// Why a name cannot be an item's name, or empty.
std::string NameProblem(const std::string& Name) {
  if (Name == "." || Name == "..") return "\".\" and \"..\" are not item names";
  if (Name.size() > 255) return "names are limited to 255 bytes";
  if (!IsValidUtf8(Name)) return "the name is not valid UTF-8";
  for (const char C : Name) {
    if (static_cast<unsigned char>(C) < 0x20) return "the name holds a control character";
  }
  return {};
}

void ValidateName(const std::string& Name) {
  const std::string Problem = NameProblem(Name);
  if (!Problem.empty()) OleError(IMAPI_E_INVALID_PATH, "The name \"" + Name + "\" is not valid: " + Problem + ".");
}

[[noreturn]] void RaiseDuplicate(const IFsiItem& Existing, const std::string& Name) {
  OleError(IMAPI_E_DUP_NAME, "The name \"" + Name + "\" is already taken by \"" + Existing.FullPath() +
                                 "\" (names are compared ignoring case).");
}

// Files under /proc and the like report a size of 0 and make their content
// only when read. Such a file's data is what reading it gives now, kept in
// memory; nullptr for a file that is empty indeed.
constexpr std::size_t MaxSizelessFileBytes = std::size_t{64} << 20;

std::shared_ptr<IStream> SizelessFileData(IStream& Source, const std::string& FileName) {
  std::string Bytes;
  std::vector<char> Buffer(std::size_t{64} << 10);
  Source.Seek(0, STREAM_SEEK_SET);
  for (std::size_t Got; (Got = Source.Read(Buffer.data(), Buffer.size())) > 0;) {
    Bytes.append(Buffer.data(), Got);
    if (Bytes.size() > MaxSizelessFileBytes)
      OleError(IMAPI_E_DATA_STREAM_READ_FAILURE, "The file " + FileName +
                                                     " reports a size of 0 bytes but gives more than " +
                                                     std::to_string(MaxSizelessFileBytes >> 20) + " MiB when read.");
  }
  Source.Seek(0, STREAM_SEEK_SET);
  if (Bytes.empty()) return nullptr;
  return std::make_shared<TImapiMemoryStream>(std::move(Bytes));
}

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
  if (Subfolders + 1 > UdfMaxLinkCount)
    State.Warn("The folder " + Folder.FullPath() + " holds " + std::to_string(Subfolders) +
               " folders; its UDF link count is recorded as " + std::to_string(UdfMaxLinkCount) +
               ", the largest the field holds.");
}

}  // namespace

// ---- IFsiItem ----

IFsiItem::IFsiItem(std::string Name, TDateTime Utc)
    : FName(std::move(Name)), FCreationTime(Utc), FLastAccessedTime(Utc), FLastModifiedTime(Utc) {}

std::string IFsiItem::FullPath() const {
  std::string Path;
  const IFsiItem* Item = this;
  std::shared_ptr<IFsiDirectoryItem> Parent = FParent.lock();
  while (Parent) {
    Path = "\\" + Item->FName + Path;
    Item = Parent.get();
    Parent = Item->FParent.lock();
  }
  return Path.empty() ? "\\" : Path;
}

void IFsiItem::SetCreationTime(TDateTime Utc) {
  FCreationTime = Utc;
  FTimesChanged = true;
}

void IFsiItem::SetLastAccessedTime(TDateTime Utc) {
  FLastAccessedTime = Utc;
  FTimesChanged = true;
}

void IFsiItem::SetLastModifiedTime(TDateTime Utc) {
  FLastModifiedTime = Utc;
  FTimesChanged = true;
}

// ---- IFsiFileItem ----

std::shared_ptr<IStream> IFsiFileItem::Data() const {
  if (FStream) {
    FStream->Seek(0, STREAM_SEEK_SET);
    return FStream;
  }
  if (!FSourcePath.empty()) return TImapiFileStream::Open(FSourcePath, STGM_READ);
  OleError(E_NOTIMPL, "The data of \"" + FullPath() + "\" lies on the media of a previous session.");
}

// ---- IFsiDirectoryItem ----

IFsiDirectoryItem::IFsiDirectoryItem(std::string Name, TDateTime Utc, std::shared_ptr<TFsiImageState> State)
    : IFsiItem(std::move(Name), Utc), FState(std::move(State)) {}

std::shared_ptr<IFsiItem> IFsiDirectoryItem::FindChild(const std::string& Name) const {
  const auto Found = FByFoldedName.find(Folded(Name));
  return Found == FByFoldedName.end() ? nullptr : Found->second;
}

void IFsiDirectoryItem::Attach(const std::shared_ptr<IFsiItem>& Child) {
  Child->FParent = std::static_pointer_cast<IFsiDirectoryItem>(shared_from_this());
  FChildren.push_back(Child);
  FByFoldedName[Folded(Child->FName)] = Child;
}

std::shared_ptr<IFsiItem> IFsiDirectoryItem::Item(const std::string& Path) const {
  const IFsiDirectoryItem* Folder = this;
  std::shared_ptr<IFsiItem> Found;
  for (const std::string& Part : SplitImagePath(Path)) {
    Found = Folder ? Folder->FindChild(Part) : nullptr;
    if (!Found) OleError(IMAPI_E_ITEM_NOT_FOUND, "\"" + Path + "\" is not in the image.");
    Folder = Found->IsDirectory() ? static_cast<const IFsiDirectoryItem*>(Found.get()) : nullptr;
  }
  return Found;
}

IFsiDirectoryItem& IFsiDirectoryItem::ParentFolderOf(const std::vector<std::string>& Parts) {
  IFsiDirectoryItem* Folder = this;
  for (std::size_t I = 0; I + 1 < Parts.size(); ++I) {
    const std::shared_ptr<IFsiItem> Next = Folder->FindChild(Parts[I]);
    if (!Next || !Next->IsDirectory()) {
      std::string Missing = Folder->FullPath();
      if (Missing != "\\") Missing += "\\";
      OleError(IMAPI_E_DIR_NOT_FOUND, "The folder \"" + Missing + Parts[I] + "\" is not in the image.");
    }
    Folder = static_cast<IFsiDirectoryItem*>(Next.get());
  }
  return *Folder;
}

std::shared_ptr<IFsiDirectoryItem> IFsiDirectoryItem::AddDirectory(const std::string& Path) {
  const std::vector<std::string> Parts = SplitImagePath(Path);
  ValidateName(Parts.back());
  IFsiDirectoryItem& Parent = ParentFolderOf(Parts);
  if (const auto Existing = Parent.FindChild(Parts.back())) RaiseDuplicate(*Existing, Parts.back());
  auto Folder = std::make_shared<IFsiDirectoryItem>(Parts.back(), NowUtc(), FState);
  Parent.Attach(Folder);
  return Folder;
}

std::shared_ptr<IFsiFileItem2> IFsiDirectoryItem::AddFile(const std::string& Path,
                                                          const std::shared_ptr<IStream>& Data) {
  if (!Data) OleError(E_POINTER, "No data stream was given for \"" + Path + "\".");
  const std::vector<std::string> Parts = SplitImagePath(Path);
  ValidateName(Parts.back());
  IFsiDirectoryItem& Parent = ParentFolderOf(Parts);
  if (const auto Existing = Parent.FindChild(Parts.back())) RaiseDuplicate(*Existing, Parts.back());
  auto File = std::make_shared<IFsiFileItem2>(Parts.back(), NowUtc());
  const TStatStg Stat = Data->Stat();
  File->FDataSize = static_cast<std::int64_t>(Stat.Size);
  const auto* FileStream = dynamic_cast<const TImapiFileStream*>(Data.get());
  std::shared_ptr<IStream> Snapshot;
  if (FileStream && FileStream->Readable() && Stat.Size == 0)
    Snapshot = SizelessFileData(*Data, FileStream->FileName());
  if (Snapshot) {
    File->FStream = Snapshot;
    File->FDataSize = static_cast<std::int64_t>(Snapshot->Stat().Size);
  } else if (FileStream && FileStream->Readable()) {
    File->FSourcePath = fs::absolute(FileStream->FileName()).string();
  } else {
    File->FStream = Data;
  }
  Parent.Attach(File);
  return File;
}

void IFsiDirectoryItem::ReadTree(const std::string& Source,
                                 std::vector<std::pair<std::uint64_t, std::uint64_t>>& Chain) {
  std::vector<std::string> Names;
  std::error_code Ec;
  for (fs::directory_iterator It(Source, Ec), End; !Ec && It != End; It.increment(Ec))
    Names.push_back(It->path().filename().string());
  if (Ec) OleError(HRESULT_ACCESS_DENIED, "The folder " + Source + " cannot be read: " + Ec.message());
  std::sort(Names.begin(), Names.end());

  for (const std::string& Name : Names) {
    const std::string Path = Source + "/" + Name;
    const std::string Problem = NameProblem(Name);
    struct stat Info {};
    if (!Problem.empty()) {
      FState->Warn("Skipped " + Path + ": " + Problem);
      continue;
    }
    if (::stat(Path.c_str(), &Info) != 0) {
      FState->Warn("Skipped " + Path + ": it cannot be read (a broken link?)");
      continue;
    }
    if (const auto Existing = FindChild(Name))
      OleError(IMAPI_E_DUP_NAME, "The names of " + Path + " and " + Source + "/" + Existing->FName +
                                     " differ only in letter case; an image folder cannot hold both.");
    const TSourceTimes Times = TimesOf(Info);
    std::shared_ptr<IFsiItem> Item;
    if (S_ISDIR(Info.st_mode)) {
      const std::pair<std::uint64_t, std::uint64_t> Id{Info.st_dev, Info.st_ino};
      if (std::find(Chain.begin(), Chain.end(), Id) != Chain.end()) {
        FState->Warn("Skipped " + Path + ": a link back to a folder above it");
        continue;
      }
      auto Folder = std::make_shared<IFsiDirectoryItem>(Name, NowUtc(), FState);
      Attach(Folder);
      Chain.push_back(Id);
      Folder->ReadTree(Path, Chain);
      Chain.pop_back();
      Item = Folder;
    } else if (S_ISREG(Info.st_mode)) {
      auto File = std::make_shared<IFsiFileItem2>(Name, NowUtc());
      File->FSourcePath = Path;
      File->FDataSize = static_cast<std::int64_t>(Info.st_size);
      std::shared_ptr<IStream> Source;
      // One that cannot be opened now fails when the image is written.
      if (Info.st_size == 0 && Succeeded(SHCreateStreamOnFile(Path, STGM_READ, Source))) {
        if (auto Snapshot = SizelessFileData(*Source, Path)) {
          File->FSourcePath.clear();
          File->FDataSize = static_cast<std::int64_t>(Snapshot->Stat().Size);
          File->FStream = std::move(Snapshot);
        }
      }
      Attach(File);
      Item = File;
    } else {
      FState->Warn("Skipped " + Path + ": not a regular file or folder");
      continue;
    }
    Item->FCreationTime = Times.Created;
    Item->FLastAccessedTime = Times.Accessed;
    Item->FLastModifiedTime = Times.Modified;
  }
}

void IFsiDirectoryItem::AddTree(const std::string& SourceDirectory, bool IncludeBaseDirectory) {
  std::error_code Ec;
  if (SourceDirectory.empty() || !fs::is_directory(SourceDirectory, Ec))
    OleError(HRESULT_PATH_NOT_FOUND, "The folder \"" + SourceDirectory + "\" does not exist.");
  std::string Source = fs::absolute(SourceDirectory).string();
  while (Source.size() > 1 && Source.back() == '/') Source.pop_back();
  struct stat Info {};
  if (::stat(Source.c_str(), &Info) != 0)
    OleError(HRESULT_ACCESS_DENIED, "The folder \"" + SourceDirectory + "\" cannot be read.");

  const std::string BaseName = fs::path(Source).filename().string();
  if (IncludeBaseDirectory) {
    ValidateName(BaseName);
    if (const auto Existing = FindChild(BaseName)) RaiseDuplicate(*Existing, BaseName);
  }
  // The tree is read apart and attached only when every name fits.
  auto Detached = std::make_shared<IFsiDirectoryItem>(BaseName.empty() ? "/" : BaseName, NowUtc(), FState);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> Chain{{Info.st_dev, Info.st_ino}};
  Detached->ReadTree(Source, Chain);
  if (IncludeBaseDirectory) {
    const TSourceTimes Times = TimesOf(Info);
    Detached->FCreationTime = Times.Created;
    Detached->FLastAccessedTime = Times.Accessed;
    Detached->FLastModifiedTime = Times.Modified;
    Attach(Detached);
    return;
  }
  for (const auto& Child : Detached->FChildren) {
    if (const auto Existing = FindChild(Child->FName)) RaiseDuplicate(*Existing, Child->FName);
  }
  for (const auto& Child : Detached->FChildren) Attach(Child);
}

// ---- IBootOptions ----

void IBootOptions::AssignBootImage(std::shared_ptr<IStream> Stream) {
  if (!Stream) OleError(E_POINTER, "No boot image stream was given.");
  const std::uint64_t Size = Stream->Stat().Size;
  if (Size == 0) OleError(IMAPI_E_BOOT_IMAGE_DATA, "The boot image is empty.");
  FBootImage = std::move(Stream);
  FImageSize = Size;
}

void IBootOptions::SetManufacturer(const std::string& Manufacturer) {
  const bool Printable = std::all_of(Manufacturer.begin(), Manufacturer.end(),
                                     [](char C) { return C >= 0x20 && C <= 0x7E; });
  if (Manufacturer.size() > 24 || !Printable)
    OleError(IMAPI_E_INVALID_PARAM, "The boot manufacturer \"" + Manufacturer +
                                        "\" is not valid: up to 24 printable ASCII characters.");
  FManufacturer = Manufacturer;
}

void IBootOptions::SetPlatformId(std::int32_t Id) {
  if (Id != PlatformX86 && Id != PlatformPowerPC && Id != PlatformMac && Id != PlatformEFI)
    OleError(IMAPI_E_INVALID_PARAM, "Unknown boot platform id " + std::to_string(Id) + ".");
  FPlatformId = Id;
}

void IBootOptions::SetEmulation(std::int32_t Emulation) {
  if (Emulation < EmulationNone || Emulation > EmulationHardDisk)
    OleError(IMAPI_E_INVALID_PARAM, "Unknown boot emulation type " + std::to_string(Emulation) + ".");
  FEmulation = Emulation;
}

// ---- MsftFileSystemImage ----

MsftFileSystemImage::MsftFileSystemImage()
    : FState(std::make_shared<TFsiImageState>()),
      FRoot(std::make_shared<IFsiDirectoryItem>(std::string(), NowUtc(), FState)) {}

MsftFileSystemImage::~MsftFileSystemImage() = default;

void MsftFileSystemImage::SetFileSystemsToCreate(std::int32_t FileSystems) {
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
  const bool Control = std::any_of(VolumeName.begin(), VolumeName.end(),
                                   [](char C) { return static_cast<unsigned char>(C) < 0x20; });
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
  FFileSystemsToCreate = FsiFileSystemISO9660 | FsiFileSystemJoliet;
}

void MsftFileSystemImage::ChooseImageDefaults(const std::shared_ptr<MsftDiscRecorder2>& Recorder) {
  if (!Recorder) OleError(E_POINTER);
  const TMediaInfo Media = Recorder->Device().QueryMedia();
  if (!Media.Present) OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  ChooseImageDefaultsForMediaType(Media.PhysicalType == IMAPI_MEDIA_TYPE_UNKNOWN ? IMAPI_MEDIA_TYPE_DISK
                                                                               : Media.PhysicalType);
  FFreeMediaBlocks = Media.FreeSectors;
}

void MsftFileSystemImage::SetMaxMediaBlocksFromDevice(const std::shared_ptr<MsftDiscRecorder2>& Recorder) {
  if (!Recorder) OleError(E_POINTER);
  const TMediaInfo Media = Recorder->Device().QueryMedia();
  if (!Media.Present) OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  FFreeMediaBlocks = Media.FreeSectors;
}

void MsftFileSystemImage::SetBootImageOptions(std::shared_ptr<IBootOptions> Options) {
  if (Options && !Options->BootImage())
    OleError(IMAPI_E_BOOT_IMAGE_DATA, "The boot options carry no boot image (AssignBootImage).");
  FBootOptions = std::move(Options);
}

void MsftFileSystemImage::SetMultisessionInterfaces(TMultisessionInterfaces Sessions) {
  FMultisession = std::move(Sessions);
}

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

std::int32_t MsftFileSystemImage::Import(int Mode) {
  if (FRoot->Count() > 0 || FImportMode >= 0)
    OleError(IMAPI_E_FILE_SYSTEM_NOT_EMPTY, "A previous session can only be imported into an empty image.");
  ImportSession();
  const std::int32_t Found = TIsoImageBuilder::Import(*this, static_cast<TIsoImportMode>(Mode));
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

std::shared_ptr<IFileSystemImageResult> MsftFileSystemImage::CreateResultImage() {
  const bool UdfOnly = (FFileSystemsToCreate & (FsiFileSystemISO9660 | FsiFileSystemJoliet)) == 0;
  if ((FFileSystemsToCreate & FsiFileSystemUDF) != 0 && FImportMode < 0) WarnLinkCounts(*FRoot, *FState);
  if (UdfOnly && !FBootOptions && FImportMode < 0) return TUdfImageBuilder::BuildUdfOnly(*this);
  if (UdfOnly && FBootOptions)
    FState->Warn("A boot image needs the ISO 9660 volume descriptors; the image holds ISO 9660 beside UDF.");
  return TIsoImageBuilder::Build(*this);
}
