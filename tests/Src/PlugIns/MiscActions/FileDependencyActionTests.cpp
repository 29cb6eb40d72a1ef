#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "KMFileDependencyAction.h"
#include "MiscTestSupport.h"
#include "RtlStrings.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

const TDateTime Day1 = EncodeDateTime(2020, 1, 1, 12, 0, 0, 0);
const TDateTime Day2 = Day1 + 1;
const TDateTime Day3 = Day1 + 2;

class FileDependencyTest : public TMiscFixture {
protected:
  TFileDependencyAction& Container(const std::string& FileNames) {
    auto& A = Add<TFileDependencyAction>("dep");
    A.FFileNames = FileNames;
    return A;
  }
  bool HasLastRun() { return Project.ValueStore().HasValue("dep", "LastRun"); }
  TDateTime StoredLastRun() { return StrToFloat(Project.ValueStore().GetValue("dep", "LastRun", "")); }
};

TEST_F(FileDependencyTest, LastRunModeStartsAtTheEpochAndThenSkipsTheChildrenWhenNothingChanged) {
  const std::string File = FileAt("a.txt", Day1);
  auto& A = Container(File);
  auto& Child = AddChild(A);
  EXPECT_EQ(A.FMatchMode, dmLastRun);
  EXPECT_EQ(A.GetLastRunDateTime(), DateEpoch);

  const TDateTime Before = Now();
  auto First = RunProject();
  EXPECT_TRUE(First.Ok());
  EXPECT_EQ(Child.Runs, 1);
  EXPECT_TRUE(Logged("Comparing file dates to last run : 2005-01-01"));
  EXPECT_TRUE(Logged("File " + File + " is newer than dependency."));
  EXPECT_TRUE(Logged("Some files are newer than dependency."));
  ASSERT_TRUE(HasLastRun());
  EXPECT_GE(StoredLastRun(), Before);
  EXPECT_LE(StoredLastRun(), Now());

  Log.Clear();
  auto Second = RunProject();
  EXPECT_TRUE(Second.Ok());
  EXPECT_EQ(Second.Skipped, 1);
  EXPECT_EQ(Child.Runs, 1);
  EXPECT_THAT(Errors(), ElementsAre("No files are newer than dependency"));
}

// A last run that cannot be written fails the container after its children
// ran, so the run does not end as a success that forgets it. A folder where
// the values file should be makes the write fail even for root.
TEST_F(FileDependencyTest, ALastRunThatCannotBeStoredFailsTheAction) {
  const std::string Values = Dir / "p.values.json";
  std::filesystem::create_directories(Values);
  Project.ValueStore().Open(Values);
  auto& A = Container(FileAt("a.txt", Day1));
  auto& Child = AddChild(A);
  const auto Result = RunProject();
  EXPECT_FALSE(Result.Ok());
  EXPECT_EQ(Result.Failed, 1);
  EXPECT_EQ(Result.Succeeded, 1);  // the child
  EXPECT_EQ(Child.Runs, 1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], ::testing::StartsWith("Error : The last run time could not be stored: "));
  EXPECT_THAT(Errors()[0], ::testing::HasSubstr(Values));
}

// The stored run time is when the check began: a file written while the
// check runs is newer next time.
TEST_F(FileDependencyTest, AFileWrittenDuringTheCheckCountsAtTheNextRun) {
  FileAt("a.txt", Day1);
  auto& A = Container(Dir / "*.txt");
  auto& Child = AddChild(A);
  Log.OnMessage = [&](const std::string& Text) {
    if (Text.rfind("Comparing file dates", 0) != 0 || std::filesystem::exists(Dir / "late.txt")) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Dir.Write("late.txt", "written while the check ran");
  };
  ASSERT_TRUE(RunProject().Ok());
  Log.OnMessage = nullptr;
  ASSERT_TRUE(RunProject().Ok());
  EXPECT_EQ(Child.Runs, 2);
  EXPECT_TRUE(Logged("File " + Dir / "late.txt" + " is newer than dependency."));
}

TEST_F(FileDependencyTest, AFailedRunKeepsThePreviousLastRun) {
  const std::string File = FileAt("old.txt", DateEpoch - 10);
  auto& A = Container(File + "\n" + Dir / "missing.txt");
  A.FFailIfFilesNonExistent = true;
  EXPECT_FALSE(A.Run());
  EXPECT_THAT(Errors(), ElementsAre("File not found : " + Dir / "missing.txt",
                                    "Error : Failing because some files could not be found."));
  EXPECT_FALSE(HasLastRun());

  A.FFileNames = File;
  A.FFail = true;
  EXPECT_FALSE(A.Run());
  EXPECT_FALSE(HasLastRun());
}

TEST_F(FileDependencyTest, FailWithoutNewerFilesFailsAndTheChildrenDoNotRun) {
  auto& A = Container(FileAt("a.txt", Day1));
  A.FFail = true;
  A.FMatchMode = dmStatic;
  A.SetStaticDate(Day2);
  auto& Child = AddChild(A);
  auto Result = RunProject();
  EXPECT_EQ(Result.Failed, 1);
  EXPECT_EQ(Child.Runs, 0);
  EXPECT_TRUE(Logged("Using static comparison timestamp : " + DateTimeToStr(Day2)));
}

TEST_F(FileDependencyTest, OnlyTimesStrictlyLaterThanTheDateWithItsToleranceCount) {
  const struct {
    int SecondsAfter;
    bool Tolerance;
    bool Newer;
  } Cases[] = {
      {0, false, false},  {1, false, true},     // equal is not newer
      {180, true, false}, {360, true, true},    // 5 minutes of tolerance
      {-60, false, false},
  };
  for (const auto& C : Cases) {
    auto A = NewAction<TFileDependencyAction>();
    A->SetContext(&Project.Context());
    const std::string File = FileAt("t.txt", IncSecond(Day1, C.SecondsAfter));
    TDateTime Written = 0;
    ASSERT_TRUE(FileGetDateTime(File, Written));
    A->FFileNames = File;
    A->FMatchMode = dmStatic;
    A->SetStaticDate(Written - C.SecondsAfter / SecsPerDay);
    A->FAllowTolerance = C.Tolerance;
    A->FToleranceLength = 5;
    A->FFail = true;
    EXPECT_EQ(A->Run(), C.Newer) << C.SecondsAfter;
  }
}

TEST_F(FileDependencyTest, RecursionTakesHiddenFilesButNotHiddenFolders) {
  FileAt("tree/a.txt", Day1);
  const std::string Hidden = FileAt("tree/.hidden", Day3);
  const std::string Deep = FileAt("tree/sub/deep.txt", Day3);
  FileAt("tree/.git/ignored", Day3);
  auto& A = Container(Dir / "tree");
  A.FMatchMode = dmStatic;
  A.SetStaticDate(Day2);
  A.FRecurseFolders = true;
  ASSERT_TRUE(A.Run());
  const auto Newer = Log.Messages(stSuccess);
  EXPECT_THAT(Newer, Contains("File " + Hidden + " is newer than dependency."));
  EXPECT_THAT(Newer, Contains("File " + Deep + " is newer than dependency."));
  EXPECT_FALSE(Logged("ignored"));

  Log.Clear();
  A.FRecurseFolders = false;
  A.FFail = true;
  EXPECT_TRUE(A.Run());
  EXPECT_FALSE(Logged("deep.txt"));
}

TEST_F(FileDependencyTest, WithoutLoggingTheCheckStopsAtTheFirstNewerFile) {
  FileAt("a.txt", Day3);
  FileAt("b.txt", Day3);
  auto& A = Container(Dir / "*.txt");
  A.FMatchMode = dmStatic;
  A.SetStaticDate(Day1);
  A.FLogMatches = false;
  ASSERT_TRUE(A.Run());
  EXPECT_FALSE(Logged("is newer than dependency."));
  EXPECT_TRUE(Logged("Some files are newer than dependency."));
}

TEST_F(FileDependencyTest, NamesAndWildcardsThatFindNothing) {
  auto& A = Container(Dir / "missing.txt\n\n" + Dir / "*.none");
  EXPECT_FALSE(A.Run());
  // A blank line names no file and is reported like one (last line first); a
  // wildcard that matches nothing is not a missing file.
  EXPECT_THAT(Errors(), ElementsAre("File not found : ", "File not found : " + Dir / "missing.txt",
                                    "Error : No files were found."));
  // With an existing file beside it, the blank line alone makes the check fail.
  A.FFileNames = "\n" + FileAt("a.txt", Day1);
  A.FFailIfFilesNonExistent = true;
  Log.Clear();
  EXPECT_FALSE(A.Run());
  EXPECT_THAT(Errors(), ElementsAre("File not found : ", "Error : Failing because some files could not be found."));
}

// A failed child leaves the last run as it was, so the next run builds again.
TEST_F(FileDependencyTest, TheLastRunIsKeptOnlyOnceTheChildrenSucceeded) {
  auto& A = Container(FileAt("a.txt", Day1));
  auto& First = AddChild(A);
  auto& Second = AddChild(A);
  Second.Ok = false;
  EXPECT_EQ(RunProject().Failed, 1);
  EXPECT_EQ(First.Runs, 1);
  EXPECT_FALSE(HasLastRun());

  Second.Ok = true;
  const TDateTime Before = Now();
  EXPECT_TRUE(RunProject().Ok());
  EXPECT_EQ(First.Runs, 2);
  ASSERT_TRUE(HasLastRun());
  EXPECT_GE(StoredLastRun(), Before);

  // Nothing newer: the children are skipped, the run succeeds and is kept.
  const TDateTime Kept = StoredLastRun();
  EXPECT_TRUE(RunProject().Ok());
  EXPECT_EQ(First.Runs, 2);
  EXPECT_GE(StoredLastRun(), Kept);
}

TEST_F(FileDependencyTest, TheComparisonFileIsTheNewestOrOldestInListOrder) {
  // The last name listed is taken first: the list order is c, b, a.
  const std::string A1 = FileAt("cmp/a", Day2), B3 = FileAt("cmp/b", Day3), C1 = FileAt("cmp/c", Day1);
  FileAt("check.txt", Day2 + 0.5);
  const struct {
    TDateMatchMode Mode;
    std::string Found;
    TDateTime Date;
    bool Newer;
  } Cases[] = {
      {dmFileFolderNewest, "Newest comparison file found : " + B3, Day3, false},
      {dmFileFolderOldest, "Oldest comparison file found : " + C1, Day1, true},
  };
  for (const auto& C : Cases) {
    Log.Clear();
    auto A = NewAction<TFileDependencyAction>();
    A->SetContext(&Project.Context());
    A->FFileNames = Dir / "check.txt";
    A->FDateFileFolderPath = A1 + "\n" + B3 + "\n" + C1;
    A->FMatchMode = C.Mode;
    A->FFail = true;
    EXPECT_EQ(A->Run(), C.Newer);
    EXPECT_TRUE(Logged(C.Found)) << C.Found;
    EXPECT_TRUE(Logged("File comparison date : " + DateTimeToStr(C.Date)));
  }
}

TEST_F(FileDependencyTest, AComparisonSpecMatchingNothingFailsOrRunsTheChildren) {
  Project.Variables().Set("Out", Dir / "out");
  auto& A = Container(FileAt("a.txt", Day1));
  A.FMatchMode = dmFileFolderNewest;
  A.FDateFileFolderPath = "%Out%/*.dll";
  auto& Child = AddChild(A);
  const std::string Text = "No files were found to match " + Dir / "out" + "/*.dll.";
  EXPECT_EQ(RunProject().Failed, 1);
  EXPECT_THAT(Errors(), ElementsAre("Error : " + Text));

  Log.Clear();
  A.FExecuteOnFileNotFound = true;
  EXPECT_TRUE(RunProject().Ok());
  EXPECT_EQ(Child.Runs, 1);
  EXPECT_THAT(Log.Messages(stInformation), Contains(Text + " Executing..."));
}

TEST_F(FileDependencyTest, TheOverrideVariableDecidesBeforeAnyFileIsExamined) {
  const struct {
    std::string Name, Value;
    bool Ok;
    std::string Message;
    int ChildRuns;
  } Cases[] = {
      {"Force", "true", true, "Overriding dependency check as variable \"Force\" has value true.", 1},
      {"Force", "maybe", false, "Error : The override variable \"Force\" is not a boolean variable.", 0},
      {"", "", false, "Override Variable not specified", 0},
      {"Force", "False", false, "File not found : ", 0},  // false: the check goes on
  };
  for (const auto& C : Cases) {
    TKMProject P;
    TKMRecordingLog L;
    P.Context().Log = &L;
    P.Variables().Set("Force", C.Value);
    auto& A = static_cast<TFileDependencyAction&>(P.AddAction(NewAction<TFileDependencyAction>()));
    A.SetObjectId("dep");
    A.FFileNames = Dir / "missing.txt";
    A.FFailIfFilesNonExistent = true;
    A.FAllowOverride = true;
    A.FOverrideVariable = C.Name;
    A.Children().push_back(NewAction<TCountingChild>());
    auto& Child = static_cast<TCountingChild&>(*A.Children().back());
    Child.SetContext(&P.Context());
    TKMProjectRunner Runner(P);
    EXPECT_EQ(Runner.Run().Ok(), C.Ok) << C.Value;
    EXPECT_TRUE(L.Contains(C.Message)) << C.Message;
    EXPECT_EQ(Child.Runs, C.ChildRuns);
    EXPECT_EQ(L.Contains("File not found"), C.Value == "False");
    EXPECT_EQ(P.ValueStore().HasValue("dep", "LastRun"), C.Ok);
  }
}

TEST_F(FileDependencyTest, TheLastRunReadsBackExactlyAndIsWrittenOnlyWhenItChanges) {
  auto& A = Container("");
  A.SetLastRunDateTime(DateEpoch);
  EXPECT_FALSE(HasLastRun());
  const TDateTime When = Now();
  A.SetLastRunDateTime(When);
  EXPECT_EQ(A.GetLastRunDateTime(), When);
  for (const char* Bad : {"yesterday", "", "nan"}) {
    Project.ValueStore().SetValue("dep", "LastRun", Bad);
    EXPECT_EQ(A.GetLastRunDateTime(), DateEpoch) << Bad;
  }
  A.SetStaticDate(std::nan(""));
  EXPECT_EQ(A.GetStaticDate(), 0);
}

TEST_F(FileDependencyTest, LinkedFoldersAndStarsInNamesEndTheWalk) {
  FileAt("loop/a*b.txt", Day3);
  std::filesystem::create_directory_symlink(Dir / "loop", Dir / "loop/again");
  auto& A = Container(Dir / "loop");
  A.FRecurseFolders = true;
  A.FMatchMode = dmStatic;
  A.SetStaticDate(Day1);
  ASSERT_TRUE(A.Run());
  EXPECT_EQ(Log.Messages(stSuccess).size(), 2u);  // the file once (not again through the link), and the summary
}

TEST_F(FileDependencyTest, PropertiesLoadInTheirPublishedForm) {
  Register<TFileDependencyAction>();
  Project.LoadFromText(R"({"actions": [{"action": "action.file.dependency", "id": "dep",
    "properties": {"FileNames": "a\r\nb", "Fail": true, "MatchMode": 3, "StaticDate": 38353.5,
                   "ToleranceLength": 7, "OverrideVariable": "V", "ExecuteOnFileNotFound": true}}]})",
                       "project.json");
  auto* A = dynamic_cast<TFileDependencyAction*>(Project.Actions().at(0).get());
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->FFileNames, "a\r\nb");
  EXPECT_TRUE(A->FFail);
  EXPECT_EQ(A->FMatchMode, dmFileFolderOldest);
  EXPECT_EQ(A->GetStaticDate(), 38353.5);
  EXPECT_EQ(A->FToleranceLength, 7);
  EXPECT_TRUE(A->FLogMatches);
  EXPECT_TRUE(A->IsContainer());
  std::vector<std::string> Names;
  for (const auto& P : A->Properties().Items()) Names.push_back(P.Name);
  EXPECT_THAT(Names, ElementsAre("FileNames", "Fail", "RecurseFolders", "LogMatches", "MatchMode", "StaticDate",
                                 "DateFileFolderPath", "DateFolderRecurse", "AllowTolerance", "ToleranceLength",
                                 "FailIfFilesNonExistent", "AllowOverride", "OverrideVariable",
                                 "ExecuteOnFileNotFound"));
}

} // namespace
