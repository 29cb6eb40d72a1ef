// The shell tree and list over a real folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Vcl.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own real folder with subfolders, dot files, an archive and names in mixed
// case, and removes it afterwards.
class ShellFolder : public testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders.
    Root = fs::temp_directory_path() / ("vcl-shell-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left, since a stray file would change the expected
    // listings.
    fs::remove_all(Root);
    fs::create_directories(Root / "Sub" / "Deeper");
    fs::create_directories(Root / ".hidden");
    Write(Root / "b.txt", 1);
    Write(Root / "A.cs", 2048);
    Write(Root / "pack.zip", 10);
    Write(Root / ".secret", 1);
  }
  void TearDown() override { fs::remove_all(Root); }
  // The temporary stream is closed at the end of the statement, so the bytes are written before a
  // list reads the folder.
  static void Write(const fs::path& Path, size_t Bytes) { std::ofstream(Path) << std::string(Bytes, 'x'); }

  std::vector<std::string> Names(const TShellList& List) {
    std::vector<std::string> Result;
    for (int I = 0; I < List.Count(); ++I) Result.push_back(List.Items(I).DisplayName);
    return Result;
  }

  fs::path Root;
};

TEST_F(ShellFolder, TheTreeShowsItsFolderInTheLinkedList) {
  TFrame Frame;
  TShellTree Tree{&Frame, "PTShellTree1"};
  TShellList List{&Frame, "PTShellList1"};
  // The link has to exist before the path is selected, as the selection is what sets the list's
  // folder.
  Tree.SetShellList(&List);
  Tree.SetSelectedPath(Root.string());
  EXPECT_EQ(List.Folder(), Root.string());
  // Folders come first, then files by name without regard to case, so "A.cs" precedes "b.txt".
  // "Deeper" is absent because only direct children are listed.
  EXPECT_EQ(Names(List), (std::vector<std::string>{"Sub", "A.cs", "b.txt", "pack.zip"}));
  EXPECT_EQ(Tree.SubFolders(Root.string()), std::vector<std::string>{"Sub"});

  Tree.SetShowHidden(true);
  List.SetShowHidden(true);
  List.Refresh();
  EXPECT_EQ(Names(List), (std::vector<std::string>{".hidden", "Sub", ".secret", "A.cs", "b.txt", "pack.zip"}));

  List.SetShowFolders(false);
  // The filter holds several masks separated by semicolons and ignores case: "*.CS" lets "A.cs"
  // through. The archive stays although folders are switched off.
  List.SetFileFilter("*.CS;*.zip");
  List.Refresh();
  EXPECT_EQ(Names(List), (std::vector<std::string>{"A.cs", "pack.zip"}));
}

TEST_F(ShellFolder, ItemsTellFoldersArchivesAndSizes) {
  TShellList List;
  List.SetFolder(Root.string());
  // These references point into the list's items, so the folder must not be changed or refreshed
  // while they are in use.
  const TShellListItem& Sub = List.Items(List.IndexOf("Sub"));
  const TShellListItem& Zip = List.Items(List.IndexOf("pack.zip"));
  const TShellListItem& Cs = List.Items(List.IndexOf("A.cs"));
  EXPECT_TRUE(Sub.IsFolder && Sub.IsDirectory);
  EXPECT_TRUE(Zip.IsFolder);  // the shell shows archives as folders
  EXPECT_FALSE(Zip.IsDirectory);
  EXPECT_EQ(Cs.PathName, (Root / "A.cs").string());
  // Sizes are rounded up to whole KB: 2048 bytes give "2 KB" and 10 bytes give "1 KB". A folder
  // has no size text.
  EXPECT_EQ(Cs.SizeText(), "2 KB");
  EXPECT_EQ(Zip.SizeText(), "1 KB");
  EXPECT_EQ(Sub.SizeText(), "");
}

TEST_F(ShellFolder, UsersSelectItemsAndChangesAreReported) {
  TShellList List;
  List.SetMultiSelect(true);
  List.SetFolder(Root.string());
  std::vector<std::string> Changes;
  // Item.Selected already holds the new state when the event runs, so "+" means just selected and
  // "-" just deselected.
  List.OnChange = [&](TObject&, const TShellListItem& Item) {
    Changes.push_back(Item.DisplayName + (Item.Selected ? "+" : "-"));
  };
  List.UserClick("A.cs");
  {
    TKeysHeld Ctrl({VK_CONTROL});
    List.UserClick("b.txt");
  }
  // A click without Ctrl first deselects both earlier items, reported one by one, and then selects
  // "Sub".
  List.UserClick("Sub");
  EXPECT_EQ(Changes, (std::vector<std::string>{"A.cs+", "b.txt+", "A.cs-", "b.txt-", "Sub+"}));
  Write(Root / "c.txt", 1);
  // The refresh rereads the folder with one more file in it and must keep the selection.
  List.Refresh();
  EXPECT_EQ(List.SelCount(), 1);
  EXPECT_EQ(List.Selected()->DisplayName, "Sub");
}

TEST_F(ShellFolder, TheCurrentItemIsTheOneClickedLast) {
  TShellList List;
  List.SetMultiSelect(true);
  List.SetFolder(Root.string());
  EXPECT_EQ(List.ItemFocused(), nullptr);
  List.UserClick("A.cs");
  std::string SeenOnChange;
  // Assigned after the first click, so it records only the second one. It shows that the current
  // item has moved before OnChange runs.
  List.OnChange = [&](TObject&, const TShellListItem&) { SeenOnChange = List.ItemFocused()->DisplayName; };
  {
    TKeysHeld Ctrl({VK_CONTROL});
    List.UserClick("b.txt");
  }
  EXPECT_EQ(SeenOnChange, "b.txt");
  EXPECT_EQ(List.Selected()->DisplayName, "A.cs");  // the first in list order
  EXPECT_EQ(List.ItemFocused()->DisplayName, "b.txt");
  List.SetFolder((Root / "Sub").string());
  EXPECT_EQ(List.ItemFocused(), nullptr);
}

TEST_F(ShellFolder, AMissingFolderIsRefused) {
  TShellTree Tree;
  // A missing folder raises an error and leaves the selected path as it was, here still empty.
  EXPECT_THROW(Tree.SetSelectedPath((Root / "nope").string()), EVclError);
  EXPECT_EQ(Tree.SelectedPath(), "");
  int Clicks = 0;
  Tree.OnClick = [&](TObject&) { ++Clicks; };
  // The trailing slash is dropped from the stored path. A user's selection fires OnClick, which
  // the count below checks.
  EXPECT_TRUE(Tree.UserSelectPath((Root / "Sub").string() + "/"));
  EXPECT_EQ(Tree.SelectedPath(), (Root / "Sub").string());
  EXPECT_EQ(Clicks, 1);
}

}  // namespace
