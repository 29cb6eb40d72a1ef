#include "UdfLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

#include "Imapi2Types.h"
#include "UdfDescriptors.h"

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
  PutU32(Out, At + UdfLongAd::ExtentLength, Length);
  PutU32(Out, At + UdfLongAd::LogicalBlockNumber, Lbn);
  PutU16(Out, At + UdfLongAd::PartitionReferenceNumber, 0);
  PutU16(Out, At + UdfLongAd::ImplementationFlags, 0);
  PutU32(Out, At + UdfLongAd::UniqueId, UniqueId);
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
    std::memcpy(Sector + UdfVsd::StandardIdentifier, Ids[I], 5);
    Sector[UdfVsd::StructureVersion] = 1;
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
    UdfFinishTag(Out, UdfTd::Size, utiTerminating, DescriptorVersion(), 1);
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
  std::size_t Size = UdfTd::Size;
  PutU32(Out, UdfVolumeDescriptorSequenceNumber, Index + 1);
  const std::uint8_t RevisionSuffix[] = {static_cast<std::uint8_t>(FRevision),
                                         static_cast<std::uint8_t>(FRevision >> 8), OsClassUnix, OsIdLinux};
  switch (Id) {
    case utiPrimaryVolume:
      PutU32(Out, UdfPvd::PrimaryVolumeDescriptorNumber, 0);
      UdfPutDString(Out, UdfPvd::VolumeIdentifier, 32, FVolumeName);
      PutU16(Out, UdfPvd::VolumeSequenceNumber, 1);
      PutU16(Out, UdfPvd::MaximumVolumeSequenceNumber, 1);
      PutU16(Out, UdfPvd::InterchangeLevel, 2);  // one volume
      PutU16(Out, UdfPvd::MaximumInterchangeLevel, 3);
      PutU32(Out, UdfPvd::CharacterSetList, 1);  // CS0
      PutU32(Out, UdfPvd::MaximumCharacterSetList, 1);
      UdfPutDString(Out, UdfPvd::VolumeSetIdentifier, 128, FVolumeSetId);
      UdfPutCharspec(Out, UdfPvd::DescriptorCharacterSet);
      UdfPutCharspec(Out, UdfPvd::ExplanatoryCharacterSet);
      PutImplementation(Out, UdfPvd::ApplicationIdentifier);
      UdfPutTimestamp(Out, UdfPvd::RecordingDateAndTime, FRecorded);
      PutImplementation(Out, UdfPvd::ImplementationIdentifier);
      break;
    case utiImplementationUse:
      UdfPutRegid(Out, UdfIuvd::ImplementationIdentifier, "*UDF LV Info", RevisionSuffix);
      UdfPutCharspec(Out, UdfIuvd::LviCharset);
      UdfPutDString(Out, UdfIuvd::LogicalVolumeIdentifier, 128, FVolumeName);
      PutImplementation(Out, UdfIuvd::LviImplementationId);
      break;
    case utiPartition: {
      PutU16(Out, UdfPd::PartitionFlags, 1);  // allocated
      PutU16(Out, UdfPd::PartitionNumber, 0);
      UdfPutRegid(Out, UdfPd::PartitionContents, FRevision >= UdfRevision200 ? "+NSR03" : "+NSR02");
      PutU32(Out, UdfPd::AccessType, 1);  // read only
      PutU32(Out, UdfPd::PartitionStartingLocation, UdfPartitionStart);
      PutU32(Out, UdfPd::PartitionLength, PartitionLength());
      PutImplementation(Out, UdfPd::ImplementationIdentifier);
      break;
    }
    case utiLogicalVolume:
      UdfPutCharspec(Out, UdfLvd::DescriptorCharacterSet);
      UdfPutDString(Out, UdfLvd::LogicalVolumeIdentifier, 128, FVolumeName);
      PutU32(Out, UdfLvd::LogicalBlockSize, UdfBlockSize);
      PutDomain(Out, UdfLvd::DomainIdentifier);
      // The file set descriptor and its terminator.
      PutLongAd(Out, UdfLvd::LogicalVolumeContentsUse, UdfFileSetBlocks * UdfBlockSize, 0);
      PutU32(Out, UdfLvd::MapTableLength, UdfLvd::Type1MapSize);
      PutU32(Out, UdfLvd::NumberOfPartitionMaps, 1);
      PutImplementation(Out, UdfLvd::ImplementationIdentifier);
      PutU32(Out, UdfLvd::IntegritySequenceLength, 2 * UdfBlockSize);
      PutU32(Out, UdfLvd::IntegritySequenceLocation, UdfIntegritySector);
      // Type 1 map: volume 1, partition 0.
      Out[UdfLvd::PartitionMaps + UdfLvd::MapType] = 1;
      Out[UdfLvd::PartitionMaps + UdfLvd::MapLength] = UdfLvd::Type1MapSize;
      PutU16(Out, UdfLvd::PartitionMaps + UdfLvd::MapVolumeSequenceNumber, 1);
      PutU16(Out, UdfLvd::PartitionMaps + UdfLvd::MapPartitionNumber, 0);
      Size = UdfLvd::Size;
      break;
    case utiUnallocatedSpace:
      Size = UdfUsd::Size;
      break;
    default:
      PutU32(Out, UdfVolumeDescriptorSequenceNumber, 0);  // the terminator has no sequence number
      break;
  }
  UdfFinishTag(Out, Size, Id, DescriptorVersion(), Sector);
}

void TUdfVolume::RenderIntegrity(std::uint32_t Sector, std::span<std::uint8_t> Out) const {
  if (Sector != UdfIntegritySector) {
    UdfFinishTag(Out, UdfTd::Size, utiTerminating, DescriptorVersion(), Sector);
    return;
  }
  UdfPutTimestamp(Out, UdfLvid::RecordingDateAndTime, FRecorded);
  PutU32(Out, UdfLvid::IntegrityType, 1);  // closed
  PutU64(Out, UdfLvid::NextUniqueId, FNodes.size() > 1 ? FNodes.back().UniqueId + 1 : 16);
  PutU32(Out, UdfLvid::NumberOfPartitions, 1);
  PutU32(Out, UdfLvid::LengthOfImplementationUse, UdfLvid::ImplementationUseBytes);
  PutU32(Out, UdfLvid::FreeSpaceTable, 0);
  PutU32(Out, UdfLvid::SizeTable, PartitionLength());
  PutImplementation(Out, UdfLvid::ImplementationIdentifier);
  PutU32(Out, UdfLvid::NumberOfFiles, static_cast<std::uint32_t>(FileCount()));
  PutU32(Out, UdfLvid::NumberOfDirectories, static_cast<std::uint32_t>(FolderCount()));
  for (const std::size_t At : {UdfLvid::MinimumUdfReadRevision, UdfLvid::MinimumUdfWriteRevision,
                               UdfLvid::MaximumUdfWriteRevision})
    PutU16(Out, At, static_cast<std::uint16_t>(FRevision));
  UdfFinishTag(Out, UdfLvid::Size, utiLogicalVolumeIntegrity, DescriptorVersion(), Sector);
}

void TUdfVolume::RenderAnchor(std::uint32_t Sector, std::span<std::uint8_t> Out) const {
  PutU32(Out, UdfAvdp::MainVdsLength, 16 * UdfBlockSize);
  PutU32(Out, UdfAvdp::MainVdsLocation, UdfMainVdsSector);
  PutU32(Out, UdfAvdp::ReserveVdsLength, 16 * UdfBlockSize);
  PutU32(Out, UdfAvdp::ReserveVdsLocation, UdfReserveVdsSector);
  UdfFinishTag(Out, UdfAvdp::Size, utiAnchor, DescriptorVersion(), Sector);
}

void TUdfVolume::RenderFileSet(std::span<std::uint8_t> Out) const {
  UdfPutTimestamp(Out, UdfFsd::RecordingDateAndTime, FRecorded);
  PutU16(Out, UdfFsd::InterchangeLevel, 3);
  PutU16(Out, UdfFsd::MaximumInterchangeLevel, 3);
  PutU32(Out, UdfFsd::CharacterSetList, 1);  // CS0
  PutU32(Out, UdfFsd::MaximumCharacterSetList, 1);
  UdfPutCharspec(Out, UdfFsd::LogicalVolumeIdentifierCharacterSet);
  UdfPutDString(Out, UdfFsd::LogicalVolumeIdentifier, 128, FVolumeName);
  UdfPutCharspec(Out, UdfFsd::FileSetCharacterSet);
  UdfPutDString(Out, UdfFsd::FileSetIdentifier, 32, FVolumeName);
  PutLongAd(Out, UdfFsd::RootDirectoryIcb, UdfBlockSize, FNodes[0].IcbLbn);
  PutDomain(Out, UdfFsd::DomainIdentifier);
  UdfFinishTag(Out, UdfFsd::Size, utiFileSet, DescriptorVersion(), 0);
}

void TUdfVolume::RenderFileEntry(const TUdfNode& Node, std::span<std::uint8_t> Out) const {
  // A File Entry in every revision: Extended File Entries are optional from
  // 2.00 on, and readers that know only File Entries still read the volume.
  // ICB tag: strategy 4, one entry, short allocation descriptors.
  PutU16(Out, UdfFe::IcbStrategyType, 4);
  PutU16(Out, UdfFe::IcbMaximumNumberOfEntries, 1);
  Out[UdfFe::IcbFileType] = Node.Directory ? 4 : 5;
  PutU16(Out, UdfFe::IcbFlags, 0);
  PutU32(Out, UdfFe::Uid, 0xFFFFFFFF);  // no user
  PutU32(Out, UdfFe::Gid, 0xFFFFFFFF);  // no group
  PutU32(Out, UdfFe::Permissions, Node.Directory ? DirectoryPermissions : FilePermissions);
  // The identifier in the parent, and the parent identifier of every subfolder.
  std::uint32_t Links = 1;
  for (const std::int32_t Child : Node.Children) Links += FNodes[static_cast<std::size_t>(Child)].Directory ? 1 : 0;
  PutU16(Out, UdfFe::FileLinkCount, static_cast<std::uint16_t>(std::min(Links, UdfMaxLinkCount)));
  PutU64(Out, UdfFe::InformationLength, Node.Size);
  std::uint64_t Blocks = 0;
  for (const TUdfExtent& Extent : Node.Extents) Blocks += UdfBlocks(Extent.Length);
  PutU64(Out, UdfFe::LogicalBlocksRecorded, Blocks);
  UdfPutTimestamp(Out, UdfFe::AccessDateAndTime, Node.Accessed);
  UdfPutTimestamp(Out, UdfFe::ModificationDateAndTime, Node.Modified);
  UdfPutTimestamp(Out, UdfFe::AttributeDateAndTime, Node.Modified);
  PutU32(Out, UdfFe::Checkpoint, 1);
  PutImplementation(Out, UdfFe::ImplementationIdentifier);
  PutU64(Out, UdfFe::UniqueId, Node.UniqueId);
  // No extended attributes: the short_ads follow the header.
  PutU32(Out, UdfFe::LengthOfAllocationDescriptors, static_cast<std::uint32_t>(UdfShortAd::Size * Node.Extents.size()));
  std::size_t Ad = FileEntryHeader;
  for (const TUdfExtent& Extent : Node.Extents) {
    PutU32(Out, Ad + UdfShortAd::ExtentLength, Extent.Length);
    PutU32(Out, Ad + UdfShortAd::ExtentPosition, Extent.Lbn);
    Ad += UdfShortAd::Size;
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
      PutU16(Fid, UdfFid::FileVersionNumber, 1);
      Fid[UdfFid::FileCharacteristics] = static_cast<std::uint8_t>(Flags | (Target.Directory ? UdfFid::Directory : 0));
      Fid[UdfFid::LengthOfFileIdentifier] = static_cast<std::uint8_t>(Name.size());
      PutLongAd(Fid, UdfFid::Icb, UdfBlockSize, Target.IcbLbn, static_cast<std::uint32_t>(Target.UniqueId));
      std::copy(Name.begin(), Name.end(), Fid.begin() + UdfFid::FileIdentifier);
      UdfFinishTag(Fid, Size, utiFileIdentifier, DescriptorVersion(),
                   Start + static_cast<std::uint32_t>(At / UdfBlockSize));
      At += Size;
    };
    Put(FNodes[static_cast<std::size_t>(Node.Parent)], {}, UdfFid::Parent);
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
