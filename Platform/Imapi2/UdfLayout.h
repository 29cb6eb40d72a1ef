#pragma once
// The layout of a read-only UDF volume (revisions 1.02 to 2.01, no VAT, one
// type-1 partition) and its sectors. The volume is planned from a tree of
// folders and files; its descriptors are rendered sector by sector, so memory
// grows with the tree, not with the image.
//
// Sectors: the recognition sequence where the caller puts it (16-18 in a
// UDF-only image, after the ISO 9660 terminator in a bridge image), the main
// and reserve volume descriptor sequences at 32 and 48, the integrity
// sequence at 64, anchors at 256 and at the last sector. The partition starts
// at 257 with the file set descriptor. The File Entries and the folders'
// identifiers follow it in a UDF-only image, with the file data after them;
// in a bridge image they follow the ISO 9660 session, which holds the data,
// so the last extent UDF describes ends at the last anchor.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Imapi2Stream.h"
#include "UdfDescriptors.h"
#include "UdfEncoding.h"

inline constexpr std::uint32_t UdfMainVdsSector = 32;
inline constexpr std::uint32_t UdfReserveVdsSector = 48;
inline constexpr std::uint32_t UdfIntegritySector = 64;
inline constexpr std::uint32_t UdfAnchorSector = 256;
inline constexpr std::uint32_t UdfPartitionStart = 257;
inline constexpr std::uint32_t UdfFileSetBlocks = 2;  // the file set descriptor and its terminator

struct TUdfNode {
  std::string Name;                     // UTF-8; empty for the root
  std::vector<std::uint8_t> Identifier;  // compressed name
  bool Directory = false;
  std::int32_t Parent = 0;              // the root is its own parent
  std::vector<std::int32_t> Children;
  TDateTime Created = 0;
  TDateTime Accessed = 0;
  TDateTime Modified = 0;
  std::uint64_t Size = 0;     // file bytes, or the bytes of a folder's identifiers
  std::uint64_t UniqueId = 0;
  std::uint32_t IcbLbn = 0;   // partition block of the File Entry
  std::vector<TUdfExtent> Extents;
  // Where a file's data comes from when this layer writes it, and that
  // file as it was when it was selected.
  std::string SourcePath;
  std::optional<TFileSnapshot> Selected;
  std::shared_ptr<IStream> Stream;
};

class TUdfVolume {
public:
  // Revision: one of UdfRevisionsSupported (else IMAPI_E_INVALID_PARAM).
  TUdfVolume(std::int32_t Revision, std::string VolumeName, TDateTime Recorded);

  static const std::vector<std::int32_t>& RevisionsSupported();
  // IMAPI_E_INVALID_PARAM unless the revision is supported.
  static void CheckRevision(std::int32_t Revision);

  // Nodes in the order given; a folder's children after the folder. Names
  // longer than a File Identifier holds raise IMAPI_E_INVALID_PATH; files
  // needing more allocation descriptors than a File Entry holds raise
  // IMAPI_E_FSI_INTERNAL_ERROR.
  std::int32_t AddFolder(std::int32_t Parent, const std::string& Name, TDateTime Created, TDateTime Accessed,
                         TDateTime Modified);
  std::int32_t AddFile(std::int32_t Parent, const std::string& Name, TDateTime Created, TDateTime Accessed,
                       TDateTime Modified, std::uint64_t Size);
  // Room for this many nodes besides the root.
  void Reserve(std::size_t Nodes) { FNodes.reserve(Nodes + 1); }
  TUdfNode& Node(std::int32_t Index) { return FNodes[static_cast<std::size_t>(Index)]; }
  const std::vector<TUdfNode>& Nodes() const { return FNodes; }
  void SetRootTimes(TDateTime Created, TDateTime Accessed, TDateTime Modified);

  // Places every File Entry and the folders' identifiers from partition
  // block FirstLbn on (blocks 0 and 1 hold the file set descriptor and its
  // terminator); answers the block after them.
  std::uint32_t PlanMetadata(std::uint32_t FirstLbn = UdfFileSetBlocks);
  // Places every file's data one after the other from partition block
  // FirstLbn; answers the block after the last.
  std::uint32_t PlaceFileData(std::uint32_t FirstLbn);
  // Sets a file's data to Length bytes at absolute sector Sector.
  void SetFileData(std::int32_t Index, std::uint32_t Sector, std::uint64_t Length);
  // The image's sector count: the last one holds the second anchor.
  void SetVolumeSectors(std::uint32_t Sectors) { FVolumeSectors = Sectors; }
  std::uint32_t VolumeSectors() const { return FVolumeSectors; }

  // The sector's bytes when the volume defines it (32 up to the end of the
  // metadata, and the last sector); zeros elsewhere.
  void RenderSector(std::uint32_t Sector, std::span<std::uint8_t> Out) const;
  // The recognition sequence: BEA01, NSR02 or NSR03, TEA01 (3 sectors).
  void RenderRecognition(std::span<std::uint8_t> Out) const;

  std::uint16_t DescriptorVersion() const { return FRevision >= UdfRevision200 ? 3 : 2; }
  std::int32_t FileCount() const;
  std::int32_t FolderCount() const;  // with the root

private:
  std::int32_t Add(std::int32_t Parent, const std::string& Name, bool Directory);
  std::uint32_t PartitionLength() const { return FVolumeSectors - 1 - UdfPartitionStart; }
  void RenderVolumeDescriptor(std::uint32_t Index, std::uint32_t Sector, std::span<std::uint8_t> Out) const;
  void RenderIntegrity(std::uint32_t Sector, std::span<std::uint8_t> Out) const;
  void RenderAnchor(std::uint32_t Sector, std::span<std::uint8_t> Out) const;
  void RenderFileSet(std::span<std::uint8_t> Out) const;
  void RenderFileEntry(const TUdfNode& Node, std::span<std::uint8_t> Out) const;
  void RenderIdentifiers(std::int32_t Folder, std::uint32_t Block, std::span<std::uint8_t> Out) const;
  void PutImplementation(std::span<std::uint8_t> Out, std::size_t At) const;
  void PutDomain(std::span<std::uint8_t> Out, std::size_t At) const;

  std::int32_t FRevision;
  std::string FVolumeName;
  std::string FVolumeSetId;
  TDateTime FRecorded;
  std::vector<TUdfNode> FNodes;
  std::uint32_t FMetadataStart = 0;  // partition blocks of the entries and identifiers
  std::uint32_t FMetadataEnd = 0;
  std::uint32_t FVolumeSectors = 0;
  // Partition block -> the node whose File Entry (Identifiers false) or
  // identifiers start there, sorted.
  struct TBlockOwner {
    std::uint32_t Lbn;
    std::int32_t Node;
    bool Identifiers;
  };
  std::vector<TBlockOwner> FOwners;
  // The identifiers of the folder rendered last.
  mutable std::int32_t FCachedFolder = -1;
  mutable std::vector<std::uint8_t> FCachedIdentifiers;
};

// The File Link Count is 16 bits. ECMA-167 (4/14.9.6) defines it as the
// number of identifiers naming the entry and gives no value for a count
// beyond the field: the largest value is recorded then. Linux's driver caps
// links at this value too, and refuses an entry whose count is 0.
inline constexpr std::uint32_t UdfMaxLinkCount = 0xFFFF;

// A File Entry: its fields, then the allocation descriptors in the rest of
// its block.
inline constexpr std::size_t FileEntryHeader = UdfFe::Header;
inline constexpr std::size_t UdfMaxAllocationDescriptors = (UdfBlockSize - FileEntryHeader) / UdfShortAd::Size;
// The bytes of a File Identifier Descriptor with a name of NameBytes bytes.
inline std::size_t UdfIdentifierSize(std::size_t NameBytes) { return (UdfFid::FileIdentifier + NameBytes + 3) / 4 * 4; }
