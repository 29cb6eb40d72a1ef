#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "KMProject.h"
#include "KMServices.h"
#include "KMTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TScriptedAction : public TKMAction {
  KM_DECLARE_ACTION(TScriptedAction, "action.test.scripted")
  void AddScripts() override { RegisterScriptEvent("OnProcessFile"); }
  void InitialiseScriptParams(TKMScriptEvent& Event) override {
    Event.DeclareParam("Action", false);
    Event.DeclareParam("FileName", false);
  }
  bool IsContainer() const override { return true; }
};

class ProjectObjectsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ActionService().Clear();
    ActionService().AddExportedClass(ActionClassOf<TScriptedAction>(), "test");
    Dir.Write("src/a.cs", "a");
    Dir.Write("src/B.CS", "b");
    Dir.Write("src/gen.g.cs", "g");
    Dir.Write("src/readme.txt", "r");
    Dir.Write("src/sub/c.cs", "c");
    Dir.Write("src/.hidden/d.cs", "d");
    Dir.Write("src/.e.cs", "e");
  }
  void TearDown() override { ActionService().Clear(); }

  std::string Project(const std::string& Body) { return Dir.Write("p.json", Body); }

  TTempFolder Dir;
};

TEST_F(ProjectObjectsTest, FileSetsFollowMasksRecursionAndHiddenFiles) {
  TKMProject P;
  P.LoadFromFile(Project(R"({"fileSets": {
      "Sources": {"folder": "src", "include": ["*.cs"], "exclude": "*.g.cs"},
      "Top": {"folder": "src", "include": "*.CS", "recurse": false},
      "All": {"folder": "src/", "hidden": true}}})"));
  auto* Sources = dynamic_cast<IFileSetObject*>(P.Objects().AcquireObject("sources", "FileSetObject"));
  ASSERT_NE(Sources, nullptr);
  EXPECT_EQ(Sources->GetBaseDirectory(), Dir / "src");
  EXPECT_EQ(Sources->GetFilesText(0, ";"), "a.cs;B.CS;sub/c.cs");
  EXPECT_EQ(Sources->GetFilesText(1, "\r\n"), "a.cs\r\nB.CS\r\nc.cs");
  EXPECT_EQ(Sources->GetFiles().front(), Dir / "src/a.cs");
  EXPECT_EQ(P.Objects().AcquiredCount(), 1);
  P.Objects().ReleaseObject(Sources);
  EXPECT_EQ(P.Objects().AcquiredCount(), 0);
  auto* Top = dynamic_cast<IFileSetObject*>(P.Objects().FindObject("Top", "FileSetObject"));
  EXPECT_EQ(Top->GetFilesText(0, ","), "a.cs,B.CS,gen.g.cs");
  auto* All = dynamic_cast<IFileSetObject*>(P.Objects().FindObject("All", "FileSetObject"));
  EXPECT_EQ(All->GetFiles().size(), 7u);
  EXPECT_EQ(P.Objects().FindObject("Sources", "PropertySetObject"), nullptr);
  EXPECT_THAT(P.Objects().FileSetNames(), ElementsAre("All", "Sources", "Top"));
}

TEST_F(ProjectObjectsTest, FileSetWithAMissingFolderFailsClearly) {
  TKMProject P;
  P.LoadFromFile(Project(R"({"fileSets": {"Gone": {"folder": "nowhere"}}})"));
  auto* Gone = dynamic_cast<IFileSetObject*>(P.Objects().FindObject("Gone", "FileSetObject"));
  try {
    Gone->GetFiles();
    FAIL();
  } catch (const Exception& E) {
    EXPECT_THAT(E.Message(), HasSubstr("File set \"Gone\": folder not found"));
  }
  TKMProject Bad;
  try {
    Bad.LoadFromText(R"({"fileSets": {"X": {"include": "*.cs"}}})", "bad.json");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_THAT(E.Message(), HasSubstr("bad.json: fileSets.X: \"folder\" is required"));
  }
}

TEST_F(ProjectObjectsTest, PropertySetsGiveVersionsAndKeepChanges) {
  TKMProject P;
  P.LoadFromText(R"({"propertySets": {
      "Version": {"kind": "DotNetVersion", "properties": {"MajorVersion": "1", "MinorVersion": "2",
                                                           "BuildVersion": "3", "RevisionVersion": "4"}},
      "Other": {"kind": "Plain", "properties": {"X": "y"}}}})",
                 "p.json");
  TKMPropertySet* Set = P.Objects().FindPropertySet("version");
  ASSERT_NE(Set, nullptr);
  EXPECT_EQ(Set->GetVersionString(), "1.2.3.4");
  Set->SetValue("buildversion", "9");
  Set->SetValue("Company", "Acme");
  EXPECT_EQ(Set->GetVersionString(), "1.2.9.4");
  EXPECT_TRUE(Set->HasValue("COMPANY"));
  EXPECT_FALSE(Set->HasValue("Product"));
  EXPECT_THAT(P.Objects().PropertySetNames(GetDotNetPropertySetStrs()), ElementsAre("Version"));
  EXPECT_THAT(P.SaveToText(), HasSubstr("\"Company\": \"Acme\""));
}

TEST_F(ProjectObjectsTest, ValueStoreSurvivesRunsAndADamagedFile) {
  const std::string File = Project(R"({"actions": [{"action": "action.test.scripted",
      "actions": [{"action": "action.test.scripted", "id": "fixed"}]}]})");
  {
    TKMProject P;
    P.LoadFromFile(File);
    auto& Outer = *P.Actions()[0];
    EXPECT_EQ(Outer.GetObjectId(), "0");
    EXPECT_EQ(Outer.Children()[0]->GetObjectId(), "fixed");
    auto* Store = Outer.GetProjectValueStore();
    ASSERT_NE(Store, nullptr);
    Store->SetValue(Outer.GetObjectId(), "LastRun", "46000.5");
    Store->SetValue("fixed", "LastRun", "1");
    Store->SetValue("fixed", "LastRun", "2");
  }
  const std::string Values = Dir / "p.values.json";
  EXPECT_THAT(ReadFileText(Values), HasSubstr("46000.5"));
  {
    TKMProject P;
    P.LoadFromFile(File);
    EXPECT_EQ(P.ValueStore().GetValue("0", "LastRun", ""), "46000.5");
    EXPECT_EQ(P.ValueStore().GetValue("fixed", "LastRun", ""), "2");
    EXPECT_EQ(P.ValueStore().GetValue("fixed", "Missing", "dflt"), "dflt");
  }
  // A file cut short: the previous good one is read instead, with a warning.
  std::string Text = ReadFileText(Values);
  Dir.Write("p.values.json", Text.substr(0, Text.size() / 2));
  TKMRecordingLog Log;
  TKMProject P;
  P.Context().Log = &Log;
  P.LoadFromFile(File);
  EXPECT_EQ(P.ValueStore().GetValue("fixed", "LastRun", ""), "1");
  EXPECT_EQ(Log.Messages(stWarning).size(), 1u);
}

TEST_F(ProjectObjectsTest, ALeftoverOfAKilledRunIsRemovedAndLogged) {
  const std::string File = Project(R"({"actions": [{"action": "action.test.scripted"}]})");
  const std::string Leftover = Dir.Write(".p.values.json.k1ll3d", "{\"cut");
  const struct timespec Old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Leftover.c_str(), Old, 0), 0);
  TKMRecordingLog Log;
  TKMProject P;
  P.Context().Log = &Log;
  P.LoadFromFile(File);
  P.ValueStore().SetValue("0", "LastRun", "1");
  EXPECT_FALSE(std::filesystem::exists(Leftover));
  EXPECT_THAT(Log.Messages(stInformation),
              ::testing::Contains(HasSubstr(".p.values.json.k1ll3d\", a temporary file left by an earlier run")));
}

TEST_F(ProjectObjectsTest, ScriptsAreLoadedIntoTheActionsEvents) {
  TKMProject P;
  P.LoadFromText(R"({"actions": [{"action": "action.test.scripted", "scripts": {"OnProcessFile": "x = 1"}}]})",
                 "p.json");
  TKMScriptEvent* Event = P.Actions()[0]->GetScriptByName("OnProcessFile");
  ASSERT_NE(Event, nullptr);
  EXPECT_EQ(Event->Script(), "x = 1");
  EXPECT_EQ(Event->ParamCount(), 2);
  EXPECT_THAT(P.SaveToText(), HasSubstr("\"OnProcessFile\": \"x = 1\""));
  TKMProject Bad;
  try {
    Bad.LoadFromText(R"({"actions": [{"action": "action.test.scripted", "scripts": {"OnNothing": ""}}]})", "b.json");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_THAT(E.Message(), HasSubstr("has no script event \"OnNothing\""));
  }
}

} // namespace

namespace {
// Two runs of one project: each store was opened before the other wrote.
TEST(ValueStoreTest, TwoRunsOfOneProjectLoseNeitherOnesValues) {
  TTempFolder Dir;
  const std::string File = Dir / "p.values.json";
  TKMProjectValueStore First, Second;
  First.Open(File);
  Second.Open(File);
  First.SetValue("a", "LastRun", "1");
  Second.SetValue("b", "LastRun", "2");
  First.DeleteValue("gone", "x");

  // And at once, from two threads.
  auto Writer = [&](const std::string& Id) {
    TKMProjectValueStore Store;
    Store.Open(File);
    for (int I = 0; I < 20; ++I) Store.SetValue(Id + std::to_string(I), "LastRun", "3");
  };
  std::thread One(Writer, "one"), Two(Writer, "two");
  One.join();
  Two.join();

  TKMProjectValueStore Again;
  Again.Open(File);
  EXPECT_EQ(Again.GetValue("a", "LastRun", ""), "1");
  EXPECT_EQ(Again.GetValue("b", "LastRun", ""), "2");
  for (int I = 0; I < 20; ++I) {
    EXPECT_TRUE(Again.HasValue("one" + std::to_string(I), "LastRun")) << I;
    EXPECT_TRUE(Again.HasValue("two" + std::to_string(I), "LastRun")) << I;
  }
}
} // namespace
