// Writing ISO image files: file systems, boot images, the output file on
// success, failure and abort.
#include "CDBurnerTestSupport.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "KMCDBurnerCreateISOAction.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

class CreateISOActionTest : public TDiscTest {
protected:
  std::unique_ptr<TKMCDCreateISOAction> Create(const std::string& Output = "out.iso") {
    auto Action = Make<TKMCDCreateISOAction>();
    Action->FISOFile = Dir / Output;
    Action->FVolumeLabel = "DEMO";
    Action->FFileListStr.Add(FolderLine(Dir / "Tree", "*.*", true, "\\"));
    Dir.Write("Tree/Long name of a document.txt", "document");
    Dir.Write("Tree/Sub/inner.txt", "inner");
    return Action;
  }

  std::string Describe(const std::string& Iso) { return ToolOutput("isoinfo", "-d -i \"" + Iso + "\""); }

  // Temporary files the output stream leaves beside the target (".name.XXXXXX").
  int TemporaryFiles() const {
    int Count = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
      Count += Entry.path().filename().string().rfind(".", 0) == 0;
    return Count;
  }
};

TEST_F(CreateISOActionTest, WritesAJolietImageAndReplacesAnOlderOne) {
  Dir.Write("out.iso", "an older image");
  auto Action = Create();
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  const std::string Iso = Dir / "out.iso";
  EXPECT_THAT(IsoListing(Iso), IsSupersetOf({"/Long name of a document.txt", "/Sub/inner.txt"}));
  EXPECT_THAT(Describe(Iso), HasSubstr("Volume id: DEMO"));
  EXPECT_THAT(Describe(Iso), HasSubstr("Joliet with UCS level 3 found"));
  EXPECT_EQ(IsoFileText(Iso, "/Sub/inner.txt", Dir / "x"), "inner");
  EXPECT_THAT(Log.Messages(), IsSupersetOf({"Creating ISO File System", "ISO File System OK.", "Writing to file..."}));
  EXPECT_THAT(Log.Messages(stSuccess), ElementsAre("ISO file writtten."));
  EXPECT_EQ(Log.ProgressLines().back(), "Writing... 100");
  EXPECT_EQ(TemporaryFiles(), 0);
  EXPECT_EQ(Action->GetDescription(), "Create ISO Image [ " + Iso + " ]");
}

TEST_F(CreateISOActionTest, FileSystemsFollowTheSettingsOfEachRun) {
  auto Action = Create();
  Action->FJolietFS = false;
  ASSERT_TRUE(Action->Run());
  EXPECT_THAT(Describe(Dir / "out.iso"), HasSubstr("NO Joliet present"));

  // UDF with Joliet: a bridge image beside ISO 9660; UDF alone: no ISO 9660.
  const auto Sector = [&](int Number) {
    std::ifstream In(Dir / "out.iso", std::ios::binary);
    std::string Bytes(6, '\0');
    In.seekg(Number * 2048);
    In.read(Bytes.data(), 6);
    return Bytes;
  };
  Log.Clear();
  Action->FUDFFS = true;
  Action->FJolietFS = true;
  ASSERT_TRUE(Action->Run());
  EXPECT_TRUE(Warnings().empty());
  EXPECT_THAT(Describe(Dir / "out.iso"), HasSubstr("Joliet with UCS level 3 found"));
  EXPECT_EQ(Sector(256).substr(0, 2), std::string("\2\0", 2)) << "UDF anchor";

  Log.Clear();
  Action->FJolietFS = false;
  ASSERT_TRUE(Action->Run());
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(Sector(16), std::string("\0BEA01", 6));
  EXPECT_EQ(Sector(17), std::string("\0NSR02", 6));

  Log.Clear();
  Action->FUDFFS = false;
  EXPECT_TRUE(Action->Run());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(CreateISOActionTest, PutsTheBootImageIntoTheImage) {
  auto Action = Create();
  Action->FBootImage = Dir.Write("boot.img", std::string(4096, 'B'));
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_THAT(Log.Messages(), IsSupersetOf({"Opening boot image", "Assigning boot image"}));
  const std::string Report = ToolOutput("xorriso", "-indev " + (Dir / "out.iso") + " -report_el_torito plain");
  EXPECT_THAT(Report, HasSubstr("El Torito boot img :   1  BIOS  y   none"));
  // The catalog's validation entry names the manufacturer.
  const std::string Catalog = "El Torito catalog  : ";
  const std::size_t At = Report.find(Catalog);
  ASSERT_NE(At, std::string::npos);
  const long Lba = std::stol(Report.substr(At + Catalog.size()));
  EXPECT_EQ(ReadFileText(Dir / "out.iso").substr(static_cast<std::size_t>(Lba) * 2048 + 4, 8), "Quendrel");
}

TEST_F(CreateISOActionTest, AnAbortDuringTheCopyLeavesNoPartialFileAndKeepsAnOlderImage) {
  Dir.Write("out.iso", "an older image");
  Dir.Write("Tree/big.bin", std::string(4 << 20, 'x'));
  auto Action = Create();
  Log.OnProgress = [&](const std::string& Text, int Percent) {
    if (Text == "Writing..." && Percent >= 10 && !Action->Terminated()) Action->TerminateAction();
  };
  EXPECT_FALSE(Action->Run());
  EXPECT_TRUE(Logged("Waiting to abort..."));
  EXPECT_THAT(Errors(), ElementsAre("Aborted"));
  EXPECT_EQ(ReadFileText(Dir / "out.iso"), "an older image");
  EXPECT_EQ(TemporaryFiles(), 0);

  // Without an older image nothing is left at all; the next run writes.
  std::filesystem::remove(Dir / "out.iso");
  EXPECT_FALSE(Action->Run());
  EXPECT_FALSE(std::filesystem::exists(Dir / "out.iso"));
  Log.OnProgress = nullptr;
  EXPECT_TRUE(Action->Run());
  EXPECT_THAT(IsoListing(Dir / "out.iso"), Contains("/big.bin"));
}

TEST_F(CreateISOActionTest, AnAbortAfterTheBuildWritesNothingAndSaysNoMore) {
  Dir.Write("out.iso", "an older image");
  auto Action = Create();
  Log.OnMessage = [&](const std::string& Text) {
    if (Text == "ISO File System OK.") Action->TerminateAction();
  };
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), IsEmpty());
  EXPECT_EQ(Log.Messages().back(), "Waiting to abort...");
  EXPECT_FALSE(Logged("Writing to file..."));
  EXPECT_EQ(ReadFileText(Dir / "out.iso"), "an older image");
}

// A bridge image reads its ISO 9660 folders at its first read, where the
// abort is seen: the run ends as an abort of the copy does.
TEST_F(CreateISOActionTest, AnAbortSeenByTheImagesFirstReadIsAnAbort) {
  Dir.Write("out.iso", "an older image");
  auto Action = Create();
  Action->FUDFFS = true;
  Log.OnMessage = [&](const std::string& Text) {
    if (Text == "Writing to file...") Action->TerminateAction();
  };
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre("Aborted"));
  EXPECT_EQ(ReadFileText(Dir / "out.iso"), "an older image");
  EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(CreateISOActionTest, AWriteTheDiskRefusesFailsAndRemovesThePartialFile) {
  Dir.Write("out.iso", "an older image");
  Dir.Write("Tree/big.bin", std::string(1 << 20, 'x'));
  auto Action = Create();
  // A file size limit stands in for a full disk.
  rlimit Old{};
  getrlimit(RLIMIT_FSIZE, &Old);
  rlimit Small = Old;
  Small.rlim_cur = 256 * 1024;
  auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &Small);
  const bool Ok = Action->Run();
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_FALSE(Ok);
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Error writing ISO file : " + (Dir / "out.iso"))));
  EXPECT_EQ(ReadFileText(Dir / "out.iso"), "an older image");
  EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(CreateISOActionTest, AnOutputFolderThatDoesNotExistIsReported) {
  auto Action = Create("no/such/folder/out.iso");
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Errors(), ElementsAre("Unabled to create output ISO file : The system cannot find the path specified."));
}

TEST_F(CreateISOActionTest, ValidationAndDefaults) {
  TestOptions().SetDefaultMaxImageSize(700);
  auto Action = Make<TKMCDCreateISOAction>();
  EXPECT_EQ(Action->FMaxImageSize, 700);
  EXPECT_TRUE(Action->FJolietFS);
  EXPECT_FALSE(Action->FUDFFS);
  TKMValidationErrors Errors;
  EXPECT_FALSE(Action->Validate(Errors));
  ASSERT_EQ(Errors.Items().size(), 2u);
  EXPECT_EQ(Errors.Items()[0].Caption, "ISO File");
  EXPECT_EQ(Errors.Items()[0].Message, "A ISO file has not been selected");
  EXPECT_EQ(Errors.Items()[1].Message, "No files have been specified");
  Action->FFileListStr.Add(FileLine("/x", "\\"));
  Action->FISOFile = "x.iso";
  TKMValidationErrors None;
  EXPECT_TRUE(Action->Validate(None));
}

TEST_F(CreateISOActionTest, ANegativeSizeLimitIsAValidationErrorWhenEnforced) {
  auto Action = Create();
  Action->FMaxImageSize = -1;
  TKMValidationErrors Unused;
  EXPECT_TRUE(Action->Validate(Unused));  // not enforced
  Action->FFailIfBigImage = true;
  TKMValidationErrors Errors;
  EXPECT_FALSE(Action->Validate(Errors));
  ASSERT_EQ(Errors.Items().size(), 1u);
  EXPECT_EQ(Errors.Items()[0].Caption, "Max Image Size");
  EXPECT_EQ(Errors.Items()[0].Message, "Max Image Size must be between 0 and 8796093022207 MB, not -1");
  Action->FMaxImageSize = 0;
  TKMValidationErrors None;
  EXPECT_TRUE(Action->Validate(None));
}

} // namespace
