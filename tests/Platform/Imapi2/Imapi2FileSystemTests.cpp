/*
 * Checks the rules of the image tree and then the bytes that come out of it. A test fills the tree
 * from memory streams, file streams or whole folders, has CreateResultImage lay it out, and reads
 * the result's stream to the end to search the bytes. Source files are opened only during that
 * reading, so many tests create the result, alter a file on disk and then read. CodeOf and
 * MessageOf turn the expected exceptions into a code or a text to compare. Tests on open files
 * look at this process through /proc and so need Linux.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "Imapi2TestSupport.h"

namespace {

class FileSystemImageTest : public ::testing::Test {
protected:
  std::shared_ptr<IStream> Memory(const std::string& Bytes) { return std::make_shared<TImapiMemoryStream>(Bytes); }

  // Declared before Image and therefore destroyed after it, so the folder outlives the image whose
  // items refer to files in it.
  TTempFolder Temp;
  MsftFileSystemImage Image;
};

TEST_F(FileSystemImageTest, NamesCollideIgnoringCase) {
  auto Root = Image.Root();
  Root->AddFile("a.txt", Memory("a"));
  Root->AddDirectory("Sub");
  // The umlaut makes the table below also test case folding beyond ASCII.
  Root->AddFile("\\Sub\\Ärger.txt", Memory("x"));
  struct TCase {
    const char* Path;
    bool Folder;
  };
  // Files and folders share one set of names: the folder "A.txt" collides with the file a.txt, and
  // the file "sub" with the folder Sub. Both separators, with and without a leading one, must lead
  // to the same collision.
  const TCase Cases[] = {{"A.TXT", false}, {"a.txt", false}, {"A.txt", true},     {"sub", false},
                         {"SUB", true},    {"\\sub\\ärger.TXT", false}, {"Sub/ÄRGER.txt", true}};
  for (const TCase& Case : Cases) {
    const HRESULT Code = CodeOf([&] {
      if (Case.Folder)
        Root->AddDirectory(Case.Path);
      else
        Root->AddFile(Case.Path, Memory("b"));
    });
    EXPECT_EQ(Code, 0xC0AAB112u) << Case.Path;
  }
  // The refused additions leave no trace: a.txt and Ärger.txt are the two files, Sub the one
  // folder.
  EXPECT_EQ(Image.FileCount(), 2);
  EXPECT_EQ(Image.DirectoryCount(), 1);
}

TEST_F(FileSystemImageTest, PathsResolveWithEitherSeparatorAndReportErrors) {
  auto Root = Image.Root();
  Root->AddDirectory("Docs");
  Root->AddDirectory("Docs\\Deep");
  auto File = Root->AddFile("/Docs/Deep/Leaf.bin", Memory("leaf"));
  // Full paths come back with backslashes and a leading one, even for an item added with forward
  // slashes.
  EXPECT_EQ(File->FullPath(), "\\Docs\\Deep\\Leaf.bin");
  // Compares pointers: a lookup in another case gives the very item that AddFile returned, not a
  // copy.
  EXPECT_EQ(Root->Item("docs\\DEEP\\leaf.BIN"), File);
  EXPECT_EQ(Root->Item("Docs")->FullPath(), "\\Docs");
  EXPECT_EQ(Root->FullPath(), "\\");
  EXPECT_EQ(File->DataSize(), 4);

  EXPECT_EQ(CodeOf([&] { Root->AddDirectory("Missing\\Child"); }), IMAPI_E_DIR_NOT_FOUND);
  // Leaf.bin exists but is a file, so it cannot serve as a parent, and the error is the same as
  // for a missing folder.
  EXPECT_EQ(CodeOf([&] { Root->AddFile("Docs\\Deep\\Leaf.bin\\x", Memory("")); }), IMAPI_E_DIR_NOT_FOUND);
  EXPECT_EQ(CodeOf([&] { Root->Item("Docs\\Nothing"); }), IMAPI_E_ITEM_NOT_FOUND);
  EXPECT_EQ(CodeOf([&] { Root->AddDirectory(".."); }), IMAPI_E_INVALID_PATH);
  // The escape \x01 ends at the n because n is no hexadecimal digit. A name starting with a to f
  // would be swallowed into the escape.
  EXPECT_EQ(CodeOf([&] { Root->AddDirectory("bad\x01name"); }), IMAPI_E_INVALID_PATH);
  // The root alone leaves no name for a new folder.
  EXPECT_EQ(CodeOf([&] { Root->AddDirectory("\\"); }), IMAPI_E_INVALID_PATH);
  EXPECT_EQ(CodeOf([&] { Root->AddFile("x", nullptr); }), E_POINTER);
}

TEST_F(FileSystemImageTest, AddTreeKeepsStructureAndTimesAndIsAllOrNothing) {
  WriteBytes(Temp / "src/top.txt", "top");
  WriteBytes(Temp / "src/Sub/Inner/deep.txt", "deep");
  WriteBytes(Temp / "src/.hidden", "h");
  ::mkfifo((Temp / "src/pipe").c_str(), 0600);
  ::symlink((Temp / "src").c_str(), (Temp / "src/Sub/loop").c_str());
  // The two times differ so that swapping access and modification would be noticed below.
  struct timespec Times[2] = {{1600000000, 0}, {1500000000, 0}};  // access, modification
  ::utimensat(AT_FDCWD, (Temp / "src/top.txt").c_str(), Times, 0);

  // With true the folder src itself becomes an item, so the paths below start with it.
  Image.Root()->AddTree(Temp / "src", true);
  auto Top = Image.Root()->Item("src\\top.txt");
  EXPECT_EQ(Image.Root()->Item("src\\Sub\\Inner\\deep.txt")->FullPath(), "\\src\\Sub\\Inner\\deep.txt");
  EXPECT_NO_THROW(Image.Root()->Item("src\\.hidden"));
  // The tolerance is in days: 1e-6 of a day is about 0.09 seconds, which still tells neighbouring
  // seconds apart.
  EXPECT_NEAR(Top->LastModifiedTime(), UnixDateDelta + 1500000000.0 / SecsPerDay, 1e-6);
  EXPECT_NEAR(Top->LastAccessedTime(), UnixDateDelta + 1600000000.0 / SecsPerDay, 1e-6);
  // top.txt, deep.txt and .hidden count. The pipe is no regular file, and following the link back
  // to src would never end, so both are left out with a warning each.
  EXPECT_EQ(Image.FileCount(), 3);
  ASSERT_EQ(Image.Warnings().size(), 2u);  // the fifo and the loop

  // Adding the contents again collides; nothing of the second tree lands.
  WriteBytes(Temp / "more/new.txt", "n");
  // SRC clashes with the folder src from the first AddTree only when case is ignored. new.txt
  // clashes with nothing, so its absence shows that the whole addition was taken back.
  WriteBytes(Temp / "more/SRC", "clash");
  EXPECT_EQ(CodeOf([&] { Image.Root()->AddTree(Temp / "more", false); }), IMAPI_E_DUP_NAME);
  EXPECT_EQ(CodeOf([&] { Image.Root()->Item("new.txt"); }), IMAPI_E_ITEM_NOT_FOUND);

  WriteBytes(Temp / "cased/readme", "1");
  // Here the clash lies within the added folder itself: the disk keeps both names apart, the image
  // cannot.
  WriteBytes(Temp / "cased/README", "2");
  EXPECT_EQ(CodeOf([&] { Image.Root()->AddTree(Temp / "cased", true); }), IMAPI_E_DUP_NAME);
  EXPECT_EQ(CodeOf([&] { Image.Root()->Item("cased"); }), IMAPI_E_ITEM_NOT_FOUND);
  EXPECT_EQ(CodeOf([&] { Image.Root()->AddTree(Temp / "absent", true); }), HRESULT_PATH_NOT_FOUND);
}

TEST_F(FileSystemImageTest, FileSystemAndVolumeSettingsAreChecked) {
  EXPECT_EQ(Image.FileSystemsToCreate(), FsiFileSystemISO9660 | FsiFileSystemJoliet);
  EXPECT_EQ(CodeOf([&] { Image.SetFileSystemsToCreate(0); }), IMAPI_E_INVALID_PARAM);
  EXPECT_EQ(CodeOf([&] { Image.SetFileSystemsToCreate(8); }), IMAPI_E_INVALID_PARAM);
  // The getter returns the flags as asked, 2 + 4 = 6, and does not add the ISO 9660 flag that
  // Joliet depends on.
  Image.SetFileSystemsToCreate(FsiFileSystemJoliet | FsiFileSystemUDF);
  EXPECT_TRUE(Image.Warnings().empty());
  EXPECT_EQ(Image.FileSystemsToCreate(), 6);

  // Exactly at the limit of 32 characters; the next name has 33 and is refused.
  Image.SetVolumeName("Thirty-two characters exactly!!!");
  EXPECT_EQ(CodeOf([&] { Image.SetVolumeName("Thirty-three characters, one more"); }), IMAPI_E_INVALID_VOLUME_NAME);
  EXPECT_EQ(CodeOf([&] { Image.SetISO9660InterchangeLevel(4); }), IMAPI_E_INVALID_PARAM);
  Image.ChooseImageDefaultsForMediaType(IMAPI_MEDIA_TYPE_CDR);
  EXPECT_EQ(Image.FreeMediaBlocks(), 359844);
  // The later media choice replaces the limit set by the earlier one; zero means no limit.
  Image.ChooseImageDefaultsForMediaType(IMAPI_MEDIA_TYPE_DISK);
  EXPECT_EQ(Image.FreeMediaBlocks(), 0);
}

TEST_F(FileSystemImageTest, ResultStreamHasItsBlocksAndRegeneratesFromTheStart) {
  const std::string Data = Pattern(300000, 3);
  WriteBytes(Temp / "big.bin", Data);
  Image.Root()->AddFile("big.bin", TImapiFileStream::Open(Temp / "big.bin", STGM_READ));
  Image.Root()->AddFile("small.txt", Memory("memory bytes of a small file"));
  auto Result = Image.CreateResultImage();
  EXPECT_EQ(Result->BlockSize(), 2048);
  auto Stream = Result->ImageStream();
  EXPECT_EQ(Stream->Stat().Size, static_cast<std::uint64_t>(Result->TotalBlocks()) * 2048);

  // Read in single blocks here and in pieces of 1 MiB below: the bytes may not depend on the size
  // of the reads.
  const std::string First = ReadAll(*Stream, 2048);
  EXPECT_EQ(First.size(), Stream->Stat().Size);
  EXPECT_NE(First.find(Data), std::string::npos) << "file data not in the image";
  EXPECT_NE(First.find("memory bytes of a small file"), std::string::npos);

  // The stream has reached its end here; seeking to 0 makes it generate the image again, which
  // must give identical bytes.
  EXPECT_EQ(Stream->Seek(0, STREAM_SEEK_SET), 0u);
  EXPECT_TRUE(SameBytes(ReadAll(*Stream, 1 << 20), First));
  // Byte 32768 is block 16, where the ISO 9660 volume descriptors begin after the 16 blocks of the
  // system area.
  EXPECT_EQ(Stream->Seek(32768, STREAM_SEEK_SET), 32768u);
  std::string Tail = ReadAll(*Stream, 4096);
  EXPECT_TRUE(SameBytes(Tail, First.substr(32768)));
  EXPECT_EQ(CodeOf([&] { Stream->Write("x", 1); }), STG_E_ACCESSDENIED);
}

TEST_F(FileSystemImageTest, TreeChangesAfterTheResultDoNotTouchIt) {
  Image.Root()->AddFile("one.txt", Memory("one"));
  auto Result = Image.CreateResultImage();
  Image.Root()->AddFile("two.txt", Memory(Pattern(100000, 9)));
  // The stream is first read after two.txt was added, so the result must hold its own layout and
  // not look at the tree again.
  const std::string Bytes = ReadAll(*Result->ImageStream());
  EXPECT_EQ(Bytes.size(), static_cast<std::size_t>(Result->TotalBlocks()) * 2048);
  EXPECT_EQ(Bytes.find(Pattern(100000, 9)), std::string::npos);
  // 100000 bytes fill 49 blocks, so a new result must exceed the old one by more than 40.
  EXPECT_GT(Image.CreateResultImage()->TotalBlocks(), Result->TotalBlocks() + 40);
}

TEST_F(FileSystemImageTest, FreeMediaBlocksLimitsTheImage) {
  Image.Root()->AddFile("data.bin", Memory(Pattern(1 << 20, 4)));
  // The file alone takes 1 MiB / 2048 = 512 blocks, far over a limit of 100. Zero lifts the limit,
  // and the image then needs more than 512 because of its descriptors and directories.
  Image.SetFreeMediaBlocks(100);
  EXPECT_EQ(CodeOf([&] { Image.CreateResultImage(); }), IMAPI_E_IMAGE_SIZE_LIMIT);
  Image.SetFreeMediaBlocks(0);
  EXPECT_GT(Image.CreateResultImage()->TotalBlocks(), 512);
}

TEST_F(FileSystemImageTest, MissingSourceFileFailsClearly) {
  WriteBytes(Temp / "gone.txt", "soon gone");
  Image.Root()->AddFile("gone.txt", TImapiFileStream::Open(Temp / "gone.txt", STGM_READ));
  // The file goes after it was selected but before the layout. An open descriptor would still
  // reach a removed file on Linux, so the failure shows that it is looked up by its path.
  std::filesystem::remove(Temp / "gone.txt");
  const std::string Message = MessageOf([&] { Image.CreateResultImage(); });
  EXPECT_NE(Message.find("gone.txt"), std::string::npos) << Message;
}

// Many files are looked at together before the tree is built: the first
// missing one in the image's order is the one named.
TEST_F(FileSystemImageTest, TheFirstMissingFileAmongManyIsNamed) {
  // Counting from 10000 gives all names the same length, so their order as text is their order as
  // numbers: f10000 to f12499.
  for (int I = 0; I < 2500; ++I) WriteBytes(Temp / ("many/f" + std::to_string(10000 + I)), "x");
  Image.Root()->AddTree(Temp / "many", false);
  // Removed out of order on purpose: f12400 goes first, but f11300 comes first in the image and
  // has to be the one reported.
  for (const char* Gone : {"f12400", "f11300", "f12000"})
    std::filesystem::remove(Temp / ("many/" + std::string(Gone)));
  const std::string Message = MessageOf([&] { Image.CreateResultImage(); });
  EXPECT_NE(Message.find("f11300"), std::string::npos) << Message;
  EXPECT_EQ(Message.find("f12000"), std::string::npos) << Message;
}

TEST_F(FileSystemImageTest, SourceFileLostBeforeReadingFailsTheImage) {
  WriteBytes(Temp / "late.txt", Pattern(50000, 8));
  Image.Root()->AddFile("late.txt", TImapiFileStream::Open(Temp / "late.txt", STGM_READ));
  // The file still exists here, so the layout succeeds and the loss shows only when the data is
  // read.
  auto Result = Image.CreateResultImage();
  std::filesystem::remove(Temp / "late.txt");
  auto Stream = Result->ImageStream();
  const std::string Message = MessageOf([&] { ReadAll(*Stream); });
  EXPECT_NE(Message.find("late.txt"), std::string::npos) << Message;
  // A failed stream stays failed: reading on gives the error again and not an early end that could
  // pass for a complete image.
  EXPECT_EQ(CodeOf([&] { ReadAll(*Stream); }), IMAPI_E_DATA_STREAM_READ_FAILURE);
}

// A named pipe put in a selected file's place fails the image at once: the
// image does not wait for a writer that never comes.
TEST_F(FileSystemImageTest, ANamedPipeInAFilesPlaceFailsTheImage) {
  WriteBytes(Temp / "piped.txt", Pattern(50000, 9));
  Image.Root()->AddFile("piped.txt", TImapiFileStream::Open(Temp / "piped.txt", STGM_READ));
  auto Result = Image.CreateResultImage();
  std::filesystem::remove(Temp / "piped.txt");
  ASSERT_EQ(::mkfifo((Temp / "piped.txt").c_str(), 0600), 0);
  auto Stream = Result->ImageStream();
  // Opening a pipe for reading normally waits for a writer, and none opens this one. The time
  // limit below tells a prompt failure from such a wait.
  const auto Started = std::chrono::steady_clock::now();
  const std::string Message = MessageOf([&] { ReadAll(*Stream); });
  EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(5));
  EXPECT_NE(Message.find("piped.txt"), std::string::npos) << Message;
}

// How often Needle occurs in Haystack.
std::size_t Occurrences(const std::string& Haystack, const std::string& Needle) {
  std::size_t Count = 0;
  // The search moves on by one character, so overlapping matches count too: "aa" occurs twice in
  // "aaa".
  for (std::size_t At = Haystack.find(Needle); At != std::string::npos; At = Haystack.find(Needle, At + 1)) ++Count;
  return Count;
}

TEST_F(FileSystemImageTest, AFileSelectedTwiceIsStoredOnce) {
  const std::string Data = Pattern(200000, 21);
  WriteBytes(Temp / "src/shared.bin", Data);
  ::link((Temp / "src/shared.bin").c_str(), (Temp / "src/hardlink.bin").c_str());
  // Being the same file is what merges items, not having the same bytes, so this one is stored on
  // its own and the expected count is 2.
  WriteBytes(Temp / "src/other.bin", Data);  // the same bytes in another file
  Image.Root()->AddTree(Temp / "src", true);
  Image.Root()->AddFile("again.bin", TImapiFileStream::Open(Temp / "src/shared.bin", STGM_READ));
  const std::string Bytes = ReadAll(*Image.CreateResultImage()->ImageStream());
  EXPECT_EQ(Occurrences(Bytes, Data), 2u) << "shared.bin, its hard link and again.bin once; other.bin once";
}

// Small files are read ahead beside the image's writer: each is stored
// whole and once, however often it is selected; a regenerated image is the
// same, and one dropped half read stops its readers.
TEST_F(FileSystemImageTest, ManySmallFilesAreStoredWholeOnceEach) {
  std::vector<std::string> Contents;
  for (int I = 0; I < 400; ++I) {
    const std::string Name = "src/d" + std::to_string(I % 7) + "/f" + std::to_string(I);
    // Lengths run from 1 to 9000: for I = 100, 9700 % 9000 + 1 gives 701 bytes. The number and its
    // colon make each content unique, so "small file 1:" is not found inside "small file 10:".
    Contents.push_back("small file " + std::to_string(I) + ":" + Pattern(1 + I * 97 % 9000, I % 256));
    WriteBytes(Temp / Name, Contents.back());
    // Ten files, 0 to 360 in steps of 40, get a second name. The folder src/d0 exists from the
    // first round on, since file 0 is written there.
    if (I % 40 == 0) ::link((Temp / Name).c_str(), (Temp / ("src/d0/link" + std::to_string(I))).c_str());
  }
  Image.Root()->AddTree(Temp / "src", false);
  Image.Root()->AddFile("again.bin", TImapiFileStream::Open(Temp / "src/d3/f3", STGM_READ));
  auto Result = Image.CreateResultImage();
  auto Stream = Result->ImageStream();
  const std::string First = ReadAll(*Stream);
  for (const std::string& Content : Contents)
    EXPECT_EQ(Occurrences(First, Content), 1u) << Content.substr(0, Content.find(':'));
  Stream->Seek(0, STREAM_SEEK_SET);
  EXPECT_TRUE(SameBytes(ReadAll(*Stream), First));

  auto Dropped = Image.CreateResultImage()->ImageStream();
  std::string Block(2048, '\0');
  // 100 blocks are 204800 bytes, only part of the image, so files remain to be read when the
  // stream is dropped.
  for (int I = 0; I < 100; ++I) Dropped->Read(Block.data(), Block.size());
  Dropped.reset();
}

// The offset of the open file Path in this process, or -1 while it is closed.
long OpenFileOffset(const std::string& Path) {
  // Holds one symbolic link for each open descriptor, pointing to the file's path.
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code Ec;
    // Other threads may close a descriptor between the listing and this call. The error code form
    // then yields an empty path, which does not match, where the other form would throw.
    if (std::filesystem::read_symlink(Entry.path(), Ec) != Path) continue;
    std::ifstream Info("/proc/self/fdinfo/" + Entry.path().filename().string());
    std::string Key;
    long Offset = 0;
    // The first line of fdinfo is "pos:" and the offset, so "pos: 131072" gives 131072. An offset
    // of 0 means opened but not yet read, which callers must tell apart from -1.
    if (Info >> Key >> Offset && Key == "pos:") return Offset;
  }
  return -1;
}

TEST_F(FileSystemImageTest, AFileThatChangesSizeFailsTheImageNamingIt) {
  struct TCase {
    const char* Change;
    bool WhileRead;  // else before the image is read
    std::function<void(const std::string&)> Apply;
  };
  const TCase Cases[] = {
      {"grows while read", true, [](const std::string& Path) { std::ofstream(Path, std::ios::app) << "more"; }},
      {"shrinks before read", false, [](const std::string& Path) { std::filesystem::resize_file(Path, 1000); }},
  };
  for (const TCase& Case : Cases) {
    MsftFileSystemImage Fresh;
    const std::string Path = Temp / (std::string("changing ") + Case.Change + ".bin");
    // 8 MiB are many read pieces, so reading is still under way when the file is changed.
    WriteBytes(Path, Pattern(8 << 20, 5));
    Fresh.Root()->AddFile("changing.bin", TImapiFileStream::Open(Path, STGM_READ));
    auto Stream = Fresh.CreateResultImage()->ImageStream();
    std::string Block(2048, '\0');
    if (Case.WhileRead) {
      // Generating runs ahead of the reader: wait until the file is being read.
      Stream->Read(Block.data(), Block.size());
      const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // Waits for an offset above 0, since an open file of which nothing has been read would not
      // yet count as "while read". The deadline keeps a file that is not opened from hanging the
      // test.
      while (OpenFileOffset(Path) <= 0 && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_GT(OpenFileOffset(Path), 0) << Case.Change;
    }
    Case.Apply(Path);
    const std::string Message = MessageOf([&] { ReadAll(*Stream); });
    EXPECT_NE(Message.find("The image is incomplete"), std::string::npos) << Case.Change << ": " << Message;
    EXPECT_NE(Message.find(Path + " changed size after it was selected"), std::string::npos) << Message;
    // Checked while the stream still exists: the failure itself has to close the file, not the
    // stream's destructor.
    EXPECT_EQ(OpenFileOffset(Path), -1) << "left open";
  }
}

// Sizes around the read pieces (128 KiB) and larger: a file that is not the
// size it was selected with when it is read fails the image; one left as it
// was selected does not.
TEST_F(FileSystemImageTest, SizesAroundTheReadPiecesAreChecked) {
  const std::size_t MiB = 1 << 20, Piece = 128 << 10;
  // Each pair is the size when selected and the size when read. The unequal ones differ by a
  // single byte at a piece boundary, by a whole piece or by nearly everything; the equal ones must
  // pass.
  const std::pair<std::size_t, std::size_t> Cases[] = {
      {3000, 3001},          {Piece, Piece + 1}, {Piece + 1, Piece}, {2 * Piece, Piece}, {Piece, Piece},
      {3 * Piece + 1, 3 * Piece + 1}, {MiB, MiB + 1}, {MiB + 1, MiB}, {2 * MiB, 1}, {MiB, MiB},
      {2 * MiB + 7, 2 * MiB + 7}};
  for (const auto& [Selected, Read] : Cases) {
    const std::string What = std::to_string(Selected) + " then " + std::to_string(Read) + " bytes";
    const std::string Path = Temp / ("sized " + What + ".bin");
    WriteBytes(Path, Pattern(Selected, 3));
    MsftFileSystemImage Fresh;
    Fresh.Root()->AddFile("sized.bin", TImapiFileStream::Open(Path, STGM_READ));
    auto Stream = Fresh.CreateResultImage()->ImageStream();
    // Rewritten after the layout fixed the first size and before anything is read.
    if (Selected != Read) WriteBytes(Path, Pattern(Read, 3));
    if (Selected == Read) {
      // At a size of exactly one piece or one MiB the end of the file falls on a boundary, which
      // must not be taken for a change.
      EXPECT_NE(ReadAll(*Stream).find(Pattern(Read, 3)), std::string::npos) << What;
      continue;
    }
    const std::string Message = MessageOf([&] { ReadAll(*Stream); });
    // Both sizes belong to the message, for the first case "(3000 bytes, now 3001)".
    EXPECT_NE(Message.find(Path + " changed size after it was selected (" + std::to_string(Selected) +
                           " bytes, now " + std::to_string(Read) + ")"),
              std::string::npos)
        << What << ": " << Message;
  }
}

// A UDF-only image reads its files ahead in pieces as the blocks are read:
// one that shrinks after its first piece fails the image naming it.
TEST_F(FileSystemImageTest, AFileThatShrinksWhileReadFailsAUdfImage) {
  const std::string Path = Temp / "shrinking.bin";
  WriteBytes(Path, Pattern(1 << 20, 8));
  Image.SetFileSystemsToCreate(FsiFileSystemUDF);
  Image.Root()->AddFile("shrinking.bin", TImapiFileStream::Open(Path, STGM_READ));
  auto Stream = Image.CreateResultImage()->ImageStream();
  std::string Block(2048, '\0');
  while (OpenFileOffset(Path) < 0) ASSERT_EQ(Stream->Read(Block.data(), Block.size()), Block.size());
  // The loop above has just seen the file open. 1 MiB is eight pieces of 128 KiB, so most of it is
  // still to come when the file is cut.
  std::filesystem::resize_file(Path, 1000);
  const std::string Message = MessageOf([&] { ReadAll(*Stream); });
  EXPECT_NE(Message.find("The file " + Path + " changed size after it was selected (1048576 bytes, now 1000)."),
            std::string::npos)
      << Message;
}

// The image is laid out and its generation begins when it is created; its
// files wait for the first read. One dropped unread has opened none.
TEST_F(FileSystemImageTest, NoFileIsOpenedBeforeTheImageIsRead) {
  const std::string Path = Temp / "held.bin";
  WriteBytes(Path, Pattern(3 << 20, 6));
  Image.Root()->AddFile("held.bin", TImapiFileStream::Open(Path, STGM_READ));
  {
    auto Stream = Image.CreateResultImage()->ImageStream();
    // Gives the generation that already started the time to open the file, should it not wait for
    // the first read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(OpenFileOffset(Path), -1);
  }
  EXPECT_EQ(OpenFileOffset(Path), -1);
  // The same tree, now read, does deliver the file, so the checks above did not pass merely
  // because the item was missing.
  const std::string Bytes = ReadAll(*Image.CreateResultImage()->ImageStream());
  EXPECT_NE(Bytes.find(Pattern(3 << 20, 6)), std::string::npos);
}

// Files under /proc report a size of 0 and make their content when read:
// the item holds what reading gave when it was added, by either road. A
// file that is empty indeed stays a file of this machine.
TEST_F(FileSystemImageTest, AFileThatReportsNoSizeHoldsWhatReadingGives) {
  const std::string Status = "/proc/self/status";
  const std::string Empty = Temp / "Tree/empty.txt";
  WriteBytes(Empty, "");
  // AddTree meets the same file through a link, so the folder road is tested beside the stream
  // given to AddFile.
  ASSERT_EQ(::symlink(Status.c_str(), (Temp / "Tree/status").c_str()), 0);
  Image.Root()->AddFile("status", TImapiFileStream::Open(Status, STGM_READ));
  Image.Root()->AddTree(Temp / "Tree", true);
  for (const char* Path : {"status", "Tree\\status"}) {
    // The cast is unchecked and relies on both paths naming files, not folders.
    const auto File = std::static_pointer_cast<IFsiFileItem>(Image.Root()->Item(Path));
    EXPECT_GT(File->DataSize(), 0) << Path;
    // An empty source path means that the item holds the bytes itself and will not go back to
    // /proc, whose content may differ by then.
    EXPECT_TRUE(File->SourcePath().empty()) << Path;
    const std::string Bytes = ReadAll(*File->Data());
    EXPECT_EQ(static_cast<std::int64_t>(Bytes.size()), File->DataSize()) << Path;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(Bytes.rfind("Name:", 0), 0u) << Path;
  }
  const auto Still = std::static_pointer_cast<IFsiFileItem>(Image.Root()->Item("Tree\\empty.txt"));
  EXPECT_EQ(Still->DataSize(), 0);
  // Reading gave nothing here, so the item keeps its path and is not turned into bytes held in
  // memory.
  EXPECT_EQ(Still->SourcePath(), Empty);
  EXPECT_NE(ReadAll(*Image.CreateResultImage()->ImageStream()).find("Name:"), std::string::npos);
}

TEST_F(FileSystemImageTest, SourceFilesAreOpenOnlyWhileRead) {
  for (int I = 0; I < 300; ++I) WriteBytes(Temp / ("src/f" + std::to_string(I)), Pattern(3000 + I, I));
  Image.Root()->AddTree(Temp / "src", false);
  // The iterator's own descriptor is counted as well, but in each count alike, so it cancels out
  // in the comparison.
  const auto OpenFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto Before = OpenFiles();
  auto Stream = Image.CreateResultImage()->ImageStream();
  std::string Block(2048, '\0');
  auto Most = Before;
  std::string All;
  for (std::size_t Got; (Got = Stream->Read(Block.data(), Block.size())) > 0;) {
    All.append(Block.data(), Got);
    // Sampled after each block, so a file left open would push the highest count up as the reading
    // goes on.
    Most = std::max(Most, OpenFiles());
  }
  // A few files may be open at once for reading ahead, but not a number that grows with the 300
  // selected.
  EXPECT_LE(Most, Before + 4);
  EXPECT_NE(All.find(Pattern(3299, 299)), std::string::npos);
}

TEST_F(FileSystemImageTest, BootOptionsAreChecked) {
  auto Boot = std::make_shared<BootOptions>();
  // The text has 28 characters, while the El Torito catalog has room for 24.
  EXPECT_EQ(CodeOf([&] { Boot->SetManufacturer("A manufacturer name too long"); }), IMAPI_E_INVALID_PARAM);
  EXPECT_EQ(CodeOf([&] { Boot->SetPlatformId(7); }), IMAPI_E_INVALID_PARAM);
  EXPECT_EQ(CodeOf([&] { Boot->SetEmulation(5); }), IMAPI_E_INVALID_PARAM);
  EXPECT_EQ(CodeOf([&] { Boot->AssignBootImage(Memory("")); }), IMAPI_E_BOOT_IMAGE_DATA);
  // The refused empty stream left Boot without an image, so the options as a whole are refused
  // too.
  EXPECT_EQ(CodeOf([&] { Image.SetBootImageOptions(Boot); }), IMAPI_E_BOOT_IMAGE_DATA);

  Boot->AssignBootImage(Memory(Pattern(4096, 5)));
  Boot->SetEmulation(Emulation144MFloppy);
  Image.SetBootImageOptions(Boot);
  Image.Root()->AddFile("a.txt", Memory("a"));
  // A 1.44 MB floppy image must have 1474560 bytes, not 4096. The mismatch is reported only when
  // the result is created, so image and emulation can be set in either order.
  EXPECT_EQ(CodeOf([&] { Image.CreateResultImage(); }), IMAPI_E_BOOT_EMULATION_IMAGE_SIZE_MISMATCH);
  // Boot was already handed to Image: the image shares the object, so these changes reach the next
  // result without setting the options again.
  Boot->SetEmulation(EmulationNone);
  Boot->SetManufacturer("Quendrel");
  const std::string Bytes = ReadAll(*Image.CreateResultImage()->ImageStream());
  EXPECT_NE(Bytes.find(Pattern(4096, 5)), std::string::npos);
  EXPECT_NE(Bytes.find("Quendrel"), std::string::npos);
}

// Reading a large image keeps memory flat: the image is generated as it is read.
TEST_F(FileSystemImageTest, ReadingALargeImageDoesNotGrowMemory) {
  {
    std::ofstream Sparse(Temp / "sparse.bin", std::ios::binary);
  }
  // Extending the empty file gives 512 MiB of zeros that take almost no disk space.
  std::filesystem::resize_file(Temp / "sparse.bin", 512ull << 20);
  Image.Root()->AddFile("sparse.bin", TImapiFileStream::Open(Temp / "sparse.bin", STGM_READ));
  auto Result = Image.CreateResultImage();
  // 512 * 512 blocks of 2048 bytes are just the 512 MiB of the file; descriptors and directories
  // come on top.
  EXPECT_GT(Result->TotalBlocks(), 512 * 512);

  auto Stream = Result->ImageStream();
  std::string Block(64 * 1024, '\0');
  // 64 reads of 64 KiB, 4 MiB in all, so that buffers and threads already count in the first
  // measurement.
  for (int I = 0; I < 64; ++I) Stream->Read(Block.data(), Block.size());  // warm up
  const long Before = ResidentKiB();
  std::uint64_t Total = 0;
  for (std::size_t Got; (Got = Stream->Read(Block.data(), Block.size())) > 0;) Total += Got;
  // Adds the warm-up reads back, which shows that the loop ran to the real end of the image.
  EXPECT_EQ(Total + 64 * Block.size(), Stream->Stat().Size);
  // The limit is 64 MiB in KiB, an eighth of the file, so holding the data in memory would exceed
  // it clearly.
  EXPECT_LT(ResidentKiB() - Before, 64 * 1024) << "memory grew while reading 512 MiB";
}

}  // namespace
