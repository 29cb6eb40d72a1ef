#include "UdfImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "Imapi2FileSystem.h"
#include "UdfLayout.h"

namespace {

constexpr std::uint32_t SystemAreaSectors = 32;  // the sectors libisofs gives for sector 0 on

[[noreturn]] void ReadFailure(const std::string& Text) { OleError(IMAPI_E_DATA_STREAM_READ_FAILURE, Text); }

// Adds the items of Folder below node Parent, folders before their content.
void AddItems(TUdfVolume& Volume, std::int32_t Parent, const IFsiDirectoryItem& Folder) {
  for (const auto& Item : Folder.Items()) {
    if (Item->IsDirectory()) {
      const std::int32_t Index = Volume.AddFolder(Parent, Item->Name(), Item->CreationTime(),
                                                  Item->LastAccessedTime(), Item->LastModifiedTime());
      AddItems(Volume, Index, static_cast<const IFsiDirectoryItem&>(*Item));
      continue;
    }
    const auto& File = static_cast<const IFsiFileItem&>(*Item);
    const std::int32_t Index =
        Volume.AddFile(Parent, Item->Name(), Item->CreationTime(), Item->LastAccessedTime(),
                       Item->LastModifiedTime(), static_cast<std::uint64_t>(File.DataSize()));
    TUdfNode& Node = Volume.Node(Index);
    Node.SourcePath = File.SourcePath();
    if (Node.SourcePath.empty()) Node.Stream = File.Data();
  }
}

std::shared_ptr<TUdfVolume> NewVolume(const MsftFileSystemImage& Image) {
  auto Volume = std::make_shared<TUdfVolume>(Image.UDFRevision(), Image.VolumeName(),
                                             UnixToDateTime(static_cast<std::int64_t>(std::time(nullptr))));
  const IFsiDirectoryItem& Root = *Image.Root();
  Volume->SetRootTimes(Root.CreationTime(), Root.LastAccessedTime(), Root.LastModifiedTime());
  AddItems(*Volume, 0, Root);
  return Volume;
}

std::int32_t CheckedBlocks(const MsftFileSystemImage& Image, std::uint64_t Blocks) {
  if (Blocks > static_cast<std::uint64_t>(INT32_MAX))
    OleError(IMAPI_E_IMAGE_SIZE_LIMIT, "The image has more blocks than an image can count.");
  if (Image.FreeMediaBlocks() > 0 && Blocks > static_cast<std::uint64_t>(Image.FreeMediaBlocks()))
    OleError(IMAPI_E_IMAGE_SIZE_LIMIT, "The image needs " + std::to_string(Blocks) + " blocks; the media has " +
                                           std::to_string(Image.FreeMediaBlocks()) + " free.");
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
        const ssize_t Result = ::pread(FHandle, Buffer + Done, Count - Done, static_cast<off_t>(Offset + Done));
        if (Result < 0) ReadFailure("The file " + Node.SourcePath + " could not be read: " + std::strerror(errno));
        Got = static_cast<std::size_t>(Result);
      } else {
        if (FStreamPosition != Offset + Done) FStreamPosition = Node.Stream->Seek(static_cast<std::int64_t>(Offset + Done), STREAM_SEEK_SET);
        Got = Node.Stream->Read(Buffer + Done, Count - Done);
        FStreamPosition += Got;
      }
      if (Got == 0)
        ReadFailure("The data of " + Describe(Node) + " ended before its " + std::to_string(Node.Size) + " bytes.");
      Done += Got;
    }
    return Done;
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
      FHandle = ::open(Node.SourcePath.c_str(), O_RDONLY | O_CLOEXEC);
      if (FHandle < 0) ReadFailure("The file " + Node.SourcePath + " could not be opened: " + std::strerror(errno));
      struct stat Info {};
      if (::fstat(FHandle, &Info) != 0 || static_cast<std::uint64_t>(Info.st_size) != Node.Size) {
        CloseFile();
        ReadFailure("The file " + Node.SourcePath + " changed its size since it was added.");
      }
    }
    FOpenNode = Index;
  }

  void CloseFile() noexcept {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    FOpenNode = -1;
  }

  std::uint32_t FDataStart = 0;
  std::vector<TFileStart> FFiles;
  std::vector<std::uint8_t> FRecognition = std::vector<std::uint8_t>(3 * UdfBlockSize);
  std::int32_t FOpenNode = -1;
  int FHandle = -1;
  std::uint64_t FStreamPosition = 0;
};

// ---- bridge ----

// Reads the ISO 9660 directory records of a session as it streams past and
// gives every UDF file the data extents of its record (found by its Rock
// Ridge name).
class TIsoTreeReader {
public:
  TIsoTreeReader(IStream& Session, std::uint64_t SessionBytes, std::uint32_t Start, std::string& Head)
      : FSession(Session), FSessionBytes(SessionBytes), FStart(Start), FHead(Head) {}

  void Match(TUdfVolume& Volume) {
    const std::vector<std::uint8_t> Descriptor = Bytes(FStart + 16, UdfBlockSize);
    const std::uint8_t* Pvd = Descriptor.data();
    if (Pvd[0] != 1 || std::memcmp(Pvd + 1, "CD001", 5) != 0)
      Fail("the session holds no ISO 9660 volume descriptor");
    std::deque<std::pair<std::int32_t, std::pair<std::uint32_t, std::uint32_t>>> Folders;
    Folders.push_back({0, {GetU32({Pvd + 156, 34}, 2), GetU32({Pvd + 156, 34}, 10)}});
    while (!Folders.empty()) {
      const auto [Index, Extent] = Folders.front();
      Folders.pop_front();
      MatchFolder(Volume, Index, Extent.first, Extent.second, Folders);
    }
    for (std::size_t I = 0; I < Volume.Nodes().size(); ++I) {
      const TUdfNode& Node = Volume.Nodes()[I];
      if (!Node.Directory && Node.Size > 0 && Node.Extents.empty())
        Fail("the file \"" + Node.Name + "\" is not in its ISO 9660 folder");
    }
  }

private:
  using TQueue = std::deque<std::pair<std::int32_t, std::pair<std::uint32_t, std::uint32_t>>>;

  [[noreturn]] static void Fail(const std::string& Why) {
    OleError(IMAPI_E_FSI_INTERNAL_ERROR, "The UDF file system could not be laid out: " + Why + ".");
  }

  // A copy of Count bytes at sector Lba of the image; read from the session
  // as needed.
  std::vector<std::uint8_t> Bytes(std::uint64_t Lba, std::uint64_t Count) {
    if (Lba < FStart) Fail("a directory lies before the session");
    const std::uint64_t From = (Lba - FStart) * UdfBlockSize;
    const std::uint64_t End = From + Count;
    if (End > FSessionBytes) Fail("a directory lies beyond the session");
    while (FHead.size() < End) {
      const std::size_t Chunk = static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max<std::uint64_t>(End - FHead.size(), 256 * 1024), FSessionBytes - FHead.size()));
      const std::size_t Old = FHead.size();
      FHead.resize(Old + Chunk);
      std::size_t Done = 0;
      while (Done < Chunk) {
        const std::size_t Got = FSession.Read(FHead.data() + Old + Done, Chunk - Done);
        if (Got == 0) Fail("the session ended early");
        Done += Got;
      }
    }
    const auto* Start = reinterpret_cast<const std::uint8_t*>(FHead.data()) + From;
    return std::vector<std::uint8_t>(Start, Start + Count);
  }

  struct TRecord {
    std::string Name;
    std::uint32_t Lba = 0;
    std::uint32_t Length = 0;
    bool Directory = false;
    bool Relocated = false;  // RE: shown at its place by a CL record
    std::int64_t ChildLink = -1;  // CL: where the folder really is
  };

  // Reads the Rock Ridge entries of one system use area.
  void ReadSystemUse(const std::uint8_t* Area, std::size_t Size, TRecord& Record, int Depth) {
    std::int64_t ContinueLba = -1;
    std::uint32_t ContinueOffset = 0, ContinueLength = 0;
    std::size_t At = 0;
    while (At + 4 <= Size) {
      const std::uint8_t* Entry = Area + At;
      const std::size_t Length = Entry[2];
      if (Length < 4 || At + Length > Size) break;
      const std::string Signature(reinterpret_cast<const char*>(Entry), 2);
      if (Signature == "NM" && Length >= 5) {
        if ((Entry[4] & 6) == 0) Record.Name.append(reinterpret_cast<const char*>(Entry + 5), Length - 5);
      } else if (Signature == "CE" && Length >= 28) {
        ContinueLba = GetU32({Entry, Length}, 4);
        ContinueOffset = GetU32({Entry, Length}, 12);
        ContinueLength = GetU32({Entry, Length}, 20);
      } else if (Signature == "CL" && Length >= 12) {
        Record.ChildLink = GetU32({Entry, Length}, 4);
      } else if (Signature == "RE") {
        Record.Relocated = true;
      } else if (Signature == "ST") {
        break;
      }
      At += Length;
    }
    if (ContinueLba >= 0 && Depth < 16) {
      const std::uint64_t Lba = static_cast<std::uint64_t>(ContinueLba) + ContinueOffset / UdfBlockSize;
      const std::vector<std::uint8_t> More = Bytes(Lba, ContinueOffset % UdfBlockSize + ContinueLength);
      ReadSystemUse(More.data() + ContinueOffset % UdfBlockSize, ContinueLength, Record, Depth + 1);
    }
  }

  void MatchFolder(TUdfVolume& Volume, std::int32_t Folder, std::uint32_t Lba, std::uint32_t Length, TQueue& Folders) {
    std::unordered_map<std::string, std::int32_t> ByName;
    for (const std::int32_t Child : Volume.Node(Folder).Children) ByName.emplace(Volume.Node(Child).Name, Child);
    // Sections of each file in record order (a big file has several).
    std::unordered_map<std::int32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> Sections;
    std::vector<std::int32_t> Order;
    const std::vector<std::uint8_t> Directory = Bytes(Lba, Length);
    const std::uint8_t* Data = Directory.data();
    for (std::uint32_t Offset = 0; Offset < Length;) {
      const std::uint8_t* Record = Data + Offset;
      const std::size_t Size = Record[0];
      const std::size_t InSector = Offset % UdfBlockSize;
      if (Size == 0 || InSector + Size > UdfBlockSize) {  // the rest of the sector is padding
        Offset = static_cast<std::uint32_t>(Offset - InSector + UdfBlockSize);
        continue;
      }
      Offset += static_cast<std::uint32_t>(Size);
      const std::size_t NameLength = Record[32];
      if (Size < 33 + NameLength) Fail("a directory record is damaged");
      if (NameLength == 1 && Record[33] <= 1) continue;  // "." and ".."
      TRecord Entry;
      Entry.Lba = GetU32({Record, Size}, 2);
      Entry.Length = GetU32({Record, Size}, 10);
      Entry.Directory = (Record[25] & 2) != 0;
      const std::size_t SystemUse = 33 + NameLength + (NameLength % 2 == 0 ? 1 : 0);
      if (SystemUse < Size) ReadSystemUse(Record + SystemUse, Size - SystemUse, Entry, 0);
      if (Entry.Relocated) continue;
      const auto Found = ByName.find(Entry.Name);
      if (Found == ByName.end()) continue;  // not an item of the tree
      const TUdfNode& Node = Volume.Node(Found->second);
      if (Node.Directory) {
        if (Entry.ChildLink >= 0) {  // a deep folder moved elsewhere: its "." record has the length
          Entry.Lba = static_cast<std::uint32_t>(Entry.ChildLink);
          Entry.Length = GetU32(Bytes(Entry.Lba, 34), 10);
        } else if (!Entry.Directory) {
          continue;
        }
        Folders.push_back({Found->second, {Entry.Lba, Entry.Length}});
      } else if (!Entry.Directory) {
        if (!Sections.contains(Found->second)) Order.push_back(Found->second);
        Sections[Found->second].push_back({Entry.Lba, Entry.Length});
      }
    }
    for (const std::int32_t Index : Order) {
      const auto& Parts = Sections[Index];
      std::uint64_t Total = 0;
      for (const auto& [PartLba, PartLength] : Parts) {
        if (PartLba != Parts.front().first + Total / UdfBlockSize || (Total % UdfBlockSize) != 0)
          Fail("the sections of \"" + Volume.Node(Index).Name + "\" are not contiguous");
        Total += PartLength;
      }
      if (Total != Volume.Node(Index).Size) Fail("\"" + Volume.Node(Index).Name + "\" has another size in ISO 9660");
      if (Total > 0) Volume.SetFileData(Index, Parts.front().first, Total);
    }
  }

  IStream& FSession;
  std::uint64_t FSessionBytes;
  std::uint32_t FStart;
  std::string& FHead;
};

class TUdfBridgeStream final : public TUdfImageStream {
public:
  TUdfBridgeStream(std::shared_ptr<TUdfVolume> Volume, std::shared_ptr<std::vector<std::uint8_t>> Overwrite,
                   std::shared_ptr<IStream> Session, std::uint64_t SessionBytes, std::uint32_t SessionStart)
      : TUdfImageStream(std::move(Volume)),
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
    if (Offset < FHead.size()) {
      const std::size_t Got = static_cast<std::size_t>(std::min<std::uint64_t>(Count, FHead.size() - Offset));
      std::memcpy(Buffer, FHead.data() + Offset, Got);
      return Got;
    }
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
    FHead.clear();
    FSession->Seek(0, STREAM_SEEK_SET);
    TIsoTreeReader(*FSession, FSessionBytes, FSessionStart, FHead).Match(*FVolume);
    FSessionPosition = FHead.size();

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

  std::shared_ptr<std::vector<std::uint8_t>> FOverwrite;
  std::shared_ptr<IStream> FSession;
  std::uint64_t FSessionBytes;
  std::uint32_t FSessionStart;
  bool FPrepared = false;
  std::vector<std::uint8_t> FSystemArea;
  std::string FHead;  // the session's first bytes, read to find its directories
  std::uint64_t FSessionPosition = 0;
};

}  // namespace

TUdfBridge::TUdfBridge(std::shared_ptr<TUdfVolume> Volume)
    : FVolume(std::move(Volume)),
      FOverwrite(std::make_shared<std::vector<std::uint8_t>>(SystemAreaSectors * UdfBlockSize)),
      FSessionStart(UdfPartitionStart + UdfFileSetBlocks) {}

TUdfBridge::~TUdfBridge() = default;

std::unique_ptr<TUdfBridge> TUdfBridge::Plan(const MsftFileSystemImage& Image) {
  return std::make_unique<TUdfBridge>(NewVolume(Image));
}

std::shared_ptr<IStream> TUdfBridge::Wrap(std::shared_ptr<IStream> Session, std::uint64_t SessionBytes) {
  return std::make_shared<TUdfBridgeStream>(FVolume, FOverwrite, std::move(Session), SessionBytes, FSessionStart);
}

std::shared_ptr<IFileSystemImageResult> TUdfImageBuilder::BuildUdfOnly(MsftFileSystemImage& Image) {
  auto Stream = std::make_shared<TUdfOnlyStream>(NewVolume(Image));
  return std::make_shared<IFileSystemImageResult>(Stream, CheckedBlocks(Image, Stream->Size() / UdfBlockSize));
}
