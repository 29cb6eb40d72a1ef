// Images built through the layer, read back by xorriso and isoinfo.

#include <sys/stat.h>
#include <fcntl.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <map>
#include <regex>
#include <sstream>

#include "Imapi2TestSupport.h"

namespace {

// The standard output of a shell command (stderr dropped), and its status.
std::string RunTool(const std::string& Command, int* Status = nullptr) {
  std::string Output;
  FILE* Pipe = ::popen((Command + " 2>/dev/null").c_str(), "r");
  // If the shell cannot be started, the caller gets empty text, just as from a tool that printed
  // nothing, and Status keeps the value it had.
  if (Pipe == nullptr) return Output;
  std::array<char, 4096> Buffer{};
  for (std::size_t Got; (Got = std::fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0;) Output.append(Buffer.data(), Got);
  // pclose waits for the command to end, so files the tool writes are complete when this returns.
  // Status receives the raw wait status, not the exit code: a command that exits with 1 gives 256
  // on Linux.
  const int Result = ::pclose(Pipe);
  if (Status) *Status = Result;
  return Output;
}

// Single quotes keep spaces, as in the temporary file names, in one shell word. The path must hold
// no single quote itself.
std::string Quoted(const std::string& Path) { return "'" + Path + "'"; }

// Month and day count from 1. timegm reads the fields as UTC, where mktime would shift them by the
// zone of the machine and move the dates expected below.
time_t Utc(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  std::tm Tm{};
  Tm.tm_year = Year - 1900;
  Tm.tm_mon = Month - 1;
  Tm.tm_mday = Day;
  Tm.tm_hour = Hour;
  Tm.tm_min = Minute;
  Tm.tm_sec = Second;
  return ::timegm(&Tm);
}

// A TDateTime counts days, with the time of day as the fraction: 43200 seconds add 0.5. The cast
// to double keeps that fraction from being divided away.
TDateTime UtcDate(time_t Seconds) { return UnixDateDelta + static_cast<double>(Seconds) / SecsPerDay; }

void SetModified(const std::string& Path, time_t Seconds) {
  // utimensat takes the access time first and the modification time second; both get the same
  // whole second.
  const struct timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
  ::utimensat(AT_FDCWD, Path.c_str(), Times, 0);
}

// A failed ASSERT_EQ leaves only this helper, before the Commit. The calling test is marked as
// failed but runs on.
void SaveImage(IFileSystemImageResult& Result, const std::string& FileName) {
  auto Out = TImapiFileStream::Open(FileName, STGM_CREATE | STGM_WRITE);
  auto& Stream = *Result.ImageStream();
  std::string Block(static_cast<std::size_t>(Result.BlockSize()), '\0');
  for (std::int32_t I = 0; I < Result.TotalBlocks(); ++I) {
    ASSERT_EQ(Stream.Read(Block.data(), Block.size()), Block.size());
    Out->Write(Block.data(), Block.size());
  }
  Out->Commit();
}

struct TListed {
  // First character of the mode column: '-' for a file, 'd' for a directory.
  char Kind;
  std::uint64_t Size;
  std::string Date;  // as ls shows it, e.g. "Mar  4  2021"
};

// Path -> entry from "xorriso -find / -exec lsdl" (Rock Ridge view), in UTC.
std::map<std::string, TListed> XorrisoListing(const std::string& Image, const std::string& Extra = {}) {
  std::map<std::string, TListed> Entries;
  // xorriso carries out its commands in order, so Extra can switch to another session after the
  // image is loaded and before the tree is walked.
  std::istringstream Lines(RunTool("TZ=UTC xorriso -indev " + Quoted(Image) + " " + Extra + " -find / -exec lsdl"));
  // The groups are kind, size, date and path; the rest of the mode, the link count, owner and
  // group are matched but dropped. A line ending in 14 Dec 31  2019 '/README.txt' gives size 14,
  // the date with its two spaces, and the path without quotes. The date may end in a year or a
  // clock time.
  const std::regex Line(R"(^(\S)\S+\s+\d+\s+\S+\s+\S+\s+(\d+)\s+(\w{3}\s+\d+\s+[\d:]+)\s+'(.*)'$)");
  std::string Text;
  while (std::getline(Lines, Text)) {
    std::smatch Match;
    // Output lines of another shape are passed over. Match points into Text, so its groups must be
    // copied out before the next getline.
    if (std::regex_match(Text, Match, Line))
      Entries[Match[4]] = TListed{Match[1].str()[0], std::stoull(Match[2]), Match[3]};
  }
  return Entries;
}

class ImageReadBackTest : public ::testing::Test {
protected:
  void SetUp() override {
    // "command -v" prints nothing for a tool that is not installed. Skipping in SetUp also keeps
    // the test body from running.
    if (RunTool("command -v xorriso").empty() || RunTool("command -v isoinfo").empty())
      GTEST_SKIP() << "xorriso and isoinfo (genisoimage) are needed";
  }

  TTempFolder Temp;
};

TEST_F(ImageReadBackTest, JolietRockRidgeTreeTimesAndBootImage) {
  // 70000 bytes are 34 blocks of 2048 and 368 bytes more, so the last block of this file is only
  // partly filled.
  const std::string Leaf = Pattern(70000, 11);
  WriteBytes(Temp / "src/Docs/Guide.txt", "the guide\n");
  WriteBytes(Temp / "src/Docs/Deep/Nested/Leaf.bin", Leaf);
  WriteBytes(Temp / "src/A Long Mixed Case File Name.txt", "long name\n");
  // The times must be set after the writing, which would reset them, and before AddTree picks them
  // up. The long-named file keeps the current time, so its date is not checked below.
  SetModified(Temp / "src/Docs/Guide.txt", Utc(2021, 3, 4, 5, 6, 7));
  SetModified(Temp / "src/Docs/Deep/Nested/Leaf.bin", Utc(2018, 11, 30, 22, 0, 0));
  WriteBytes(Temp / "boot.img", Pattern(4096, 7));

  MsftFileSystemImage Image;
  Image.ChooseImageDefaultsForMediaType(IMAPI_MEDIA_TYPE_DISK);
  Image.SetFreeMediaBlocks(0);
  Image.SetVolumeName("KM_TEST_VOL");
  Image.SetFileSystemsToCreate(FsiFileSystemISO9660 | FsiFileSystemJoliet);
  // With false the contents of src go straight into the root: the listing has /Docs, not
  // /src/Docs.
  Image.Root()->AddTree(Temp / "src", false);
  auto Readme = Image.Root()->AddFile("README.txt", std::make_shared<TImapiMemoryStream>("read me first\n"));
  // Two seconds before the new year in UTC, so even a small shift forward would show up as Jan 1
  // 2020.
  Readme->SetLastModifiedTime(UtcDate(Utc(2019, 12, 31, 23, 59, 58)));
  Image.Root()->AddDirectory("Empty Folder");
  auto Boot = std::make_shared<BootOptions>();
  Boot->SetManufacturer("Quendrel");
  Boot->SetPlatformId(PlatformX86);
  Boot->SetEmulation(EmulationNone);
  Boot->AssignBootImage(TImapiFileStream::Open(Temp / "boot.img", STGM_READ | STGM_SHARE_DENY_WRITE));
  Image.SetBootImageOptions(Boot);
  auto Result = Image.CreateResultImage();
  SaveImage(*Result, Temp / "image.iso");
  const std::string Iso = Temp / "image.iso";

  // Rock Ridge view: every item with its size and time; boot files hidden.
  const auto Listing = XorrisoListing(Iso);
  struct TExpected {
    std::string Path;
    char Kind;
    std::uint64_t Size;
    // Left empty where the test sets no time; the date is then not compared.
    std::string Date;
  };
  const TExpected Expected[] = {
      {"/README.txt", '-', 14, "Dec 31  2019"},
      {"/A Long Mixed Case File Name.txt", '-', 10, ""},
      {"/Docs", 'd', 0, ""},
      {"/Docs/Guide.txt", '-', 10, "Mar  4  2021"},
      {"/Docs/Deep/Nested", 'd', 0, ""},
      {"/Docs/Deep/Nested/Leaf.bin", '-', 70000, "Nov 30  2018"},
      {"/Empty Folder", 'd', 0, ""},
  };
  for (const TExpected& Item : Expected) {
    const auto Found = Listing.find(Item.Path);
    // Must stop the test here, since Found is dereferenced next.
    ASSERT_NE(Found, Listing.end()) << Item.Path;
    EXPECT_EQ(Found->second.Kind, Item.Kind) << Item.Path;
    if (Item.Kind == '-') {
      EXPECT_EQ(Found->second.Size, Item.Size) << Item.Path;
    }
    if (!Item.Date.empty()) {
      EXPECT_EQ(Found->second.Date, Item.Date) << Item.Path;
    }
  }
  // The root, the seven rows above and /Docs/Deep make 1 + 7 + 1 = 9. A visible boot image or boot
  // catalog would raise the count.
  EXPECT_EQ(Listing.size(), 9u) << "only the root, the items and /Docs/Deep";
  EXPECT_EQ(Listing.count("/boot.img"), 0u);

  // Volume descriptors.
  const std::string Descriptors = RunTool("isoinfo -d -i " + Quoted(Iso));
  EXPECT_NE(Descriptors.find("Volume id: KM_TEST_VOL"), std::string::npos) << Descriptors;
  EXPECT_NE(Descriptors.find("Joliet with UCS level 3 found"), std::string::npos);
  EXPECT_NE(Descriptors.find("Rock Ridge signatures version 1 found"), std::string::npos);
  EXPECT_NE(Descriptors.find("El Torito VD version 1 found"), std::string::npos);
  EXPECT_NE(Descriptors.find("Arch 0 (x86)"), std::string::npos);
  EXPECT_NE(Descriptors.find("ID 'Quendrel'"), std::string::npos);
  EXPECT_NE(Descriptors.find("Boot media 0 (No Emulation Boot)"), std::string::npos);
  EXPECT_NE(Descriptors.find("Volume size is: " + std::to_string(Result->TotalBlocks())), std::string::npos);

  // The boot image lies where the catalog says.
  std::smatch Match;
  // The boot offset is printed in hexadecimal and then in decimal; the group takes the decimal
  // one. It counts 2048-byte blocks, so 42 would mean byte 86016.
  ASSERT_TRUE(std::regex_search(Descriptors, Match, std::regex(R"(Bootoff\s+[0-9A-Fa-f]+\s+(\d+))")));
  const std::string Bytes = ReadBytes(Iso);
  EXPECT_TRUE(SameBytes(Bytes.substr(std::stoul(Match[1]) * 2048, 4096), Pattern(4096, 7)));

  // Joliet keeps the names as given; ISO 9660 has its upper-case 8.3 forms.
  const std::string Joliet = RunTool("isoinfo -J -l -i " + Quoted(Iso));
  for (const char* Name : {"A Long Mixed Case File Name.txt", "README.txt", "Guide.txt", "Leaf.bin", "Empty Folder"})
    EXPECT_NE(Joliet.find(Name), std::string::npos) << Name << "\n" << Joliet;
  EXPECT_NE(Joliet.find("Directory listing of /Docs/Deep/Nested/"), std::string::npos);
  EXPECT_EQ(Joliet.find("boot.img"), std::string::npos);
  const std::string Plain = RunTool("isoinfo -l -i " + Quoted(Iso));
  EXPECT_NE(Plain.find("README.TXT;1"), std::string::npos) << Plain;
  // isoinfo puts one space before the year where xorriso puts two, hence the different text for
  // the same date.
  EXPECT_NE(Plain.find("Mar  4 2021"), std::string::npos) << "directory record time";
  EXPECT_NE(Plain.find("Nov 30 2018"), std::string::npos);

  // The data of every file, read back.
  RunTool("xorriso -osirrox on -indev " + Quoted(Iso) + " -extract / " + Quoted(Temp / "out"));
  EXPECT_EQ(ReadBytes(Temp / "out/README.txt"), "read me first\n");
  EXPECT_EQ(ReadBytes(Temp / "out/Docs/Guide.txt"), "the guide\n");
  EXPECT_TRUE(SameBytes(ReadBytes(Temp / "out/Docs/Deep/Nested/Leaf.bin"), Leaf));
  EXPECT_EQ(ReadBytes(Temp / "out/A Long Mixed Case File Name.txt"), "long name\n");
}

TEST_F(ImageReadBackTest, InterchangeLevelShapesTheIsoNames) {
  struct TCase {
    std::int32_t Level;
    std::string Name;  // the ISO 9660 name of "Quarterly Report 2024.text"
  };
  // Level 1 cuts the name to eight characters and the extension to three. Levels 2 and 3 allow 31,
  // and the 26 characters here fit, so both give the same name with spaces turned into
  // underscores.
  const TCase Cases[] = {{1, "QUARTERL.TEX;1"}, {2, "QUARTERLY_REPORT_2024.TEXT;1"}, {3, "QUARTERLY_REPORT_2024.TEXT;1"}};
  for (const TCase& Case : Cases) {
    MsftFileSystemImage Image;
    Image.SetISO9660InterchangeLevel(Case.Level);
    Image.Root()->AddFile("Quarterly Report 2024.text", std::make_shared<TImapiMemoryStream>("numbers"));
    const std::string Iso = Temp / ("level" + std::to_string(Case.Level) + ".iso");
    SaveImage(*Image.CreateResultImage(), Iso);
    const std::string Plain = RunTool("isoinfo -l -i " + Quoted(Iso));
    EXPECT_NE(Plain.find(Case.Name), std::string::npos) << Case.Level << "\n" << Plain;
  }
}

// Joliet hangs on the ISO 9660 descriptors, so asking for it without the ISO 9660 flag still has
// to yield a readable ISO tree, and without a warning.
TEST_F(ImageReadBackTest, UdfWithJolietAlsoGivesIso9660) {
  MsftFileSystemImage Image;
  Image.SetFileSystemsToCreate(FsiFileSystemJoliet | FsiFileSystemUDF);
  Image.Root()->AddFile("Mixed Case.txt", std::make_shared<TImapiMemoryStream>("udf asked"));
  SaveImage(*Image.CreateResultImage(), Temp / "udf.iso");
  EXPECT_TRUE(Image.Warnings().empty());
  EXPECT_NE(RunTool("isoinfo -d -i " + Quoted(Temp / "udf.iso")).find("Joliet with UCS level 3 found"), std::string::npos);
  EXPECT_EQ(XorrisoListing(Temp / "udf.iso").count("/Mixed Case.txt"), 1u);
}

TEST_F(ImageReadBackTest, AppendedSessionShowsBothSessions) {
  TScriptedProviderScope Scope;
  auto Device = std::make_shared<TScriptedRecorder>();
  Device->InsertMedia(IMAPI_MEDIA_TYPE_CDR);
  auto Recorder = RecorderOn(Device);
  MsftDiscFormat2Data Format;
  Format.SetRecorder(Recorder);
  Format.SetClientName("Quendrel");
  {
    // This image ends with its block, so the second one can know First.txt only by importing it
    // from the disc.
    MsftFileSystemImage Image;
    Image.SetVolumeName("SESSION1");
    Image.SetFileSystemsToCreate(FsiFileSystemISO9660 | FsiFileSystemJoliet | FsiFileSystemUDF);
    Image.Root()->AddFile("First.txt", std::make_shared<TImapiMemoryStream>("one"));
    Format.Write(Image.CreateResultImage()->ImageStream());
  }
  // Has to be read between the two writes: it is where the second session will start, and the
  // listing below loads that session by this address.
  const std::int32_t Second = Format.NextWritableAddress();
  {
    MsftFileSystemImage Image;
    // The import reads the earlier session through these interfaces, so they are set first.
    Image.SetMultisessionInterfaces(Format.MultisessionInterfaces());
    Image.ImportFileSystem();
    Image.SetVolumeName("SESSION2");
    Image.Root()->AddDirectory("Later");
    Image.Root()->AddFile("Later\\Second.txt", std::make_shared<TImapiMemoryStream>("second"));
    Image.SetFileSystemsToCreate(FsiFileSystemISO9660 | FsiFileSystemJoliet | FsiFileSystemUDF);
    Format.Write(Image.CreateResultImage()->ImageStream());
    // Asking for UDF again does not fail the appended session; it is left out with one warning.
    ASSERT_EQ(Image.Warnings().size(), 1u);
    EXPECT_NE(Image.Warnings()[0].find("UDF is not written into a session"), std::string::npos);
  }
  Device->SaveDisc(Temp / "disc.iso");
  const auto Listing = XorrisoListing(Temp / "disc.iso", "-load sbsector " + std::to_string(Second));
  // First.txt was not added to the second image, so finding it here proves that the import carried
  // it over.
  EXPECT_EQ(Listing.count("/First.txt"), 1u);
  ASSERT_EQ(Listing.count("/Later/Second.txt"), 1u);
  EXPECT_EQ(Listing.at("/Later/Second.txt").Size, 6u);
  EXPECT_EQ(XorrisoListing(Temp / "disc.iso").count("/Later/Second.txt"), 0u) << "the first session is unchanged";
  EXPECT_NE(RunTool("udfinfo " + Quoted(Temp / "disc.iso")).find("udfrev=1.02"), std::string::npos)
      << "the first session, a bridge, keeps its UDF";
}

}  // namespace
