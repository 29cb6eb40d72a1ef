// The image builder: file sets and selections into image folders, missing
// and unreadable files, boot images, the size check, aborting. Images are
// read back with isoinfo and xorriso.
#include "CDBurnerTestSupport.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "KMCDBurnerCreateISOAction.h"
#include "Orlix.IMAPI2.Utils.h"
#include "RtlFiles.h"

namespace {

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

// Fixture for the builder tests. A test sets Params, calls Build with the selection lines, then
// reads the log through Errors and Warnings and the image through Save and the listing tools.
// Image holds the result of the latest Build.
class ImageBuilderTest : public TDiscTest {
protected:
  void SetUp() override {
    TDiscTest::SetUp();
    Host = Make<TKMCDCreateISOAction>();
    // Joliet is added because its names keep their case and length; most listings below are
    // compared with those names.
    Params.FileSystems = FsiFileSystemISO9660 | FsiFileSystemJoliet;
    Params.VolumeName = "TEST";
  }

  // Only the file list is replaced. The other settings in Params and the messages in Log carry
  // over from one call to the next, so a test that builds twice changes the flags it needs and
  // clears the log itself.
  bool Build(const std::vector<std::string>& Lines) {
    Params.FileList.Clear();
    Params.FileList.AddStrings(Lines);
    TActionImageReport Report(*Host, Aborting);
    return TIMAPI2Utils::CreateMediaFileSystem(Params, Report, Image);
  }

  // Writes the built image to a file and answers its name.
  std::string Save(const std::string& Name = "out.iso") {
    // Call this only after a successful Build, since it reads from the image's stream. Saving
    // again under the same name overwrites the earlier file.
    const std::string File = Dir / Name;
    std::ofstream Out(File, std::ios::binary);
    std::vector<char> Block(2048);
    // Reading starts at the front wherever the stream was left.
    Image.DataStream->Seek(0, STREAM_SEEK_SET);
    // Read answers the number of bytes it delivered and 0 at the end. The last block may be short,
    // so only that many bytes are written.
    for (std::size_t Got; (Got = Image.DataStream->Read(Block.data(), Block.size())) > 0;)
      Out.write(Block.data(), static_cast<std::streamsize>(Got));
    // The output stream is closed on the way out, so the caller gets the name of a complete file.
    return File;
  }

  // The block size is widened to 64 bits before the multiplication, so the product is not computed
  // in a narrower type.
  std::int64_t Size() const { return std::int64_t(Image.BlockSize) * Image.TotalBlocks; }

  std::unique_ptr<TKMCDCreateISOAction> Host;
  TCreateFileSystemParams Params;
  TCreateFileSystemResult Image;
  // Handed to the report that Build creates. A test that wants an abort sets it beforehand.
  std::atomic<bool> Aborting{false};
};

TEST_F(ImageBuilderTest, AnEmptyListBuildsNothing) {
  EXPECT_FALSE(Build({}));
  EXPECT_THAT(Errors(), ElementsAre("No files selected to burn!"));
  // A refused build leaves no stream behind, so the stream can be tested for null to tell whether
  // there is an image.
  EXPECT_EQ(Image.DataStream, nullptr);
}

TEST_F(ImageBuilderTest, FileSetFilesLandBelowTheirBase) {
  const std::string A = Dir.Write("Src/Sub/A.txt", "alpha");
  const std::string B = Dir.Write("Src/Sub/B.txt", "beta");
  const std::string C = Dir.Write("Src/Sub/Deeper/C.txt", "gamma");
  const std::string Top = Dir.Write("Src/Top.txt", "top");
  const std::string Outside = Dir.Write("Other/O.txt", "outside");
  Params.UseFileSet = true;
  Params.FileSetBaseDir = Dir / "Src/";
  ASSERT_TRUE(Build({A, B, C, Top, Outside})) << testing::PrintToString(Log.Messages());
  const std::string Iso = Save();
  const std::string OutsideFolder = (Dir.Path() / "Other").string();  // its full path without the root
  // Without Joliet the listing gives the plain ISO 9660 names, in upper case and with the version
  // number ;1 at the end.
  EXPECT_THAT(IsoListing(Iso, false), IsSupersetOf({"/SUB/A.TXT;1", "/SUB/DEEPER/C.TXT;1", "/TOP.TXT;1"}));
  const auto Listing = IsoListing(Iso);
  EXPECT_THAT(Listing, IsSupersetOf({"/Sub/A.txt", "/Sub/B.txt", "/Sub/Deeper/C.txt", "/Top.txt"}));
  EXPECT_THAT(Listing, Contains(OutsideFolder + "/O.txt"));
  EXPECT_EQ(IsoFileText(Iso, "/Sub/Deeper/C.txt", Dir / "x"), "gamma");
  EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(ImageBuilderTest, SelectionsPlaceFilesByKind) {
  Dir.Write("Tree/a.txt", "a");
  Dir.Write("Tree/b.log", "b");
  Dir.Write("Tree/Sub/c.txt", "c");
  Dir.Write("Tree/Sub/Deep/d.txt", "d");
  const std::string Single = Dir.Write("single.txt", "s");
  // Five selections over the same files. The mask keeps the subfolders below \Masked, while the
  // regular expression puts its matches side by side, so Sub/Deep/d.txt becomes /Flat/d.txt. One
  // file goes to two destinations, and the last line, with an empty mask and no recursion, takes
  // both files of the top folder.
  ASSERT_TRUE(Build({FolderLine(Dir / "Tree", "*.txt", true, "\\Masked"),
                     FolderLine(Dir / "Tree", "^[cd]\\.txt$", true, "\\Flat", true),
                     FileLine(Single, "\\"), FileLine(Single, "\\Nested\\Deeper"),
                     FolderLine(Dir / "Tree", "", false, "\\")}))
      << testing::PrintToString(Log.Messages());
  EXPECT_THAT(IsoListing(Save()),
              IsSupersetOf({"/Masked/a.txt", "/Masked/Sub/c.txt", "/Masked/Sub/Deep/d.txt", "/Flat/c.txt",
                            "/Flat/d.txt", "/single.txt", "/Nested/Deeper/single.txt", "/a.txt", "/b.log"}));
  EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
  EXPECT_TRUE(Warnings().empty()) << testing::PrintToString(Warnings());
}

TEST_F(ImageBuilderTest, FoldersAreCreatedOnceWhateverTheOrder) {
  const std::string A = Dir.Write("a.txt", "a");
  const std::string B = Dir.Write("b.txt", "b");
  // The destinations repeat a folder, extend it, name it in another letter case and use forward
  // slashes. The case must not matter: b.txt sent to \data\Sub has to join a.txt in /Data/Sub and
  // not open a second folder.
  ASSERT_TRUE(Build({FileLine(A, "\\Data"), FileLine(B, "\\Data"), FileLine(A, "\\Data\\Sub"),
                     FileLine(B, "\\data\\Sub"), FileLine(A, "/Slash/Form")}))
      << testing::PrintToString(Log.Messages());
  EXPECT_THAT(IsoListing(Save()),
              IsSupersetOf({"/Data/a.txt", "/Data/b.txt", "/Data/Sub/a.txt", "/Data/Sub/b.txt", "/Slash/Form/a.txt"}));
  EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(ImageBuilderTest, HiddenFilesFollowTheSetting) {
  Dir.Write("Tree/.hidden", "h");
  Dir.Write("Tree/.cache/inner.txt", "i");
  Dir.Write("Tree/shown.txt", "s");
  // The setting is tried both ways on one tree. inner.txt has no dot of its own and is governed by
  // the hidden folder it lies in.
  for (bool Include : {true, false}) {
    Params.IncludeHiddenFiles = Include;
    ASSERT_TRUE(Build({FolderLine(Dir / "Tree", "*.*", true, "\\")}));
    const auto Listing = IsoListing(Save());
    EXPECT_THAT(Listing, Contains("/shown.txt"));
    if (Include) {
      EXPECT_THAT(Listing, IsSupersetOf({"/.hidden", "/.cache/inner.txt"}));
    } else {
      EXPECT_THAT(Listing, Not(Contains("/.hidden")));
      // A hidden folder is left out altogether, not kept as an empty one.
      EXPECT_THAT(Listing, Not(Contains("/.cache")));
    }
  }
}

// What a folder walk meets besides files and folders: links to either are
// taken as what they point to, a pipe is left out silently, a broken link
// is a file that cannot be added.
TEST_F(ImageBuilderTest, AFolderWalkFollowsLinksAndLeavesPipesOut) {
  Dir.Write("Tree/a.txt", "a");
  Dir.Write("Other/x.txt", "x");
  std::filesystem::create_symlink(Dir / "Tree/a.txt", Dir / "Tree/link.txt");
  std::filesystem::create_directory_symlink(Dir / "Other", Dir / "Tree/linked");
  std::filesystem::create_symlink(Dir / "nowhere.txt", Dir / "Tree/broken.txt");
  // The pipe's name matches the mask, so it is left out for what it is and not for what it is
  // called. Opening a pipe for reading waits for a writer, which would hold the build up.
  ASSERT_EQ(::mkfifo((Dir / "Tree/pipe.txt").c_str(), 0600), 0);
  // With this on, the broken link would fail the build and there would be no image to look at.
  Params.FailIfFilesMissing = false;
  ASSERT_TRUE(Build({FolderLine(Dir / "Tree", "*.txt", true, "\\")}));
  // The list has to match exactly, which is what proves that the pipe is passed over without a
  // word. The 1 in the summary counts the broken link.
  EXPECT_THAT(Warnings(), ElementsAre(HasSubstr("Failed to Add: " + (Dir / "Tree/broken.txt")),
                                      "Warning: 1 file(s) could not be added to the image"));
  // This Image is the name of the saved file and hides the fixture's member inside the test.
  const std::string Image = Save();
  EXPECT_THAT(IsoListing(Image), IsSupersetOf({"/a.txt", "/link.txt", "/linked/x.txt"}));
  EXPECT_THAT(IsoListing(Image), Not(Contains("/pipe.txt")));
}

// Folders of files beside folders of folders: each file is added once, in
// the walk's order (a folder's subfolders before its own files), and a file
// that cannot be opened is reported in its place.
TEST_F(ImageBuilderTest, AWalkAddsFilesInItsOrderAcrossFolders) {
  // Each file contains its own path below Tree, so reading one back from the image shows at once
  // whether the right content reached the right place.
  for (const char* Name : {"a/1.txt", "a/2.log", "b/3.txt", "b/locked.txt", "c/d/4.txt", "c/5.txt", "e/6.txt",
                           "f/7.txt", "8.txt"})
    Dir.Write(std::string("Tree/") + Name, Name);
  // The open writer is what locks the file. It has to live until both passes are over, as the
  // second one expects the same failure.
  auto Writer = TImapiFileStream::Open(Dir / "Tree/b/locked.txt", STGM_WRITE);
  Params.ReportFilesAdded = true;
  Params.FailIfFilesMissing = false;
  for (int Pass = 0; Pass < 2; ++Pass) {  // the same folders walked by a second selection
    Log.Clear();
    ASSERT_TRUE(Build({FolderLine(Dir / "Tree", "*.txt", true, "\\"), FolderLine(Dir / "Tree/c", "*.txt", true,
                                                                                "\\Again")}));
    std::vector<std::string> Order;
    // Only the messages about single files in a walk are kept, cut off before the destination, so
    // that their order can be compared. Summary lines and other messages start differently and are
    // skipped.
    for (const std::string& Message : Log.Messages())
      if (Message.rfind("Added: ", 0) == 0 || Message.rfind("Failed to Add: ", 0) == 0)
        Order.push_back(Message.substr(0, Message.find(" to : ")));
    const std::string Tree = Dir / "Tree/";
    // The order follows from the walk: c/d/4.txt comes before c/5.txt because subfolders go first,
    // and 8.txt comes last of the first selection because it lies in the top folder itself.
    // a/2.log is absent because of the mask. The last two entries belong to the second selection.
    EXPECT_THAT(Order, ElementsAre("Added: " + Tree + "a/1.txt", "Added: " + Tree + "b/3.txt",
                                   "Failed to Add: " + Tree + "b/locked.txt", "Added: " + Tree + "c/d/4.txt",
                                   "Added: " + Tree + "c/5.txt", "Added: " + Tree + "e/6.txt",
                                   "Added: " + Tree + "f/7.txt", "Added: " + Tree + "8.txt",
                                   "Added: " + Tree + "c/d/4.txt", "Added: " + Tree + "c/5.txt"));
    const std::string Image = Save();
    for (const char* Name : {"a/1.txt", "b/3.txt", "c/d/4.txt", "c/5.txt", "e/6.txt", "f/7.txt", "8.txt"})
      EXPECT_EQ(IsoFileText(Image, std::string("/") + Name, Dir / "x"), Name);
    // The second selection starts at Tree/c, so its paths in the image are counted from there,
    // while the content still names the place in the tree.
    EXPECT_EQ(IsoFileText(Image, "/Again/d/4.txt", Dir / "x"), "c/d/4.txt");
  }
}

TEST_F(ImageBuilderTest, MissingFilesWarnOrFail) {
  const std::string Present = Dir.Write("present.txt", "p");
  const std::string Gone = Dir / "gone.txt";
  // The missing entries stand before the present one, so a build that carries on past them can be
  // told from one that stops.
  const std::vector<std::string> Lines = {FileLine(Gone, "\\"), FolderLine(Dir / "NoFolder", "*.*", false, "\\"),
                                          FileLine(Present, "\\")};
  Params.FailIfFilesMissing = false;
  ASSERT_TRUE(Build(Lines));
  EXPECT_THAT(Warnings(), ElementsAre("Warning: " + Gone + " does not exist",
                                      "Warning: " + (Dir / "NoFolder") + " does not exist"));
  EXPECT_THAT(IsoListing(Save()), Contains("/present.txt"));

  Log.Clear();
  Params.FailIfFilesMissing = true;
  EXPECT_FALSE(Build(Lines));
  // In the failing mode the first missing entry ends the build, so the missing folder on the
  // second line is not mentioned any more.
  EXPECT_THAT(Errors(), ElementsAre("Error: " + Gone + " does not exist"));

  Log.Clear();
  // The file set road takes plain paths and words its error with a space before the colon. The two
  // texts are compared exactly and must not be merged by accident.
  Params.UseFileSet = true;
  EXPECT_FALSE(Build({Gone, Present}));
  EXPECT_THAT(Errors(), ElementsAre("Error : " + Gone + " does not exist"));
}

// A named pipe or a device named where a file is expected is no missing
// file: it is said to be no regular file, on the selection and file-set
// roads, as a warning or, with FailIfFilesMissing, an error.
TEST_F(ImageBuilderTest, APipeOrADeviceNamedAsAFileIsNoRegularFile) {
  const std::string Pipe = Dir / "pipe.txt";
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  const std::string Present = Dir.Write("present.txt", "p");
  Params.FailIfFilesMissing = false;
  // Reading /dev/zero would have no end and opening the pipe would wait for a writer, so both have
  // to be recognised by their kind before anything is read from them.
  ASSERT_TRUE(Build({FileLine(Pipe, "\\"), FileLine("/dev/zero", "\\"), FileLine(Present, "\\")}));
  EXPECT_THAT(Warnings(), ElementsAre("Warning: " + Pipe + " is not a regular file",
                                      "Warning: /dev/zero is not a regular file"));
  // The listing is compared whole: the two refused names must not appear even as empty files.
  EXPECT_THAT(IsoListing(Save()), ElementsAre("/present.txt"));

  Log.Clear();
  Params.FailIfFilesMissing = true;
  // The good file comes first here, so the build is already under way when the device makes it
  // fail.
  EXPECT_FALSE(Build({FileLine(Present, "\\"), FileLine("/dev/zero", "\\")}));
  EXPECT_THAT(Errors(), ElementsAre("Error: /dev/zero is not a regular file"));

  Log.Clear();
  Params.UseFileSet = true;
  EXPECT_FALSE(Build({Present, Pipe}));
  EXPECT_THAT(Errors(), ElementsAre("Error : " + Pipe + " is not a regular file"));
}

// The files of the last folder of a walk turn into named pipes and back
// while images of every kind are built and written: each image ends, in
// time, either whole or failing on a file of that folder, and every file
// the builder could not add is one of them. Each pipe keeps a second name,
// so that a reader waiting on one for good can be released.
TEST_F(ImageBuilderTest, FilesTurningIntoPipesHoldNoImageUp) {
  // Ten folders of fifty files come ahead of the swapped folder, which gives the swapping time to
  // go on while the walk is on its way there.
  for (int F = 0; F < 10; ++F)
    for (int I = 0; I < 50; ++I) Dir.Write("Tree/d" + std::to_string(F) + "/f" + std::to_string(I) + ".txt", "x");
  std::vector<std::string> Swapped;
  for (int I = 0; I < 300; ++I) Swapped.push_back(Dir.Write("Tree/z/s" + std::to_string(I) + ".txt", "swapped"));
  std::filesystem::create_directory(Dir / "Kept");
  // Both counters are atomic because the swapping thread, the test and the release function share
  // them.
  std::atomic<bool> Stop{false};
  std::atomic<int> Pipes{0};
  // Goes over all the files again and again, turning them into pipes in one round and back into
  // files in the next. The new object is prepared under another name and renamed over the old one,
  // so a path holds either a file or a pipe and is at no moment missing.
  std::thread Swapper([&] {
    const std::string Next = Dir / "next";
    for (bool Pipe = true; !Stop; Pipe = !Pipe)
      for (std::size_t I = 0; I < Swapped.size() && !Stop; ++I) {
        if (Pipe) {
          const std::string Kept = Dir / ("Kept/p" + std::to_string(Pipes.load()));
          // The link gives the one pipe two names. The rename below uses up the name "next", which
          // frees it for the following link.
          if (::mkfifo(Kept.c_str(), 0600) != 0 || ::link(Kept.c_str(), Next.c_str()) != 0) continue;
          // Counted only once both names exist, so the release function does not ask for a pipe
          // that was not made.
          ++Pipes;
        } else {
          Dir.Write("next", "swapped");
        }
        ::rename(Next.c_str(), Swapped[I].c_str());
      }
  });
  // Stops the swapping and gathers the kept name of each counted pipe, so that a reader stuck on a
  // pipe already replaced in the tree can still be reached.
  const auto Release = [&] {
    Stop = true;
    std::vector<std::string> Kept;
    for (int I = 0; I < Pipes; ++I) Kept.push_back(Dir / ("Kept/p" + std::to_string(I)));
    ReleasePipes(Kept);
  };
  const std::string Swapping = Dir / "Tree/z/";
  Params.FailIfFilesMissing = false;
  // ISO 9660 with Joliet, UDF alone, and all three together, so that the layout of each kind meets
  // the changing files.
  for (const std::int32_t FileSystems : {std::int32_t{FsiFileSystemISO9660 | FsiFileSystemJoliet},
                                         std::int32_t{FsiFileSystemUDF},
                                         std::int32_t{FsiFileSystemISO9660 | FsiFileSystemJoliet | FsiFileSystemUDF}}) {
    SCOPED_TRACE("file systems " + std::to_string(FileSystems));
    Params.FileSystems = FileSystems;
    Log.Clear();
    std::string Failure;
    // Each kind gets its own sixty seconds. EXPECT is used all the way down to the join: an ASSERT
    // that failed here would return while the thread is still running, and destroying a joinable
    // std::thread ends the program.
    EXPECT_TRUE(FinishesWithin(
        std::chrono::seconds(60),
        [&] {
          // A file may also change between the walk and the writing, and that comes out as an
          // exception. The text is carried out in Failure and checked after the timed part.
          try {
            if (Build({FolderLine(Dir / "Tree", "*.*", true, "\\")})) Save();
          } catch (const EOleException& E) {
            Failure = E.Message();
          }
        },
        Release));
    // Both outcomes are allowed, since they depend on timing. A failure just has to name a file in
    // the swapped folder.
    if (!Failure.empty()) {
      EXPECT_THAT(Failure, HasSubstr("The file " + Swapping));
    }
    for (const std::string& Warning : Warnings()) {
      // Lines that begin with "Warning: " are left out here because the summary with its count
      // names no file. The others must point into the swapped folder.
      if (Warning.rfind("Warning: ", 0) != 0) {
        EXPECT_THAT(Warning, HasSubstr(" " + Swapping));
      }
    }
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
  }
  // The thread uses locals of this test by reference, so it has to be stopped and joined before
  // they go out of scope.
  Stop = true;
  Swapper.join();
  // Without at least one pipe the test would have passed without trying anything.
  EXPECT_GT(Pipes, 0);
}

// A writer's lock keeps the builder's deny-write open from succeeding.
TEST_F(ImageBuilderTest, AFileThatCannotBeAddedIsReportedAndTheRestIsBuilt) {
  const std::string Locked = Dir.Write("Tree/b.txt", "locked");
  Dir.Write("Tree/a.txt", "a");
  Dir.Write("Tree/c.txt", "c");
  const std::string Other = Dir.Write("other.txt", "o");
  // Held until the end of the test, so the file stays locked through all three builds.
  auto Writer = TImapiFileStream::Open(Locked, STGM_WRITE);
  const std::string Sharing = "The process cannot access the file because it is being used by another process.";
  const std::vector<std::string> Lines = {FileLine(Locked, "\\Single"),
                                          FolderLine(Dir / "Tree", "*.txt", false, "\\Scan"), FileLine(Other, "\\")};

  Params.FailIfFilesMissing = false;
  ASSERT_TRUE(Build(Lines)) << testing::PrintToString(Log.Messages());
  // The same locked file is met twice, by name and by the folder scan, so it gives two messages
  // and the summary counts 2. The reason follows the message after a line break.
  EXPECT_THAT(Warnings(), ElementsAre("Failed to add File: " + Locked + " to : \\Single\r\n" + Sharing,
                                      "Failed to Add: " + Locked + " to : \\Scan\r\n" + Sharing,
                                      "Warning: 2 file(s) could not be added to the image"));
  const auto Listing = IsoListing(Save());
  EXPECT_THAT(Listing, IsSupersetOf({"/Scan/a.txt", "/Scan/c.txt", "/other.txt"}));
  EXPECT_THAT(Listing, Not(Contains("/Scan/b.txt")));

  Log.Clear();
  Params.FailIfFilesMissing = true;
  EXPECT_FALSE(Build(Lines));
  // Unlike a missing file, one that cannot be opened does not stop the build at once. Both
  // failures are still reported and only the summary turns from a warning into an error.
  EXPECT_EQ(Warnings().size(), 2u);
  EXPECT_THAT(Errors(), ElementsAre("Error : 2 file(s) could not be added to the image"));

  Log.Clear();
  Params.UseFileSet = true;
  // Listed once in the file set, the locked file is counted once.
  EXPECT_FALSE(Build({Locked, Other}));
  EXPECT_THAT(Errors(), ElementsAre("Error : 1 file(s) could not be added to the image"));
}

// A folder whose path is longer than the system takes cannot be opened,
// even by root: it is reported with a warning, or fails the build with
// FailIfFilesMissing, on both roads that walk folders; a mask's walk keeps
// it as an empty folder.
TEST_F(ImageBuilderTest, AFolderThatCannotBeOpenedWarnsOrFails) {
  Dir.Write("Tree/top.txt", "top");
  // Builds a chain of nested folders with names of 200 letters, until the path is too long to
  // open. lost.txt is the file that the walk must not claim to have found.
  const TTooDeepFolders Deep(Dir / "Tree", std::string(200, 'd'), "lost.txt");
  const std::string NotRead = "Failed to read folder: " + Deep.TooLong() + "\r\nFile name too long";
  for (const bool RegExpr : {false, true}) {
    SCOPED_TRACE(RegExpr ? "regular expression" : "mask");
    const std::string Line = RegExpr ? FolderLine(Dir / "Tree", "\\.txt$", true, "\\Flat", true)
                                     : FolderLine(Dir / "Tree", "*.txt", true, "\\");
    Log.Clear();
    Params.FailIfFilesMissing = false;
    ASSERT_TRUE(Build({Line})) << testing::PrintToString(Log.Messages());
    EXPECT_THAT(Warnings(), ElementsAre(NotRead, "Warning: 1 folder(s) could not be read"));
    const auto Listing = IsoListing(Save());
    EXPECT_THAT(Listing, Contains(RegExpr ? "/Flat/top.txt" : "/top.txt"));
    EXPECT_THAT(Listing, Not(Contains(HasSubstr("lost.txt"))));
    if (!RegExpr) {  // every folder down to the one that cannot be opened, that one empty
      // Each level adds 201 characters to the path, a slash and 200 letters: a path 603 characters
      // longer than Tree is three levels deep.
      const auto Levels = (Deep.TooLong().size() - (Dir / "Tree").size()) / 201;
      // The folders of the chain all lie below a top folder whose name begins with d, and top.txt
      // does not, so the second character of a path is enough to count them.
      EXPECT_EQ(std::count_if(Listing.begin(), Listing.end(), [](const std::string& Path) { return Path[1] == 'd'; }),
                static_cast<std::ptrdiff_t>(Levels));
    }

    Log.Clear();
    Params.FailIfFilesMissing = true;
    EXPECT_FALSE(Build({Line}));
    // The walk still reports the folder as a warning in the failing mode; the error is the summary
    // that ends the build.
    EXPECT_THAT(Warnings(), ElementsAre(NotRead));
    EXPECT_THAT(Errors(), ElementsAre("Error : 1 folder(s) could not be read"));
  }
}

// The folder is in the image, empty. Root opens every folder whatever its
// mode, so the check runs as nobody in a child process when this one runs
// as root.
TEST_F(ImageBuilderTest, AFolderWithoutReadPermissionWarns) {
  Dir.Write("Tree/open.txt", "open");
  Dir.Write("Tree/Closed/secret.txt", "secret");
  // The owner's 3 is write and enter without read, so the folder can be entered but its names
  // cannot be listed.
  ASSERT_EQ(::chmod((Dir / "Tree/Closed").c_str(), 0311), 0);  // listing denied, entering allowed
  ASSERT_EQ(::chmod(Dir.Path().c_str(), 0777), 0);               // the image is saved there
  // Answers a bool instead of using expectations, because it may run in a child process, whose
  // result reaches the test only as an exit code. Warnings and listing are compared whole, so
  // /Closed has to be there and secret.txt must not.
  const auto Check = [&] {
    Params.FailIfFilesMissing = false;
    const bool Built = Build({FolderLine(Dir / "Tree", "*.*", true, "\\")});
    return Built && Warnings() == std::vector<std::string>{"Failed to read folder: " + (Dir / "Tree/Closed") +
                                                               "\r\nPermission denied",
                                                           "Warning: 1 folder(s) could not be read"} &&
           IsoListing(Save()) == std::vector<std::string>{"/Closed", "/open.txt"};
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(Check()) << testing::PrintToString(Log.Messages());
    return;
  }
  // The child exits with 0 when the check holds, with 1 after printing the log when it does not,
  // and with 2 when it could not give up its rights. The groups are dropped before the user,
  // because a process that is no longer root may not change them.
  EXPECT_EXIT(
      {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(2);
        if (Check()) std::_Exit(0);
        std::fprintf(stderr, "%s\n", testing::PrintToString(Log.Messages()).c_str());
        std::_Exit(1);
      },
      testing::ExitedWithCode(0), "");
}

// Files under /proc report a size of 0 and make their content when read:
// the image holds what reading gives.
TEST_F(ImageBuilderTest, AFileThatReportsNoSizeHoldsWhatReadingGives) {
  const std::string Status = "/proc/self/status";
  // Makes sure the premise holds on this system: the file says 0 bytes although reading it gives
  // text.
  ASSERT_EQ(std::filesystem::file_size(Status), 0u);
  // A file that really is empty goes along, to show that a reported size of 0 is settled by
  // reading and not taken either way on trust.
  const std::string Empty = Dir.Write("empty.txt", "");
  ASSERT_TRUE(Build({FileLine(Status, "\\"), FileLine(Empty, "\\")})) << testing::PrintToString(Log.Messages());
  const std::string Iso = Save();
  EXPECT_THAT(IsoFileText(Iso, "/status", Dir / "x"), testing::StartsWith("Name:"));
  EXPECT_EQ(IsoFileText(Iso, "/empty.txt", Dir / "x"), "");

  // The same check for UDF, whose files are unpacked with another tool and read from the folder it
  // leaves.
  Params.FileSystems = FsiFileSystemUDF;
  ASSERT_TRUE(Build({FileLine(Status, "\\")}));
  const std::string Udf = Save("udf.iso");
  RunTool("7z", "x -tudf -o" + (Dir / "udf") + " " + Udf);
  EXPECT_THAT(ReadFileText(Dir / "udf/status"), testing::StartsWith("Name:"));
}

TEST_F(ImageBuilderTest, NamesTakenTwiceAreReportedNotDropped) {
  const std::string A = Dir.Write("One/a.txt", "1");
  // The two names differ only in letter case, which the image does not tell apart, so the second
  // file finds its place taken.
  const std::string Twin = Dir.Write("Two/A.TXT", "2");
  Params.FailIfFilesMissing = false;
  ASSERT_TRUE(Build({FileLine(A, "\\"), FileLine(Twin, "\\")}));
  // The build still succeeds with two warnings. Only the first is compared, and it has to name the
  // second file, the one that was turned away.
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_THAT(Warnings()[0], HasSubstr("Error adding file : " + Twin + " to : \\\r\n"));
}

TEST_F(ImageBuilderTest, ReportsEveryFileWhenAsked) {
  const std::string A = Dir.Write("Tree/a.txt", "a");
  Params.ReportFilesAdded = true;
  // The same file is chosen by name and by a folder scan to different destinations, so the
  // messages of the two kinds of selection can be told apart.
  ASSERT_TRUE(Build({FileLine(A, "\\Docs"), FolderLine(Dir / "Tree", "*.txt", false, "\\")}));
  EXPECT_TRUE(Logged("Added: " + A + " to : \\Docs"));
  EXPECT_TRUE(Logged("Added File: " + A + " to : \\Docs"));
  EXPECT_TRUE(Logged("Added FileSpec : " + (Dir / "Tree/") + "*.txt"));
}

TEST_F(ImageBuilderTest, SizeIsCheckedAndReportedAtTheMegabyte) {
  // An image's size grows block for block with its one file.
  const std::string File = Dir / "fill.bin";
  // Rewrites the one file with the given number of bytes and builds from it. The log is cleared
  // each time so that the messages checked belong to the latest size.
  auto BuildWith = [&](std::int64_t Bytes) {
    std::ofstream(File, std::ios::binary | std::ios::trunc) << std::string(static_cast<std::size_t>(Bytes), 'x');
    Log.Clear();
    return Build({FileLine(File, "\\")});
  };
  ASSERT_TRUE(BuildWith(0));
  // The size of an image with an empty file is what the structures take up. Taking it from the
  // wanted total gives the number of bytes that fills the image to exactly that size.
  const std::int64_t Overhead = Size();
  constexpr std::int64_t MB = 1024 * 1024;
  ASSERT_TRUE(BuildWith(2 * MB - Overhead));
  ASSERT_EQ(Size(), 2 * MB);

  Params.FailIfImageTooBig = true;
  Params.MaxImageSize = 2;
  EXPECT_TRUE(BuildWith(2 * MB - Overhead));
  EXPECT_TRUE(Logged("Image Size is : 2MB"));
  // An image of exactly the limit passes. One byte more needs a whole further block and exceeds
  // it, but the message rounds down to full megabytes and so shows 2MB against a limit of 2MB.
  EXPECT_FALSE(BuildWith(2 * MB - Overhead + 1));
  EXPECT_THAT(Errors(), ElementsAre("Image Size is too big : 2MB - Max set at 2MB"));

  Params.FailIfImageTooBig = false;
  ASSERT_TRUE(BuildWith(MB - Overhead));
  // The unit changes above this point: exactly 1048576 bytes is still given as 1024KB, and the
  // next block turns it into 1MB.
  ASSERT_EQ(Size(), MB);
  EXPECT_TRUE(Logged("Image Size is : 1024KB"));
  ASSERT_TRUE(BuildWith(MB - Overhead + 1));
  EXPECT_TRUE(Logged("Image Size is : 1MB"));
}

// A limit beyond what a byte count holds cannot be exceeded; a negative
// one is no limit at all.
TEST_F(ImageBuilderTest, SizeLimitsOutsideTheByteCountAreNotMisread) {
  const std::string File = Dir.Write("a.txt", "a");
  Params.FailIfImageTooBig = true;
  // The limits are the largest one whose bytes can be counted, the one after it, and two far
  // beyond. Taken as megabytes, 9007199254740992 is 2 to the 53rd times 2 to the 20th; in 64 bits
  // that product wraps to 0, and every image would seem too big.
  for (const std::int64_t Limit : {MaxImageSizeMB, MaxImageSizeMB + 1, std::int64_t{9007199254740992}, INT64_MAX}) {
    Params.MaxImageSize = Limit;
    EXPECT_TRUE(Build({FileLine(File, "\\")})) << Limit << testing::PrintToString(Errors());
  }
  // The negative limit ends the build with an error of its own; it is neither compared with the
  // size nor ignored.
  Params.MaxImageSize = -1;
  EXPECT_FALSE(Build({FileLine(File, "\\")}));
  EXPECT_THAT(Errors(), ElementsAre("Invalid Max Image Size : -1MB"));
}

TEST_F(ImageBuilderTest, ABootImageThatCannotBeOpenedEndsTheBuild) {
  Params.BootImageFile = Dir / "missing.img";
  EXPECT_FALSE(Build({FileLine(Dir.Write("a.txt", "a"), "\\")}));
  // The whole log is compared: the build ends at the boot image, before any file is mentioned.
  EXPECT_THAT(Log.Messages(), ElementsAre("Opening boot image", "The system cannot find the file specified."));
}

TEST_F(ImageBuilderTest, FileTimesArePreservedWhenAsked) {
  const std::string A = Dir.Write("a.txt", "a");
  TDateTime Old = EncodeDateTime(2001, 2, 3, 4, 5, 6, 0);
  // The file gets its old time before the build. A failure to set it stops the test, as the image
  // would then hold today's date for a good reason.
  ASSERT_TRUE(FileSetUtcDateTime(A, Old));
  Params.PreserveFileDateTime = true;
  ASSERT_TRUE(Build({FileLine(A, "\\")}));
  const std::string Iso = Save();
  EXPECT_THAT(ToolOutput("xorriso", "-indev " + Iso + " -find /a.txt -exec lsdl"), HasSubstr("Feb  3  2001"));
}

TEST_F(ImageBuilderTest, AnAbortStopsBeforeTheNextFile) {
  // Set before the build starts, so the abort is met before the first file.
  Aborting = true;
  EXPECT_FALSE(Build({FileLine(Dir.Write("a.txt", "a"), "\\")}));
  EXPECT_THAT(Errors(), ElementsAre("Aborting."));
}

// A report whose abort the walk never sees and the disc layer sees at once.
class TLayoutAbortReport final : public IImageBuildReport {
public:
  // The inner report is kept by reference and not owned, so it has to outlive this one.
  explicit TLayoutAbortReport(IImageBuildReport& Inner) : FInner(Inner) {}
  void SendMessage(const std::string& Text, TStatusTag Status) override { FInner.SendMessage(Text, Status); }
  bool TryExpandExpression(const std::string& Caption, const std::string& Text, std::string& Result) override {
    return FInner.TryExpandExpression(Caption, Text, Result);
  }
  // Hides the abort from the walk, so that the build gets as far as laying out the image.
  bool Aborting() const override { return false; }
  // Hands the disc layer a test that says yes at the first call, whatever the inner report would
  // answer.
  TAbortTest AbortTest() const override {
    return [] { return true; };
  }

private:
  IImageBuildReport& FInner;
};

// An abort the disc layer meets while it lays the image out ends the build
// as one the walk meets does.
TEST_F(ImageBuilderTest, AnAbortWhileTheImageIsLaidOutIsAnAbort) {
  const std::int32_t Kinds[] = {FsiFileSystemISO9660 | FsiFileSystemJoliet, FsiFileSystemUDF,
                                FsiFileSystemISO9660 | FsiFileSystemUDF};
  for (const std::int32_t FileSystems : Kinds) {
    Log.Clear();
    Params.FileSystems = FileSystems;
    // Build creates a report of its own, so the list is filled and the builder called by hand to
    // pass the special one.
    Params.FileList.Clear();
    Params.FileList.Add(FileLine(Dir.Write("a.txt", "a"), "\\"));
    TActionImageReport Action(*Host, Aborting);
    TLayoutAbortReport Report(Action);
    EXPECT_FALSE(TIMAPI2Utils::CreateMediaFileSystem(Params, Report, Image)) << FileSystems;
    EXPECT_THAT(Errors(), ElementsAre("Aborting.")) << FileSystems;
    // Image is used again for each kind, and after each abort it must be without a stream.
    EXPECT_EQ(Image.DataStream, nullptr) << FileSystems;
  }
}

TEST_F(ImageBuilderTest, TheLayersWarningsReachTheLog) {
  Params.FileSystems = FsiFileSystemUDF;
  // A boot image goes with ISO 9660, and only UDF is asked for here. The build succeeds all the
  // same and the mismatch is left as a warning in the log.
  Params.BootImageFile = Dir.Write("boot.img", std::string(4096, 'b'));
  ASSERT_TRUE(Build({FileLine(Dir.Write("a.txt", "a"), "\\")}));
  EXPECT_THAT(Warnings(), ElementsAre(HasSubstr("A boot image needs the ISO 9660 volume descriptors")));
}

// Levels of folders, each with two links to the next one and the last with
// a link back to the first: each folder is walked once, by whichever path
// reaches it first; the other path is reported, the link back is not.
TEST_F(ImageBuilderTest, AFolderReachedByTwoPathsIsWalkedOnce) {
  // With two links on each of twenty levels there are 2 to the 20th paths to the last folder, over
  // a million. A walk that followed them all would take far too long.
  constexpr int Depth = 20;
  const auto Level = [&](int I) { return Dir.Path() / "Levels" / ("L" + std::to_string(I)); };
  // Makes 21 folders, L0 to L20. The links of a level are made before the next folder exists and
  // become valid in the following round; the last level gets none, having no next one.
  for (int I = 0; I <= Depth; ++I) {
    Dir.Write("Levels/L" + std::to_string(I) + "/f" + std::to_string(I) + ".txt", std::to_string(I));
    if (I < Depth)
      for (const char* Link : {"a", "b"}) std::filesystem::create_directory_symlink(Level(I + 1), Level(I) / Link);
  }
  std::filesystem::create_directory_symlink(Level(0), Level(Depth) / "up");
  ASSERT_TRUE(Build({FolderLine(Level(0).string(), "*.txt", true, "\\D")})) << testing::PrintToString(Log.Messages());
  const auto Listing = IsoListing(Save());
  for (int I = 0; I <= Depth; ++I) {
    const std::string Name = "/f" + std::to_string(I) + ".txt";
    const auto Ends = [&](const std::string& Path) { return Path.ends_with(Name); };
    // A file is looked for by the end of its path, since either link may have been the one taken.
    // Exactly one hit rules out both a lost file and a doubled one.
    EXPECT_EQ(std::count_if(Listing.begin(), Listing.end(), Ends), 1) << Name;
  }
  const auto Skipped = Warnings();
  // One skipped link for each of the levels 0 to 19. The link "up" from the last level adds none,
  // so the count is 20 and not 21.
  ASSERT_EQ(Skipped.size(), std::size_t(Depth)) << testing::PrintToString(Skipped);
  const std::string Second = (Level(0) / "b").string();
  // Which of the two links is met first depends on the order in which the folder is read, so
  // either is accepted as the skipped one.
  EXPECT_THAT(Skipped, Contains(AnyOf("Skipping " + Second + ": the folder is already in the image as \\D\\a",
                                      "Skipping " + (Level(0) / "a").string() +
                                          ": the folder is already in the image as \\D\\b")));
  EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

// The selection's own text is expanded; the names found in its folder are
// taken as they are, percent signs and all.
TEST_F(ImageBuilderTest, NamesFoundOnDiskAreNotExpanded) {
  Context.Variables.Set("Src", Dir / "Tree");
  Context.Variables.Set("Docs", "Docs");
  // Defined so that a wrong expansion would succeed and show: %Name%.txt would become
  // expanded.txt.
  Context.Variables.Set("Name", "expanded");
  Dir.Write("Tree/50%off.txt", "sale");
  Dir.Write("Tree/%Name%.txt", "literal");
  Dir.Write("Tree/Sub/%Src%.txt", "deeper");
  // Here %Src% becomes the folder Tree and %Docs% the destination Docs, while the file called
  // %Src%.txt keeps its name. It lies in Sub but lands directly in /Docs, as matches of a regular
  // expression are put side by side.
  ASSERT_TRUE(Build({FolderLine("%Src%", "\\.txt$", true, "\\%Docs%", true)}))
      << testing::PrintToString(Log.Messages());
  const std::string Iso = Save();
  EXPECT_THAT(IsoListing(Iso), IsSupersetOf({"/Docs/50%off.txt", "/Docs/%Name%.txt", "/Docs/%Src%.txt"}));
  EXPECT_EQ(IsoFileText(Iso, "/Docs/%Name%.txt", Dir / "x"), "literal");
  EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(ImageBuilderTest, BadSelectionsAndExpressionsStopTheBuild) {
  EXPECT_FALSE(Build({FileLine(Dir.Write("a.txt", "a"), "%NoSuchVariable%")}));
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Error expanding Destination")));
  Log.Clear();
  // The expression "([" cannot be compiled. That ends the build with one logged error and does not
  // reach the caller as an exception.
  EXPECT_FALSE(Build({FolderLine(Dir.Path().string(), "([", false, "\\", true)}));
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Error processing folder: ")));
  // A line with three fields is malformed, and that does come out as an exception instead of a
  // logged error.
  EXPECT_THROW(Build({"\"FILE\",\"only three\",\"fields\""}), Exception);
}

} // namespace
