#include "Imapi2IsoImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "Imapi2Disc.h"
#include "Imapi2IsoResultStream.h"
#include "Imapi2Isofs.h"
#include "Imapi2SourceLookups.h"
#include "Imapi2SourceReadAhead.h"
#include "Imapi2Tuning.h"
#include "RtlStrings.h"
#include "UdfImage.h"

namespace {

constexpr std::int64_t MaxSingleExtent = 0xFFFFFFFFLL;  // bytes a file may have below level 3

time_t ToUnix(TDateTime Utc) { return static_cast<time_t>(std::llround((Utc - UnixDateDelta) * SecsPerDay)); }
TDateTime FromUnix(time_t Seconds) { return UnixDateDelta + static_cast<double>(Seconds) / SecsPerDay; }

TIsoImagePtr NewImage(const std::string& VolumeName) {
  IsoImage* Image = nullptr;
  const int Result = iso_image_new(VolumeName.c_str(), &Image);
  if (Result < 0) RaiseIso(IMAPI_E_FSI_INTERNAL_ERROR, "The image could not be created", Result);
  iso_tree_set_follow_symlinks(Image, 1);
  iso_image_set_ignore_aclea(Image, 3);
  return TIsoImagePtr(Image);
}

// ---- reading a previous session through the recorder ----

constexpr std::int32_t CacheBlocks = ImageTuning::ImportCacheBlocks;

struct TReaderSourceData {
  std::shared_ptr<IImapiRecorderDevice> Device;
  std::unique_ptr<IImapiBlockReader> Reader;
  std::vector<std::uint8_t> Cache = std::vector<std::uint8_t>(CacheBlocks * ImapiSectorSize);
  std::int64_t CacheStart = -1;
  std::int32_t CacheCount = 0;
  std::string Error;
};

TReaderSourceData& DataOf(IsoDataSource* Source) { return *static_cast<TReaderSourceData*>(Source->data); }

int ReaderOpen(IsoDataSource* Source) {
  TReaderSourceData& Data = DataOf(Source);
  try {
    if (!Data.Reader) Data.Reader = Data.Device->OpenReader();
    return ISO_SUCCESS;
  } catch (const std::exception& E) {
    Data.Error = E.what();
    return static_cast<int>(ISO_DATA_SOURCE_FAILURE);
  }
}

int ReaderClose(IsoDataSource* Source) {
  DataOf(Source).Reader.reset();
  return ISO_SUCCESS;
}

int ReaderReadBlock(IsoDataSource* Source, uint32_t Lba, uint8_t* Buffer) {
  TReaderSourceData& Data = DataOf(Source);
  try {
    if (Data.CacheStart < 0 || Lba < Data.CacheStart || Lba >= Data.CacheStart + Data.CacheCount) {
      if (!Data.Reader) Data.Reader = Data.Device->OpenReader();
      Data.CacheStart = -1;
      // Read ahead; near the end of the media fall back to one block.
      try {
        Data.Reader->ReadBlocks(static_cast<std::int32_t>(Lba), CacheBlocks, Data.Cache.data());
        Data.CacheCount = CacheBlocks;
      } catch (const EOleException&) {
        Data.Reader->ReadBlocks(static_cast<std::int32_t>(Lba), 1, Data.Cache.data());
        Data.CacheCount = 1;
      }
      Data.CacheStart = Lba;
    }
    std::memcpy(Buffer, Data.Cache.data() + (Lba - Data.CacheStart) * ImapiSectorSize, ImapiSectorSize);
    return ISO_SUCCESS;
  } catch (const std::exception& E) {
    Data.Error = E.what();
    return static_cast<int>(ISO_DATA_SOURCE_FAILURE);
  }
}

void ReaderFree(IsoDataSource* Source) { delete static_cast<TReaderSourceData*>(Source->data); }

// Imports the session into Image; answers the FsiFileSystems found on it.
std::int32_t ImportInto(IsoImage* Image, const IMultisessionSequential& Session, TIsoImportMode Mode) {
  if (!Session.ImportRecorder()) OleError(IMAPI_E_EMPTY_DISC, "The previous session names no recorder to read it from.");
  auto Owned = std::make_unique<TReaderSourceData>();
  Owned->Device = Session.ImportRecorder()->DevicePtr();
  auto* Source = static_cast<IsoDataSource*>(std::calloc(1, sizeof(IsoDataSource)));
  if (Source == nullptr) OleError(E_OUTOFMEMORY);
  TReaderSourceData* Data = Owned.release();
  Source->version = 0;
  Source->refcount = 1;
  Source->open = ReaderOpen;
  Source->close = ReaderClose;
  Source->read_block = ReaderReadBlock;
  Source->free_data = ReaderFree;
  Source->data = Data;

  IsoReadOpts* Options = nullptr;
  iso_read_opts_new(&Options, 0);
  iso_read_opts_set_start_block(Options, static_cast<uint32_t>(Session.StartAddressOfPreviousSession()));
  iso_read_opts_set_no_iso1999(Options, 1);
  iso_read_opts_set_no_aaip(Options, 1);
  if (Mode == iimISO9660) {
    iso_read_opts_set_no_rockridge(Options, 1);
    iso_read_opts_set_no_joliet(Options, 1);
  } else if (Mode == iimJoliet) {
    iso_read_opts_set_no_rockridge(Options, 1);
    iso_read_opts_set_preferjoliet(Options, 1);
  }
  IsoReadImageFeatures* Features = nullptr;
  const int Result = iso_image_import(Image, Source, Options, &Features);
  iso_read_opts_free(Options);
  // The drive is given back at once: appending never reads old file data.
  Data->Reader.reset();
  const std::string ReadError = Data->Error;
  iso_data_source_unref(Source);
  if (Result < 0) {
    const std::string Context = "The previous session at block " +
                                std::to_string(Session.StartAddressOfPreviousSession()) + " could not be read" +
                                (ReadError.empty() ? std::string() : " (" + ReadError + ")");
    RaiseIso(IMAPI_E_FILE_SYSTEM_NOT_FOUND, Context, Result);
  }
  std::int32_t Found = FsiFileSystemISO9660;
  if (Features != nullptr) {
    if (iso_read_image_features_has_joliet(Features)) Found |= FsiFileSystemJoliet;
    iso_read_image_features_destroy(Features);
  }
  return Found;
}

// ---- user streams: file data from any IStream ----

// libisofs hides struct iso_stream from C++ (a member is named "class");
// this has its layout.
struct TIsoStreamLayout {
  IsoStreamIface* Class;
  int RefCount;
  void* Data;
};

struct TUserStreamData {
  std::shared_ptr<IStream> Stream;
  off_t Size = 0;
  ino_t Ino = 0;
  std::shared_ptr<TImageReadGate> Gate;
  bool Skipped = false;  // a cancelled generation: zeros, the stream untouched
};

TUserStreamData& DataOf(IsoStream* Stream) {
  return *static_cast<TUserStreamData*>(reinterpret_cast<TIsoStreamLayout*>(Stream)->Data);
}

int UserOpen(IsoStream* Stream) {
  TUserStreamData& Data = DataOf(Stream);
  Data.Skipped = !Data.Gate->Pass();
  if (Data.Skipped) return ISO_SUCCESS;
  try {
    Data.Stream->Seek(0, STREAM_SEEK_SET);
    return ISO_SUCCESS;
  } catch (const std::exception&) {
    return static_cast<int>(ISO_FILE_ERROR);
  }
}

int UserClose(IsoStream*) { return ISO_SUCCESS; }
off_t UserGetSize(IsoStream* Stream) { return DataOf(Stream).Size; }

int UserRead(IsoStream* Stream, void* Buffer, size_t Count) {
  if (DataOf(Stream).Skipped) {
    std::memset(Buffer, 0, Count);
    return static_cast<int>(Count);
  }
  try {
    auto* Bytes = static_cast<char*>(Buffer);
    std::size_t Done = 0;
    while (Done < Count) {
      const std::size_t Got = DataOf(Stream).Stream->Read(Bytes + Done, Count - Done);
      if (Got == 0) break;
      Done += Got;
    }
    return static_cast<int>(Done);
  } catch (const std::exception&) {
    return static_cast<int>(ISO_FILE_READ_ERROR);
  }
}

int UserIsRepeatable(IsoStream*) { return 1; }

void UserGetId(IsoStream* Stream, unsigned int* FsId, dev_t* DevId, ino_t* InoId) {
  *FsId = 0;
  *DevId = 0;
  *InoId = DataOf(Stream).Ino;
}

void UserFree(IsoStream* Stream) { delete &DataOf(Stream); }
int UserUpdateSize(IsoStream*) { return ISO_SUCCESS; }

IsoStreamIface UserStreamClass = {1,        {'u', 's', 'e', 'r'}, UserOpen, UserClose,  UserGetSize, UserRead,
                                  UserIsRepeatable, UserGetId, UserFree, UserUpdateSize, nullptr, nullptr, nullptr};

IsoStream* NewUserStream(const std::shared_ptr<IStream>& Data, std::int64_t Size,
                         const std::shared_ptr<TImageReadGate>& Gate) {
  // libisofs frees the struct with free() when its last reference goes.
  auto* Layout = static_cast<TIsoStreamLayout*>(std::calloc(1, sizeof(TIsoStreamLayout)));
  if (Layout == nullptr) OleError(E_OUTOFMEMORY);
  auto* State = new TUserStreamData;
  State->Stream = Data;
  State->Size = static_cast<off_t>(Size);
  State->Gate = Gate;
  {
    // libisofs' serial counter is one global.
    static std::mutex SerialLock;
    std::lock_guard Guard(SerialLock);
    State->Ino = serial_id++;
  }
  Layout->Class = &UserStreamClass;
  Layout->RefCount = 1;
  Layout->Data = State;
  return reinterpret_cast<IsoStream*>(Layout);
}

// ---- source files: read in large pieces ----

// libisofs asks for file data 2 KiB at a time; the file is read in pieces of
// up to this size and the requests are served from memory.
using ImageTuning::SourceReadSize;

// A file of this machine, identified by device and inode (a file selected
// twice is stored once), open only between libisofs' open and close. A file
// that is not as it was selected when it is opened, or once its last byte
// is read (its identity, size and times, as tar checks them), or that gives
// another number of bytes than its size, fails the image: its problem goes
// to the image's message queue, naming the file.
struct TSourceFileData {
  off_t Size = 0;  // first: what sorting the image's files compares
  TFileSnapshot Selected;
  std::string Path;
  int ImageMsgId = 0;
  int Handle = -1;
  off_t Offset = 0;                // bytes of the file read so far
  std::vector<char> Buffer;
  std::size_t BufferStart = 0;     // next byte of Buffer to serve
  std::size_t BufferEnd = 0;
  std::shared_ptr<TImageReadGate> Gate;
  int ReadAheadPlace = -1;         // among the files read ahead, or -1
  bool ReadAhead = false;          // this time, Buffer holds the whole file
  bool Skipped = false;            // a cancelled generation: zeros, the file unopened
};

TSourceFileData& SourceOf(IsoStream* Stream) {
  return *static_cast<TSourceFileData*>(reinterpret_cast<TIsoStreamLayout*>(Stream)->Data);
}

// Queues a problem of the file for the image (the result stream's check
// finds it) and answers the libisofs code to return.
int SourceProblem(const TSourceFileData& Data, const std::string& Text, int Code) {
  std::string Message = "The file " + Data.Path + " " + Text;
  if (Message.size() >= ISO_MSGS_MESSAGE_LEN) Message.resize(ISO_MSGS_MESSAGE_LEN - 1);
  char Severity[] = "SORRY";
  iso_msgs_submit(0, Message.data(), 0, Severity, Data.ImageMsgId);
  return Code;
}

void CloseSource(TSourceFileData& Data) {
  if (Data.Handle >= 0) ::close(Data.Handle);
  Data.Handle = -1;
  std::vector<char>().swap(Data.Buffer);
  Data.BufferStart = Data.BufferEnd = 0;
  Data.ReadAhead = false;
  Data.Skipped = false;
}

// The open file looked at again: ISO_SUCCESS while it is as selected, else
// its problem. Gave: the bytes its reading gave, when that was not its size.
int CheckSource(TSourceFileData& Data, int Code, std::optional<std::uint64_t> Gave = std::nullopt) {
  struct stat Info {};
  if (::fstat(Data.Handle, &Info) != 0)
    return SourceProblem(Data, std::string("cannot be read: ") + std::strerror(errno), Code);
  const std::string Change = SourceChange(Data.Selected, Info);
  if (!Change.empty()) return SourceProblem(Data, Change, Code);
  if (Gave) return SourceProblem(Data, SourceGave(Data.Selected, *Gave), Code);
  return ISO_SUCCESS;
}

int SourceOpen(IsoStream* Stream) {
  TSourceFileData& Data = SourceOf(Stream);
  CloseSource(Data);
  Data.Skipped = !Data.Gate->Pass();
  if (Data.Skipped) return ISO_SUCCESS;
  if (Data.Gate->ReadAhead().Take(Data.ReadAheadPlace, Data.Buffer)) {
    Data.ReadAhead = true;
    Data.Offset = Data.Size;
    Data.BufferStart = 0;
    Data.BufferEnd = static_cast<std::size_t>(Data.Size);
    return ISO_SUCCESS;
  }
  do {
    // Non-blocking: a named pipe put in the file's place cannot hold the image up.
    Data.Handle = ::open(Data.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (Data.Handle < 0 && errno == EINTR);
  if (Data.Handle < 0)
    return SourceProblem(Data, std::string("cannot be opened: ") + std::strerror(errno),
                         static_cast<int>(ISO_FILE_ERROR));
  if (const int Problem = CheckSource(Data, static_cast<int>(ISO_FILE_ERROR)); Problem != ISO_SUCCESS) {
    CloseSource(Data);
    return Problem;
  }
  // The reads see a change of size: the last one asks for a byte more.
  if (Data.Size > static_cast<off_t>(SourceReadSize)) ::posix_fadvise(Data.Handle, 0, 0, POSIX_FADV_SEQUENTIAL);
  Data.Offset = 0;
  Data.Buffer.resize(static_cast<std::size_t>(std::min<off_t>(Data.Size, SourceReadSize)) + 1);
  return ISO_SUCCESS;
}

int SourceClose(IsoStream* Stream) {
  CloseSource(SourceOf(Stream));
  return ISO_SUCCESS;
}

// Refills the buffer; 0 at the end of the file, a libisofs code on failure.
// The last piece is read with one byte more: a file that grew gives it; and
// once it is read, the file is looked at again (which finds a file that grew
// too, where a further read would).
int FillSource(TSourceFileData& Data) {
  const off_t Left = Data.Size - Data.Offset;
  if (Left <= 0) return 0;
  const std::size_t Want = static_cast<std::size_t>(std::min<off_t>(Left, Data.Buffer.size() - 1));
  const std::size_t Ask = static_cast<off_t>(Want) == Left ? Want + 1 : Want;
  std::size_t Got = 0;
  while (Got < Want) {
    const ssize_t Read = ::read(Data.Handle, Data.Buffer.data() + Got, Ask - Got);
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0)
      return SourceProblem(Data, std::string("cannot be read: ") + std::strerror(errno),
                           static_cast<int>(ISO_FILE_READ_ERROR));
    if (Read == 0) break;
    Got += static_cast<std::size_t>(Read);
  }
  if (Got != Want)
    return CheckSource(Data, static_cast<int>(ISO_FILE_READ_ERROR), static_cast<std::uint64_t>(Data.Offset) + Got);
  Data.Offset += static_cast<off_t>(Got);
  if (Data.Offset == Data.Size) {
    if (const int Problem = CheckSource(Data, static_cast<int>(ISO_FILE_READ_ERROR)); Problem != ISO_SUCCESS)
      return Problem;
  }
  Data.BufferStart = 0;
  Data.BufferEnd = Got;
  return static_cast<int>(Got);
}

int SourceRead(IsoStream* Stream, void* Buffer, size_t Count) {
  TSourceFileData& Data = SourceOf(Stream);
  if (Data.Skipped) {
    std::memset(Buffer, 0, Count);
    return static_cast<int>(Count);
  }
  if (Data.Handle < 0 && !Data.ReadAhead) return static_cast<int>(ISO_FILE_NOT_OPENED);
  auto* Bytes = static_cast<char*>(Buffer);
  std::size_t Done = 0;
  while (Done < Count) {
    if (Data.BufferStart == Data.BufferEnd) {
      const int Filled = FillSource(Data);
      if (Filled < 0) return Filled;
      if (Filled == 0) break;
    }
    const std::size_t Piece = std::min(Count - Done, Data.BufferEnd - Data.BufferStart);
    std::memcpy(Bytes + Done, Data.Buffer.data() + Data.BufferStart, Piece);
    Data.BufferStart += Piece;
    Done += Piece;
  }
  return static_cast<int>(Done);
}

off_t SourceGetSize(IsoStream* Stream) { return SourceOf(Stream).Size; }
int SourceIsRepeatable(IsoStream*) { return 1; }

void SourceGetId(IsoStream* Stream, unsigned int* FsId, dev_t* DevId, ino_t* InoId) {
  *FsId = SourceFsId();
  *DevId = static_cast<dev_t>(SourceOf(Stream).Selected.Device);
  *InoId = static_cast<ino_t>(SourceOf(Stream).Selected.Inode);
}

// libisofs frees the block (free()) after this.
void SourceFree(IsoStream* Stream) {
  CloseSource(SourceOf(Stream));
  SourceOf(Stream).~TSourceFileData();
}

int SourceUpdateSize(IsoStream*) { return ISO_SUCCESS; }

IsoStreamIface SourceStreamClass = {1,          {'k', 'm', 's', 'f'}, SourceOpen, SourceClose, SourceGetSize,
                                    SourceRead, SourceIsRepeatable, SourceGetId, SourceFree, SourceUpdateSize,
                                    nullptr,    nullptr,              nullptr};

IsoStream* NewSourceFileStream(const std::string& Path, const TFileSnapshot& Selected, int ImageMsgId,
                               const std::shared_ptr<TImageReadGate>& Gate) {
  // The stream and its state in one block: libisofs' sorting of the files
  // compares their sizes and ids, which then lie beside the stream.
  constexpr std::size_t StateAt = (sizeof(TIsoStreamLayout) + alignof(TSourceFileData) - 1) /
                                  alignof(TSourceFileData) * alignof(TSourceFileData);
  void* Block = std::calloc(1, StateAt + sizeof(TSourceFileData));
  if (Block == nullptr) OleError(E_OUTOFMEMORY);
  auto* Layout = static_cast<TIsoStreamLayout*>(Block);
  auto* State = ::new (static_cast<char*>(Block) + StateAt) TSourceFileData;
  try {
    State->Path = Path;
  } catch (...) {
    State->~TSourceFileData();
    std::free(Block);
    throw;
  }
  State->Size = static_cast<off_t>(Selected.Size);
  State->Selected = Selected;
  State->ImageMsgId = ImageMsgId;
  State->Gate = Gate;
  Layout->Class = &SourceStreamClass;
  Layout->RefCount = 1;
  Layout->Data = State;
  return reinterpret_cast<IsoStream*>(Layout);
}

// ---- building ----

void ApplyTimes(IsoNode* Node, const IFsiItem& Item) {
  iso_node_set_mtime(Node, ToUnix(Item.LastModifiedTime()));
  iso_node_set_atime(Node, ToUnix(Item.LastAccessedTime()));
  iso_node_set_ctime(Node, ToUnix(Item.CreationTime()));
}

bool HasBigFile(const IFsiDirectoryItem& Folder) {
  return std::any_of(Folder.Items().begin(), Folder.Items().end(), [](const std::shared_ptr<IFsiItem>& Item) {
    if (Item->IsDirectory()) return HasBigFile(static_cast<const IFsiDirectoryItem&>(*Item));
    return static_cast<const IFsiFileItem&>(*Item).DataSize() >= MaxSingleExtent;
  });
}

// Names the item of a file's data in messages; its path is built only then.
struct TDataOf {
  const IFsiItem* Item = nullptr;
  const char* Text = "";
  std::string operator()() const { return Item ? Item->FullPath() : std::string(Text); }
};

// Lookup: the source already looked at, or null. Selected: the source as
// it was when it was added, when known; the image fails at once when it is
// no longer so, and later when it changes before its last byte is read.
IsoNode* AddFileData(IsoImage* Image, IsoDir* Parent, const std::string& Name, const std::string& SourcePath,
                     const std::shared_ptr<IStream>& Stream, std::int64_t Size, const TDataOf& ItemPath,
                     const std::shared_ptr<TImageReadGate>& Gate, const TSourceLookups::TLookup* Lookup = nullptr,
                     bool ReadAhead = false, const std::optional<TFileSnapshot>& Selected = std::nullopt) {
  IsoStream* Data = nullptr;
  int Place = -1;
  if (!SourcePath.empty()) {
    TSourceLookups::TLookup Own{nullptr, &SourcePath, false, 0, {}};
    if (!Lookup) {
      Own.Look();
      Lookup = &Own;
    }
    const TSourceLookups::TLookup& Info = *Lookup;
    if (Info.Error != 0)
      OleError(IMAPI_E_DATA_STREAM_READ_FAILURE,
               "The file " + SourcePath + " of " + ItemPath() + " cannot be added: " + std::strerror(Info.Error));
    const TFileSnapshot& Now = Info.Now;
    const std::string Change =
        !Info.Regular ? std::string("is no longer a regular file") : SourceChange(Selected.value_or(Now), Now);
    if (!Change.empty())
      OleError(IMAPI_E_DATA_STREAM_READ_FAILURE, "The file " + SourcePath + " of " + ItemPath() + " " + Change + ".");
    Data = NewSourceFileStream(SourcePath, Now, iso_image_get_msg_id(Image), Gate);
    if (ReadAhead && Now.Size > 0 && Now.Size <= SourceReadSize) {
      Place = Gate->ReadAhead().Add(SourcePath, Now);
      SourceOf(Data).ReadAheadPlace = Place;
    }
  } else {
    Data = NewUserStream(Stream, Size, Gate);
  }
  IsoFile* File = nullptr;
  const int Result = iso_tree_add_new_file(Parent, Name.c_str(), Data, &File);
  if (Result < 0) {
    iso_stream_unref(Data);
    RaiseIso(IMAPI_E_FSI_INTERNAL_ERROR, "The data of " + ItemPath() + " cannot be added", Result);
  }
  // Files read ahead are written first, in the order they were added.
  if (Place >= 0) iso_node_set_sort_weight(reinterpret_cast<IsoNode*>(File), (1 << 30) - Place);
  return reinterpret_cast<IsoNode*>(File);
}

// A name in the root that neither the tree nor earlier sessions use.
std::string FreeRootName(IsoImage* Image, const IFsiDirectoryItem& Root, const std::string& Stem,
                         const std::string& Extension) {
  for (int Index = 0;; ++Index) {
    const std::string Name = Stem + (Index == 0 ? std::string() : std::to_string(Index)) + Extension;
    IsoNode* Existing = nullptr;
    bool Taken = iso_dir_get_node(iso_image_get_root(Image), Name.c_str(), &Existing) == 1;
    for (const auto& Item : Root.Items()) Taken = Taken || AnsiSameText(Item->Name(), Name);
    if (!Taken) return Name;
  }
}

constexpr int HiddenEverywhere = LIBISO_HIDE_ON_RR | LIBISO_HIDE_ON_JOLIET | LIBISO_HIDE_ON_1999;

void SetBootImage(IsoImage* Image, const IFsiDirectoryItem& Root, const IBootOptions& Boot,
                  const std::shared_ptr<TImageReadGate>& Gate) {
  static constexpr std::uint64_t FloppySizes[] = {0, 1228800, 1474560, 2949120};
  const std::int32_t Emulation = Boot.Emulation();
  if (Emulation >= Emulation12MFloppy && Emulation <= Emulation288MFloppy &&
      Boot.ImageSize() != FloppySizes[Emulation])
    OleError(IMAPI_E_BOOT_EMULATION_IMAGE_SIZE_MISMATCH,
             "A floppy-emulation boot image must have " + std::to_string(FloppySizes[Emulation]) +
                 " bytes; it has " + std::to_string(Boot.ImageSize()) + ".");
  ElToritoBootImage* Existing = nullptr;
  if (iso_image_get_boot_image(Image, &Existing, nullptr, nullptr) == 1) iso_image_remove_boot_image(Image);

  const std::string ImageName = FreeRootName(Image, Root, "boot", ".img");
  const auto* FileStream = dynamic_cast<const TImapiFileStream*>(Boot.BootImage().get());
  const std::string SourcePath = FileStream && FileStream->Readable()
                                     ? std::filesystem::absolute(FileStream->FileName()).string()
                                     : std::string();
  IsoNode* Node = AddFileData(Image, iso_image_get_root(Image), ImageName, SourcePath, Boot.BootImage(),
                              static_cast<std::int64_t>(Boot.ImageSize()), TDataOf{nullptr, "the boot image"}, Gate);
  iso_node_set_hidden(Node, HiddenEverywhere | LIBISO_HIDE_BUT_WRITE);

  const enum eltorito_boot_media_type Type = Emulation == EmulationNone       ? ELTORITO_NO_EMUL
                                             : Emulation == EmulationHardDisk ? ELTORITO_HARD_DISC_EMUL
                                                                              : ELTORITO_FLOPPY_EMUL;
  const std::string CatalogPath = "/" + FreeRootName(Image, Root, "boot", ".cat");
  ElToritoBootImage* BootImage = nullptr;
  const int Result =
      iso_image_set_boot_image(Image, ("/" + ImageName).c_str(), Type, CatalogPath.c_str(), &BootImage);
  if (Result < 0) RaiseIso(IMAPI_E_BOOT_IMAGE_DATA, "The boot image cannot be used", Result);
  iso_image_set_boot_catalog_hidden(Image, HiddenEverywhere);
  el_torito_set_boot_platform_id(BootImage, static_cast<uint8_t>(Boot.PlatformId()));
  uint8_t Id[28] = {};
  std::memcpy(Id, Boot.Manufacturer().data(), std::min<std::size_t>(Boot.Manufacturer().size(), 24));
  el_torito_set_id_string(BootImage, Id);
  if (Type == ELTORITO_NO_EMUL) {
    // Load the whole image, as mkisofs does: 512-byte sectors, whole blocks.
    const std::uint64_t Sectors = std::min<std::uint64_t>((Boot.ImageSize() + 2047) / 2048 * 4, 0xFFFF);
    el_torito_set_load_size(BootImage, static_cast<short>(static_cast<std::uint16_t>(Sectors)));
  }
}

TWriteOptsPtr NewWriteOptions(std::int32_t Level, bool Joliet, bool Appending, std::int32_t NextWritableAddress,
                              time_t CreationTime) {
  IsoWriteOpts* Raw = nullptr;
  const int Result = iso_write_opts_new(&Raw, 0);
  if (Result < 0) RaiseIso(IMAPI_E_FSI_INTERNAL_ERROR, "The image options could not be created", Result);
  TWriteOptsPtr Options(Raw);
  iso_write_opts_set_iso_level(Raw, Level);
  iso_write_opts_set_rockridge(Raw, 1);
  // Every generation of the image gives the same bytes: no made-up inode
  // numbers (Rock Ridge 1.10 form) and fixed volume times.
  iso_write_opts_set_rrip_version_1_10(Raw, 1);
  char NoUuid[] = "";
  iso_write_opts_set_pvd_times(Raw, CreationTime, CreationTime, 0, 0, NoUuid);
  iso_write_opts_set_joliet(Raw, Joliet ? 1 : 0);
  if (Joliet) {
    iso_write_opts_set_joliet_long_names(Raw, 1);
    iso_write_opts_set_joliet_longer_paths(Raw, 1);
  }
  // Directory records carry each item's own time, in UTC.
  iso_write_opts_set_always_gmt(Raw, 1);
  iso_write_opts_set_dir_rec_mtime(Raw, Joliet ? 3 : 1);
  // Readable by everyone, owned by nobody in particular.
  iso_write_opts_set_replace_mode(Raw, 1, 1, 1, 1);
  if (Appending) {
    iso_write_opts_set_appendable(Raw, 1);
    iso_write_opts_set_ms_block(Raw, static_cast<uint32_t>(NextWritableAddress));
  }
  return Options;
}

}  // namespace

void TIsoImageBuilder::AddSources(const IFsiDirectoryItem& Folder, TSourceLookups& Lookups,
                                  const TAbortTest& Aborting) {
  RaiseIfAborted(Aborting);
  for (const auto& Item : Folder.Items()) {
    if (Item->IsDirectory()) {
      AddSources(static_cast<const IFsiDirectoryItem&>(*Item), Lookups, Aborting);
    } else if (!Item->Imported()) {
      const auto& File = static_cast<const IFsiFileItem&>(*Item);
      if (!File.FSourcePath.empty()) Lookups.Add(File, File.FSourcePath);
    }
  }
}

void TIsoImageBuilder::AddChildren(IsoImage* Image, IsoDir* Dir, const IFsiDirectoryItem& Folder,
                                   const std::shared_ptr<TImageReadGate>& Gate, TSourceLookups& Lookups,
                                   const TAbortTest& Aborting) {
  RaiseIfAborted(Aborting);
  for (const auto& Item : Folder.Items()) {
    IsoNode* Node = nullptr;
    if (Item->Imported()) {
      // Kept from the previous session; only changed times are written anew.
      if (iso_dir_get_node(Dir, Item->Name().c_str(), &Node) != 1) continue;
      if (Item->FTimesChanged) ApplyTimes(Node, *Item);
    } else if (Item->IsDirectory()) {
      IsoDir* NewDir = nullptr;
      const int Result = iso_tree_add_new_dir(Dir, Item->Name().c_str(), &NewDir);
      if (Result < 0)
        RaiseIso(IMAPI_E_FSI_INTERNAL_ERROR, "The folder " + Item->FullPath() + " cannot be added", Result);
      Node = reinterpret_cast<IsoNode*>(NewDir);
      ApplyTimes(Node, *Item);
    } else {
      const auto& File = static_cast<const IFsiFileItem&>(*Item);
      Node = AddFileData(Image, Dir, Item->Name(), File.FSourcePath, File.FStream, File.DataSize(),
                         TDataOf{Item.get()}, Gate, Lookups.Take(File), true, File.FSourceSnapshot);
      ApplyTimes(Node, *Item);
    }
    if (Item->IsDirectory() && iso_node_get_type(Node) == LIBISO_DIR)
      AddChildren(Image, reinterpret_cast<IsoDir*>(Node), static_cast<const IFsiDirectoryItem&>(*Item), Gate,
                  Lookups, Aborting);
  }
}

void TIsoImageBuilder::SetImportedTimes(IFsiItem& Item, IsoNode* Node) {
  Item.FLastModifiedTime = FromUnix(iso_node_get_mtime(Node));
  Item.FLastAccessedTime = FromUnix(iso_node_get_atime(Node));
  Item.FCreationTime = FromUnix(iso_node_get_ctime(Node));
  Item.FImported = true;
}

void TIsoImageBuilder::ReadChildren(IsoDir* Dir, IFsiDirectoryItem& Folder) {
  IsoDirIter* Iter = nullptr;
  if (iso_dir_get_children(Dir, &Iter) < 0) return;
  IsoNode* Node = nullptr;
  while (iso_dir_iter_next(Iter, &Node) == 1) {
    const enum IsoNodeType Type = iso_node_get_type(Node);
    if (Type == LIBISO_BOOT || iso_node_get_hidden(Node) != 0) continue;
    const std::string Name = iso_node_get_name(Node);
    if (Folder.FindChild(Name)) continue;  // names differing only in case: the first one stands for both
    if (Type == LIBISO_DIR) {
      auto Child = std::make_shared<IFsiDirectoryItem>(Name, 0, Folder.FState);
      SetImportedTimes(*Child, Node);
      Folder.Attach(Child);
      ReadChildren(reinterpret_cast<IsoDir*>(Node), *Child);
    } else {
      auto Child = std::make_shared<IFsiFileItem2>(Name, 0);
      SetImportedTimes(*Child, Node);
      if (Type == LIBISO_FILE) Child->FDataSize = iso_file_get_size(reinterpret_cast<IsoFile*>(Node));
      Folder.Attach(Child);
    }
  }
  iso_dir_iter_free(Iter);
}

std::int32_t TIsoImageBuilder::Import(const IMultisessionSequential& Session, TIsoImportMode Mode,
                                     IFsiDirectoryItem& Root, TFsiImageState& State) {
  EnsureIsofs();
  TakeMessages("NEVER");
  TIsoImagePtr Iso = NewImage("");
  const std::int32_t Found = ImportInto(Iso.get(), Session, Mode);
  ReadChildren(iso_image_get_root(Iso.get()), Root);
  for (const std::string& Message : TakeMessages()) State.Warn("libisofs: " + Message);
  return Found;
}

std::shared_ptr<IFileSystemImageResult> TIsoImageBuilder::Build(const TFsiImageSettings& Settings,
                                                                 const IFsiDirectoryItem& Root,
                                                                 TFsiImageState& State) {
  EnsureIsofs();
  TakeMessages("NEVER");
  TIsoImagePtr Iso = NewImage(Settings.VolumeName);
  const bool Appending = Settings.ImportedSession != nullptr;
  std::int32_t NextWritableAddress = 0;
  if (Appending) {
    const IMultisessionSequential& Session = *Settings.ImportedSession;
    ImportInto(Iso.get(), Session, Settings.ImportMode);
    NextWritableAddress = Session.NextWritableAddress();
    if (!Settings.VolumeName.empty()) iso_image_set_volume_id(Iso.get(), Settings.VolumeName.c_str());
  }
  // UDF beside ISO 9660 is planned while the ISO 9660 tree is built: both
  // only read the tree. The plan stops at the abort, and when the build
  // fails before it takes the plan (the plan's end is waited for then).
  const bool WithUdf = (Settings.FileSystems & FsiFileSystemUDF) != 0;
  std::atomic<bool> Leaving{false};
  const TAbortTest PlanStop = [&Leaving, &Settings] {
    return Leaving.load() || (Settings.Aborting && Settings.Aborting());
  };
  std::future<std::unique_ptr<TUdfBridge>> UdfPlan;
  if (WithUdf && !Appending) {
    const auto Plan = [&Settings, &Root, &PlanStop](bool OwnThread) {
      if (OwnThread) SetThreadName("km-udf-plan");
      return TUdfBridge::Plan(Settings, Root, PlanStop);
    };
    try {
      UdfPlan = std::async(std::launch::async, Plan, true);
    } catch (const std::system_error&) {
      UdfPlan = std::async(std::launch::deferred, Plan, false);
    }
  }
  struct TLeave {
    std::atomic<bool>& Flag;
    ~TLeave() { Flag = true; }
  } Leave{Leaving};
  auto Gate = std::make_shared<TImageReadGate>();
  TSourceLookups Lookups;
  AddSources(Root, Lookups, Settings.Aborting);
  Gate->ReadAhead().Reserve(Lookups.Count());
  Lookups.Run(Settings.Aborting);
  AddChildren(Iso.get(), iso_image_get_root(Iso.get()), Root, Gate, Lookups, Settings.Aborting);
  if (Settings.BootOptions) SetBootImage(Iso.get(), Root, *Settings.BootOptions, Gate);

  std::int32_t Level = Settings.ISO9660InterchangeLevel;
  if (Level < 3 && HasBigFile(Root)) {
    Level = 3;
    State.Warn("A file of 4 GiB or more needs ISO 9660 level 3; the image uses level 3.");
  }
  const bool Joliet = (Settings.FileSystems & FsiFileSystemJoliet) != 0;
  TWriteOptsPtr Options = NewWriteOptions(Level, Joliet, Appending, NextWritableAddress, std::time(nullptr));
  // UDF beside ISO 9660: the session moves up behind the UDF structures.
  std::unique_ptr<TUdfBridge> Udf;
  if (WithUdf && Appending)
    State.Warn("UDF is not written into a session that follows an imported one; it holds ISO 9660 only.");
  else if (WithUdf)
    Udf = UdfPlan.get();  // the plan looks at the abort per folder
  std::shared_ptr<void> Keep;
  if (Udf) {
    iso_write_opts_set_ms_block(Options.get(), Udf->SessionStart());
    iso_write_opts_set_overwrite_buf(Options.get(), Udf->Overwrite()->data());
    Keep = Udf->Overwrite();
  }
  auto Stream = std::make_shared<TIsoResultStream>(std::move(Iso), std::move(Options), std::move(Keep),
                                                   std::move(Gate), Settings.Aborting);
  for (const std::string& Message : TakeMessages()) State.Warn("libisofs: " + Message);
  const std::shared_ptr<IStream> Output = Udf ? Udf->Wrap(Stream, Stream->Size()) : Stream;

  const std::uint64_t Blocks = Output->Stat().Size / ImapiSectorSize;
  if (Blocks > static_cast<std::uint64_t>(INT32_MAX))
    OleError(IMAPI_E_IMAGE_SIZE_LIMIT, "The image has more blocks than an image can count.");
  if (Settings.FreeMediaBlocks > 0 && Blocks > static_cast<std::uint64_t>(Settings.FreeMediaBlocks))
    OleError(IMAPI_E_IMAGE_SIZE_LIMIT, "The image needs " + std::to_string(Blocks) + " blocks; the media has " +
                                           std::to_string(Settings.FreeMediaBlocks) + " free.");
  return std::make_shared<IFileSystemImageResult>(Output, static_cast<std::int32_t>(Blocks));
}
