#include "UdfLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

#include "Imapi2Types.h"

namespace {

constexpr char ImplementationName[] = "*KM Disc Layer";
constexpr std::uint8_t OsClassUnix = 4;
constexpr std::uint8_t OsIdLinux = 5;
constexpr std::uint32_t DirectoryPermissions = 0x14A5;  // read and execute for everyone
constexpr std::uint32_t FilePermissions = 0x1084;       // read for everyone
// Volume descriptors of one sequence, in order.
constexpr TUdfTagId Sequence[] = {utiPrimaryVolume, utiImplementationUse, utiPartition,
                                  utiLogicalVolume, utiUnallocatedSpace, utiTerminating};

void PutLongAd(std::span<std::uint8_t> Out, std::size_t At, std::uint32_t Length, std::uint32_t Lbn,
               std::uint32_t UniqueId = 0) {
  PutU32(Out, At, Length);
  PutU32(Out, At + 4, Lbn);
  PutU16(Out, At + 8, 0);  // partition reference
  PutU16(Out, At + 10, 0);  // flags of the implementation use
  PutU32(Out, At + 12, UniqueId);
}

}  // namespace

TUdfVolume::TUdfVolume(std::int32_t Revision, std::string VolumeName, TDateTime Recorded)
    : FRevision(Revision), FVolumeName(std::move(VolumeName)), FRecorded(Recorded) {
  CheckRevision(Revision);
  // The first 16 characters of the volume set identifier are unique.
  std::random_device Random;
  char Unique[17];
  std::snprintf(Unique, sizeof Unique, "%08X%08X", static_cast<unsigned>(Random()), static_cast<unsigned>(Random()));
  FVolumeSetId = std::string(Unique) + " " + FVolumeName;
  TUdfNode Root;
  Root.Directory = true;
  Root.Created = Root.Accessed = Root.Modified = Recorded;
  FNodes.push_back(std::move(Root));
}

void TUdfVolume::CheckRevision(std::int32_t Revision) {
  const auto& Supported = RevisionsSupported();
  if (std::find(Supported.begin(), Supported.end(), Revision) != Supported.end()) return;
  char Text[96];
  std::snprintf(Text, sizeof Text, "UDF revision 0x%X is not supported: 0x102, 0x150, 0x200 or 0x201.",
                static_cast<unsigned>(Revision));
  OleError(IMAPI_E_INVALID_PARAM, Text);
}

const std::vector<std::int32_t>& TUdfVolume::RevisionsSupported() {
  static const std::vector<std::int32_t> Revisions = {UdfRevision102, UdfRevision150, UdfRevision200,
                                                      UdfRevision201};
  return Revisions;
}

std::int32_t TUdfVolume::Add(std::int32_t Parent, const std::string& Name, bool Directory) {
  TUdfNode Node;
  Node.Name = Name;
  Node.Identifier = UdfCompressName(Name);
  if (Node.Identifier.size() <= 1 || Node.Identifier.size() > UdfMaxNameBytes)
    OleError(IMAPI_E_INVALID_PATH, "The name \"" + Name +
                                       "\" does not fit UDF: up to 254 characters up to U+00FF, or 127 others.");
  Node.Directory = Directory;
  Node.Parent = Parent;
  const auto Index = static_cast<std::int32_t>(FNodes.size());
  FNodes.push_back(std::move(Node));
  FNodes[static_cast<std::size_t>(Parent)].Children.push_back(Index);
  return Index;
}

std::int32_t TUdfVolume::AddFolder(std::int32_t Parent, const std::string& Name, TDateTime Created,
                                   TDateTime Accessed, TDateTime Modified) {
  const std::int32_t Index = Add(Parent, Name, true);
  TUdfNode& Folder = Node(Index);
  Folder.Created = Created, Folder.Accessed = Accessed, Folder.Modified = Modified;
  return Index;
}

std::int32_t TUdfVolume::AddFile(std::int32_t Parent, const std::string& Name, TDateTime Created,
                                 TDateTime Accessed, TDateTime Modified, std::uint64_t Size) {
  if (UdfExtentCount(Size) > UdfMaxAllocationDescriptors)
    OleError(IMAPI_E_FSI_INTERNAL_ERROR, "The file \"" + Name + "\" has " + std::to_string(Size) +
                                             " bytes: more than a UDF File Entry can describe here.");
  const std::int32_t Index = Add(Parent, Name, false);
  TUdfNode& File = Node(Index);
  File.Created = Created, File.Accessed = Accessed, File.Modified = Modified;
  File.Size = Size;
  return Index;
}

void TUdfVolume::SetRootTimes(TDateTime Created, TDateTime Accessed, TDateTime Modified) {
  FNodes[0].Created = Created, FNodes[0].Accessed = Accessed, FNodes[0].Modified = Modified;
}

std::int32_t TUdfVolume::FileCount() const {
  return static_cast<std::int32_t>(std::count_if(FNodes.begin(), FNodes.end(), [](const TUdfNode& N) { return !N.Directory; }));
}

std::int32_t TUdfVolume::FolderCount() const { return static_cast<std::int32_t>(FNodes.size()) - FileCount(); }

std::uint32_t TUdfVolume::PlanMetadata(std::uint32_t FirstLbn) {
  std::uint32_t Next = FirstLbn;
  std::uint64_t UniqueId = 16;
  FOwners.clear();
  for (std::size_t I = 0; I < FNodes.size(); ++I) {
    TUdfNode& Node = FNodes[I];
    Node.UniqueId = I == 0 ? 0 : UniqueId++;
    Node.IcbLbn = Next++;
    FOwners.push_back({Node.IcbLbn, static_cast<std::int32_t>(I), false});
    if (!Node.Directory) continue;
    Node.Size = UdfIdentifierSize(0);
    for (const std::int32_t Child : Node.Children)
      Node.Size += UdfIdentifierSize(FNodes[static_cast<std::size_t>(Child)].Identifier.size());
    Node.Extents = UdfSplitExtent(Next, Node.Size);
    FOwners.push_back({Next, static_cast<std::int32_t>(I), true});
    Next += static_cast<std::uint32_t>(UdfBlocks(Node.Size));
  }
  FMetadataStart = FirstLbn;
  FMetadataEnd = Next;
  return Next;
}

std::uint32_t TUdfVolume::PlaceFileData(std::uint32_t FirstLbn) {
  for (TUdfNode& Node : FNodes) {
    if (Node.Directory) continue;
    Node.Extents = UdfSplitExtent(FirstLbn, Node.Size);
    FirstLbn += static_cast<std::uint32_t>(UdfBlocks(Node.Size));
  }
  return FirstLbn;
}

void TUdfVolume::SetFileData(std::int32_t Index, std::uint32_t Sector, std::uint64_t Length) {
  TUdfNode& File = Node(Index);
  File.Extents = UdfSplitExtent(Sector - UdfPartitionStart, Length);
}

void TUdfVolume::PutImplementation(std::span<std::uint8_t> Out, std::size_t At) const {
  const std::uint8_t Suffix[] = {OsClassUnix, OsIdLinux};
  UdfPutRegid(Out, At, ImplementationName, Suffix);
}

void TUdfVolume::PutDomain(std::span<std::uint8_t> Out, std::size_t At) const {
  // Revision, then hard and soft write protection: the volume is read-only.
  const std::uint8_t Suffix[] = {static_cast<std::uint8_t>(FRevision), static_cast<std::uint8_t>(FRevision >> 8), 3};
  UdfPutRegid(Out, At, "*OSTA UDF Compliant", Suffix);
}

void TUdfVolume::RenderRecognition(std::span<std::uint8_t> Out) const {
  std::fill(Out.begin(), Out.begin() + 3 * UdfBlockSize, 0);
  const char* Ids[] = {"BEA01", FRevision >= UdfRevision200 ? "NSR03" : "NSR02", "TEA01"};
  for (int I = 0; I < 3; ++I) {
    std::uint8_t* Sector = Out.data() + I * UdfBlockSize;
    std::memcpy(Sector + 1, Ids[I], 5);
    Sector[6] = 1;
  }
}

void TUdfVolume::RenderSector(std::uint32_t Sector, std::span<std::uint8_t> Out) const {
  std::fill(Out.begin(), Out.begin() + UdfBlockSize, 0);
  if (Sector >= UdfMainVdsSector && Sector < UdfMainVdsSector + std::size(Sequence)) {
    RenderVolumeDescriptor(Sector - UdfMainVdsSector, Sector, Out);
  } else if (Sector >= UdfReserveVdsSector && Sector < UdfReserveVdsSector + std::size(Sequence)) {
    RenderVolumeDescriptor(Sector - UdfReserveVdsSector, Sector, Out);
  } else if (Sector == UdfIntegritySector || Sector == UdfIntegritySector + 1) {
    RenderIntegrity(Sector, Out);
  } else if (Sector == UdfAnchorSector || Sector + 1 == FVolumeSectors) {
    RenderAnchor(Sector, Out);
  } else if (Sector == UdfPartitionStart) {
    RenderFileSet(Out);
  } else if (Sector == UdfPartitionStart + 1) {
    UdfFinishTag(Out, 512, utiTerminating, DescriptorVersion(), 1);
  } else if (Sector >= UdfPartitionStart + FMetadataStart && Sector < UdfPartitionStart + FMetadataEnd) {
    const std::uint32_t Lbn = Sector - UdfPartitionStart;
    const auto Owner = std::prev(std::upper_bound(FOwners.begin(), FOwners.end(), Lbn,
                                                  [](std::uint32_t L, const TBlockOwner& O) { return L < O.Lbn; }));
    if (Owner->Identifiers)
      RenderIdentifiers(Owner->Node, Lbn - Owner->Lbn, Out);
    else
      RenderFileEntry(FNodes[static_cast<std::size_t>(Owner->Node)], Out);
  }
}

void TUdfVolume::RenderVolumeDescriptor(std::uint32_t Index, std::uint32_t Sector, std::span<std::uint8_t> Out) const {
  const TUdfTagId Id = Sequence[Index];
  std::size_t Size = 512;
  PutU32(Out, 16, Index + 1);  // volume descriptor sequence number
  const std::uint8_t RevisionSuffix[] = {static_cast<std::uint8_t>(FRevision),
                                         static_cast<std::uint8_t>(FRevision >> 8), OsClassUnix, OsIdLinux};
  switch (Id) {
    case utiPrimaryVolume:
      PutU32(Out, 20, 0);  // primary volume descriptor number
      UdfPutDString(Out, 24, 32, FVolumeName);
      PutU16(Out, 56, 1);  // volume sequence number
      PutU16(Out, 58, 1);  // maximum volume sequence number
      PutU16(Out, 60, 2);  // interchange level: one volume
      PutU16(Out, 62, 3);
      PutU32(Out, 64, 1);  // character set list: CS0
      PutU32(Out, 68, 1);
      UdfPutDString(Out, 72, 128, FVolumeSetId);
      UdfPutCharspec(Out, 200);
      UdfPutCharspec(Out, 264);
      PutImplementation(Out, 344);  // application identifier
      UdfPutTimestamp(Out, 376, FRecorded);
      PutImplementation(Out, 388);
      break;
    case utiImplementationUse:
      UdfPutRegid(Out, 20, "*UDF LV Info", RevisionSuffix);
      UdfPutCharspec(Out, 52);
      UdfPutDString(Out, 116, 128, FVolumeName);
      PutImplementation(Out, 352);
      break;
    case utiPartition: {
      PutU16(Out, 20, 1);  // allocated
      PutU16(Out, 22, 0);  // partition number
      UdfPutRegid(Out, 24, FRevision >= UdfRevision200 ? "+NSR03" : "+NSR02");
      PutU32(Out, 184, 1);  // access type: read only
      PutU32(Out, 188, UdfPartitionStart);
      PutU32(Out, 192, PartitionLength());
      PutImplementation(Out, 196);
      break;
    }
    case utiLogicalVolume:
      UdfPutCharspec(Out, 20);
      UdfPutDString(Out, 84, 128, FVolumeName);
      PutU32(Out, 212, UdfBlockSize);
      PutDomain(Out, 216);
      PutLongAd(Out, 248, 2 * UdfBlockSize, 0);  // the file set descriptor and its terminator
      PutU32(Out, 264, 6);  // map table length
      PutU32(Out, 268, 1);  // one partition map
      PutImplementation(Out, 272);
      PutU32(Out, 432, 2 * UdfBlockSize);  // integrity sequence
      PutU32(Out, 436, UdfIntegritySector);
      Out[440] = 1;  // type 1 map: volume 1, partition 0
      Out[441] = 6;
      PutU16(Out, 442, 1);
      PutU16(Out, 444, 0);
      Size = 446;
      break;
    case utiUnallocatedSpace:
      Size = 24;
      break;
    default:
      PutU32(Out, 16, 0);  // the terminator has no sequence number
      break;
  }
  UdfFinishTag(Out, Size, Id, DescriptorVersion(), Sector);
}

void TUdfVolume::RenderIntegrity(std::uint32_t Sector, std::span<std::uint8_t> Out) const {
  if (Sector != UdfIntegritySector) {
    UdfFinishTag(Out, 512, utiTerminating, DescriptorVersion(), Sector);
    return;
  }
  UdfPutTimestamp(Out, 16, FRecorded);
  PutU32(Out, 28, 1);  // closed
  PutU64(Out, 40, FNodes.size() > 1 ? FNodes.back().UniqueId + 1 : 16);  // next unique ID
  PutU32(Out, 72, 1);  // partitions
  PutU32(Out, 76, 46);  // implementation use bytes
  PutU32(Out, 80, 0);  // free blocks
  PutU32(Out, 84, PartitionLength());
  PutImplementation(Out, 88);
  PutU32(Out, 120, static_cast<std::uint32_t>(FileCount()));
  PutU32(Out, 124, static_cast<std::uint32_t>(FolderCount()));
  for (int I = 0; I < 3; ++I) PutU16(Out, 128 + 2 * I, static_cast<std::uint16_t>(FRevision));
  UdfFinishTag(Out, 134, utiLogicalVolumeIntegrity, DescriptorVersion(), Sector);
}

void TUdfVolume::RenderAnchor(std::uint32_t Sector, std::span<std::uint8_t> Out) const {
  PutU32(Out, 16, 16 * UdfBlockSize);
  PutU32(Out, 20, UdfMainVdsSector);
  PutU32(Out, 24, 16 * UdfBlockSize);
  PutU32(Out, 28, UdfReserveVdsSector);
  UdfFinishTag(Out, 512, utiAnchor, DescriptorVersion(), Sector);
}

void TUdfVolume::RenderFileSet(std::span<std::uint8_t> Out) const {
  UdfPutTimestamp(Out, 16, FRecorded);
  PutU16(Out, 28, 3);  // interchange level
  PutU16(Out, 30, 3);
  PutU32(Out, 32, 1);  // character set list: CS0
  PutU32(Out, 36, 1);
  UdfPutCharspec(Out, 48);
  UdfPutDString(Out, 112, 128, FVolumeName);
  UdfPutCharspec(Out, 240);
  UdfPutDString(Out, 304, 32, FVolumeName);
  PutLongAd(Out, 400, UdfBlockSize, FNodes[0].IcbLbn);
  PutDomain(Out, 416);
  UdfFinishTag(Out, 512, utiFileSet, DescriptorVersion(), 0);
}

void TUdfVolume::RenderFileEntry(const TUdfNode& Node, std::span<std::uint8_t> Out) const {
  // A File Entry in every revision: Extended File Entries are optional from
  // 2.00 on, and readers that know only File Entries still read the volume.
  // ICB tag: strategy 4, one entry, short allocation descriptors.
  PutU16(Out, 16 + 4, 4);
  PutU16(Out, 16 + 8, 1);
  Out[16 + 11] = Node.Directory ? 4 : 5;
  PutU16(Out, 16 + 18, 0);
  PutU32(Out, 36, 0xFFFFFFFF);  // no user
  PutU32(Out, 40, 0xFFFFFFFF);  // no group
  PutU32(Out, 44, Node.Directory ? DirectoryPermissions : FilePermissions);
  // The identifier in the parent, and the parent identifier of every subfolder.
  std::uint32_t Links = 1;
  for (const std::int32_t Child : Node.Children) Links += FNodes[static_cast<std::size_t>(Child)].Directory ? 1 : 0;
  PutU16(Out, 48, static_cast<std::uint16_t>(std::min(Links, UdfMaxLinkCount)));
  PutU64(Out, 56, Node.Size);
  std::uint64_t Blocks = 0;
  for (const TUdfExtent& Extent : Node.Extents) Blocks += UdfBlocks(Extent.Length);
  PutU64(Out, 64, Blocks);
  UdfPutTimestamp(Out, 72, Node.Accessed);
  UdfPutTimestamp(Out, 84, Node.Modified);
  UdfPutTimestamp(Out, 96, Node.Modified);  // attributes
  PutU32(Out, 108, 1);  // checkpoint
  PutImplementation(Out, 128);
  PutU64(Out, 160, Node.UniqueId);
  PutU32(Out, 172, static_cast<std::uint32_t>(8 * Node.Extents.size()));  // L_AD; L_EA stays 0
  std::size_t Ad = FileEntryHeader;
  for (const TUdfExtent& Extent : Node.Extents) {
    PutU32(Out, Ad, Extent.Length);
    PutU32(Out, Ad + 4, Extent.Lbn);
    Ad += 8;
  }
  UdfFinishTag(Out, Ad, utiFileEntry, DescriptorVersion(), Node.IcbLbn);
}

void TUdfVolume::RenderIdentifiers(std::int32_t Folder, std::uint32_t Block, std::span<std::uint8_t> Out) const {
  const TUdfNode& Node = FNodes[static_cast<std::size_t>(Folder)];
  if (FCachedFolder != Folder) {
    std::vector<std::uint8_t>& Bytes = FCachedIdentifiers;
    Bytes.assign(Node.Size, 0);
    const std::uint32_t Start = Node.Extents.front().Lbn;
    std::size_t At = 0;
    const auto Put = [&](const TUdfNode& Target, const std::vector<std::uint8_t>& Name, std::uint8_t Flags) {
      const std::size_t Size = UdfIdentifierSize(Name.size());
      std::span<std::uint8_t> Fid(Bytes.data() + At, Size);
      PutU16(Fid, 16, 1);  // file version number
      Fid[18] = static_cast<std::uint8_t>(Flags | (Target.Directory ? 2 : 0));
      Fid[19] = static_cast<std::uint8_t>(Name.size());
      PutLongAd(Fid, 20, UdfBlockSize, Target.IcbLbn, static_cast<std::uint32_t>(Target.UniqueId));
      std::copy(Name.begin(), Name.end(), Fid.begin() + 38);
      UdfFinishTag(Fid, Size, utiFileIdentifier, DescriptorVersion(),
                   Start + static_cast<std::uint32_t>(At / UdfBlockSize));
      At += Size;
    };
    Put(FNodes[static_cast<std::size_t>(Node.Parent)], {}, 8);  // the parent
    for (const std::int32_t Child : Node.Children) {
      const TUdfNode& Target = FNodes[static_cast<std::size_t>(Child)];
      Put(Target, Target.Identifier, 0);
    }
    FCachedFolder = Folder;
  }
  const std::size_t From = static_cast<std::size_t>(Block) * UdfBlockSize;
  const std::size_t Count = std::min<std::size_t>(UdfBlockSize, FCachedIdentifiers.size() - From);
  std::memcpy(Out.data(), FCachedIdentifiers.data() + From, Count);
}
