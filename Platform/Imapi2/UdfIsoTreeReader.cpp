#include "UdfIsoTreeReader.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "UdfLayout.h"

namespace {

// Reads the ISO 9660 directory records of a session as it streams past and
// gives every UDF file the data extents of its record (found by its Rock
// Ridge name).
class TIsoTreeReader {
public:
  TIsoTreeReader(IStream& Session, std::uint64_t SessionBytes, std::uint32_t Start, TSessionHead& Head)
      : FSession(Session), FSessionBytes(SessionBytes), FStart(Start), FHead(Head) {}

  void Match(TUdfVolume& Volume, const TAbortTest& Aborting) {
    const std::vector<std::uint8_t> Descriptor = Bytes(FStart + 16, UdfBlockSize);
    const std::uint8_t* Pvd = Descriptor.data();
    if (Pvd[0] != 1 || std::memcmp(Pvd + 1, "CD001", 5) != 0)
      Fail("the session holds no ISO 9660 volume descriptor");
    std::deque<std::pair<std::int32_t, std::pair<std::uint32_t, std::uint32_t>>> Folders;
    Folders.push_back({0, {GetU32({Pvd + 156, 34}, 2), GetU32({Pvd + 156, 34}, 10)}});
    while (!Folders.empty()) {
      RaiseIfAborted(Aborting);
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
    if (FHead.Size() < End) {
      const std::uint64_t Chunk = std::min<std::uint64_t>(
          std::max<std::uint64_t>(End - FHead.Size(), ImageTuning::SessionHeadPiece), FSessionBytes - FHead.Size());
      if (!FHead.Append(FSession, Chunk)) Fail("the session ended early");
    }
    std::vector<std::uint8_t> Result(static_cast<std::size_t>(Count));
    for (std::size_t Done = 0; Done < Result.size();)
      Done += FHead.Copy(From + Done, Result.data() + Done, Result.size() - Done);
    return Result;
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
  TSessionHead& FHead;
};

}  // namespace

void TSessionHead::Clear() {
  FPieces.clear();
  FSize = 0;
}

bool TSessionHead::Append(IStream& Session, std::uint64_t Count) {
  while (Count > 0) {
    const std::size_t InPiece = static_cast<std::size_t>(FSize % PieceSize);
    if (InPiece == 0 && FPieces.size() * std::uint64_t{PieceSize} == FSize)
      FPieces.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(PieceSize));
    const std::size_t Want = static_cast<std::size_t>(std::min<std::uint64_t>(Count, PieceSize - InPiece));
    const std::size_t Got = Session.Read(FPieces.back().get() + InPiece, Want);
    if (Got == 0) return false;
    FSize += Got;
    Count -= Got;
  }
  return true;
}

std::size_t TSessionHead::Copy(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const {
  const std::size_t InPiece = static_cast<std::size_t>(Offset % PieceSize);
  const std::size_t Got =
      static_cast<std::size_t>(std::min<std::uint64_t>({Count, PieceSize - InPiece, FSize - Offset}));
  std::memcpy(Out, FPieces[static_cast<std::size_t>(Offset / PieceSize)].get() + InPiece, Got);
  return Got;
}

void MatchIsoTree(IStream& Session, std::uint64_t SessionBytes, std::uint32_t Start, TSessionHead& Head,
                  TUdfVolume& Volume, const TAbortTest& Aborting) {
  TIsoTreeReader(Session, SessionBytes, Start, Head).Match(Volume, Aborting);
}
