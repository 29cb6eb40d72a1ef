#include "UdfEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "RtlStrings.h"
#include "UdfDescriptors.h"

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> Table{};
  for (unsigned Byte = 0; Byte < 256; ++Byte) {
    std::uint16_t Crc = static_cast<std::uint16_t>(Byte << 8);
    for (int Bit = 0; Bit < 8; ++Bit)
      Crc = static_cast<std::uint16_t>((Crc & 0x8000) ? (Crc << 1) ^ 0x1021 : Crc << 1);
    Table[Byte] = Crc;
  }
  return Table;
}

constexpr std::array<std::uint16_t, 256> CrcTable = MakeCrcTable();

// CrcTables[K][Byte]: the CRC of Byte followed by K zero bytes, so that
// eight bytes are taken at once.
constexpr std::array<std::array<std::uint16_t, 256>, 8> MakeCrcTables() {
  std::array<std::array<std::uint16_t, 256>, 8> Tables{};
  Tables[0] = CrcTable;
  for (std::size_t K = 1; K < 8; ++K)
    for (unsigned Byte = 0; Byte < 256; ++Byte) {
      const std::uint16_t Previous = Tables[K - 1][Byte];
      Tables[K][Byte] = static_cast<std::uint16_t>((Previous << 8) ^ CrcTable[Previous >> 8]);
    }
  return Tables;
}

constexpr std::array<std::array<std::uint16_t, 256>, 8> CrcTables = MakeCrcTables();

// One compressed name: the compression ID and the units.
std::vector<std::uint8_t> Compress(const std::u16string& Units) {
  const bool Wide = std::any_of(Units.begin(), Units.end(), [](char16_t C) { return C > 0xFF; });
  std::vector<std::uint8_t> Out;
  Out.reserve(1 + Units.size() * (Wide ? 2 : 1));
  Out.push_back(Wide ? 16 : 8);
  for (const char16_t C : Units) {
    if (Wide) Out.push_back(static_cast<std::uint8_t>(C >> 8));
    Out.push_back(static_cast<std::uint8_t>(C & 0xFF));
  }
  return Out;
}

}  // namespace

std::uint16_t UdfCrc(std::span<const std::uint8_t> Bytes, std::uint16_t Crc) {
  for (; Bytes.size() >= 8; Bytes = Bytes.subspan(8)) {
    const auto& T = CrcTables;
    Crc = static_cast<std::uint16_t>(T[7][Bytes[0] ^ (Crc >> 8)] ^ T[6][Bytes[1] ^ (Crc & 0xFF)] ^ T[5][Bytes[2]] ^
                                     T[4][Bytes[3]] ^ T[3][Bytes[4]] ^ T[2][Bytes[5]] ^ T[1][Bytes[6]] ^
                                     T[0][Bytes[7]]);
  }
  for (const std::uint8_t Byte : Bytes)
    Crc = static_cast<std::uint16_t>((Crc << 8) ^ CrcTable[((Crc >> 8) ^ Byte) & 0xFF]);
  return Crc;
}

void PutU8(std::span<std::uint8_t> Out, std::size_t At, std::uint8_t Value) { Out[At] = Value; }

void PutU16(std::span<std::uint8_t> Out, std::size_t At, std::uint16_t Value) {
  Out[At] = static_cast<std::uint8_t>(Value);
  Out[At + 1] = static_cast<std::uint8_t>(Value >> 8);
}

void PutU32(std::span<std::uint8_t> Out, std::size_t At, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

void PutU64(std::span<std::uint8_t> Out, std::size_t At, std::uint64_t Value) {
  for (int I = 0; I < 8; ++I) Out[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

std::uint16_t GetU16(std::span<const std::uint8_t> In, std::size_t At) {
  return static_cast<std::uint16_t>(In[At] | (In[At + 1] << 8));
}

std::uint32_t GetU32(std::span<const std::uint8_t> In, std::size_t At) {
  return static_cast<std::uint32_t>(In[At]) | (static_cast<std::uint32_t>(In[At + 1]) << 8) |
         (static_cast<std::uint32_t>(In[At + 2]) << 16) | (static_cast<std::uint32_t>(In[At + 3]) << 24);
}

void UdfFinishTag(std::span<std::uint8_t> Descriptor, std::size_t Size, TUdfTagId Id, std::uint16_t Version,
                  std::uint32_t Location) {
  PutU16(Descriptor, UdfTag::TagIdentifier, Id);
  PutU16(Descriptor, UdfTag::DescriptorVersion, Version);
  PutU8(Descriptor, UdfTag::Reserved, 0);
  PutU16(Descriptor, UdfTag::TagSerialNumber, 1);  // one value for the volume
  PutU16(Descriptor, UdfTag::DescriptorCrc, UdfCrc(Descriptor.subspan(UdfTag::Size, Size - UdfTag::Size)));
  PutU16(Descriptor, UdfTag::DescriptorCrcLength, static_cast<std::uint16_t>(Size - UdfTag::Size));
  PutU32(Descriptor, UdfTag::TagLocation, Location);
  std::uint8_t Sum = 0;
  for (std::size_t I = 0; I < UdfTag::Size; ++I)
    if (I != UdfTag::TagChecksum) Sum = static_cast<std::uint8_t>(Sum + Descriptor[I]);
  Descriptor[UdfTag::TagChecksum] = Sum;
}

void UdfPutTimestamp(std::span<std::uint8_t> Out, std::size_t At, TDateTime Utc) {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
  DecodeDateTime(Utc, Year, Month, Day, Hour, Minute, Second, MSec);
  if (Year < 1) {
    Year = 1, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, MSec = 0;
  } else if (Year > 9999) {
    Year = 9999, Month = 12, Day = 31, Hour = 23, Minute = 59, Second = 59, MSec = 999;
  }
  // Type 1 (local time) with an offset of 0 minutes: UTC.
  PutU16(Out, At + UdfTimestamp::TypeAndTimezone, 0x1000);
  PutU16(Out, At + UdfTimestamp::Year, static_cast<std::uint16_t>(Year));
  const int Fields[] = {Month, Day, Hour, Minute, Second, MSec / 10, (MSec % 10) * 10, 0};
  for (int I = 0; I < 8; ++I) Out[At + UdfTimestamp::Month + I] = static_cast<std::uint8_t>(Fields[I]);
}

std::vector<std::uint8_t> UdfCompressName(std::string_view Utf8) {
  if (!IsValidUtf8(Utf8)) return {};
  return Compress(Utf8ToUtf16(Utf8));
}

std::string UdfUncompressName(std::span<const std::uint8_t> Compressed) {
  if (Compressed.empty()) return {};
  std::u16string Units;
  if (Compressed[0] == 16) {
    for (std::size_t I = 1; I + 1 < Compressed.size(); I += 2)
      Units.push_back(static_cast<char16_t>((Compressed[I] << 8) | Compressed[I + 1]));
  } else {
    for (std::size_t I = 1; I < Compressed.size(); ++I) Units.push_back(Compressed[I]);
  }
  return Utf16ToUtf8(Units);
}

void UdfPutDString(std::span<std::uint8_t> Out, std::size_t At, std::size_t Size, std::string_view Utf8) {
  std::fill(Out.begin() + static_cast<std::ptrdiff_t>(At), Out.begin() + static_cast<std::ptrdiff_t>(At + Size), 0);
  if (Utf8.empty() || !IsValidUtf8(Utf8)) return;
  std::u16string Units = Utf8ToUtf16(Utf8);
  std::vector<std::uint8_t> Bytes = Compress(Units);
  while (Bytes.size() > Size - 1) {
    Units.pop_back();
    if (!Units.empty() && Units.back() >= 0xD800 && Units.back() < 0xDC00) Units.pop_back();  // no half pair
    Bytes = Compress(Units);
  }
  std::copy(Bytes.begin(), Bytes.end(), Out.begin() + static_cast<std::ptrdiff_t>(At));
  Out[At + Size - 1] = static_cast<std::uint8_t>(Bytes.size());
}

void UdfPutCharspec(std::span<std::uint8_t> Out, std::size_t At) {
  static constexpr char Info[] = "OSTA Compressed Unicode";
  std::fill(Out.begin() + static_cast<std::ptrdiff_t>(At),
            Out.begin() + static_cast<std::ptrdiff_t>(At + UdfCharspec::Size), 0);
  std::memcpy(Out.data() + At + UdfCharspec::CharacterSetInfo, Info, sizeof Info - 1);  // CS0: type 0
}

void UdfPutRegid(std::span<std::uint8_t> Out, std::size_t At, std::string_view Identifier,
                 std::span<const std::uint8_t> Suffix, std::uint8_t Flags) {
  std::fill(Out.begin() + static_cast<std::ptrdiff_t>(At),
            Out.begin() + static_cast<std::ptrdiff_t>(At + UdfRegid::Size), 0);
  Out[At + UdfRegid::Flags] = Flags;
  std::memcpy(Out.data() + At + UdfRegid::Identifier, Identifier.data(), std::min<std::size_t>(Identifier.size(), 23));
  if (!Suffix.empty())
    std::memcpy(Out.data() + At + UdfRegid::IdentifierSuffix, Suffix.data(), std::min<std::size_t>(Suffix.size(), 8));
}

std::vector<TUdfExtent> UdfSplitExtent(std::uint32_t Lbn, std::uint64_t Size) {
  std::vector<TUdfExtent> Extents;
  Extents.reserve(UdfExtentCount(Size));
  while (Size > 0) {
    const std::uint64_t Piece = std::min(Size, UdfMaxExtentBytes);
    Extents.push_back({Lbn, static_cast<std::uint32_t>(Piece)});
    Lbn += static_cast<std::uint32_t>(Piece / UdfBlockSize);
    Size -= Piece;
  }
  return Extents;
}

std::uint64_t UdfExtentCount(std::uint64_t Size) { return (Size + UdfMaxExtentBytes - 1) / UdfMaxExtentBytes; }
