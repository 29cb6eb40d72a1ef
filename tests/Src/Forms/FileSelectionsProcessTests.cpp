// Expanding file selections into file names over a real folder tree.

#include "FileSelections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FormsTestUtils.h"
#include "RtlException.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

namespace {

// root/
//   .hidden.txt  A1.TXT  b.txt  c.log  README
//   .hiddendir/f.txt
//   ro/g.txt                (read-only folder)
//   sub/d.txt  sub/e.LOG  sub/deep/h.txt
class ProcessFolderTest : public ::testing::Test {
protected:
  // The files are written first, because once "ro" loses its write permission a user other than
  // root could no longer create g.txt in it.
  void SetUp() override {
    for (const char* Name : {".hidden.txt", "A1.TXT", "b.txt", "c.log", "README", ".hiddendir/f.txt", "ro/g.txt",
                             "sub/d.txt", "sub/e.LOG", "sub/deep/h.txt"})
      Dir.WriteFile(Name);
    // This replaces the whole mode, leaving read and search for owner and group and nothing for
    // others. The child process in UnreadableSubfolderIsSkipped therefore has to add the bits for
    // others itself.
    fs::permissions(Dir / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec);
    Root = Dir.Path() + "/";
  }

  // An empty Path means the fixture's own folder, so a test of an empty path has to call
  // ProcessFolder directly.
  std::vector<std::string> Expand(const std::string& Pattern, bool Recurse, bool IsRegExpr, bool IncludeHidden,
                                  const std::string& Path = {}) {
    TStringList List;
    TFileSelection::ProcessFolder(List, Path.empty() ? Dir.Path() : Path, Pattern, Recurse, IsRegExpr,
                                  IncludeHidden);
    return List.ToStringArray();
  }

  std::vector<std::string> Under(std::initializer_list<const char*> Names) const {
    std::vector<std::string> R;
    for (const char* N : Names) R.push_back(Root + N);
    return R;
  }

  // Its destructor reopens folders that a test has locked, so tests need not restore permissions.
  TTempDir Dir;
  std::string Root;
};

// Name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores.
struct TExpandCase {
  const char* Name;
  std::string Pattern;
  bool Recurse;
  bool IsRegExpr;
  bool IncludeHidden;
  std::vector<const char*> Expected;  // under root, in order
};

// The expected order ignores case: README comes after c.log, where plain byte order would put it
// before b.txt. Each folder lists its own files before it descends, so sub/d.txt precedes
// sub/deep/h.txt. In the last case [.a-f] shuts out g.txt and h.txt by their first letter, while
// A1.TXT still matches because case is ignored.
const std::vector<TExpandCase> ExpandCases = {
    {"MaskIgnoresCase", "*.txt", false, false, false, {"A1.TXT", "b.txt"}},
    {"StarDotStarMatchesNamesWithoutDot", "*.*", false, false, false, {"A1.TXT", "b.txt", "c.log", "README"}},
    {"HiddenFilesOnRequest", "*.txt", false, false, true, {".hidden.txt", "A1.TXT", "b.txt"}},
    {"RecursionFilesFirstThenSubfoldersDepthFirst",
     "*.txt",
     true,
     false,
     false,
     {"A1.TXT", "b.txt", "ro/g.txt", "sub/d.txt", "sub/deep/h.txt"}},
    {"RecursionIntoHiddenFolders",
     "*.txt",
     true,
     false,
     true,
     {".hidden.txt", "A1.TXT", "b.txt", ".hiddendir/f.txt", "ro/g.txt", "sub/d.txt", "sub/deep/h.txt"}},
    {"MaskAppliesInSubfolders", "*.LOG", true, false, false, {"c.log", "sub/e.LOG"}},
    {"MaskMatchingNothing", "*.doc", true, false, true, {}},
    {"MaskWithAFolderPartMatchesNothing", "sub/*.txt", true, false, false, {}},
    {"RegExIgnoresCase", R"(^a.*\.txt$)", false, true, false, {"A1.TXT"}},
    {"RegExSearchesAnywhereInTheName", "log", true, true, false, {"c.log", "sub/e.LOG"}},
    {"RegExSeesTheNameNotThePath", R"(sub.d\.txt)", true, true, true, {}},
    {"RegExWithHiddenAndRecursion",
     R"(^[.a-f].*\.txt$)",
     true,
     true,
     true,
     {".hidden.txt", "A1.TXT", "b.txt", ".hiddendir/f.txt", "sub/d.txt"}},
};

// Deriving from the fixture gives each case a fresh tree as well as its parameter.
class ExpandFolder : public ProcessFolderTest, public ::testing::WithParamInterface<TExpandCase> {};

TEST_P(ExpandFolder, ListsMatchingFilesInOrder) {
  const TExpandCase& C = GetParam();
  std::vector<std::string> Expected;
  for (const char* N : C.Expected) Expected.push_back(Root + N);
  // ElementsAreArray compares order and length too, so an extra, missing or misplaced file fails
  // the case.
  EXPECT_THAT(Expand(C.Pattern, C.Recurse, C.IsRegExpr, C.IncludeHidden), ElementsAreArray(Expected));
}

INSTANTIATE_TEST_SUITE_P(FileSelection, ExpandFolder, ::testing::ValuesIn(ExpandCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// With or without the final slash, names must come out with a single one between folder and file,
// since the two lists are compared as strings.
TEST_F(ProcessFolderTest, TrailingDelimiterMakesNoDifference) {
  EXPECT_EQ(Expand("*.txt", true, false, false, Root), Expand("*.txt", true, false, false));
}

TEST_F(ProcessFolderTest, AppendsToWhatTheListHolds) {
  // The existing item must survive in front of the new one. Callers rely on this to collect
  // several selections in one list.
  TStringList List({"first"});
  TFileSelection::ProcessFolder(List, Dir.Path(), "b.*", false, false, false);
  EXPECT_THAT(List.ToStringArray(), ElementsAreArray({std::string("first"), Root + "b.txt"}));
}

TEST_F(ProcessFolderTest, InvalidRegExReachesTheCaller) {
  // The missing folder is tried as well: a valid pattern there yields an empty list, so the error
  // shows that the pattern is checked even when there is nothing to match.
  for (const std::string& Path : {Dir.Path(), Dir / "missing"}) {
    TStringList List;
    try {
      TFileSelection::ProcessFolder(List, Path, "a(b", false, true, false);
      ADD_FAILURE() << "no error for " << Path;
    } catch (const Exception& E) {
      EXPECT_THAT(E.Message(), HasSubstr("Invalid regular expression \"a(b\""));
    }
  }
  // The range z-a is reversed and so invalid. The entry is built outside EXPECT_THROW, because
  // parsing the line accepts the pattern and only expanding it fails.
  TFileSelection Sel(R"("FOLDER","","/nonexistent-kmforms","[z-a]","YES","\","YES")");
  TStringList List;
  EXPECT_THROW(Sel.ProcessSelection(List), Exception);
}

TEST_F(ProcessFolderTest, RegExMatchFailureReachesTheCaller) {
  Dir.WriteFile(std::string(40, 'a') + "!");  // catastrophic backtracking hits the match limit
  TStringList List;
  try {
    // The trailing "!" rules out a match, but the nested repeats can split the forty letters in a
    // huge number of ways before that is known. The failure must surface as an error and not count
    // as "no match".
    TFileSelection::ProcessFolder(List, Dir.Path(), "^(a+)+$", false, true, false);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_THAT(E.Message(), HasSubstr("Regular expression \"^(a+)+$\" failed on \"aaaa"));
  }
}

TEST_F(ProcessFolderTest, FolderThatCannotBeReadAddsNothing) {
  // A folder that is missing or is no folder gives an empty result without an exception, for masks
  // and regular expressions alike.
  EXPECT_THAT(Expand("*.*", true, false, true, Dir / "missing"), IsEmpty());
  EXPECT_THAT(Expand("*.*", true, false, true, Dir / "b.txt"), IsEmpty());  // a file, not a folder
  EXPECT_THAT(Expand(".*", true, true, true, Dir / "missing"), IsEmpty());
}

// Root reads every folder, so the walk then runs as nobody in a child
// process, with the folders it is to read open to it.
TEST_F(ProcessFolderTest, UnreadableSubfolderIsSkipped) {
  // With no permission bits left, an ordinary user cannot list "sub", so d.txt and deep/h.txt drop
  // out of the expected names.
  fs::permissions(Dir / "sub", fs::perms::none);
  const std::vector<std::string> Expected = Under({"A1.TXT", "b.txt", "ro/g.txt"});
  if (geteuid() != 0) {
    EXPECT_THAT(Expand("*.txt", true, false, false), ElementsAreArray(Expected));
    return;
  }
  // The folder modes are changed while the child is still root, since user 65534 does not own
  // them. The groups go before the user id, because after setuid the process may no longer change
  // them. Exit code 2 means the privileges could not be dropped, 1 a wrong list and 0 success.
  // _Exit runs no destructors, so the tree is left for the parent to remove.
  EXPECT_EXIT(
      {
        fs::permissions(Dir.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(Dir / "ro", fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(2);
        std::_Exit(Expand("*.txt", true, false, false) == Expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessFolderTest, DirectoryLinksAreFollowedToEachFolderOnce) {
  TTempDir Other;
  Other.WriteFile("o.txt");
  // The relative target is resolved from the folder holding the link, so ".." in "sub" is the
  // root.
  fs::create_directory_symlink("..", Dir / "sub/up");      // back to root: a loop
  fs::create_directory_symlink(Root + "sub", Dir / "sub/deep/self");  // back to an ancestor
  // "ro" sorts before "sub", so g.txt is listed under "ro" and the later link adds nothing.
  fs::create_directory_symlink(Root + "ro", Dir / "sub/toro");  // walked already, from the root
  fs::create_directory_symlink(Other.Path(), Dir / "sub/out");  // elsewhere: followed
  // o.txt is reported under the link's path, sub/out, and not under the folder it really lies in.
  EXPECT_THAT(Expand("*.txt", true, false, false),
              ElementsAreArray(Under({"A1.TXT", "b.txt", "ro/g.txt", "sub/d.txt", "sub/deep/h.txt",
                                      "sub/out/o.txt"})));
}

// Folders d0..dN, each with a file and two links ("a", "b") to the next:
// 2^N paths lead to the last folder, which is still walked once, by the
// first path in name order.
TEST_F(ProcessFolderTest, ADiamondOfLinksIsWalkedOncePerFolder) {
  // Twelve levels give 2^12 = 4096 paths to the last folder, yet only thirteen files may be
  // listed.
  constexpr int Depth = 12;
  for (int I = 0; I <= Depth; ++I) Dir.WriteFile("store/d" + std::to_string(I) + "/f" + std::to_string(I) + ".txt");
  for (int I = 0; I < Depth; ++I)
    for (const char* Link : {"a", "b"})
      fs::create_directory_symlink(Root + "store/d" + std::to_string(I + 1),
                                   Dir / ("store/d" + std::to_string(I) + "/" + Link));
  std::vector<std::string> Expected;
  std::string Folder = Root + "store/d0/";
  // Each step goes one "a" link deeper, so f2.txt is expected as store/d0/a/a/f2.txt.
  for (int I = 0; I <= Depth; ++I, Folder += "a/") Expected.push_back(Folder + "f" + std::to_string(I) + ".txt");
  EXPECT_THAT(Expand(".*", true, true, false, Dir / "store/d0"), ElementsAreArray(Expected));
}

TEST_F(ProcessFolderTest, ListsRegularFilesAndLinksToThemOnly) {
  // A link to a regular file is listed under its own name; the dangling link and the pipe match
  // the mask but are left out.
  fs::create_symlink(Root + "b.txt", Dir / "sub/link.txt");
  fs::create_symlink(Root + "gone.txt", Dir / "sub/dangling.txt");
  ASSERT_EQ(mkfifo((Dir / "sub/pipe.txt").c_str(), 0600), 0);  // reading it would block
  EXPECT_THAT(Expand("*.txt", false, false, false, Dir / "sub"),
              ElementsAreArray(Under({"sub/d.txt", "sub/link.txt"})));
}

TEST_F(ProcessFolderTest, NamesThatAreNotUtf8) {
  // The lone byte E9 is not valid UTF-8. Both "." and "?" must match it as one character, and the
  // name must come back with its bytes unchanged.
  Dir.WriteFile("caf\xE9.txt");
  EXPECT_THAT(Expand(R"(^caf.\.txt$)", false, true, false), ElementsAreArray(Under({"caf\xE9.txt"})));
  EXPECT_THAT(Expand("caf?.txt", false, false, false), ElementsAreArray(Under({"caf\xE9.txt"})));
}

TEST_F(ProcessFolderTest, EmptyPathIsNoFolder) {
  TStringList List;
  TFileSelection::ProcessFolder(List, "", "*.*", false, false, false);
  EXPECT_EQ(List.Count(), 0);
}

// --------------------------------------------------------- ProcessSelection

TEST_F(ProcessFolderTest, FileEntryAddsAnExistingFile) {
  fs::create_symlink(Root + "b.txt", Dir / "link.txt");
  fs::create_symlink(Root + "gone.txt", Dir / "dangling.txt");
  TStringList List;
  // The one list gathers the results of all five entries. A missing file, a dangling link and a
  // folder given as a file add nothing and raise no error.
  for (const char* Name : {"b.txt", "missing.txt", "link.txt", "dangling.txt", "sub"}) {
    TFileSelection Sel;
    Sel.SetPath(Root + Name);
    Sel.ProcessSelection(List);
  }
  EXPECT_THAT(List.ToStringArray(), ElementsAreArray(Under({"b.txt", "link.txt"})));
}

TEST_F(ProcessFolderTest, FolderEntryIncludesHiddenFiles) {
  TFileSelection Sel;
  Sel.SetIsFolder(true);  // empty pattern: "*.*"
  // The path is used as given: "sub/.." is not shortened, so it reappears in front of each name.
  Sel.SetPath(Dir / "sub/..");
  TStringList List;
  Sel.ProcessSelection(List);
  const std::string Base = Dir / "sub/../";
  EXPECT_THAT(List.ToStringArray(),
              ElementsAreArray({Base + ".hidden.txt", Base + "A1.TXT", Base + "b.txt", Base + "c.log",
                                Base + "README"}));

  TFileSelection Recursive(R"("FOLDER","","__ROOT__","\.TXT$","YES","\","yes")");
  // SetPath replaces only the parsed path; the pattern and both flags from the line stay in force.
  Recursive.SetPath(Dir.Path());
  // Expansion appends, so the names from the first entry have to go first.
  List.Clear();
  Recursive.ProcessSelection(List);
  EXPECT_THAT(List.ToStringArray(),
              ElementsAreArray(Under({".hidden.txt", "A1.TXT", "b.txt", ".hiddendir/f.txt", "ro/g.txt", "sub/d.txt",
                                      "sub/deep/h.txt"})));
}

}  // namespace
