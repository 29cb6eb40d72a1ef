/*
 * Builds and searches the tree of an image, and checks the options of a boot image. A path is
 * split into names, walked folder by folder, and a new item is attached after its name has been
 * found valid and free. Folders own their children twice, in a list that keeps the order and in a
 * map by lower-case name for lookup, and Attach fills both. A file's data is either a stream held
 * in memory or by the caller, or the path of a source file with a snapshot of its state. AddTree
 * reads a whole source folder into a separate branch first, so that an error leaves the image's
 * tree unchanged.
 */
#include "Imapi2FsiTree.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <utility>

#include "Imapi2Tuning.h"
#include "RtlStrings.h"

namespace {

namespace fs = std::filesystem;

// Gives days as a floating-point number: 129,600 seconds, a day and a half, become UnixDateDelta +
// 1.5.
TDateTime UtcFromTimespec(std::int64_t Seconds, std::int64_t Nanoseconds) {
  return UnixDateDelta + (static_cast<double>(Seconds) + static_cast<double>(Nanoseconds) / 1e9) / SecsPerDay;
}

struct TSourceTimes {
  TDateTime Created;
  TDateTime Accessed;
  TDateTime Modified;
};

// struct stat carries no creation time (st_ctim is the last status change), so the modification
// time stands in for it.
TSourceTimes TimesOf(const struct stat& Info) {
  const TDateTime Modified = UtcFromTimespec(Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec);
  return TSourceTimes{Modified, UtcFromTimespec(Info.st_atim.tv_sec, Info.st_atim.tv_nsec), Modified};
}

// Storing and looking up must use this same folding, or names that differ in case would no longer
// collide.
std::string Folded(const std::string& Name) { return AnsiLowerCase(Name); }

// Splits an image path at "\" and "/"; empty parts are dropped.
std::vector<std::string> SplitImagePath(const std::string& Path) {
  std::vector<std::string> Parts;
  std::string Part;
  for (const char C : Path) {
    if (C == '\\' || C == '/') {
      if (!Part.empty()) Parts.push_back(std::move(Part));
      // A moved-from string has no specified content, so it is cleared before the next part is
      // collected. For "\a//b\" the parts are "a" and "b".
      Part.clear();
    } else {
      Part += C;
    }
  }
  if (!Part.empty()) Parts.push_back(std::move(Part));
  // An empty path or one of separators alone raises here, so callers can use Parts.back() without
  // a test.
  if (Parts.empty()) OleError(IMAPI_E_INVALID_PATH, "The image path \"" + Path + "\" names no item.");
  return Parts;
}

// Why a name cannot be an item's name, or empty.
std::string NameProblem(const std::string& Name) {
  if (Name == "." || Name == "..") return "\".\" and \"..\" are not item names";
  // Counts bytes, not characters: 128 two-byte letters make 256 bytes and are too long.
  if (Name.size() > 255) return "names are limited to 255 bytes";
  if (!IsValidUtf8(Name)) return "the name is not valid UTF-8";
  for (const char C : Name) {
    if (static_cast<unsigned char>(C) < 0x20) return "the name holds a control character";
  }
  return {};
}

// For names given by a caller, where a bad one is an error. ReadTree asks NameProblem itself, so
// that it can skip the entry with a warning instead.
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
using ImageTuning::MaxSizelessFileBytes;

std::shared_ptr<IStream> SizelessFileData(IStream& Source, const std::string& FileName) {
  std::string Bytes;
  std::vector<char> Buffer(ImageTuning::SizelessFileRead);
  Source.Seek(0, STREAM_SEEK_SET);
  for (std::size_t Got; (Got = Source.Read(Buffer.data(), Buffer.size())) > 0;) {
    Bytes.append(Buffer.data(), Got);
    // Tested after each read, so a source without an end stops at most one buffer past the limit.
    if (Bytes.size() > MaxSizelessFileBytes)
      OleError(IMAPI_E_DATA_STREAM_READ_FAILURE, "The file " + FileName +
                                                     " reports a size of 0 bytes but gives more than " +
                                                     std::to_string(MaxSizelessFileBytes >> 20) + " MiB when read.");
  }
  // Leaves the stream at its start again, as the caller may go on using it.
  Source.Seek(0, STREAM_SEEK_SET);
  if (Bytes.empty()) return nullptr;
  return std::make_shared<TImapiMemoryStream>(std::move(Bytes));
}

}  // namespace

TDateTime FsiNowUtc() {
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return UnixDateDelta + static_cast<double>(Ms) / MSecsPerDay;
}

// ---- IFsiItem ----

IFsiItem::IFsiItem(std::string Name, TDateTime Utc)
    : FName(std::move(Name)), FCreationTime(Utc), FLastAccessedTime(Utc), FLastModifiedTime(Utc) {}

// Climbs from the item to the root and puts each name in front: for b in folder a, first "\b",
// then "\a\b". The name of the topmost folder is left out, and an item without a parent answers
// "\".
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
  // Marks times set through the setters. ReadTree and AddTree write the fields directly, so times
  // copied from the source don't raise this flag.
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
  // A held stream is handed out as the same object at each call and rewound, so two users of it
  // share one position. A source path gives a newly opened stream per call.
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
  // The link to the parent is weak, so folder and child don't keep each other alive.
  // shared_from_this needs the folder to be owned by a shared_ptr already, hence make_shared
  // wherever folders are made.
  Child->FParent = std::static_pointer_cast<IFsiDirectoryItem>(shared_from_this());
  FChildren.push_back(Child);
  // The caller must have checked that the name is free: a duplicate would replace the map entry
  // while the list kept both items.
  FByFoldedName[Folded(Child->FName)] = Child;
}

std::shared_ptr<IFsiItem> IFsiDirectoryItem::Item(const std::string& Path) const {
  const IFsiDirectoryItem* Folder = this;
  std::shared_ptr<IFsiItem> Found;
  for (const std::string& Part : SplitImagePath(Path)) {
    // Folder is null after a part that is a file, so "a.txt\b" ends as not found.
    Found = Folder ? Folder->FindChild(Part) : nullptr;
    if (!Found) OleError(IMAPI_E_ITEM_NOT_FOUND, "\"" + Path + "\" is not in the image.");
    Folder = Found->IsDirectory() ? static_cast<const IFsiDirectoryItem*>(Found.get()) : nullptr;
  }
  return Found;
}

// Walks all parts but the last: for "a\b\c.txt" it answers folder b. Missing folders are not
// created, they raise.
IFsiDirectoryItem& IFsiDirectoryItem::ParentFolderOf(const std::vector<std::string>& Parts) {
  IFsiDirectoryItem* Folder = this;
  for (std::size_t I = 0; I + 1 < Parts.size(); ++I) {
    const std::shared_ptr<IFsiItem> Next = Folder->FindChild(Parts[I]);
    if (!Next || !Next->IsDirectory()) {
      std::string Missing = Folder->FullPath();
      // The root's path is the separator itself; another one would double it.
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
  // Everything that can refuse the path runs before Attach, so a failed call adds nothing.
  if (const auto Existing = Parent.FindChild(Parts.back())) RaiseDuplicate(*Existing, Parts.back());
  auto Folder = std::make_shared<IFsiDirectoryItem>(Parts.back(), FsiNowUtc(), FState);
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
  auto File = std::make_shared<IFsiFileItem2>(Parts.back(), FsiNowUtc());
  // Null for a stream that is not backed by a file; such a stream is kept as it is further down.
  auto* FileStream = dynamic_cast<TImapiFileStream*>(Data.get());
  // A file only read is taken as it was when its stream was opened.
  std::optional<TFileSnapshot> Source;
  // A writable stream may have changed its file since it was opened, so its state is taken now.
  if (FileStream && FileStream->Readable())
    Source = FileStream->Writable() ? FileStream->Snapshot() : FileStream->Opened();
  const std::uint64_t Size = Source ? Source->Size : Data->Stat().Size;
  File->FDataSize = static_cast<std::int64_t>(Size);
  std::shared_ptr<IStream> Read;
  // A reported size of 0 may be wrong for generated files, so the content is read to find out. For
  // a file that is really empty this gives null, and it is kept by its path like others.
  if (Source && Size == 0) Read = SizelessFileData(*Data, FileStream->FileName());
  if (Read) {
    File->FStream = Read;
    File->FDataSize = static_cast<std::int64_t>(Read->Stat().Size);
  } else if (Source) {
    const std::string& Name = FileStream->FileName();
    // A relative name is resolved now, because the working directory may be another one when the
    // data is read.
    File->FSourcePath = !Name.empty() && Name.front() == '/' ? Name : fs::absolute(Name).string();
    File->FSourceSnapshot = Source;
  } else {
    File->FStream = Data;
  }
  Parent.Attach(File);
  return File;
}

// Fills this folder from Source and calls itself for subfolders. Chain holds the device and inode
// numbers of the source folders from the top down to this one. Unsuitable entries are skipped with
// a warning, while an unreadable folder or a name clash ends the whole read.
void IFsiDirectoryItem::ReadTree(const std::string& Source,
                                 std::vector<std::pair<std::uint64_t, std::uint64_t>>& Chain) {
  std::vector<std::string> Names;
  std::error_code Ec;
  for (fs::directory_iterator It(Source, Ec), End; !Ec && It != End; It.increment(Ec))
    Names.push_back(It->path().filename().string());
  if (Ec) OleError(HRESULT_ACCESS_DENIED, "The folder " + Source + " cannot be read: " + Ec.message());
  // A directory lists its entries in no set order; sorting makes the order of the tree repeatable.
  std::sort(Names.begin(), Names.end());

  for (const std::string& Name : Names) {
    const std::string Path = Source + "/" + Name;
    const std::string Problem = NameProblem(Name);
    struct stat Info {};
    if (!Problem.empty()) {
      FState->Warn("Skipped " + Path + ": " + Problem);
      continue;
    }
    // stat follows symbolic links, so a link is taken in as the file or folder it points to, and
    // one without a target fails here.
    if (::stat(Path.c_str(), &Info) != 0) {
      FState->Warn("Skipped " + Path + ": it cannot be read (a broken link?)");
      continue;
    }
    // Names within one source folder are unique, so a match here means a difference in letter
    // case: with "A" and "a", "A" is sorted first and "a" raises.
    if (const auto Existing = FindChild(Name))
      OleError(IMAPI_E_DUP_NAME, "The names of " + Path + " and " + Source + "/" + Existing->FName +
                                     " differ only in letter case; an image folder cannot hold both.");
    const TSourceTimes Times = TimesOf(Info);
    std::shared_ptr<IFsiItem> Item;
    if (S_ISDIR(Info.st_mode)) {
      const std::pair<std::uint64_t, std::uint64_t> Id{Info.st_dev, Info.st_ino};
      // Compares with the folders above, not with all those read so far. A link from /src/a to
      // /src is cut, but a folder reached through two sibling links is read twice.
      if (std::find(Chain.begin(), Chain.end(), Id) != Chain.end()) {
        FState->Warn("Skipped " + Path + ": a link back to a folder above it");
        continue;
      }
      auto Folder = std::make_shared<IFsiDirectoryItem>(Name, FsiNowUtc(), FState);
      Attach(Folder);
      Chain.push_back(Id);
      Folder->ReadTree(Path, Chain);
      // Takes the subfolder off again, so that its siblings are compared with their own ancestors.
      Chain.pop_back();
      Item = Folder;
    } else if (S_ISREG(Info.st_mode)) {
      auto File = std::make_shared<IFsiFileItem2>(Name, FsiNowUtc());
      File->FSourcePath = Path;
      File->FSourceSnapshot = TFileSnapshot::Of(Info);
      File->FDataSize = static_cast<std::int64_t>(Info.st_size);
      std::shared_ptr<IStream> Source;
      // One that cannot be opened now fails when the image is written.
      if (Info.st_size == 0 && Succeeded(SHCreateStreamOnFile(Path, STGM_READ, Source))) {
        if (auto Snapshot = SizelessFileData(*Source, Path)) {
          // The content now lies in memory, so the path and its snapshot are dropped and the size
          // becomes that of the bytes read.
          File->FSourcePath.clear();
          File->FSourceSnapshot.reset();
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
  // The path is made absolute and loses its trailing slashes, since filename() of "/a/b/" would be
  // empty; "/" alone stays.
  std::string Source = fs::absolute(SourceDirectory).string();
  while (Source.size() > 1 && Source.back() == '/') Source.pop_back();
  struct stat Info {};
  if (::stat(Source.c_str(), &Info) != 0)
    OleError(HRESULT_ACCESS_DENIED, "The folder \"" + SourceDirectory + "\" cannot be read.");

  const std::string BaseName = fs::path(Source).filename().string();
  if (IncludeBaseDirectory) {
    ValidateName(BaseName);
    // Checked before the tree is read, so a clash of the base name shows up without the long walk.
    if (const auto Existing = FindChild(BaseName)) RaiseDuplicate(*Existing, BaseName);
  }
  // The tree is read apart and attached only when every name fits.
  auto Detached = std::make_shared<IFsiDirectoryItem>(BaseName.empty() ? "/" : BaseName, FsiNowUtc(), FState);
  // The source folder starts the chain, so a link back to it is caught at any depth.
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
  // All names are checked before the first child is attached; in a single loop, a clash at the
  // last child would leave the earlier ones in the image.
  for (const auto& Child : Detached->FChildren) {
    if (const auto Existing = FindChild(Child->FName)) RaiseDuplicate(*Existing, Child->FName);
  }
  // Attach also points the child's parent link to this folder. The detached folder goes away at
  // the end of the call, and the children live on through their new owner.
  for (const auto& Child : Detached->FChildren) Attach(Child);
}

// ---- IBootOptions ----

void IBootOptions::AssignBootImage(std::shared_ptr<IStream> Stream) {
  if (!Stream) OleError(E_POINTER, "No boot image stream was given.");
  // The size is recorded at this moment, and the members are set after both checks, so a refused
  // stream keeps the earlier image.
  const std::uint64_t Size = Stream->Stat().Size;
  if (Size == 0) OleError(IMAPI_E_BOOT_IMAGE_DATA, "The boot image is empty.");
  FBootImage = std::move(Stream);
  FImageSize = Size;
}

void IBootOptions::SetManufacturer(const std::string& Manufacturer) {
  // Needs no cast: a byte above 0x7F is either negative or greater than 0x7E, and fails both ways.
  // An empty name passes.
  const bool Printable = std::all_of(Manufacturer.begin(), Manufacturer.end(),
                                     [](char C) { return C >= 0x20 && C <= 0x7E; });
  // The El Torito validation entry has 24 bytes for this name.
  if (Manufacturer.size() > 24 || !Printable)
    OleError(IMAPI_E_INVALID_PARAM, "The boot manufacturer \"" + Manufacturer +
                                        "\" is not valid: up to 24 printable ASCII characters.");
  FManufacturer = Manufacturer;
}

void IBootOptions::SetPlatformId(std::int32_t Id) {
  // The ids are not consecutive in El Torito (0, 1, 2 and 0xEF), so they are compared one by one.
  if (Id != PlatformX86 && Id != PlatformPowerPC && Id != PlatformMac && Id != PlatformEFI)
    OleError(IMAPI_E_INVALID_PARAM, "Unknown boot platform id " + std::to_string(Id) + ".");
  FPlatformId = Id;
}

void IBootOptions::SetEmulation(std::int32_t Emulation) {
  // A range test, which relies on the emulation constants being consecutive from EmulationNone to
  // EmulationHardDisk.
  if (Emulation < EmulationNone || Emulation > EmulationHardDisk)
    OleError(IMAPI_E_INVALID_PARAM, "Unknown boot emulation type " + std::to_string(Emulation) + ".");
  FEmulation = Emulation;
}
