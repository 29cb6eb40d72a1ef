#include "UdfImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <ctime>
#include <mutex>
#include <optional>

#include "Imapi2Tuning.h"
#include "UdfIsoTreeReader.h"
#include "UdfLayout.h"

namespace {

constexpr std::uint32_t SystemAreaSectors = 32;  // the sectors libisofs gives for sector 0 on

[[noreturn]] void ReadFailure(const std::string& Text) { OleError(IMAPI_E_DATA_STREAM_READ_FAILURE, Text); }

std::size_t CountItems(const IFsiDirectoryItem& Folder) {
  std::size_t Count = Folder.Items().size();
  for (const auto& Item : Folder.Items())
    if (Item->IsDirectory()) Count += CountItems(static_cast<const IFsiDirectoryItem&>(*Item));
  return Count;
}

// Adds the items of Folder below node Parent, folders before their content;
// with Sources, where each file's data comes from. E_ABORT at a folder when
// Stop answers true.
void AddItems(TUdfVolume& Volume, std::int32_t Parent, const IFsiDirectoryItem& Folder, bool Sources,
              const TAbortTest& Stop) {
  RaiseIfAborted(Stop);
  for (const auto& Item : Folder.Items()) {
    if (Item->IsDirectory()) {
      const std::int32_t Index = Volume.AddFolder(Parent, Item->Name(), Item->CreationTime(),
                                                  Item->LastAccessedTime(), Item->LastModifiedTime());
      AddItems(Volume, Index, static_cast<const IFsiDirectoryItem&>(*Item), Sources, Stop);
      continue;
    }
    const auto& File = static_cast<const IFsiFileItem&>(*Item);
    const std::int32_t Index =
        Volume.AddFile(Parent, Item->Name(), Item->CreationTime(), Item->LastAccessedTime(),
                       Item->LastModifiedTime(), static_cast<std::uint64_t>(File.DataSize()));
    if (!Sources) continue;
    TUdfNode& Node = Volume.Node(Index);
    Node.SourcePath = File.SourcePath();
    Node.Selected = File.SourceSnapshot();
    if (Node.SourcePath.empty()) Node.Stream = File.Data();
  }
}

// Sources: the volume writes the files' data itself (not a bridge).
std::shared_ptr<TUdfVolume> NewVolume(const TFsiImageSettings& Settings, const IFsiDirectoryItem& Root,
                                      bool Sources, const TAbortTest& Stop) {
  auto Volume = std::make_shared<TUdfVolume>(Settings.UDFRevision, Settings.VolumeName,
                                             UnixToDateTime(static_cast<std::int64_t>(std::time(nullptr))));
  Volume->SetRootTimes(Root.CreationTime(), Root.LastAccessedTime(), Root.LastModifiedTime());
  Volume->Reserve(CountItems(Root));
  AddItems(*Volume, 0, Root, Sources, Stop);
  return Volume;
}

std::int32_t CheckedBlocks(const TFsiImageSettings& Settings, std::uint64_t Blocks) {
  if (Blocks > static_cast<std::uint64_t>(INT32_MAX))
    OleError(IMAPI_E_IMAGE_SIZE_LIMIT, "The image has more blocks than an image can count.");
  if (Settings.FreeMediaBlocks > 0 && Blocks > static_cast<std::uint64_t>(Settings.FreeMediaBlocks))
    OleError(IMAPI_E_IMAGE_SIZE_LIMIT, "The image needs " + std::to_string(Blocks) + " blocks; the media has " +
                                           std::to_string(Settings.FreeMediaBlocks) + " free.");
  return static_cast<std::int32_t>(Blocks);
}

// A read-only stream of a whole image whose bytes the subclass produces.
class TUdfImageStream : public IStream {
public:
  explicit TUdfImageStream(std::shared_ptr<TUdfVolume> Volume) : FVolume(std::move(Volume)) {}

  std::size_t Read(void* Buffer, std::size_t Count) override {
    std::lock_guard Guard(FLock);
    auto* Bytes = static_cast<std::uint8_t*>(Buffer);
    std::size_t Done = 0;
    while (Done < Count && FPosition < Size()) {
      const std::size_t Want =
          static_cast<std::size_t>(std::min<std::uint64_t>(Count - Done, Size() - FPosition));
      const std::size_t Got = ReadAt(FPosition, Bytes + Done, Want);
      FPosition += Got;
      Done += Got;
    }
    return Done;
  }

  std::size_t Write(const void*, std::size_t) override { OleError(STG_E_ACCESSDENIED); }

  std::uint64_t Seek(std::int64_t Offset, TStreamSeekOrigin Origin) override {
    std::lock_guard Guard(FLock);
    FPosition = StreamSeekTarget(FPosition, Size(), Offset, Origin);
    return FPosition;
  }

  TStatStg Stat() override { return TStatStg{{}, Size()}; }
  void Commit() override {}

  std::uint64_t Size() const { return std::uint64_t{FVolume->VolumeSectors()} * UdfBlockSize; }

protected:
  // Produces 1 to Count bytes at Position (inside the image).
  virtual std::size_t ReadAt(std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count) = 0;

  // Copies from the UDF sector at Position.
  std::size_t ReadVolumeSector(std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count) {
    const auto Sector = static_cast<std::uint32_t>(Position / UdfBlockSize);
    if (Sector != FRenderedSector) {
      FVolume->RenderSector(Sector, FRendered);
      FRenderedSector = Sector;
    }
    const std::size_t From = Position % UdfBlockSize;
    const std::size_t Got = std::min(Count, UdfBlockSize - From);
    std::memcpy(Buffer, FRendered.data() + From, Got);
    return Got;
  }

  std::shared_ptr<TUdfVolume> FVolume;

private:
  std::mutex FLock;
  std::uint64_t FPosition = 0;
  std::vector<std::uint8_t> FRendered = std::vector<std::uint8_t>(UdfBlockSize);
  std::uint32_t FRenderedSector = UINT32_MAX;
};

// ---- UDF only ----

// File data is read in pieces of this size and served from memory.
constexpr std::size_t SourceReadAhead = ImageTuning::SourceReadSize;

class TUdfOnlyStream final : public TUdfImageStream {
public:
  explicit TUdfOnlyStream(std::shared_ptr<TUdfVolume> Volume) : TUdfImageStream(std::move(Volume)) {
    const std::uint32_t Metadata = FVolume->PlanMetadata();
    FDataStart = UdfPartitionStart + Metadata;
    const std::uint32_t End = FVolume->PlaceFileData(Metadata);
    FVolume->SetVolumeSectors(UdfPartitionStart + End + 1);
    for (std::size_t I = 0; I < FVolume->Nodes().size(); ++I) {
      const TUdfNode& Node = FVolume->Nodes()[I];
      if (!Node.Directory && Node.Size > 0)
        FFiles.push_back({UdfPartitionStart + Node.Extents.front().Lbn, static_cast<std::int32_t>(I)});
    }
    FVolume->RenderRecognition(FRecognition);
  }
  ~TUdfOnlyStream() override { CloseFile(); }

protected:
  std::size_t ReadAt(std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count) override {
    const auto Sector = static_cast<std::uint32_t>(Position / UdfBlockSize);
    const std::size_t Left = UdfBlockSize - Position % UdfBlockSize;
    if (Sector >= 16 && Sector < 19) {
      const std::size_t Got = std::min(Count, Left);
      std::memcpy(Buffer, FRecognition.data() + (Position - 16 * UdfBlockSize), Got);
      return Got;
    }
    if (Sector < FDataStart || Sector + 1 >= FVolume->VolumeSectors()) return ReadVolumeSector(Position, Buffer, Count);
    return ReadData(Position, Buffer, Count);
  }

private:
  struct TFileStart {
    std::uint32_t Sector;
    std::int32_t Node;
  };

  std::size_t ReadData(std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count) {
    const auto Sector = static_cast<std::uint32_t>(Position / UdfBlockSize);
    auto Next = std::upper_bound(FFiles.begin(), FFiles.end(), Sector,
                                 [](std::uint32_t S, const TFileStart& F) { return S < F.Sector; });
    const std::uint64_t End = Next == FFiles.end() ? std::uint64_t{FVolume->VolumeSectors() - 1} * UdfBlockSize
                                                   : std::uint64_t{Next->Sector} * UdfBlockSize;
    Count = static_cast<std::size_t>(std::min<std::uint64_t>(Count, End - Position));
    if (Next == FFiles.begin()) {
      std::memset(Buffer, 0, Count);
      return Count;
    }
    const TFileStart& File = *(Next - 1);
    const TUdfNode& Node = FVolume->Nodes()[static_cast<std::size_t>(File.Node)];
    const std::uint64_t Offset = Position - std::uint64_t{File.Sector} * UdfBlockSize;
    if (Offset >= Node.Size) {  // the rest of the last block
      std::memset(Buffer, 0, Count);
      return Count;
    }
    Count = static_cast<std::size_t>(std::min<std::uint64_t>(Count, Node.Size - Offset));
    OpenFile(File.Node);
    std::size_t Done = 0;
    while (Done < Count) {
      std::size_t Got = 0;
      if (FHandle >= 0) {
        Got = ReadSource(Node, Offset + Done, Buffer + Done, Count - Done);
        if (Got == 0) CheckSource(Node, Offset + Done);
      } else {
        if (FStreamPosition != Offset + Done) FStreamPosition = Node.Stream->Seek(static_cast<std::int64_t>(Offset + Done), STREAM_SEEK_SET);
        Got = Node.Stream->Read(Buffer + Done, Count - Done);
        FStreamPosition += Got;
      }
      if (Got == 0)
        ReadFailure("The data of " + Describe(Node) + " ended before its " + std::to_string(Node.Size) + " bytes.");
      Done += Got;
    }
    // Its last byte read, the file is looked at again.
    if (FHandle >= 0 && Offset + Done == Node.Size) CheckSource(Node);
    return Done;
  }

  // Fails the image when the open file is not as it was selected, or (Gave)
  // its reading ended after Gave bytes though it is.
  void CheckSource(const TUdfNode& Node, std::optional<std::uint64_t> Gave = std::nullopt) {
    struct stat Info {};
    if (::fstat(FHandle, &Info) != 0)
      ReadFailure("The file " + Node.SourcePath + " could not be read: " + std::strerror(errno));
    const TFileSnapshot Selected = Node.Selected.value_or(TFileSnapshot::Of(Info));
    std::string Change = SourceChange(Selected, Info);
    if (Change.empty() && Gave) Change = SourceGave(Selected, *Gave);
    if (Change.empty()) return;
    CloseFile();
    ReadFailure("The file " + Node.SourcePath + " " + Change + ".");
  }

  // Up to Count bytes of the open file at Offset, served from pieces read
  // ahead (reads of a piece or more go straight to Buffer); 0 at its end.
  std::size_t ReadSource(const TUdfNode& Node, std::uint64_t Offset, std::uint8_t* Buffer, std::size_t Count) {
    if (Offset < FAheadOffset || Offset >= FAheadOffset + FAheadLength) {
      if (Count >= SourceReadAhead) return PreadSource(Node, Offset, Buffer, Count);
      FAhead.resize(SourceReadAhead);
      FAheadOffset = Offset;
      FAheadLength = 0;
      const std::size_t Want =
          static_cast<std::size_t>(std::min<std::uint64_t>(SourceReadAhead, Node.Size - Offset));
      while (FAheadLength < Want) {
        const std::size_t Got = PreadSource(Node, Offset + FAheadLength, FAhead.data() + FAheadLength,
                                            Want - FAheadLength);
        if (Got == 0) break;
        FAheadLength += Got;
      }
      if (FAheadLength == 0) return 0;
    }
    const std::size_t From = static_cast<std::size_t>(Offset - FAheadOffset);
    const std::size_t Got = std::min(Count, FAheadLength - From);
    std::memcpy(Buffer, FAhead.data() + From, Got);
    return Got;
  }

  // A read that fails on a file that is no longer as selected (a named pipe
  // cannot be read at a place) is said to fail for that.
  std::size_t PreadSource(const TUdfNode& Node, std::uint64_t Offset, std::uint8_t* Buffer, std::size_t Count) {
    for (;;) {
      const ssize_t Result = ::pread(FHandle, Buffer, Count, static_cast<off_t>(Offset));
      if (Result >= 0) return static_cast<std::size_t>(Result);
      if (errno == EINTR) continue;
      const int Error = errno;
      CheckSource(Node);
      ReadFailure("The file " + Node.SourcePath + " could not be read: " + std::strerror(Error));
    }
  }

  std::string Describe(const TUdfNode& Node) const {
    return Node.SourcePath.empty() ? "\"" + Node.Name + "\"" : Node.SourcePath;
  }

  void OpenFile(std::int32_t Index) {
    if (Index == FOpenNode) return;
    CloseFile();
    const TUdfNode& Node = FVolume->Nodes()[static_cast<std::size_t>(Index)];
    if (Node.SourcePath.empty()) {
      FStreamPosition = Node.Stream->Seek(0, STREAM_SEEK_SET);
    } else {
      // Without waiting: a named pipe put in the file's place would wait
      // for a writer. What it is now is looked at once its reading ends.
      do {
        FHandle = ::open(Node.SourcePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      } while (FHandle < 0 && errno == EINTR);
      if (FHandle < 0) ReadFailure("The file " + Node.SourcePath + " could not be opened: " + std::strerror(errno));
      if (Node.Size > SourceReadAhead) ::posix_fadvise(FHandle, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    FOpenNode = Index;
  }

  void CloseFile() noexcept {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    FOpenNode = -1;
    FAheadOffset = FAheadLength = 0;
  }

  std::uint32_t FDataStart = 0;
  std::vector<TFileStart> FFiles;
  std::vector<std::uint8_t> FRecognition = std::vector<std::uint8_t>(3 * UdfBlockSize);
  std::int32_t FOpenNode = -1;
  int FHandle = -1;
  std::uint64_t FStreamPosition = 0;
  std::vector<std::uint8_t> FAhead;  // bytes of the open file read ahead
  std::uint64_t FAheadOffset = 0;
  std::size_t FAheadLength = 0;
};

// ---- bridge ----

class TUdfBridgeStream final : public TUdfImageStream {
public:
  TUdfBridgeStream(std::shared_ptr<TUdfVolume> Volume, std::shared_ptr<std::vector<std::uint8_t>> Overwrite,
                   std::shared_ptr<IStream> Session, std::uint64_t SessionBytes, std::uint32_t SessionStart,
                   TAbortTest Aborting)
      : TUdfImageStream(std::move(Volume)),
        FAborting(std::move(Aborting)),
        FOverwrite(std::move(Overwrite)),
        FSession(std::move(Session)),
        FSessionBytes(SessionBytes),
        FSessionStart(SessionStart) {
    // The File Entries and identifiers follow the session.
    const std::uint32_t SessionEnd = SessionStart + static_cast<std::uint32_t>(SessionBytes / UdfBlockSize);
    FVolume->SetVolumeSectors(UdfPartitionStart + FVolume->PlanMetadata(SessionEnd - UdfPartitionStart) + 1);
  }

protected:
  std::size_t ReadAt(std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count) override {
    if (!FPrepared) Prepare();
    const auto Sector = static_cast<std::uint32_t>(Position / UdfBlockSize);
    if (Sector < SystemAreaSectors) {
      const std::size_t Got = static_cast<std::size_t>(std::min<std::uint64_t>(Count, FSystemArea.size() - Position));
      std::memcpy(Buffer, FSystemArea.data() + Position, Got);
      return Got;
    }
    const std::uint64_t SessionFrom = std::uint64_t{FSessionStart} * UdfBlockSize;
    if (Position < SessionFrom || Position >= SessionFrom + FSessionBytes)
      return ReadVolumeSector(Position, Buffer, Count);
    const std::uint64_t Offset = Position - SessionFrom;
    Count = static_cast<std::size_t>(std::min<std::uint64_t>(Count, FSessionBytes - Offset));
    if (Offset < FHead.Size()) return FHead.Copy(Offset, Buffer, Count);
    if (FSessionPosition != Offset) FSessionPosition = FSession->Seek(static_cast<std::int64_t>(Offset), STREAM_SEEK_SET);
    const std::size_t Got = FSession->Read(Buffer, Count);
    if (Got == 0) ReadFailure("The ISO 9660 session ended early.");
    FSessionPosition += Got;
    return Got;
  }

private:
  // Reads the session's directories, places the UDF files on their data and
  // builds sectors 0 to 31.
  void Prepare() {
    FHead.Clear();
    FSession->Seek(0, STREAM_SEEK_SET);
    MatchIsoTree(*FSession, FSessionBytes, FSessionStart, FHead, *FVolume, FAborting);
    FSessionPosition = FHead.Size();

    FSystemArea.assign(FOverwrite->begin(), FOverwrite->begin() + SystemAreaSectors * UdfBlockSize);
    const std::uint32_t Sectors = FVolume->VolumeSectors();
    std::uint32_t Terminator = 0;
    for (std::uint32_t Sector = 16; Sector < SystemAreaSectors && Terminator == 0; ++Sector) {
      std::uint8_t* Descriptor = FSystemArea.data() + Sector * UdfBlockSize;
      if (std::memcmp(Descriptor + 1, "CD001", 5) != 0) break;
      if (Descriptor[0] == 1 || Descriptor[0] == 2) {  // volume space size, both byte orders
        PutU32({Descriptor, UdfBlockSize}, 80, Sectors);
        for (int I = 0; I < 4; ++I) Descriptor[84 + I] = static_cast<std::uint8_t>(Sectors >> (24 - 8 * I));
      }
      if (Descriptor[0] == 255) Terminator = Sector;
    }
    if (Terminator == 0 || Terminator + 3 >= SystemAreaSectors)
      OleError(IMAPI_E_FSI_INTERNAL_ERROR, "The ISO 9660 volume descriptors leave no room for UDF's.");
    FVolume->RenderRecognition(
        {FSystemArea.data() + (Terminator + 1) * UdfBlockSize, std::size_t{3} * UdfBlockSize});
    FPrepared = true;
  }

  TAbortTest FAborting;
  std::shared_ptr<std::vector<std::uint8_t>> FOverwrite;
  std::shared_ptr<IStream> FSession;
  std::uint64_t FSessionBytes;
  std::uint32_t FSessionStart;
  bool FPrepared = false;
  std::vector<std::uint8_t> FSystemArea;
  TSessionHead FHead;  // the session's first bytes, read to find its directories
  std::uint64_t FSessionPosition = 0;
};

}  // namespace

TUdfBridge::TUdfBridge(std::shared_ptr<TUdfVolume> Volume)
    : FVolume(std::move(Volume)),
      FOverwrite(std::make_shared<std::vector<std::uint8_t>>(SystemAreaSectors * UdfBlockSize)),
      FSessionStart(UdfPartitionStart + UdfFileSetBlocks) {}

TUdfBridge::~TUdfBridge() = default;

std::unique_ptr<TUdfBridge> TUdfBridge::Plan(const TFsiImageSettings& Settings, const IFsiDirectoryItem& Root,
                                             const TAbortTest& Stop) {
  auto Bridge = std::make_unique<TUdfBridge>(NewVolume(Settings, Root, false, Stop));
  Bridge->FAborting = Settings.Aborting;
  return Bridge;
}

std::shared_ptr<IStream> TUdfBridge::Wrap(std::shared_ptr<IStream> Session, std::uint64_t SessionBytes) {
  return std::make_shared<TUdfBridgeStream>(FVolume, FOverwrite, std::move(Session), SessionBytes, FSessionStart,
                                            FAborting);
}

std::shared_ptr<IFileSystemImageResult> TUdfImageBuilder::BuildUdfOnly(const TFsiImageSettings& Settings,
                                                                        const IFsiDirectoryItem& Root) {
  auto Stream = std::make_shared<TUdfOnlyStream>(NewVolume(Settings, Root, true, Settings.Aborting));
  return std::make_shared<IFileSystemImageResult>(Stream, CheckedBlocks(Settings, Stream->Size() / UdfBlockSize));
}
