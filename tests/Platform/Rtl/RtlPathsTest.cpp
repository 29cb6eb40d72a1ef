/*
 * Checks the path helpers on literal strings, mostly with "/" as separator, plus Windows drive and
 * share forms. The cases are pure string work, except that expanding a relative name reads the
 * current directory. The temporary file test does touch the disk and works inside a TTempDir,
 * which removes what the test created.
 */
#include <gtest/gtest.h>

#include "RtlException.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlTestTempDir.h"

TEST(RtlPaths, ExtractParts) {
  struct Case {
    const char* Name;
    const char* Path;
    // Equals Path without its trailing slash, except that the root keeps it: "/c" gives "/" for
    // both.
    const char* Dir;
    const char* File;
    // Starts at the last dot of the file name, so "b.tar.gz" gives ".gz" and the dot in the folder
    // of "/a.d/c" does not count.
    const char* Ext;
  } Cases[] = {
      {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
      {"c.txt", "", "", "c.txt", ".txt"},
      {"/a.d/c", "/a.d/", "/a.d", "c", ""},
      {"/c", "/", "/", "c", ""},
      {"/a/b/", "/a/b/", "/a/b", "", ""},
      {"a/b.tar.gz", "a/", "a", "b.tar.gz", ".gz"},
      {"/a/.bashrc", "/a/", "/a", ".bashrc", ".bashrc"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path) << C.Name;
    EXPECT_EQ(ExtractFileDir(C.Name), C.Dir) << C.Name;
    EXPECT_EQ(ExtractFileName(C.Name), C.File) << C.Name;
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext) << C.Name;
  }
  EXPECT_EQ(ExtractFileNameWithoutExt("/x/y.cs"), "y");
}

TEST(RtlPaths, ChangeFileExt) {
  EXPECT_EQ(ChangeFileExt("/a/b.cs", ".dll"), "/a/b.dll");
  EXPECT_EQ(ChangeFileExt("/a.d/b", ".dll"), "/a.d/b.dll");
  EXPECT_EQ(ChangeFileExt("b.x.y", ""), "b.x");
  EXPECT_EQ(ChangeFilePath("/a/b.cs", "/c"), "/c/b.cs");
}

TEST(RtlPaths, TrailingDelimiters) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  // Positions count from 1: 3 is the closing slash of "/a/", 2 is the letter, and 4 lies past the
  // end and yields false.
  EXPECT_TRUE(IsPathDelimiter("/a/", 3));
  EXPECT_FALSE(IsPathDelimiter("/a/", 2));
  EXPECT_FALSE(IsPathDelimiter("/a/", 4));
}

TEST(RtlPaths, Drives) {
  EXPECT_EQ(ExtractFileDrive("/usr/bin"), "");
  EXPECT_EQ(ExtractFileDrive("X:\\dir"), "X:");
  EXPECT_EQ(ExtractFileDrive("d:/dir"), "d:");
  EXPECT_EQ(ExtractFileDrive("\\\\server\\share\\dir\\f"), "\\\\server\\share");
  EXPECT_EQ(ExtractFileDrive("\\\\server\\share"), "\\\\server\\share");
  EXPECT_FALSE(IsRelativePath("/a"));
  EXPECT_FALSE(IsRelativePath("C:\\a"));
  EXPECT_TRUE(IsRelativePath("a/b"));
  EXPECT_TRUE(IsRelativePath(""));
}

TEST(RtlPaths, ExpandFileName) {
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
  EXPECT_EQ(ExpandFileName("/a//b/"), "/a/b/");
  EXPECT_EQ(ExpandFileName("/.."), "/");
  // A relative name is resolved against the current directory, so the expected value has to be
  // built at run time.
  EXPECT_EQ(ExpandFileName("x/y"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x/y");
  EXPECT_EQ(ExpandFileName(""), "");
}

TEST(RtlPaths, RelativePaths) {
  EXPECT_EQ(ExtractRelativePath("/a/b/", "/a/c/f.txt"), "../c/f.txt");
  // Without a trailing slash the last part of the base counts as a file name and is dropped,
  // leaving "/a/b/" as the starting folder.
  EXPECT_EQ(ExtractRelativePath("/a/b/proj.csproj", "/a/b/sub/f.cs"), "sub/f.cs");
  EXPECT_EQ(ExtractRelativePath("/a/b/", "/a/b/f.cs"), "f.cs");
  EXPECT_EQ(ExtractRelativePath("/a/b/c/", "/x/f"), "../../../x/f");
  EXPECT_EQ(TPathUtils::ExpandRelativePath("/proj/dir", "..\\lib\\a.dll"), "/proj/lib/a.dll");
  EXPECT_EQ(TPathUtils::ExpandRelativePath("/proj/dir/", "src/a.cs"), "/proj/dir/src/a.cs");
  EXPECT_EQ(TPathUtils::ExpandRelativePath("/proj", "/abs/x"), "/abs/x");
  EXPECT_EQ(TPathUtils::ExpandRelativePath("/proj", ""), "");
  EXPECT_EQ(TPathUtils::Combine("/a", "b"), "/a/b");
  // A rooted second part replaces the first one instead of being appended.
  EXPECT_EQ(TPathUtils::Combine("/a/", "/b"), "/b");
  EXPECT_EQ(TPathUtils::Combine("", "b"), "b");
  EXPECT_EQ(ToNativePath("a\\b\\c"), "a/b/c");
  EXPECT_EQ(ToWindowsPath("a/b"), "a\\b");
}

TEST(RtlPaths, TempFiles) {
  const std::string Tmp = GetTempDirectory();
  EXPECT_EQ(Tmp.back(), '/');
  EXPECT_TRUE(DirectoryExists(Tmp));
  TTempDir Dir;
  const std::string A = GetTempFileName(Dir.Path(), "km");
  // The first call has already created its file, so the same prefix must lead to a different name.
  const std::string B = GetTempFileName(Dir.Path(), "km");
  EXPECT_NE(A, B);
  EXPECT_TRUE(FileExists(A));
  EXPECT_EQ(ExtractFileName(A).substr(0, 2), "km");
  EXPECT_EQ(ExtractFilePath(A), Dir.Path() + "/");
  EXPECT_THROW(GetTempFileName(Dir / "missing", "x"), EInOutError);
}
