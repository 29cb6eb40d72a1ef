// The UDF encoders, the volume layout, and UDF through the image object.

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "Imapi2TestSupport.h"
#include "UdfIsoTreeReader.h"
#include "UdfLayout.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view Text) { return Bytes(Text.begin(), Text.end()); }

TEST(UdfEncodingTest, CrcMatchesKnownVectors) {
  struct TCase {
    Bytes Input;
    std::uint16_t Crc;
  };
  const TCase Cases[] = {
      {{}, 0x0000},
      {Of("123456789"), 0x31C3},     // CRC-16/XMODEM check value
      {{0x70, 0x6A, 0x77}, 0x3299},  // the example of ECMA-167 1/7.2.6
      {Bytes(496, 0), 0x0000},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(UdfCrc(Case.Input), Case.Crc) << Case.Input.size() << " bytes";
  // In pieces, as a running value.
  const Bytes Check = Of("123456789");
  EXPECT_EQ(UdfCrc(std::span(Check).subspan(4), UdfCrc(std::span(Check).first(4))), 0x31C3);
  // Any length and start against the bit-by-bit definition (x^16 + x^12 + x^5 + 1).
  const auto BitByBit = [](std::span<const std::uint8_t> Input, std::uint16_t Crc) {
    for (const std::uint8_t Byte : Input) {
      Crc = static_cast<std::uint16_t>(Crc ^ (Byte << 8));
      for (int Bit = 0; Bit < 8; ++Bit)
        Crc = static_cast<std::uint16_t>((Crc & 0x8000) ? (Crc << 1) ^ 0x1021 : Crc << 1);
    }
    return Crc;
  };
  Bytes Random(2100);
  for (std::size_t I = 0; I < Random.size(); ++I) Random[I] = static_cast<std::uint8_t>(I * 2654435761u >> 13);
  for (const std::size_t Length : {1, 7, 8, 9, 15, 16, 17, 63, 2048, 2100})
    for (const std::uint16_t Start : {0x0000, 0xFFFF, 0x1D0F})
      EXPECT_EQ(UdfCrc(std::span(Random).first(Length), Start), BitByBit(std::span(Random).first(Length), Start))
          << Length << " bytes from " << Start;
}

TEST(UdfEncodingTest, TagHasChecksumCrcAndLocation) {
  Bytes Terminator(512, 0);
  UdfFinishTag(Terminator, 512, utiTerminating, 2, 0x12345678);
  const Bytes Expected = {8, 0, 2, 0, 0x10, 0, 1, 0, 0, 0, 0xF0, 0x01, 0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(Bytes(Terminator.begin(), Terminator.begin() + 16), Expected);

  // The CRC covers the given size after the tag, not the rest.
  Bytes Descriptor(64, 0);
  Descriptor[20] = 0x31;
  Descriptor[40] = 0xFF;  // beyond the 32 bytes
  UdfFinishTag(Descriptor, 32, utiFileIdentifier, 3, 7);
  EXPECT_EQ(GetU16(Descriptor, 8), UdfCrc(std::span(Descriptor).subspan(16, 16)));
  EXPECT_EQ(GetU16(Descriptor, 10), 16);
  unsigned Sum = 0;
  for (int I = 0; I < 16; ++I) Sum += I == 4 ? 0 : Descriptor[static_cast<std::size_t>(I)];
  EXPECT_EQ(Descriptor[4], Sum & 0xFF);
}

TEST(UdfEncodingTest, TimestampIsUtcWithSubseconds) {
  struct TCase {
    TDateTime Time;
    Bytes Expected;
  };
  const TCase Cases[] = {
      {EncodeDateTime(2021, 3, 4, 5, 6, 7, 891), {0x00, 0x10, 0xE5, 0x07, 3, 4, 5, 6, 7, 89, 10, 0}},
      {EncodeDateTime(1980, 12, 31, 23, 59, 59, 0), {0x00, 0x10, 0xBC, 0x07, 12, 31, 23, 59, 59, 0, 0, 0}},
  };
  for (const TCase& Case : Cases) {
    Bytes Out(12, 0xEE);
    UdfPutTimestamp(Out, 0, Case.Time);
    EXPECT_EQ(Out, Case.Expected);
  }
}

TEST(UdfEncodingTest, NamesUseEightBitsUpToLatin1AndSixteenBeyond) {
  struct TCase {
    std::string Name;
    Bytes Compressed;
  };
  const TCase Cases[] = {
      {"abc", {8, 'a', 'b', 'c'}},
      {"Caf\xC3\xA9", {8, 'C', 'a', 'f', 0xE9}},
      {"\xCE\xB1", {16, 0x03, 0xB1}},
      {"a\xCE\xB1", {16, 0x00, 'a', 0x03, 0xB1}},
      {"\xF0\x9F\x98\x80", {16, 0xD8, 0x3D, 0xDE, 0x00}},  // U+1F600 as a surrogate pair
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(UdfCompressName(Case.Name), Case.Compressed) << Case.Name;
    EXPECT_EQ(UdfUncompressName(Case.Compressed), Case.Name);
  }
  EXPECT_TRUE(UdfCompressName("\xFF").empty()) << "not UTF-8";
}

TEST(UdfEncodingTest, DStringsCutAtWholeCharacters) {
  Bytes Out(40, 0xEE);
  UdfPutDString(Out, 4, 32, "Volume");
  EXPECT_EQ(Bytes(Out.begin() + 4, Out.begin() + 11), (Bytes{8, 'V', 'o', 'l', 'u', 'm', 'e'}));
  EXPECT_EQ(Out[35], 7) << "used length in the last byte";
  EXPECT_EQ(Out[34], 0);
  EXPECT_EQ(Out[36], 0xEE) << "nothing written past the field";

  std::string Emoji;
  for (int I = 0; I < 10; ++I) Emoji += "\xF0\x9F\x98\x80";
  UdfPutDString(Out, 0, 32, "ab" + Emoji);  // 15 units fit; the 15th would be half a pair
  EXPECT_EQ(Out[31], 29);
  EXPECT_EQ(UdfUncompressName(std::span(Out).first(29)), "ab" + Emoji.substr(0, 24));

  UdfPutDString(Out, 0, 32, "");
  EXPECT_TRUE(std::all_of(Out.begin(), Out.begin() + 32, [](std::uint8_t B) { return B == 0; }));
}

TEST(UdfEncodingTest, ExtentsSplitAtTheLargestWholeBlockLength) {
  constexpr std::uint64_t Max = 0x3FFFF800;
  struct TCase {
    std::uint64_t Size;
    std::vector<TUdfExtent> Extents;
  };
  const TCase Cases[] = {
      {0, {}},
      {1, {{100, 1}}},
      {Max - 1, {{100, 0x3FFFF7FF}}},
      {Max, {{100, 0x3FFFF800}}},
      {Max + 1, {{100, 0x3FFFF800}, {100 + 0x7FFFF, 1}}},
      {2 * Max, {{100, 0x3FFFF800}, {100 + 0x7FFFF, 0x3FFFF800}}},
      {4ull << 30, {{100, 0x3FFFF800}, {100 + 0x7FFFF, 0x3FFFF800}, {100 + 2 * 0x7FFFF, 0x3FFFF800},
                    {100 + 3 * 0x7FFFF, 0x3FFFF800}, {100 + 4 * 0x7FFFF, 0x2000}}},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(UdfSplitExtent(100, Case.Size), Case.Extents) << Case.Size;
    EXPECT_EQ(UdfExtentCount(Case.Size), Case.Extents.size()) << Case.Size;
  }
  // 5 GiB: six descriptors, every one but the last whole blocks, all bytes covered.
  const auto Five = UdfSplitExtent(0, 5ull << 30);
  ASSERT_EQ(Five.size(), 6u);
  std::uint64_t Total = 0;
  for (std::size_t I = 0; I < Five.size(); ++I) {
    if (I + 1 < Five.size()) {
      EXPECT_EQ(Five[I].Length % 2048, 0u);
    }
    EXPECT_EQ(Five[I].Lbn, Total / 2048);
    Total += Five[I].Length;
  }
  EXPECT_EQ(Total, 5ull << 30);
  EXPECT_EQ(Five.back().Length, 10240u);
}

// ---- layout ----

// A parsed descriptor tag: its fields, checked against the bytes.
struct TTag {
  std::uint16_t Id;
  std::uint32_t Location;
};

TTag CheckedTag(std::span<const std::uint8_t> Descriptor) {
  unsigned Sum = 0;
  for (int I = 0; I < 16; ++I) Sum += I == 4 ? 0 : Descriptor[static_cast<std::size_t>(I)];
  EXPECT_EQ(Descriptor[4], Sum & 0xFF) << "tag checksum";
  const std::uint16_t Length = GetU16(Descriptor, 10);
  EXPECT_EQ(GetU16(Descriptor, 8), UdfCrc(Descriptor.subspan(16, Length))) << "descriptor CRC";
  return {GetU16(Descriptor, 0), GetU32(Descriptor, 12)};
}

class UdfLayoutTest : public ::testing::Test {
protected:
  // Sectors 0 to the end of the volume, rendered.
  Bytes Render() {
    Bytes All(std::size_t{Volume.VolumeSectors()} * 2048);
    for (std::uint32_t S = 0; S < Volume.VolumeSectors(); ++S)
      Volume.RenderSector(S, std::span(All).subspan(std::size_t{S} * 2048, 2048));
    return All;
  }
  std::span<const std::uint8_t> Sector(const Bytes& All, std::uint32_t S) {
    return std::span(All).subspan(std::size_t{S} * 2048, 2048);
  }

  TDateTime When = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
  TUdfVolume Volume{0x150, "Layout", When};
};

TEST_F(UdfLayoutTest, IdentifiersCrossBlocksAndPointAtTheirEntries) {
  const std::int32_t Many = Volume.AddFolder(0, "Many", When, When, When);
  const std::int32_t Sub = Volume.AddFolder(Many, "Sub", When, When, When);
  std::vector<std::int32_t> Files;
  for (int I = 0; I < 40; ++I)
    Files.push_back(Volume.AddFile(Many, "File " + std::to_string(I) + std::string(40, 'x'), When, When, When, 10));
  const std::uint32_t Metadata = Volume.PlanMetadata();
  const std::uint32_t End = Volume.PlaceFileData(Metadata);
  Volume.SetVolumeSectors(UdfPartitionStart + End + 1);
  const Bytes All = Render();

  // Anchors at 256 and the last sector, both naming the sequences at 32 and 48.
  for (const std::uint32_t Anchor : {256u, Volume.VolumeSectors() - 1}) {
    const auto Descriptor = Sector(All, Anchor);
    const TTag Tag = CheckedTag(Descriptor);
    EXPECT_EQ(Tag.Id, utiAnchor);
    EXPECT_EQ(Tag.Location, Anchor);
    EXPECT_EQ(GetU32(Descriptor, 20), 32u);
    EXPECT_EQ(GetU32(Descriptor, 28), 48u);
  }
  // Both sequences, each tag at its own sector; version 2 for 1.50.
  for (const std::uint32_t Start : {32u, 48u}) {
    const std::uint16_t Ids[] = {1, 4, 5, 6, 7, 8};
    for (std::uint32_t I = 0; I < 6; ++I) {
      const TTag Tag = CheckedTag(Sector(All, Start + I));
      EXPECT_EQ(Tag.Id, Ids[I]);
      EXPECT_EQ(Tag.Location, Start + I);
      EXPECT_EQ(GetU16(Sector(All, Start + I), 2), 2);
    }
  }
  const auto Partition = Sector(All, 34);
  EXPECT_EQ(GetU32(Partition, 188), UdfPartitionStart);
  EXPECT_EQ(GetU32(Partition, 192), Volume.VolumeSectors() - 1 - UdfPartitionStart) << "up to the last anchor";
  // Integrity: closed, counts with the root, next unique ID after the last.
  const auto Integrity = Sector(All, 64);
  EXPECT_EQ(CheckedTag(Integrity).Id, utiLogicalVolumeIntegrity);
  EXPECT_EQ(GetU32(Integrity, 28), 1u);
  EXPECT_EQ(GetU32(Integrity, 40), 16u + 42u);
  EXPECT_EQ(GetU32(Integrity, 84), GetU32(Partition, 192));
  EXPECT_EQ(GetU32(Integrity, 120), 40u);
  EXPECT_EQ(GetU32(Integrity, 124), 3u);

  // The folder's identifiers: parent first, then every child; each tag at
  // the block of its first byte; one crosses into the next block.
  const TUdfNode& Folder = Volume.Nodes()[static_cast<std::size_t>(Many)];
  ASSERT_GT(Folder.Size, 2048u);
  Bytes Data;
  for (std::uint32_t B = 0; B < UdfBlocks(Folder.Size); ++B) {
    const auto Block = Sector(All, UdfPartitionStart + Folder.Extents[0].Lbn + B);
    Data.insert(Data.end(), Block.begin(), Block.end());
  }
  std::size_t At = 0;
  bool Crossed = false;
  std::vector<std::string> Names;
  while (At < Folder.Size) {
    const auto Fid = std::span<const std::uint8_t>(Data).subspan(At);
    const TTag Tag = CheckedTag(Fid);
    EXPECT_EQ(Tag.Id, utiFileIdentifier);
    EXPECT_EQ(Tag.Location, Folder.Extents[0].Lbn + At / 2048);
    const std::size_t Size = UdfIdentifierSize(Fid[19]);
    Crossed = Crossed || At / 2048 != (At + Size - 1) / 2048;
    const std::uint32_t Icb = GetU32(Fid, 24);
    const auto Entry = Sector(All, UdfPartitionStart + Icb);
    EXPECT_EQ(CheckedTag(Entry).Id, utiFileEntry);
    EXPECT_EQ(GetU32(Fid, 32), GetU32(Entry, 160)) << "unique ID in the identifier";
    Names.push_back(Fid[19] ? UdfUncompressName(Fid.subspan(38, Fid[19])) : "..");
    At += Size;
  }
  EXPECT_EQ(At, Folder.Size);
  EXPECT_TRUE(Crossed);
  ASSERT_EQ(Names.size(), 42u);
  EXPECT_EQ(Names[0], "..");
  EXPECT_EQ(Names[1], "Sub");
  // Link counts: a folder counts itself and its subfolders' parent entries.
  EXPECT_EQ(GetU16(Sector(All, UdfPartitionStart + Folder.IcbLbn), 48), 2);
  EXPECT_EQ(GetU16(Sector(All, UdfPartitionStart + Volume.Nodes()[static_cast<std::size_t>(Sub)].IcbLbn), 48), 1);
  // Files lie after the metadata, one block each.
  EXPECT_EQ(Volume.Nodes()[static_cast<std::size_t>(Files[0])].Extents[0].Lbn, Metadata);
  EXPECT_EQ(Volume.Nodes()[static_cast<std::size_t>(Files[1])].Extents[0].Lbn, Metadata + 1);
}

TEST_F(UdfLayoutTest, FileOverFourGiBGetsItsDescriptors) {
  const std::uint64_t Size = (5ull << 30) + 3;
  const std::int32_t Big = Volume.AddFile(0, "big.bin", When, When, When, Size);
  Volume.PlanMetadata();
  Volume.SetFileData(Big, 1000, Size);  // absolute sector of shared data
  Volume.SetVolumeSectors(1000 + static_cast<std::uint32_t>(UdfBlocks(Size)) + 1);
  Bytes Entry(2048);
  Volume.RenderSector(UdfPartitionStart + Volume.Nodes()[static_cast<std::size_t>(Big)].IcbLbn, Entry);
  EXPECT_EQ(CheckedTag(Entry).Id, utiFileEntry);
  EXPECT_EQ(GetU32(Entry, 56) | (std::uint64_t{GetU32(Entry, 60)} << 32), Size) << "information length";
  EXPECT_EQ(GetU32(Entry, 64), UdfBlocks(Size)) << "blocks recorded";
  ASSERT_EQ(GetU32(Entry, 172), 6u * 8) << "six short allocation descriptors";
  std::uint64_t Covered = 0;
  for (std::size_t I = 0; I < 6; ++I) {
    EXPECT_EQ(GetU32(Entry, 176 + 8 * I + 4), 1000 - UdfPartitionStart + Covered / 2048) << I;
    Covered += GetU32(Entry, 176 + 8 * I);
  }
  EXPECT_EQ(Covered, Size);
}

TEST_F(UdfLayoutTest, LimitsOfNamesAndFileSizesAreRefused) {
  const std::string Alpha = "\xCE\xB1";
  std::string Greek127;
  for (int I = 0; I < 127; ++I) Greek127 += Alpha;
  struct TCase {
    std::string Name;
    bool Fits;
  };
  const TCase Cases[] = {
      {std::string(254, 'a'), true},
      {std::string(255, 'a'), false},
      {Greek127, true},
      {std::string(126, 'a') + Alpha, true},
      {std::string(127, 'a') + Alpha, false},
  };
  for (const TCase& Case : Cases) {
    const HRESULT Code = CodeOf([&] { Volume.AddFile(0, Case.Name, When, When, When, 1); });
    EXPECT_EQ(Code, Case.Fits ? S_OK : IMAPI_E_INVALID_PATH) << Case.Name.size() << " bytes";
  }
  constexpr std::uint64_t Largest = UdfMaxAllocationDescriptors * 0x3FFFF800ull;
  EXPECT_EQ(CodeOf([&] { Volume.AddFile(0, "largest", When, When, When, Largest); }), S_OK);
  EXPECT_EQ(CodeOf([&] { Volume.AddFile(0, "too large", When, When, When, Largest + 1); }), IMAPI_E_FSI_INTERNAL_ERROR);
}

// A folder's link count, 1 + its subfolders, has 16 bits: one that does not
// fit is recorded as the largest value, never wrapped (65,536 was 0). One
// revision of each descriptor version (NSR02, NSR03) keeps the test short.
TEST(UdfLinkCountTest, ACountBeyondSixteenBitsIsTheLargest) {
  const TDateTime When = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
  const std::pair<int, std::uint16_t> Cases[] = {{65534, 65535}, {65535, 65535}};
  for (const std::int32_t Revision : {0x102, 0x201}) {
    TUdfVolume Volume(Revision, "Links", When);
    std::vector<std::int32_t> Folders;
    for (const auto& [Subfolders, Links] : Cases) {
      Folders.push_back(Volume.AddFolder(0, "F" + std::to_string(Subfolders), When, When, When));
      for (int I = 0; I < Subfolders; ++I) Volume.AddFolder(Folders.back(), std::to_string(I), When, When, When);
      Volume.AddFile(Folders.back(), "file", When, When, When, 1);  // files are no links of the folder
    }
    Volume.SetVolumeSectors(Volume.PlaceFileData(Volume.PlanMetadata()) + UdfPartitionStart + 1);
    Bytes Entry(2048);
    const auto LinksOf = [&](std::int32_t Node) {
      Volume.RenderSector(UdfPartitionStart + Volume.Nodes()[static_cast<std::size_t>(Node)].IcbLbn, Entry);
      EXPECT_EQ(CheckedTag(Entry).Id, utiFileEntry);
      return GetU16(Entry, 48);
    };
    for (std::size_t I = 0; I < Folders.size(); ++I)
      EXPECT_EQ(LinksOf(Folders[I]), Cases[I].second) << Cases[I].first << " subfolders, revision " << Revision;
    EXPECT_EQ(LinksOf(0), 3) << "the root";
  }
}

// ---- through the image object ----

class UdfImageTest : public ::testing::Test {
protected:
  TTempFolder Temp;
  MsftFileSystemImage Image;
};

TEST_F(UdfImageTest, RevisionsAndFileSystemsAreChecked) {
  EXPECT_EQ(Image.UDFRevision(), 0x102);
  EXPECT_THAT(MsftFileSystemImage::UDFRevisionsSupported(), ::testing::ElementsAre(0x102, 0x150, 0x200, 0x201));
  EXPECT_EQ(MsftFileSystemImage::FileSystemsSupported(), 7);
  for (const std::int32_t Revision : {0, 0x100, 0x101, 0x250, 0x260, 201})
    EXPECT_EQ(CodeOf([&] { Image.SetUDFRevision(Revision); }), IMAPI_E_INVALID_PARAM) << Revision;
  EXPECT_EQ(Image.UDFRevision(), 0x102);
  Image.SetUDFRevision(0x201);
  EXPECT_EQ(Image.UDFRevision(), 0x201);
  Image.SetFileSystemsToCreate(FsiFileSystemUDF);
  EXPECT_EQ(Image.FileSystemsToCreate(), FsiFileSystemUDF);
  EXPECT_TRUE(Image.Warnings().empty());
}

TEST_F(UdfImageTest, FreeMediaBlocksLimitsBothForms) {
  for (const std::int32_t Systems : {std::int32_t{FsiFileSystemUDF}, FsiFileSystemISO9660 | FsiFileSystemUDF}) {
    MsftFileSystemImage Image;
    Image.SetFileSystemsToCreate(Systems);
    Image.Root()->AddFile("data.bin", std::make_shared<TImapiMemoryStream>(Pattern(1 << 20, 4)));
    Image.SetFreeMediaBlocks(700);
    EXPECT_EQ(CodeOf([&] { Image.CreateResultImage(); }), IMAPI_E_IMAGE_SIZE_LIMIT) << Systems;
    Image.SetFreeMediaBlocks(900);
    EXPECT_LE(Image.CreateResultImage()->TotalBlocks(), 900) << Systems;
  }
}

// Both forms stream: the same bytes again after a seek back, and memory
// stays flat while a large file goes by.
TEST_F(UdfImageTest, ImagesStreamAndRegenerate) {
  {
    std::ofstream Sparse(Temp / "sparse.bin", std::ios::binary);
  }
  std::filesystem::resize_file(Temp / "sparse.bin", 256ull << 20);
  for (const std::int32_t Systems : {std::int32_t{FsiFileSystemUDF}, FsiFileSystemISO9660 | FsiFileSystemUDF}) {
    SCOPED_TRACE(Systems);
    MsftFileSystemImage Image;
    Image.SetFileSystemsToCreate(Systems);
    Image.Root()->AddFile("sparse.bin", TImapiFileStream::Open(Temp / "sparse.bin", STGM_READ));
    Image.Root()->AddFile("small.txt", std::make_shared<TImapiMemoryStream>("small file bytes"));
    auto Result = Image.CreateResultImage();
    auto Stream = Result->ImageStream();
    EXPECT_EQ(Stream->Stat().Size, std::uint64_t(Result->TotalBlocks()) * 2048);
    EXPECT_GT(Result->TotalBlocks(), 128 * 1024);

    std::string Head(1 << 20, '\0');
    ASSERT_EQ(Stream->Read(Head.data(), Head.size()), Head.size());
    const long Before = ResidentKiB();
    // The rest, as a hash; true when the small file went by.
    const auto ReadRest = [&](std::size_t& Hash) {
      std::vector<std::uint8_t> Block(64 * 1024);
      bool Small = false;
      for (std::size_t Got; (Got = Stream->Read(Block.data(), Block.size())) > 0;) {
        const std::string_view Text(reinterpret_cast<const char*>(Block.data()), Got);
        Hash = Hash * 31 + std::hash<std::string_view>()(Text);
        Small = Small || Text.find("small file bytes") != std::string_view::npos;
      }
      return Small;
    };
    std::size_t First = 0;
    const bool Small = ReadRest(First);
    EXPECT_EQ(Stream->Seek(0, STREAM_SEEK_CUR), Stream->Stat().Size);
    EXPECT_TRUE(Small || Head.find("small file bytes") != std::string::npos);
    EXPECT_LT(ResidentKiB() - Before, 32 * 1024) << "memory grew while reading 256 MiB";

    // Again from the start: the same bytes.
    EXPECT_EQ(Stream->Seek(0, STREAM_SEEK_SET), 0u);
    std::string Again(Head.size(), '\0');
    ASSERT_EQ(Stream->Read(Again.data(), Again.size()), Again.size());
    EXPECT_TRUE(SameBytes(Again, Head));
    std::size_t Second = 0;
    ReadRest(Second);
    EXPECT_EQ(Second, First);
    EXPECT_EQ(CodeOf([&] { Stream->Write("x", 1); }), STG_E_ACCESSDENIED);
  }
}

// A bridge image of a sparse 5 GiB file: only its first megabytes are
// generated. The UDF descriptors cover the ISO 9660 sections' sectors.
TEST_F(UdfImageTest, FileOverFourGiBSharesItsSectionsWithUdf) {
  const std::uint64_t Size = (5ull << 30) + 3;
  {
    std::ofstream Sparse(Temp / "big.bin", std::ios::binary);
  }
  std::filesystem::resize_file(Temp / "big.bin", Size);
  Image.SetFileSystemsToCreate(FsiFileSystemISO9660 | FsiFileSystemUDF);
  Image.Root()->AddFile("big.bin", TImapiFileStream::Open(Temp / "big.bin", STGM_READ));
  auto Result = Image.CreateResultImage();
  std::string Head(4 << 20, '\0');
  ASSERT_EQ(Result->ImageStream()->Read(Head.data(), Head.size()), Head.size());
  const auto Sector = [&](std::uint64_t Number) {
    return std::span(reinterpret_cast<const std::uint8_t*>(Head.data()) + Number * 2048, 2048);
  };

  // UDF: file set -> root entry -> its identifiers -> the file's entry, all
  // after the session but the file set.
  auto& Stream = *Result->ImageStream();
  const auto Tail = [&](std::uint32_t Lbn) {
    Bytes Block(2048);
    Stream.Seek(std::int64_t{UdfPartitionStart + Lbn} * 2048, STREAM_SEEK_SET);
    EXPECT_EQ(Stream.Read(Block.data(), Block.size()), Block.size());
    return Block;
  };
  const std::uint32_t Root = GetU32(Sector(UdfPartitionStart), 404);
  EXPECT_GT(UdfPartitionStart + Root, (5ull << 30) / 2048);
  const std::uint32_t Identifiers = GetU32(Tail(Root), 180);
  const Bytes Fids = Tail(Identifiers);
  const Bytes Entry = Tail(GetU32(std::span(Fids).subspan(UdfIdentifierSize(0)), 24));
  ASSERT_EQ(CheckedTag(Entry).Id, utiFileEntry);
  EXPECT_EQ(GetU32(Entry, 56) | (std::uint64_t{GetU32(Entry, 60)} << 32), Size);
  const std::uint32_t Descriptors = GetU32(Entry, 172) / 8;
  EXPECT_EQ(Descriptors, 6u);

  // ISO 9660: the file's records (several extents) in the root folder.
  const auto Pvd = Sector(16);
  const auto RootDir = Sector(GetU32(Pvd, 158));
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Sections;
  for (std::size_t At = 0; At < 2048 && RootDir[At] != 0; At += RootDir[At]) {
    const std::string Name(reinterpret_cast<const char*>(&RootDir[At + 33]), RootDir[At + 32]);
    if (Name == "BIG.BIN;1") Sections.push_back({GetU32(RootDir, At + 2), GetU32(RootDir, At + 10)});
  }
  ASSERT_GE(Sections.size(), 2u);
  std::uint64_t IsoBytes = 0;
  for (const auto& Section : Sections) {
    EXPECT_EQ(Section.first, Sections[0].first + IsoBytes / 2048) << "contiguous sections";
    IsoBytes += Section.second;
  }
  EXPECT_EQ(IsoBytes, Size);
  std::uint64_t UdfBytes = 0;
  for (std::uint32_t I = 0; I < Descriptors; ++I) {
    EXPECT_EQ(UdfPartitionStart + GetU32(Entry, 176 + 8 * I + 4), Sections[0].first + UdfBytes / 2048) << I;
    UdfBytes += GetU32(Entry, 176 + 8 * I);
  }
  EXPECT_EQ(UdfBytes, Size);
  EXPECT_EQ(std::uint64_t(Result->TotalBlocks()), GetU32(Pvd, 80)) << "the volume space covers UDF";
}

TEST_F(UdfImageTest, SourceFileChangedAfterAddingFailsTheImage) {
  for (const bool Removed : {false, true}) {
    WriteBytes(Temp / "late.txt", Pattern(50000, 8));
    MsftFileSystemImage Image;
    Image.SetFileSystemsToCreate(FsiFileSystemUDF);
    Image.Root()->AddFile("late.txt", TImapiFileStream::Open(Temp / "late.txt", STGM_READ));
    auto Result = Image.CreateResultImage();
    if (Removed)
      std::filesystem::remove(Temp / "late.txt");
    else
      WriteBytes(Temp / "late.txt", "shorter now");
    auto Stream = Result->ImageStream();
    EXPECT_EQ(CodeOf([&] { ReadAll(*Stream); }), IMAPI_E_DATA_STREAM_READ_FAILURE);
    EXPECT_NE(MessageOf([&] { Stream->Seek(0, STREAM_SEEK_SET), ReadAll(*Stream); }).find("late.txt"),
              std::string::npos);
  }
}

TEST_F(UdfImageTest, BootImageKeepsIsoBesideUdf) {
  auto Boot = std::make_shared<BootOptions>();
  Boot->AssignBootImage(std::make_shared<TImapiMemoryStream>(Pattern(4096, 5)));
  Image.SetBootImageOptions(Boot);
  Image.SetFileSystemsToCreate(FsiFileSystemUDF);
  Image.Root()->AddFile("a.txt", std::make_shared<TImapiMemoryStream>("a"));
  const std::string Bytes = ReadAll(*Image.CreateResultImage()->ImageStream(), 1 << 16);
  EXPECT_THAT(Image.Warnings(), ::testing::ElementsAre(::testing::HasSubstr("boot image")));
  EXPECT_EQ(Bytes.substr(16 * 2048, 6), std::string("\1CD001", 6));
  EXPECT_EQ(Bytes.substr(17 * 2048, 6), std::string("\0CD001", 6)) << "El Torito record at 17";
  EXPECT_NE(Bytes.find("NSR02"), std::string::npos);
}

// Gives at most Step bytes a read, like a ring that holds little.
class TTrickleStream : public IStream {
public:
  TTrickleStream(std::string Bytes, std::size_t Step) : FBytes(std::move(Bytes)), FStep(Step) {}
  std::size_t Read(void* Buffer, std::size_t Count) override {
    const std::size_t Got = std::min({Count, FStep, FBytes.size() - FAt});
    std::memcpy(Buffer, FBytes.data() + FAt, Got);
    FAt += Got;
    return Got;
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::uint64_t Seek(std::int64_t, TStreamSeekOrigin) override { return FAt; }
  TStatStg Stat() override { return TStatStg{{}, FBytes.size()}; }
  void Commit() override {}

private:
  std::string FBytes;
  std::size_t FStep;
  std::size_t FAt = 0;
};

TEST(UdfSessionHeadTest, KeepsWhatWasReadAcrossPieces) {
  const std::string Session = Pattern((1 << 20) + 777, 11);  // four pieces and a bit
  TTrickleStream Stream(Session, 100'000);
  TSessionHead Head;
  ASSERT_TRUE(Head.Append(Stream, 300'000));
  ASSERT_TRUE(Head.Append(Stream, Session.size() - 300'000));
  ASSERT_EQ(Head.Size(), Session.size());
  // Copies may stop at the end of a piece; together they give every byte.
  for (const std::uint64_t From : {std::uint64_t{0}, std::uint64_t{262'143}, std::uint64_t{262'144},
                                   std::uint64_t{524'000}, std::uint64_t{Session.size() - 5}}) {
    std::string Out(Session.size() - From, '\0');
    std::size_t Done = 0;
    while (Done < Out.size()) {
      const std::size_t Got =
          Head.Copy(From + Done, reinterpret_cast<std::uint8_t*>(Out.data()) + Done, Out.size() - Done);
      ASSERT_GT(Got, 0u);
      Done += Got;
    }
    EXPECT_TRUE(Out == Session.substr(From)) << From;
  }
  // A session shorter than asked for.
  TTrickleStream Short(Pattern(1000, 2), 64);
  TSessionHead Other;
  EXPECT_FALSE(Other.Append(Short, 1001));
  EXPECT_EQ(Other.Size(), 1000u);
  Other.Clear();
  EXPECT_EQ(Other.Size(), 0u);
}

}  // namespace
