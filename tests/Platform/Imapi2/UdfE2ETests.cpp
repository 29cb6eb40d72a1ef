// UDF images built through the layer, read back by independent readers: 7z,
// pycdlib (strict), udfinfo, and isoinfo/xorriso for the ISO 9660 side.

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>

#include <gmock/gmock.h>

#include "Imapi2TestSupport.h"
#include "UdfLayout.h"

namespace {

// Standard output and error of a shell command, and its exit status.
std::string Shell(const std::string& Command, int* Status = nullptr) {
  std::string Output;
  FILE* Pipe = ::popen((Command + " 2>&1").c_str(), "r");
  if (Pipe == nullptr) return Output;
  std::array<char, 4096> Buffer{};
  for (std::size_t Got; (Got = std::fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0;) Output.append(Buffer.data(), Got);
  const int Result = ::pclose(Pipe);
  if (Status) *Status = WIFEXITED(Result) ? WEXITSTATUS(Result) : -1;
  return Output;
}

std::string Quoted(const std::string& Text) { return "'" + Text + "'"; }

void Save(IFileSystemImageResult& Result, const std::string& FileName) {
  const std::string Bytes = ReadAll(*Result.ImageStream(), 64 * 1024);
  ASSERT_EQ(Bytes.size(), static_cast<std::uint64_t>(Result.TotalBlocks()) * 2048);
  WriteBytes(FileName, Bytes);
}

int Status(const std::string& Command) {
  int Code = -1;
  Shell(Command, &Code);
  return Code;
}

std::string UdfCheck(const std::string& Image, const std::string& Source, bool Shared) {
  return Shell("/usr/bin/python3 " + Quoted(std::string(KM_SOURCE_DIR) + "/tests/Platform/Imapi2/udf_check.py") + " " +
             Quoted(Image) + " " + Quoted(Source) + (Shared ? " --shared" : ""));
}

class UdfReadBackTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* Tool : {"7z", "udfinfo", "isoinfo", "xorriso"})
      if (Shell(std::string("command -v ") + Tool).empty()) GTEST_SKIP() << Tool << " is needed (scripts/install-deps)";
    if (Status("/usr/bin/python3 -c 'import pycdlib'") != 0) GTEST_SKIP() << "python3-pycdlib is needed";
  }

  // A tree with long Unicode names, a deep path (relocated in ISO 9660),
  // a folder whose identifiers span several blocks, empty items.
  std::string MakeSource() {
    const std::string Source = Temp / "src";
    WriteBytes(Source + "/Docs/Guide.txt", "the guide\n");
    WriteBytes(Source + "/Docs/Leaf.bin", Pattern(70000, 3));
    std::string Greek;
    for (int I = 0; I < 123; ++I) Greek += "\xCE\xB1";  // 123 x U+03B1: 127 UCS-2 characters with ".txt"
    WriteBytes(Source + "/" + Greek + ".txt", "alpha\n");
    WriteBytes(Source + "/" + std::string(250, 'L') + ".txt", "long\n");  // 254 one-byte characters
    WriteBytes(Source + "/Caf\xC3\xA9 cr\xC3\xA8me.txt", "latin-1\n");
    WriteBytes(Source + "/A/B/C/D/E/F/G/H/I/J/deep.txt", "deep\n");
    for (int I = 0; I < 60; ++I)
      WriteBytes(Source + "/Many/File number " + std::to_string(I) + " with a fairly long name.txt",
                 Pattern(static_cast<std::size_t>(I) * 100, static_cast<unsigned>(I)));
    WriteBytes(Source + "/empty.txt", "");
    std::filesystem::create_directories(Source + "/Empty Folder");
    return Source;
  }

  TTempFolder Temp;
};

TEST_F(UdfReadBackTest, BridgeImageEveryReaderAgrees) {
  const std::string Source = MakeSource();
  WriteBytes(Temp / "boot.img", Pattern(4096, 7));
  MsftFileSystemImage Image;
  Image.SetVolumeName("KM_UDF_BRIDGE");
  Image.SetFileSystemsToCreate(FsiFileSystemISO9660 | FsiFileSystemJoliet | FsiFileSystemUDF);
  Image.Root()->AddTree(Source, false);
  auto Boot = std::make_shared<BootOptions>();
  Boot->AssignBootImage(TImapiFileStream::Open(Temp / "boot.img", STGM_READ));
  Image.SetBootImageOptions(Boot);
  auto Result = Image.CreateResultImage();
  EXPECT_TRUE(Image.Warnings().empty()) << Image.Warnings().front();
  const std::string Iso = Temp / "bridge.iso";
  Save(*Result, Iso);

  // 7z: the UDF view lists every item, and every file tests good.
  int Code = -1;
  const std::string Listing = Shell("7z l -tudf " + Quoted(Iso), &Code);
  EXPECT_EQ(Code, 0) << Listing;
  EXPECT_NE(Listing.find("A/B/C/D/E/F/G/H/I/J/deep.txt"), std::string::npos) << Listing;
  EXPECT_NE(Listing.find("Many/File number 59 with a fairly long name.txt"), std::string::npos);
  EXPECT_NE(Listing.find(std::string(250, 'L') + ".txt"), std::string::npos);
  EXPECT_NE(Listing.find("67 files, 13 folders"), std::string::npos) << Listing;
  const std::string Test = Shell("7z t -tudf " + Quoted(Iso), &Code);
  EXPECT_EQ(Code, 0) << Test;
  EXPECT_NE(Test.find("Everything is Ok"), std::string::npos) << Test;

  // pycdlib: strict parse, the same tree and bytes, data shared with ISO 9660.
  EXPECT_EQ(UdfCheck(Iso, Source, true), "OK\n");

  // udfinfo: revision, closed integrity, read-only, counts, no warning.
  const std::string Info = Shell("udfinfo " + Quoted(Iso), &Code);
  EXPECT_EQ(Code, 0) << Info;
  for (const char* Line : {"udfrev=1.02", "integrity=closed", "accesstype=readonly", "numfiles=67", "numdirs=14",
                           "label=KM_UDF_BRIDGE"})
    EXPECT_NE(Info.find(Line), std::string::npos) << Line << "\n" << Info;
  EXPECT_EQ(Info.find("arning"), std::string::npos) << Info;

  // ISO 9660 and Joliet: the boot record stays at 17, the volume covers UDF.
  const std::string Descriptors = Shell("isoinfo -d -i " + Quoted(Iso));
  EXPECT_NE(Descriptors.find("El Torito VD version 1 found"), std::string::npos) << Descriptors;
  EXPECT_NE(Descriptors.find("Joliet with UCS level 3 found"), std::string::npos);
  EXPECT_NE(Descriptors.find("Volume size is: " + std::to_string(Result->TotalBlocks())), std::string::npos);
  const std::string Bytes = ReadBytes(Iso);
  EXPECT_EQ(Bytes.substr(17 * 2048, 6), std::string("\0CD001", 6)) << "boot record at sector 17";
  std::smatch Match;
  ASSERT_TRUE(std::regex_search(Descriptors, Match, std::regex(R"(Bootoff\s+[0-9A-Fa-f]+\s+(\d+))")));
  EXPECT_TRUE(SameBytes(Bytes.substr(std::stoul(Match[1]) * 2048, 4096), Pattern(4096, 7)));
  const std::string Joliet = Shell("isoinfo -J -l -i " + Quoted(Iso));
  EXPECT_NE(Joliet.find("Guide.txt"), std::string::npos) << Joliet;
  Shell("xorriso -osirrox on -indev " + Quoted(Iso) + " -extract / " + Quoted(Temp / "out"));
  EXPECT_TRUE(SameBytes(ReadBytes(Temp / "out/Docs/Leaf.bin"), Pattern(70000, 3)));
  EXPECT_EQ(ReadBytes(Temp / "out/A/B/C/D/E/F/G/H/I/J/deep.txt"), "deep\n");
}

TEST_F(UdfReadBackTest, ABridgeWhoseDirectoriesTakeMegabytesReadsBack) {
  // 4,000 long names: the ISO 9660 and Joliet directories come to well over
  // a megabyte, read in several pieces before the first file's data.
  const std::string Source = Temp / "src";
  for (int I = 0; I < 4000; ++I)
    WriteBytes(Source + (I % 2 ? "/Odd/" : "/Even/") + "A file with a name long enough to fill records " +
                   std::to_string(I) + ".dat",
               Pattern(static_cast<std::size_t>(I % 7) * 300, static_cast<unsigned>(I)));
  MsftFileSystemImage Image;
  Image.SetFileSystemsToCreate(FsiFileSystemISO9660 | FsiFileSystemJoliet | FsiFileSystemUDF);
  Image.Root()->AddTree(Source, false);
  auto Result = Image.CreateResultImage();
  const std::string Iso = Temp / "wide.iso";
  Save(*Result, Iso);
  EXPECT_EQ(UdfCheck(Iso, Source, true), "OK\n");
}

TEST_F(UdfReadBackTest, EveryRevisionReadsBack) {
  const std::string Source = Temp / "src";
  WriteBytes(Source + "/Folder/file.txt", "revision\n");
  struct TCase {
    std::int32_t Revision;
    const char* Shown;  // by udfinfo
    const char* Nsr;    // by 7z
  };
  const TCase Cases[] = {{0x102, "1.02", "+NSR02"}, {0x150, "1.50", "+NSR02"},
                         {0x200, "2.00", "+NSR03"}, {0x201, "2.01", "+NSR03"}};
  for (const TCase& Case : Cases) {
    for (const std::int32_t Systems : {std::int32_t{FsiFileSystemUDF}, FsiFileSystemISO9660 | FsiFileSystemUDF}) {
      SCOPED_TRACE(std::string(Case.Shown) + (Systems == FsiFileSystemUDF ? " UDF only" : " bridge"));
      MsftFileSystemImage Image;
      Image.SetFileSystemsToCreate(Systems);
      Image.SetUDFRevision(Case.Revision);
      Image.Root()->AddTree(Source, false);
      const std::string Iso = Temp / "rev.iso";
      Save(*Image.CreateResultImage(), Iso);
      const std::string Info = Shell("udfinfo " + Quoted(Iso));
      EXPECT_NE(Info.find(std::string("udfrev=") + Case.Shown), std::string::npos) << Info;
      EXPECT_EQ(Info.find("arning"), std::string::npos) << Info;
      int Code = -1;
      const std::string Details = Shell("7z l -slt -tudf " + Quoted(Iso), &Code);
      EXPECT_EQ(Code, 0) << Details;
      EXPECT_NE(Details.find(Case.Nsr), std::string::npos) << Details;
      EXPECT_EQ(Status("7z t -tudf " + Quoted(Iso)), 0);
      if (Systems != FsiFileSystemUDF) {
        EXPECT_EQ(UdfCheck(Iso, Source, true), "OK\n");
      }
    }
  }
}

// The File Link Count of the folder named Name (8-bit) in the root of a
// UDF-only image as this layer lays it out: the partition at 257 starts
// with the file set descriptor.
std::uint16_t LinkCountOf(const std::string& Iso, const std::string& Name) {
  std::ifstream In(Iso, std::ios::binary);
  const auto Sector = [&](std::uint32_t Number) {
    std::vector<std::uint8_t> Bytes(2048);
    In.seekg(std::streamoff{Number} * 2048);
    In.read(reinterpret_cast<char*>(Bytes.data()), 2048);
    return Bytes;
  };
  const std::uint32_t Start = UdfPartitionStart;
  const auto RootEntry = Sector(Start + GetU32(Sector(Start), 404));
  const auto Identifiers = Sector(Start + GetU32(RootEntry, 176 + 4));
  for (std::size_t At = 0; At + 38 < Identifiers.size() && GetU16(Identifiers, At) == utiFileIdentifier;) {
    const std::size_t NameBytes = Identifiers[At + 19];
    const std::size_t Use = GetU16(Identifiers, At + 36);
    const std::string Found(Identifiers.begin() + static_cast<std::ptrdiff_t>(At + 38 + Use + 1),
                            Identifiers.begin() + static_cast<std::ptrdiff_t>(At + 38 + Use + std::max<std::size_t>(NameBytes, 1)));
    if (NameBytes > 0 && Found == Name) return GetU16(Sector(Start + GetU32(Identifiers, At + 24)), 48);
    At += (38 + Use + NameBytes + 3) / 4 * 4;
  }
  ADD_FAILURE() << Name << " is not in the root";
  return 0;
}

// 65,535 subfolders make a link count of 65,536, one more than the field
// holds: the largest value is recorded, with a warning, and the readers take
// the volume.
TEST_F(UdfReadBackTest, AFolderWithMoreSubfoldersThanTheLinkCountHolds) {
  MsftFileSystemImage Image;
  Image.SetFileSystemsToCreate(FsiFileSystemUDF);
  Image.Root()->AddDirectory("Big");
  for (int I = 0; I < 65535; ++I) Image.Root()->AddDirectory("Big\\" + std::to_string(I));
  Image.Root()->AddDirectory("Small");
  const auto Result = Image.CreateResultImage();
  EXPECT_THAT(Image.Warnings(), ::testing::ElementsAre("The folder \\Big holds 65535 folders; its UDF link count is "
                                                       "recorded as 65535, the largest the field holds."));
  const std::string Iso = Temp / "links.iso";
  {
    std::ofstream Out(Iso, std::ios::binary);
    std::vector<char> Block(1 << 20);
    for (std::size_t Got; (Got = Result->ImageStream()->Read(Block.data(), Block.size())) > 0;)
      Out.write(Block.data(), static_cast<std::streamsize>(Got));
  }
  EXPECT_EQ(LinkCountOf(Iso, "Big"), 65535);
  EXPECT_EQ(LinkCountOf(Iso, "Small"), 1);
  const std::string Info = Shell("udfinfo " + Quoted(Iso));
  EXPECT_NE(Info.find("numdirs=65538"), std::string::npos) << Info;
  EXPECT_EQ(Info.find("arning"), std::string::npos) << Info;
  int Code = -1;
  const std::string Test = Shell("7z t -tudf " + Quoted(Iso), &Code);
  EXPECT_EQ(Code, 0) << Test;
  EXPECT_NE(Test.find("Folders: 65537"), std::string::npos) << Test;
}

TEST_F(UdfReadBackTest, UdfOnlyImageHasNoIsoTree) {
  const std::string Source = MakeSource();
  MsftFileSystemImage Image;
  Image.SetVolumeName("KM_UDF_ONLY");
  Image.SetFileSystemsToCreate(FsiFileSystemUDF);
  Image.Root()->AddTree(Source, false);
  Image.Root()->AddFile("Memory.txt", std::make_shared<TImapiMemoryStream>(Pattern(5000, 9)));
  auto Result = Image.CreateResultImage();
  const std::string Iso = Temp / "udf.iso";
  Save(*Result, Iso);

  int Code = -1;
  const std::string Test = Shell("7z t -tudf " + Quoted(Iso), &Code);
  EXPECT_EQ(Code, 0) << Test;
  Shell("7z x -tudf -o" + Quoted(Temp / "out") + " " + Quoted(Iso));
  for (const char* Path : {"Docs/Leaf.bin", "Many/File number 42 with a fairly long name.txt", "A/B/C/D/E/F/G/H/I/J/deep.txt"})
    EXPECT_TRUE(SameBytes(ReadBytes(Temp / "out/" + Path), ReadBytes(Source + "/" + Path))) << Path;
  EXPECT_TRUE(SameBytes(ReadBytes(Temp / "out/Memory.txt"), Pattern(5000, 9)));
  EXPECT_TRUE(std::filesystem::is_directory(Temp / "out/Empty Folder"));

  const std::string Info = Shell("udfinfo " + Quoted(Iso));
  for (const char* Line : {"udfrev=1.02", "integrity=closed", "accesstype=readonly", "numfiles=68", "numdirs=14",
                           "label=KM_UDF_ONLY"})
    EXPECT_NE(Info.find(Line), std::string::npos) << Line << "\n" << Info;
  EXPECT_EQ(Info.find("arning"), std::string::npos) << Info;
  EXPECT_EQ(ReadBytes(Iso).substr(16 * 2048, 6), std::string("\0BEA01", 6));
  EXPECT_EQ(Shell("isoinfo -d -i " + Quoted(Iso)).find("CD001"), std::string::npos);
}

TEST_F(UdfReadBackTest, EmptyImagesWithoutLabelRead) {
  for (const std::int32_t Systems : {std::int32_t{FsiFileSystemUDF}, FsiFileSystemISO9660 | FsiFileSystemUDF}) {
    SCOPED_TRACE(Systems);
    MsftFileSystemImage Image;
    Image.SetFileSystemsToCreate(Systems);
    const std::string Iso = Temp / "empty.iso";
    Save(*Image.CreateResultImage(), Iso);
    int Code = -1;
    const std::string Test = Shell("7z t -tudf " + Quoted(Iso), &Code);
    EXPECT_EQ(Code, 0) << Test;
    const std::string Info = Shell("udfinfo " + Quoted(Iso));
    EXPECT_NE(Info.find("numfiles=0"), std::string::npos) << Info;
    EXPECT_NE(Info.find("numdirs=1"), std::string::npos) << Info;
    EXPECT_EQ(Info.find("arning"), std::string::npos) << Info;
  }
}

// A damaged tag checksum or descriptor CRC makes the strict readers refuse
// the image: their success above is worth something.
TEST_F(UdfReadBackTest, CorruptedDescriptorsAreCaught) {
  const std::string Source = Temp / "src";
  WriteBytes(Source + "/file.txt", "checked\n");
  MsftFileSystemImage Image;
  Image.SetFileSystemsToCreate(FsiFileSystemISO9660 | FsiFileSystemUDF);
  Image.Root()->AddTree(Source, false);
  const std::string Good = Temp / "good.iso";
  Save(*Image.CreateResultImage(), Good);
  ASSERT_EQ(UdfCheck(Good, Source, false), "OK\n");
  ASSERT_EQ(Status("7z t -tudf " + Quoted(Good)), 0);

  // The file set descriptor at 257 names the root's File Entry: byte 4 is
  // its tag checksum, byte 36 lies under its CRC. Sector 32 is the Primary
  // Volume Descriptor.
  const std::string Bytes = ReadBytes(Good);
  std::size_t Root = 257 * 2048 + 404;
  Root = (257 + (static_cast<std::uint8_t>(Bytes[Root]) | static_cast<std::uint8_t>(Bytes[Root + 1]) << 8)) * 2048;
  ASSERT_EQ(Bytes[Root], 5) << "tag 261";
  struct TCase {
    const char* What;
    std::size_t Offset;
  };
  const TCase Cases[] = {{"File Entry tag checksum", Root + 4},
                         {"File Entry CRC", Root + 36},
                         {"Primary Volume Descriptor CRC", 32 * 2048 + 100}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    std::string Damaged = Bytes;
    Damaged[Case.Offset] = static_cast<char>(Damaged[Case.Offset] ^ 0x5A);
    const std::string Bad = Temp / "bad.iso";
    WriteBytes(Bad, Damaged);
    EXPECT_NE(UdfCheck(Bad, Source, false), "OK\n");
    EXPECT_NE(Status("7z t -tudf " + Quoted(Bad)), 0);
  }
}

}  // namespace
