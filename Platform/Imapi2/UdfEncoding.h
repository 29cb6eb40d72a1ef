#pragma once
// The byte encodings of UDF (ECMA-167 with the OSTA UDF rules): the tag CRC,
// descriptor tags, timestamps, OSTA Compressed Unicode names and dstrings,
// entity identifiers and allocation descriptors.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RtlDateTime.h"

inline constexpr std::uint32_t UdfBlockSize = 2048;

// UDF revisions in BCD, as UDFRevision takes them.
inline constexpr std::int32_t UdfRevision102 = 0x102;
inline constexpr std::int32_t UdfRevision150 = 0x150;
inline constexpr std::int32_t UdfRevision200 = 0x200;
inline constexpr std::int32_t UdfRevision201 = 0x201;

// The longest extent an allocation descriptor holds whose successor follows:
// 2^30 - 1 bytes rounded down to whole blocks.
inline constexpr std::uint64_t UdfMaxExtentBytes = 0x3FFFF800;

// Descriptor tag identifiers.
enum TUdfTagId : std::uint16_t {
  utiPrimaryVolume = 1,
  utiAnchor = 2,
  utiImplementationUse = 4,
  utiPartition = 5,
  utiLogicalVolume = 6,
  utiUnallocatedSpace = 7,
  utiTerminating = 8,
  utiLogicalVolumeIntegrity = 9,
  utiFileSet = 256,
  utiFileIdentifier = 257,
  utiFileEntry = 261,
};

// CRC-ITU-T (polynomial 0x1021, initial value 0, no reflection).
std::uint16_t UdfCrc(std::span<const std::uint8_t> Bytes, std::uint16_t Crc = 0);

// Little-endian stores into a descriptor buffer.
void PutU8(std::span<std::uint8_t> Out, std::size_t At, std::uint8_t Value);
void PutU16(std::span<std::uint8_t> Out, std::size_t At, std::uint16_t Value);
void PutU32(std::span<std::uint8_t> Out, std::size_t At, std::uint32_t Value);
void PutU64(std::span<std::uint8_t> Out, std::size_t At, std::uint64_t Value);
std::uint16_t GetU16(std::span<const std::uint8_t> In, std::size_t At);
std::uint32_t GetU32(std::span<const std::uint8_t> In, std::size_t At);

// Completes the 16-byte tag at the start of Descriptor (Size bytes with the
// tag): identifier, version, serial, CRC over the bytes after the tag,
// location, then the checksum.
void UdfFinishTag(std::span<std::uint8_t> Descriptor, std::size_t Size, TUdfTagId Id, std::uint16_t Version,
                  std::uint32_t Location);

// The 12-byte timestamp of a UTC time: type 1, offset 0, down to the
// microsecond.
void UdfPutTimestamp(std::span<std::uint8_t> Out, std::size_t At, TDateTime Utc);

// A name in OSTA Compressed Unicode: compression ID 8 when every character
// is at most U+00FF, else 16 with UTF-16 big-endian units. Empty when the
// name is not valid UTF-8.
std::vector<std::uint8_t> UdfCompressName(std::string_view Utf8);
// The longest name the FID holds: 255 bytes with the compression ID.
inline constexpr std::size_t UdfMaxNameBytes = 255;
// The UTF-8 name of a compressed one (the inverse of UdfCompressName).
std::string UdfUncompressName(std::span<const std::uint8_t> Compressed);

// A dstring of Size bytes: the compressed text, cut at a whole character to
// fit, zero fill, and the used length in the last byte. Empty text gives
// zeros only.
void UdfPutDString(std::span<std::uint8_t> Out, std::size_t At, std::size_t Size, std::string_view Utf8);

// The charspec "OSTA Compressed Unicode" (64 bytes).
void UdfPutCharspec(std::span<std::uint8_t> Out, std::size_t At);

// An entity identifier (32 bytes): flags, identifier, 8-byte suffix.
void UdfPutRegid(std::span<std::uint8_t> Out, std::size_t At, std::string_view Identifier,
                 std::span<const std::uint8_t> Suffix = {}, std::uint8_t Flags = 0);

// One extent of a file or folder, in partition blocks.
struct TUdfExtent {
  std::uint32_t Lbn = 0;
  std::uint32_t Length = 0;  // bytes; a whole number of blocks unless last
  bool operator==(const TUdfExtent&) const = default;
};

// The allocation descriptors of Size bytes stored from Lbn on: pieces of
// UdfMaxExtentBytes and the rest; none for 0 bytes.
std::vector<TUdfExtent> UdfSplitExtent(std::uint32_t Lbn, std::uint64_t Size);
// How many descriptors UdfSplitExtent gives.
std::uint64_t UdfExtentCount(std::uint64_t Size);
// Blocks that Size bytes take.
inline std::uint64_t UdfBlocks(std::uint64_t Size) { return (Size + UdfBlockSize - 1) / UdfBlockSize; }
