/*
 * Checks file searches, attributes, dates, folders, copying and atomic writing against a real
 * temporary folder. Each test starts from the same small tree built by the fixture and looks at
 * the results through the library's own calls, and in places through POSIX ones. Most of the
 * operations report failure by a return value, while reading and writing whole files throw.
 * Several tests hold the functions to Windows behaviour that POSIX calls do not give by
 * themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <future>
#include <map>

#include "RtlDateTime.h"
#include "RtlException.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlTestTempDir.h"

namespace {

// SetUp leaves six entries: four files, one of them hidden and one read-only, a folder and a
// symbolic link. Tests that count entries depend on that number.
class RtlFiles : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFileAtomic(Dir / "a.txt", "hello");
    WriteFileAtomic(Dir / "B.TXT", "");
    WriteFileAtomic(Dir / ".hidden", "h");
    WriteFileAtomic(Dir / "ro.txt", "r");
    ASSERT_TRUE(FileSetReadOnly(Dir / "ro.txt", true));
    ASSERT_TRUE(CreateDir(Dir / "sub"));
    // The link target is relative, so it resolves inside the temporary folder.
    ASSERT_EQ(::symlink("a.txt", (Dir / "link").c_str()), 0);
  }

  struct TFound {
    std::string Name;
    int Attr;
  };

  // Runs a whole search: FindFirst, then FindNext until a code other than 0, then FindClose.
  // Result receives the code of FindFirst alone, which tells why a search found nothing.
  std::vector<TFound> Find(const std::string& Mask, int Attr, int* Result = nullptr) {
    std::vector<TFound> R;
    TSearchRec F;
    int Rc = FindFirst(Dir / Mask, Attr, F);
    if (Result) *Result = Rc;
    while (Rc == 0) {
      R.push_back({F.Name, F.Attr});
      Rc = FindNext(F);
    }
    // After at least one hit the search may end only with ERROR_NO_MORE_FILES; with no hit, the
    // code of FindFirst is left for the caller to check.
    EXPECT_TRUE(Rc == ERROR_NO_MORE_FILES || R.empty());
    FindClose(F);
    return R;
  }

  static std::vector<std::string> Names(const std::vector<TFound>& Found) {
    std::vector<std::string> R;
    for (const auto& F : Found) R.push_back(F.Name);
    return R;
  }

  TTempDir Dir;
};

}  // namespace

TEST_F(RtlFiles, FindFirstListsWithAttributes) {
  const auto All = Find("*", faAnyFile);
  // Sorting ignores case: a.txt comes before B.TXT, although "B" is the smaller byte.
  EXPECT_EQ(Names(All), (std::vector<std::string>{".", "..", ".hidden", "a.txt", "B.TXT", "link", "ro.txt", "sub"}));
  std::map<std::string, int> Attr;
  for (const auto& F : All) Attr[F.Name] = F.Attr;
  EXPECT_EQ(Attr["."], faDirectory);
  EXPECT_EQ(Attr[".."], faDirectory);
  // A leading dot makes a file hidden, but "." and ".." are plain folders. Everything that is not
  // a folder carries faArchive as well, even the link.
  EXPECT_EQ(Attr[".hidden"], faHidden | faArchive);
  EXPECT_EQ(Attr["a.txt"], faArchive);
  EXPECT_EQ(Attr["ro.txt"], faReadOnly | faArchive);
  EXPECT_EQ(Attr["link"], faSymLink | faArchive);
  EXPECT_EQ(Attr["sub"], faDirectory);
  for (const auto& F : All) EXPECT_EQ(F.Attr & faSysFile, 0);
}

TEST_F(RtlFiles, FindFirstFiltersByAttributeAndMask) {
  // The attribute argument adds hidden files and folders to the ordinary ones and does not narrow
  // the result: faHidden still returns a.txt. Read-only files and links to files come back even
  // with 0.
  EXPECT_EQ(Names(Find("*", 0)), (std::vector<std::string>{"a.txt", "B.TXT", "link", "ro.txt"}));
  EXPECT_EQ(Names(Find("*", faHidden)), (std::vector<std::string>{".hidden", "a.txt", "B.TXT", "link", "ro.txt"}));
  EXPECT_EQ(Names(Find("*.*", faDirectory)),
            (std::vector<std::string>{".", "..", "a.txt", "B.TXT", "link", "ro.txt", "sub"}));
  EXPECT_EQ(Names(Find("*.txt", faAnyFile)), (std::vector<std::string>{"a.txt", "B.TXT", "ro.txt"}));
  EXPECT_EQ(Names(Find("A.TXT", faAnyFile)), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(Names(Find("sub", faDirectory)), (std::vector<std::string>{"sub"}));
  EXPECT_TRUE(Find("sub", 0).empty());
  int Rc = 0;
  EXPECT_TRUE(Find("*.none", faAnyFile, &Rc).empty());
  // An existing folder without a match and a missing folder give different codes.
  EXPECT_EQ(Rc, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Find("missing/*", faAnyFile, &Rc).empty());
  EXPECT_EQ(Rc, ERROR_PATH_NOT_FOUND);
}

TEST_F(RtlFiles, SearchRecSizeAndTime) {
  TSearchRec F;
  ASSERT_EQ(FindFirst(Dir / "a.txt", faAnyFile, F), 0);
  EXPECT_EQ(F.Size, 5);
  EXPECT_LE(SecondsBetween(F.Time, Now()), 5);
  EXPECT_EQ(FindNext(F), ERROR_NO_MORE_FILES);
  FindClose(F);
  const auto Listed = ListDirectory(Dir.Path());
  // ListDirectory leaves out "." and "..", so just the six entries of SetUp remain. A missing
  // folder gives an empty list and no exception.
  EXPECT_EQ(Listed.size(), 6u);
  EXPECT_EQ(Listed.front().Name, ".hidden");
  EXPECT_EQ(ListDirectory(Dir.Path(), "*.txt", 0).size(), 3u);
  EXPECT_TRUE(ListDirectory(Dir / "missing").empty());
  EXPECT_EQ(FileGetAttr(Dir / "sub"), faDirectory);
  EXPECT_EQ(FileGetAttr(Dir / "nothing"), -1);
}

TEST_F(RtlFiles, Existence) {
  EXPECT_TRUE(FileExists(Dir / "a.txt"));
  EXPECT_FALSE(FileExists(Dir / "sub"));
  EXPECT_FALSE(FileExists(Dir / "none"));
  EXPECT_FALSE(FileExists(""));
  // The link counts as a file because its target is one.
  EXPECT_TRUE(FileExists(Dir / "link"));
  EXPECT_TRUE(DirectoryExists(Dir / "sub"));
  EXPECT_TRUE(DirectoryExists(Dir / "sub/"));
  EXPECT_FALSE(DirectoryExists(Dir / "a.txt"));
  EXPECT_EQ(FileSize(Dir / "a.txt"), 5);
  EXPECT_EQ(FileSize(Dir / "none"), -1);
}

TEST_F(RtlFiles, Folders) {
  EXPECT_TRUE(ForceDirectories(Dir / "x/y/z/"));
  EXPECT_TRUE(DirectoryExists(Dir / "x/y/z"));
  // A folder that is already there counts as success. CreateDir, unlike ForceDirectories, does not
  // make the missing parent "p", and RemoveDir refuses a folder that still has contents.
  EXPECT_TRUE(ForceDirectories(Dir / "x/y"));
  EXPECT_FALSE(ForceDirectories(""));
  EXPECT_FALSE(CreateDir(Dir / "p/q"));
  EXPECT_FALSE(RemoveDir(Dir / "x"));
  EXPECT_TRUE(RemoveDir(Dir / "x/y/z"));
  EXPECT_FALSE(DirectoryExists(Dir / "x/y/z"));
}

TEST_F(RtlFiles, DeleteRenameCopy) {
  // unlink() looks at the permissions of the folder and not at those of the file, so DeleteFile
  // has to check for read-only itself.
  EXPECT_FALSE(DeleteFile(Dir / "ro.txt"));  // read-only, as on Windows
  EXPECT_TRUE(FileExists(Dir / "ro.txt"));
  EXPECT_TRUE(FileIsReadOnly(Dir / "ro.txt"));
  EXPECT_TRUE(FileSetReadOnly(Dir / "ro.txt", false));
  EXPECT_FALSE(FileIsReadOnly(Dir / "ro.txt"));
  EXPECT_TRUE(DeleteFile(Dir / "ro.txt"));
  EXPECT_FALSE(DeleteFile(Dir / "sub"));
  EXPECT_FALSE(DeleteFile(Dir / "ro.txt"));

  // rename() would silently replace an existing B.TXT; RenameFile has to refuse and leave both
  // files alone.
  EXPECT_FALSE(RenameFile(Dir / "a.txt", Dir / "B.TXT"));
  EXPECT_TRUE(RenameFile(Dir / "B.TXT", Dir / "c.txt"));
  EXPECT_TRUE(FileExists(Dir / "c.txt"));

  // A date well in the past shows that the copy takes over the time of its source, not the time of
  // copying.
  const TDateTime Old = EncodeDateTime(2020, 5, 6, 7, 8, 9, 0);
  ASSERT_TRUE(FileSetDateTime(Dir / "a.txt", Old));
  // The last argument set to true means fail if the target exists. False allows overwriting,
  // though not of a read-only target, as the check further down shows.
  EXPECT_FALSE(CopyFile(Dir / "a.txt", Dir / "c.txt", true));
  EXPECT_TRUE(CopyFile(Dir / "a.txt", Dir / "c.txt", false));
  EXPECT_EQ(ReadFileBytes(Dir / "c.txt"), "hello");
  TDateTime Copied = 0;
  ASSERT_TRUE(FileAge(Dir / "c.txt", Copied));
  EXPECT_EQ(Copied, Old);
  ASSERT_TRUE(FileSetReadOnly(Dir / "c.txt", true));
  EXPECT_FALSE(CopyFile(Dir / "a.txt", Dir / "c.txt", false));
  EXPECT_FALSE(CopyFile(Dir / "none", Dir / "d.txt", false));
}

TEST_F(RtlFiles, FileDates) {
  const TDateTime T = EncodeDateTime(2021, 11, 12, 13, 14, 15, 123);
  ASSERT_TRUE(FileSetDateTime(Dir / "a.txt", T));
  TDateTime Got = 0;
  ASSERT_TRUE(FileGetDateTime(Dir / "a.txt", Got));
  EXPECT_EQ(Got, T);
  TDateTime Utc = 0;
  ASSERT_TRUE(FileGetUtcDateTime(Dir / "a.txt", Utc));
  // Both getters read the same time stamp, one as local time and one as UTC, so they differ by
  // exactly the zone offset.
  EXPECT_EQ(Utc, LocalToUtc(T));
  ASSERT_TRUE(FileSetUtcDateTime(Dir / "a.txt", EncodeDate(2001, 9, 9)));
  ASSERT_TRUE(FileGetUtcDateTime(Dir / "a.txt", Utc));
  EXPECT_EQ(Utc, EncodeDate(2001, 9, 9));
  EXPECT_FALSE(FileGetDateTime(Dir / "none", Got));
  EXPECT_FALSE(FileSetDateTime(Dir / "none", T));
}

TEST_F(RtlFiles, WriteFileAtomic) {
  // The explicit length keeps the NUL inside the data. new.bin becomes the seventh entry of the
  // folder, which the count below relies on.
  WriteFileAtomic(Dir / "new.bin", std::string("a\0b", 3));
  EXPECT_EQ(ReadFileBytes(Dir / "new.bin"), std::string("a\0b", 3));
  // Replacing a file must keep its permission bits; otherwise it would end up with those of the
  // temporary file.
  ASSERT_EQ(::chmod((Dir / "new.bin").c_str(), 0640), 0);
  WriteFileAtomic(Dir / "new.bin", "replaced");
  EXPECT_EQ(ReadFileBytes(Dir / "new.bin"), "replaced");
  struct stat St;
  ASSERT_EQ(::stat((Dir / "new.bin").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  // No temporary files are left behind.
  EXPECT_EQ(ListDirectory(Dir.Path()).size(), 7u);
  // A refused write must leave the old content in place, hence the read that follows.
  EXPECT_THROW(WriteFileAtomic(Dir / "ro.txt", "x"), EFCreateError);
  EXPECT_EQ(ReadFileBytes(Dir / "ro.txt"), "r");
  EXPECT_THROW(WriteFileAtomic(Dir / "missing/x", "x"), EInOutError);
  EXPECT_THROW(WriteFileAtomic(Dir / "sub", "x"), EInOutError);
  try {
    WriteFileAtomic(Dir / "ro.txt", "x");
  } catch (const EInOutError& E) {
    EXPECT_NE(E.Message().find("ro.txt"), std::string::npos);
  }
  EXPECT_THROW(ReadFileBytes(Dir / "none"), EFOpenError);
}

// A named pipe blocks open() until a writer comes, for ever: searches list
// only files and folders, and reading one fails at once.
TEST_F(RtlFiles, NamedPipesAreNotListedAndNotRead) {
  ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0644), 0);
  // A link to a pipe would block in the same way, so the check has to follow links.
  ASSERT_EQ(::symlink("pipe", (Dir / "pipelink").c_str()), 0);
  EXPECT_EQ(Names(Find("*", faAnyFile)),
            (std::vector<std::string>{".", "..", ".hidden", "a.txt", "B.TXT", "link", "ro.txt", "sub"}));
  EXPECT_TRUE(ListDirectory(Dir.Path(), "pipe*").empty());
  for (const char* Name : {"pipe", "pipelink"}) {
    // The read runs on its own thread so that the test can give up waiting after 5 seconds.
    auto Read = std::async(std::launch::async, [&] { return ReadFileBytes(Dir / Name); });
    // get() and the destructor of a std::async future both wait for the thread, so a stuck reader
    // would hang the whole run. Opening the pipe for writing lets the reader's open() return.
    if (Read.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << "reading a named pipe blocks";
      ::close(::open((Dir / "pipe").c_str(), O_WRONLY | O_NONBLOCK));  // lets the reader go
    }
    EXPECT_THROW(Read.get(), EFOpenError) << Name;
  }
  EXPECT_FALSE(CopyFile(Dir / "pipe", Dir / "copy", false));
}

// A run killed while writing leaves ".name.XXXXXX" beside the target: the
// next write of that target removes it when it is older than this run, and
// touches nothing else.
TEST_F(RtlFiles, AWriteRemovesTheTemporaryFilesOfAnEarlierRun) {
  std::vector<std::string> Notices;
  // The handler refers to the local Notices, so it is taken out again before the test ends.
  SetFileNoticeHandler([&](const std::string& Text) { Notices.push_back(Text); });
  const auto Hour = std::chrono::hours(1);
  // Just the first name fits: a dot, the target's name, a dot and six letters or digits. The
  // others have five characters, a "!", no leading dot or another target. The last one fits too,
  // but its negative age puts it an hour in the future, so it is not older than this run.
  const struct {
    const char* Name;
    std::chrono::system_clock::duration Age;
    bool Removed;
  } Cases[] = {
      {".t.txt.Ab3xYz", Hour, true},      {".t.txt.Ab3xY", Hour, false},  {".t.txt.Ab3xY!", Hour, false},
      {"t.txt.Ab3xYz", Hour, false},      {".u.txt.Ab3xYz", Hour, false}, {".t.txt.New123", -Hour, false},
  };
  for (const auto& C : Cases) {
    WriteFileAtomic(Dir / C.Name, "part");
    const auto When = std::chrono::system_clock::now() - C.Age;
    const auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(When.time_since_epoch()).count();
    // The first entry is the access time, which stays as it is; the second is the modification
    // time, split into seconds and the remaining nanoseconds.
    const struct timespec Times[2] = {{0, UTIME_OMIT}, {Ns / 1000000000, Ns % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (Dir / C.Name).c_str(), Times, 0), 0);
  }
  WriteFileAtomic(Dir / "t.txt", "whole");
  SetFileNoticeHandler(nullptr);
  for (const auto& C : Cases) EXPECT_EQ(!FileExists(Dir / C.Name), C.Removed) << C.Name;
  EXPECT_EQ(ReadFileBytes(Dir / "t.txt"), "whole");
  ASSERT_EQ(Notices.size(), 1u);
  // "/" binds tighter than "+", so the path is joined before the text around it is added.
  EXPECT_EQ(Notices[0], "Removed \"" + Dir / ".t.txt.Ab3xYz" + "\", a temporary file left by an earlier run");
}
