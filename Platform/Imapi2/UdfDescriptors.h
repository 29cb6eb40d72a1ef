#pragma once
// Field offsets of the UDF descriptors this layer writes, in bytes from the
// descriptor's start (the 16-byte tag is at 0), with the section of
// ECMA-167 3rd edition and OSTA UDF 2.01 that defines each. Size is the
// bytes the tag's CRC covers up to, with the tag.

#include <cstddef>
#include <cstdint>

// charspec (ECMA-167 1/7.2.1; UDF 2.1.2).
namespace UdfCharspec {
inline constexpr std::size_t CharacterSetType = 0;
inline constexpr std::size_t CharacterSetInfo = 1;  // 63 bytes
inline constexpr std::size_t Size = 64;
}  // namespace UdfCharspec

// timestamp (ECMA-167 1/7.3; UDF 2.1.4): the type and time zone, the year,
// then one byte each from the month to the microseconds.
namespace UdfTimestamp {
inline constexpr std::size_t TypeAndTimezone = 0;
inline constexpr std::size_t Year = 2;
inline constexpr std::size_t Month = 4;
inline constexpr std::size_t Size = 12;
}  // namespace UdfTimestamp

// regid, the entity identifier (ECMA-167 1/7.4; UDF 2.1.5).
namespace UdfRegid {
inline constexpr std::size_t Flags = 0;
inline constexpr std::size_t Identifier = 1;  // 23 bytes
inline constexpr std::size_t IdentifierSuffix = 24;  // 8 bytes
inline constexpr std::size_t Size = 32;
}  // namespace UdfRegid

// Descriptor tag (ECMA-167 3/7.2; UDF 2.2.1, 2.3.1).
namespace UdfTag {
inline constexpr std::size_t TagIdentifier = 0;
inline constexpr std::size_t DescriptorVersion = 2;
inline constexpr std::size_t TagChecksum = 4;
inline constexpr std::size_t Reserved = 5;
inline constexpr std::size_t TagSerialNumber = 6;
inline constexpr std::size_t DescriptorCrc = 8;
inline constexpr std::size_t DescriptorCrcLength = 10;
inline constexpr std::size_t TagLocation = 12;
inline constexpr std::size_t Size = 16;
}  // namespace UdfTag

// Volume structure descriptor of the recognition sequence: BEA01, NSR0x,
// TEA01 (ECMA-167 2/9.1-9.3, 3/9.1; UDF 2.1.7).
namespace UdfVsd {
inline constexpr std::size_t StructureType = 0;
inline constexpr std::size_t StandardIdentifier = 1;  // 5 bytes
inline constexpr std::size_t StructureVersion = 6;
}  // namespace UdfVsd

// Any volume descriptor of the sequence but the anchor and the terminator.
inline constexpr std::size_t UdfVolumeDescriptorSequenceNumber = 16;

// Primary Volume Descriptor (ECMA-167 3/10.1; UDF 2.2.2).
namespace UdfPvd {
inline constexpr std::size_t PrimaryVolumeDescriptorNumber = 20;
inline constexpr std::size_t VolumeIdentifier = 24;  // dstring[32]
inline constexpr std::size_t VolumeSequenceNumber = 56;
inline constexpr std::size_t MaximumVolumeSequenceNumber = 58;
inline constexpr std::size_t InterchangeLevel = 60;
inline constexpr std::size_t MaximumInterchangeLevel = 62;
inline constexpr std::size_t CharacterSetList = 64;
inline constexpr std::size_t MaximumCharacterSetList = 68;
inline constexpr std::size_t VolumeSetIdentifier = 72;  // dstring[128]
inline constexpr std::size_t DescriptorCharacterSet = 200;
inline constexpr std::size_t ExplanatoryCharacterSet = 264;
inline constexpr std::size_t ApplicationIdentifier = 344;
inline constexpr std::size_t RecordingDateAndTime = 376;
inline constexpr std::size_t ImplementationIdentifier = 388;
inline constexpr std::size_t Size = 512;
}  // namespace UdfPvd

// Anchor Volume Descriptor Pointer (ECMA-167 3/10.2; UDF 2.2.3): two
// extent_ads (3/7.1), length then location.
namespace UdfAvdp {
inline constexpr std::size_t MainVdsLength = 16;
inline constexpr std::size_t MainVdsLocation = 20;
inline constexpr std::size_t ReserveVdsLength = 24;
inline constexpr std::size_t ReserveVdsLocation = 28;
inline constexpr std::size_t Size = 512;
}  // namespace UdfAvdp

// Implementation Use Volume Descriptor (ECMA-167 3/10.4) with its
// LVInformation (UDF 2.2.7).
namespace UdfIuvd {
inline constexpr std::size_t ImplementationIdentifier = 20;  // "*UDF LV Info"
inline constexpr std::size_t LviCharset = 52;
inline constexpr std::size_t LogicalVolumeIdentifier = 116;  // dstring[128]
inline constexpr std::size_t LviImplementationId = 352;
inline constexpr std::size_t Size = 512;
}  // namespace UdfIuvd

// Partition Descriptor (ECMA-167 3/10.5).
namespace UdfPd {
inline constexpr std::size_t PartitionFlags = 20;
inline constexpr std::size_t PartitionNumber = 22;
inline constexpr std::size_t PartitionContents = 24;  // "+NSR02" or "+NSR03"
inline constexpr std::size_t AccessType = 184;
inline constexpr std::size_t PartitionStartingLocation = 188;
inline constexpr std::size_t PartitionLength = 192;
inline constexpr std::size_t ImplementationIdentifier = 196;
inline constexpr std::size_t Size = 512;
}  // namespace UdfPd

// Logical Volume Descriptor (ECMA-167 3/10.6; UDF 2.2.4) with one Type 1
// Partition Map (ECMA-167 3/10.7.2).
namespace UdfLvd {
inline constexpr std::size_t DescriptorCharacterSet = 20;
inline constexpr std::size_t LogicalVolumeIdentifier = 84;  // dstring[128]
inline constexpr std::size_t LogicalBlockSize = 212;
inline constexpr std::size_t DomainIdentifier = 216;
inline constexpr std::size_t LogicalVolumeContentsUse = 248;  // long_ad of the file set descriptor
inline constexpr std::size_t MapTableLength = 264;
inline constexpr std::size_t NumberOfPartitionMaps = 268;
inline constexpr std::size_t ImplementationIdentifier = 272;
inline constexpr std::size_t IntegritySequenceLength = 432;  // extent_ad
inline constexpr std::size_t IntegritySequenceLocation = 436;
inline constexpr std::size_t PartitionMaps = 440;
// The Type 1 Partition Map, from its start.
inline constexpr std::size_t MapType = 0;
inline constexpr std::size_t MapLength = 1;
inline constexpr std::size_t MapVolumeSequenceNumber = 2;
inline constexpr std::size_t MapPartitionNumber = 4;
inline constexpr std::size_t Type1MapSize = 6;
inline constexpr std::size_t Size = PartitionMaps + Type1MapSize;
}  // namespace UdfLvd

// Unallocated Space Descriptor with no extents (ECMA-167 3/10.8; UDF 2.2.5).
namespace UdfUsd {
inline constexpr std::size_t Size = 24;
}  // namespace UdfUsd

// Terminating Descriptor (ECMA-167 3/10.9, 4/14.2).
namespace UdfTd {
inline constexpr std::size_t Size = 512;
}  // namespace UdfTd

// Logical Volume Integrity Descriptor for one partition (ECMA-167 3/10.10;
// UDF 2.2.6), its contents use a Logical Volume Header Descriptor
// (ECMA-167 4/14.15; UDF 3.2.1) and its implementation use as UDF 2.2.6.4
// gives it.
namespace UdfLvid {
inline constexpr std::size_t RecordingDateAndTime = 16;
inline constexpr std::size_t IntegrityType = 28;
inline constexpr std::size_t NextUniqueId = 40;  // the header descriptor's Unique ID
inline constexpr std::size_t NumberOfPartitions = 72;
inline constexpr std::size_t LengthOfImplementationUse = 76;
inline constexpr std::size_t FreeSpaceTable = 80;
inline constexpr std::size_t SizeTable = 84;
inline constexpr std::size_t ImplementationIdentifier = 88;
inline constexpr std::size_t NumberOfFiles = 120;
inline constexpr std::size_t NumberOfDirectories = 124;
inline constexpr std::size_t MinimumUdfReadRevision = 128;
inline constexpr std::size_t MinimumUdfWriteRevision = 130;
inline constexpr std::size_t MaximumUdfWriteRevision = 132;
inline constexpr std::size_t Size = 134;
inline constexpr std::size_t ImplementationUseBytes = Size - ImplementationIdentifier;
}  // namespace UdfLvid

// File Set Descriptor (ECMA-167 4/14.1; UDF 2.3.2).
namespace UdfFsd {
inline constexpr std::size_t RecordingDateAndTime = 16;
inline constexpr std::size_t InterchangeLevel = 28;
inline constexpr std::size_t MaximumInterchangeLevel = 30;
inline constexpr std::size_t CharacterSetList = 32;
inline constexpr std::size_t MaximumCharacterSetList = 36;
inline constexpr std::size_t LogicalVolumeIdentifierCharacterSet = 48;
inline constexpr std::size_t LogicalVolumeIdentifier = 112;  // dstring[128]
inline constexpr std::size_t FileSetCharacterSet = 240;
inline constexpr std::size_t FileSetIdentifier = 304;  // dstring[32]
inline constexpr std::size_t RootDirectoryIcb = 400;  // long_ad
inline constexpr std::size_t DomainIdentifier = 416;
inline constexpr std::size_t Size = 512;
}  // namespace UdfFsd

// File Entry (ECMA-167 4/14.9; UDF 2.3.6) with its ICB tag (ECMA-167
// 4/14.6; UDF 2.3.5) at IcbTag; the allocation descriptors follow the
// header (FileEntryHeader in UdfLayout.h) when there are no extended
// attributes.
namespace UdfFe {
inline constexpr std::size_t IcbTag = 16;
inline constexpr std::size_t IcbStrategyType = IcbTag + 4;
inline constexpr std::size_t IcbMaximumNumberOfEntries = IcbTag + 8;
inline constexpr std::size_t IcbFileType = IcbTag + 11;
inline constexpr std::size_t IcbFlags = IcbTag + 18;
inline constexpr std::size_t Uid = 36;
inline constexpr std::size_t Gid = 40;
inline constexpr std::size_t Permissions = 44;
inline constexpr std::size_t FileLinkCount = 48;
inline constexpr std::size_t InformationLength = 56;
inline constexpr std::size_t LogicalBlocksRecorded = 64;
inline constexpr std::size_t AccessDateAndTime = 72;
inline constexpr std::size_t ModificationDateAndTime = 84;
inline constexpr std::size_t AttributeDateAndTime = 96;
inline constexpr std::size_t Checkpoint = 108;
inline constexpr std::size_t ImplementationIdentifier = 128;
inline constexpr std::size_t UniqueId = 160;
inline constexpr std::size_t LengthOfExtendedAttributes = 168;
inline constexpr std::size_t LengthOfAllocationDescriptors = 172;
inline constexpr std::size_t Header = 176;
}  // namespace UdfFe

// Short allocation descriptor (ECMA-167 4/14.14.1; UDF 2.3.10).
namespace UdfShortAd {
inline constexpr std::size_t ExtentLength = 0;
inline constexpr std::size_t ExtentPosition = 4;
inline constexpr std::size_t Size = 8;
}  // namespace UdfShortAd

// Long allocation descriptor (ECMA-167 4/14.14.2) with the implementation
// use UDF 2.3.10.1 gives it.
namespace UdfLongAd {
inline constexpr std::size_t ExtentLength = 0;
inline constexpr std::size_t LogicalBlockNumber = 4;
inline constexpr std::size_t PartitionReferenceNumber = 8;
inline constexpr std::size_t ImplementationFlags = 10;
inline constexpr std::size_t UniqueId = 12;  // the low 32 bits of the entry's Unique ID
inline constexpr std::size_t Size = 16;
}  // namespace UdfLongAd

// File Identifier Descriptor (ECMA-167 4/14.4; UDF 2.3.4).
namespace UdfFid {
inline constexpr std::size_t FileVersionNumber = 16;
inline constexpr std::size_t FileCharacteristics = 18;
inline constexpr std::size_t LengthOfFileIdentifier = 19;
inline constexpr std::size_t Icb = 20;  // long_ad
inline constexpr std::size_t LengthOfImplementationUse = 36;
inline constexpr std::size_t FileIdentifier = 38;  // with no implementation use
// File characteristics bits.
inline constexpr std::uint8_t Directory = 2;
inline constexpr std::uint8_t Parent = 8;
}  // namespace UdfFid
