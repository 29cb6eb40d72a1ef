// The AssemblyInfo updater action: properties, the file search, entries
// and property-set versions, script events, stopping and failures.
#include <gmock/gmock.h>

#include <map>

#include "AssemblyInfoTestSupport.h"
#include "KMAssemblyInfoUpdaterAction.h"
#include "KMProject.h"
#include "RtlFiles.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// Runs each event through a handler of the test instead of Lua.
class TFakeScriptEngine : public IKMScriptEngine {
public:
  void Execute(TKMScriptEvent& Event) override {
    Runs.push_back(Event.Name());
    if (auto It = Handlers.find(Event.Name()); It != Handlers.end()) It->second(Event);
  }
  std::map<std::string, std::function<void(TKMScriptEvent&)>> Handlers;
  std::vector<std::string> Runs;
};

class AssemblyInfoUpdaterTest : public ::testing::Test {
protected:
  void SetUp() override {
    Project.Context().Log = &Log;
    Action = static_cast<TKMAssemblyInfoUpdaterAction*>(
        &Project.AddAction(NewAction<TKMAssemblyInfoUpdaterAction>()));
    Action->FBackupFiles = false;
  }
  void TearDown() override { SetScriptEngine(nullptr); }

  TKMPropertySet& AddVersionSet(const std::string& Name, std::vector<std::pair<std::string, std::string>> Values) {
    auto Set = std::make_unique<TKMPropertySet>();
    Set->Name = Name;
    Set->Values = std::move(Values);
    Project.Objects().PropertySets().push_back(std::move(Set));
    return *Project.Objects().PropertySets().back();
  }

  // The files the run processed, in order.
  std::vector<std::string> Processed() const {
    std::vector<std::string> Files;
    for (const auto& M : Log.Messages())
      if (M.rfind("Processing File : ", 0) == 0) Files.push_back(M.substr(18));
    return Files;
  }

  void UseFakeEngine() { SetScriptEngine(&Engine); }

  TTempFolder Dir;
  TKMRecordingLog Log;
  TKMProject Project;
  TKMAssemblyInfoUpdaterAction* Action = nullptr;
  TFakeScriptEngine Engine;
};

const std::string CsVersion = "[assembly: AssemblyVersion(\"1.0\")]\n";

// ------------------------------------------------------------ design time

TEST_F(AssemblyInfoUpdaterTest, DefaultsAndScriptEvents) {
  auto Fresh = NewAction<TKMAssemblyInfoUpdaterAction>();
  EXPECT_TRUE(Fresh->CanTerminate());
  EXPECT_TRUE(std::get<bool>(Fresh->GetPropertyValue("BackupFiles")));
  for (const char* B : {"Recurse", "FullyQualifyPropSet", "UpdateOnly", "UpdateAssemblyVersion",
                        "UpdateAssemblyFileVersion"})
    EXPECT_FALSE(std::get<bool>(Fresh->GetPropertyValue(B))) << B;
  Fresh->SetPropertyValue("Attributes", TKMStringVector{"AssemblyTitle=T"});
  EXPECT_THAT(Fresh->GetEntries(), ElementsAre("AssemblyTitle=T"));

  std::vector<std::string> Events;
  for (const auto& E : Fresh->Scripts()) {
    std::string Text = E->Name() + ":";
    for (const auto& P : E->Params()) Text += " " + P.Name + (P.ByReference ? "&" : "");
    Events.push_back(Text);
  }
  EXPECT_THAT(Events, ElementsAre("OnProcessFile: Action FileName AssemblyInfo",
                                  "OnProcessEntry: Action FileName EntryName EntryValue&"));
  EXPECT_EQ(Fresh->GetScriptByName("OnProcessFile")->FindParam("AssemblyInfo")->TypeName,
            "IOrlixAssemblyInfoUpdater");
}

TEST_F(AssemblyInfoUpdaterTest, Description) {
  EXPECT_EQ(Action->GetFormattedDescription(), "AssemblyInfo Updater");
  Action->FSelection = {"%Src%/AssemblyInfo.cs"};
  EXPECT_EQ(Action->GetFormattedDescription(), "AssemblyInfo Updater [ %Src%/AssemblyInfo.cs ]");
  Action->FSelection = {"a.cs", "b.vb", "c.cpp"};
  EXPECT_EQ(Action->GetFormattedDescription(), "AssemblyInfo Updater [ Files: 3 ]");
}

TEST_F(AssemblyInfoUpdaterTest, Validation) {
  auto Errors = [&] {
    TKMValidationErrors E;
    const bool Ok = Action->Validate(E);
    std::vector<std::string> Texts;
    for (const auto& I : E.Items()) Texts.push_back(I.Caption + ": " + I.Message);
    EXPECT_EQ(Ok, Texts.empty());
    return Texts;
  };
  Action->FUpdateAssemblyVersion = Action->FUpdateAssemblyFileVersion = true;
  EXPECT_THAT(Errors(), ElementsAre("Files: No files have been added for updating",
                                    "PropertySet Name: No property set has been specified for the AssemblyVersion.",
                                    "PropertySet Name: No property set has been specified for the AssemblyFileVersion."));
  Action->FSelection = {"a.cs"};
  Action->FPropertySetForVersion = "Version";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AssemblyInfoUpdaterTest, RenameVariableReference) {
  Action->FAttributes = {"%Name%=%Name% $(Name) %Names% $(name)", "AssemblyTitle=%Other%"};
  Action->FSelection = {"%Name%/a.cs"};
  Action->FPropertySetForVersion = "%Name%";
  IActionRenameVariableReferences& Renamer = *Action;
  Renamer.RenameVariableReference({"Name=Product", "Other=Title", "=Ignored", "NoEquals"});
  EXPECT_THAT(Action->FAttributes,
              ElementsAre("%Product%=%Product% $(Product) %Names% $(name)", "AssemblyTitle=%Title%"));
  EXPECT_THAT(Action->FSelection, ElementsAre("%Name%/a.cs"));
  EXPECT_EQ(Action->FPropertySetForVersion, "%Name%");
}

// ------------------------------------------------------------ the file search

TEST_F(AssemblyInfoUpdaterTest, WildcardsSearchTheFolderAndWithRecurseItsSubfolders) {
  for (const char* F : {"tree/a.cs", "tree/B.CS", "tree/.hidden.cs", "tree/c.vb", "tree/sub/d.cs",
                        "tree/sub/deeper/e.cs", "tree/sub/deeper/f.vb"})
    Dir.Write(F, CsVersion);
  fs::create_directories(Dir / "tree/folder.cs");
  fs::create_directory_symlink(Dir / "tree", Dir / "tree/sub/loop");  // searched once only
  const std::string T = Dir / "tree/";
  Action->FSelection = {T + "*.cs"};
  Action->FAttributes = {"AssemblyVersion=\"2.0\""};
  ASSERT_TRUE(Action->Run());
  EXPECT_THAT(Processed(), UnorderedElementsAre(T + "a.cs", T + "B.CS", T + ".hidden.cs"));
  EXPECT_EQ(ReadFileText(T + "a.cs"), "[assembly: AssemblyVersion(\"2.0\")]\n");
  EXPECT_EQ(ReadFileText(T + "sub/d.cs"), CsVersion);

  Log.Clear();
  Action->FRecurse = true;
  ASSERT_TRUE(Action->Run());
  EXPECT_THAT(Processed(), UnorderedElementsAre(T + "a.cs", T + "B.CS", T + ".hidden.cs", T + "sub/d.cs",
                                                T + "sub/deeper/e.cs"));

  Log.Clear();
  Action->FSelection = {T + "?.vb", "", T + "sub/deeper/e.cs"};
  ASSERT_TRUE(Action->Run());
  EXPECT_THAT(Processed(), ElementsAre(T + "c.vb", T + "sub/deeper/f.vb", T + "sub/deeper/e.cs"));
}

TEST_F(AssemblyInfoUpdaterTest, AMissingFileStopsTheRun) {
  const std::string Missing = Dir / "none.cs";
  const std::string After = Dir.Write("after.cs", CsVersion);
  Action->FSelection = {Missing, After};
  Action->FAttributes = {"AssemblyVersion=\"2.0\""};
  EXPECT_FALSE(Action->Run());
  EXPECT_TRUE(Log.Contains("File : " + Missing + "- does not exist!"));
  EXPECT_THAT(Processed(), ElementsAre(Missing));
  EXPECT_EQ(ReadFileText(After), CsVersion);
}

TEST_F(AssemblyInfoUpdaterTest, VariablesAreExpandedAndFailuresStopTheRun) {
  const std::string File = Dir.Write("src/a.cs", CsVersion);
  Project.Variables().Set("Src", Dir / "src");
  Project.Variables().Set("Attr", "AssemblyTitle");
  Project.Variables().Set("Title", "My App");
  Action->FSelection = {"%Src%/*.cs"};
  Action->FAttributes = {"%Attr%='%Title%'"};
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(ReadFileText(File), CsVersion +
                                    "#region Assembly Information Added By Kestrelmonde\n"
                                    "[assembly: AssemblyTitle(\"My App\")]\n#endregion\n\n");

  struct TCase {
    std::vector<std::string> Selection, Attributes;
    const char* Message;
  };
  const std::vector<TCase> Cases = {
      {{"%Nowhere%/a.cs"}, {"AssemblyTitle=x"}, "Error expanding Selection : "},
      {{File}, {"%Nowhere%=x"}, "Error expanding Attributes : "},
      {{File}, {"AssemblyTitle=%Nowhere%"}, "Error expanding AttributeValue : "},
      {{File}, {"=x"}, "No attribute name in the attribute line : =x"},
  };
  for (const auto& C : Cases) {
    Log.Clear();
    const std::string Before = ReadFileText(File);
    Action->FSelection = C.Selection;
    Action->FAttributes = C.Attributes;
    EXPECT_FALSE(Action->Run()) << C.Message;
    EXPECT_THAT(Log.Messages(stError), testing::Contains(HasSubstr(C.Message)));
    EXPECT_EQ(ReadFileText(File), Before);
  }
}

TEST_F(AssemblyInfoUpdaterTest, QuotedAndUnquotedEntriesInEveryFile) {
  const std::string A = Dir.Write("a.cs", CsVersion), B = Dir.Write("b.vb", "Imports System\n");
  Action->FSelection = {A, B};
  Action->FAttributes = {"AssemblyVersion='3.0'", "ComVisible=false", "", "AssemblyTrademark"};
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(ReadFileText(A), "[assembly: AssemblyVersion(\"3.0\")]\n"
                             "#region Assembly Information Added By Kestrelmonde\n"
                             "[assembly: ComVisible(false)]\n[assembly: AssemblyTrademark()]\n#endregion\n\n");
  EXPECT_EQ(ReadFileText(B), "Imports System\n"
                             "#region \"Assembly Information Added By Kestrelmonde\"\n"
                             "<assembly: AssemblyVersion(\"3.0\")>\n<assembly: ComVisible(false)>\n"
                             "<assembly: AssemblyTrademark()>\n#end region\n\n");
}

TEST_F(AssemblyInfoUpdaterTest, BackupFilesAndAFailedBackup) {
  const std::string A = Dir.Write("a.cs", CsVersion), B = Dir.Write("b.cs", CsVersion);
  FileSetReadOnly(Dir.Write("b.cs.bak", "locked"), true);
  Action->FBackupFiles = true;
  Action->FSelection = {A, B};
  Action->FAttributes = {"AssemblyVersion=\"2.0\""};
  EXPECT_FALSE(Action->Run());
  EXPECT_EQ(ReadFileText(A + ".bak"), CsVersion);
  EXPECT_EQ(ReadFileText(A), "[assembly: AssemblyVersion(\"2.0\")]\n");
  EXPECT_EQ(ReadFileText(B), CsVersion);
  const auto Errors = Log.Messages(stError);
  ASSERT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Errors[0], "Could not update AssemblyInfo file.");
  EXPECT_THAT(Errors[1], HasSubstr(B + ".bak"));
}

// ------------------------------------------------------------ property-set versions

TEST_F(AssemblyInfoUpdaterTest, VersionsFromThePropertySet) {
  AddVersionSet("Release", {{"MajorVersion", "1"}, {"MinorVersion", "2"}, {"BuildVersion", "3"},
                            {"RevisionVersion", "4"}, {"FileMajorVersion", "5"}, {"FileMinorVersion", "6"},
                            {"FileBuildVersion", "7"}, {"FileRevisionVersion", "8"}, {"LinkFileVersion", "False"}});
  const std::string A = Dir.Write("a.cs", CsVersion + "[assembly: AssemblyFileVersion(\"1.0\")]\n");
  Action->FSelection = {A};
  Action->FUpdateAssemblyVersion = Action->FUpdateAssemblyFileVersion = true;
  Action->FPropertySetForVersion = "release";
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(ReadFileText(A), "[assembly: AssemblyVersion(\"1.2.3.4\")]\n[assembly: AssemblyFileVersion(\"5.6.7.8\")]\n");
  EXPECT_TRUE(Log.Contains("Updating AssemblyVersion from Property Set \"Release\""));
  EXPECT_TRUE(Log.Contains("Updating AssemblyFileVersion from Property Set \"Release\""));
}

TEST_F(AssemblyInfoUpdaterTest, LinkedFileVersionAndFullyQualifiedNames) {
  AddVersionSet("V", {{"MajorVersion", "1"}, {"MinorVersion", "2"}, {"BuildVersion", "3"}, {"RevisionVersion", "4"},
                      {"FileMajorVersion", "5"}, {"LinkFileVersion", "true"}});
  const std::string A = Dir.Write("a.cs", "using System;\n");
  Action->FSelection = {A};
  Action->FUpdateAssemblyVersion = Action->FUpdateAssemblyFileVersion = Action->FFullyQualifyPropSet = true;
  Action->FPropertySetForVersion = "V";
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(ReadFileText(A), "using System;\n#region Assembly Information Added By Kestrelmonde\n"
                             "[assembly: System.Reflection.AssemblyVersion(\"1.2.3.4\")]\n"
                             "[assembly: System.Reflection.AssemblyFileVersion(\"1.2.3.4\")]\n#endregion\n\n");
}

TEST_F(AssemblyInfoUpdaterTest, APropertySetVersionOverridesTheAttributeWithAWarningPerFile) {
  AddVersionSet("V", {{"MajorVersion", "9"}, {"MinorVersion", "8"}, {"BuildVersion", "7"}, {"RevisionVersion", "6"}});
  const std::string A = Dir.Write("a.cs", CsVersion), B = Dir.Write("b.cs", CsVersion);
  Action->FSelection = {A, B};
  Action->FAttributes = {"AssemblyVersion=\"1.1\"", "AssemblyFileVersion=\"1.1\""};
  Action->FUpdateAssemblyVersion = true;
  Action->FUpdateOnly = true;
  Action->FPropertySetForVersion = "V";
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(ReadFileText(B), "[assembly: AssemblyVersion(\"9.8.7.6\")]\n");
  const std::string Warning = "Warning: AssemblyVersion is specified as an attribute to update, and 'Update "
                              "AssemblyVersion from PropertySet' is also enabled. The attribute value will be ignored";
  EXPECT_THAT(Log.Messages(stWarning), ElementsAre(Warning, Warning));
}

TEST_F(AssemblyInfoUpdaterTest, AMissingPropertySetStopsTheRun) {
  const std::string A = Dir.Write("a.cs", CsVersion);
  Action->FSelection = {A};
  Action->FUpdateAssemblyFileVersion = true;
  Action->FPropertySetForVersion = "Gone";
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Log.Messages(stError), ElementsAre("PropertySet not found : Gone"));
  EXPECT_EQ(ReadFileText(A), CsVersion);
}

TEST_F(AssemblyInfoUpdaterTest, APropertySetWithoutFileVersionValuesStopsTheRun) {
  AddVersionSet("V", {{"MajorVersion", "1"}, {"MinorVersion", "2"}, {"BuildVersion", "3"}, {"RevisionVersion", "4"},
                      {"FileMajorVersion", "5"}, {"FileMinorVersion", "6"}, {"FileRevisionVersion", "8"}});
  const std::string A = Dir.Write("a.cs", CsVersion);
  Action->FSelection = {A};
  Action->FUpdateAssemblyFileVersion = true;
  Action->FPropertySetForVersion = "V";
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre("PropertySet V has no FileBuildVersion value for the AssemblyFileVersion"));
  EXPECT_EQ(ReadFileText(A), CsVersion);
}

// ------------------------------------------------------------ script events

TEST_F(AssemblyInfoUpdaterTest, ScriptEventsSeeAndChangeFilesAndValues) {
  UseFakeEngine();
  const std::string A = Dir.Write("a.cs", CsVersion + "[assembly: AssemblyTitle(\"Old\")]\n");
  Action->FSelection = {A};
  Action->FAttributes = {"AssemblyVersion=\"2.0\""};
  Action->GetScriptByName("OnProcessFile")->SetScript("-- adds the company");
  Action->GetScriptByName("OnProcessEntry")->SetScript("-- upper-cases titles");
  std::vector<std::string> Seen;
  Engine.Handlers["OnProcessFile"] = [&](TKMScriptEvent& E) {
    Seen.push_back("file " + E.GetParamText("FileName"));
    auto Object = std::get<TKMScriptObjectRef>(E.GetParam("AssemblyInfo"));
    Object->CallMethod("AddEntry", {std::string("AssemblyCompany"), std::string("Co"), true});
    auto Self = std::get<TKMScriptObjectRef>(E.GetParam("Action"));
    EXPECT_EQ(Self->Persistent(), static_cast<TKMPersistent*>(Action));
  };
  Engine.Handlers["OnProcessEntry"] = [&](TKMScriptEvent& E) {
    Seen.push_back(E.GetParamText("EntryName") + "=" + E.GetParamText("EntryValue"));
    if (E.GetParamText("EntryName") == "AssemblyTitle") E.SetParam("EntryValue", std::string("\"NEW\""));
  };
  ASSERT_TRUE(Action->Run());
  EXPECT_THAT(Seen, ElementsAre("file " + A, "AssemblyVersion=2.0", "AssemblyTitle=\"Old\""));
  EXPECT_EQ(ReadFileText(A), "[assembly: AssemblyVersion(\"2.0\")]\n[assembly: AssemblyTitle(\"NEW\")]\n"
                             "#region Assembly Information Added By Kestrelmonde\n"
                             "[assembly: AssemblyCompany(\"Co\")]\n#endregion\n\n");
  // No object is kept once the script has run.
  for (const auto& P : Action->GetScriptByName("OnProcessFile")->Params())
    EXPECT_TRUE(std::holds_alternative<std::monostate>(P.Value)) << P.Name;
}

TEST_F(AssemblyInfoUpdaterTest, EventsWithoutScriptTextDoNotRun) {
  UseFakeEngine();
  const std::string A = Dir.Write("a.cs", CsVersion);
  Action->FSelection = {A};
  ASSERT_TRUE(Action->Run());
  EXPECT_TRUE(Engine.Runs.empty());
}

TEST_F(AssemblyInfoUpdaterTest, AFailingScriptFailsTheRunAndLeavesTheFile) {
  UseFakeEngine();
  const std::string A = Dir.Write("a.cs", CsVersion);
  Action->FSelection = {A};
  Action->FAttributes = {"AssemblyVersion=\"2.0\""};
  Action->GetScriptByName("OnProcessEntry")->SetScript("error('no')");
  Engine.Handlers["OnProcessEntry"] = [](TKMScriptEvent&) { throw EKMScriptError("Script OnProcessEntry, line 1: no"); };
  EXPECT_FALSE(Action->Run());
  EXPECT_EQ(ReadFileText(A), CsVersion);
  EXPECT_THAT(Log.Messages(stError), testing::Contains("Could not update AssemblyInfo file."));
  EXPECT_THAT(Log.Messages(stError), testing::Contains("Script OnProcessEntry, line 1: no"));
}

// ------------------------------------------------------------ stopping

TEST_F(AssemblyInfoUpdaterTest, AStoppedRunReportsThatItStopped) {
  UseFakeEngine();
  const std::string A = Dir.Write("a.cs", CsVersion), B = Dir.Write("b.cs", CsVersion);
  Action->FSelection = {A, B};
  Action->FAttributes = {"AssemblyVersion=\"2.0\""};
  Action->GetScriptByName("OnProcessFile")->SetScript("-- stops");
  Engine.Handlers["OnProcessFile"] = [&](TKMScriptEvent&) { Action->TerminateAction(); };
  EXPECT_FALSE(Action->Run());
  EXPECT_EQ(ReadFileText(A), "[assembly: AssemblyVersion(\"2.0\")]\n") << "the file under way is finished";
  EXPECT_EQ(ReadFileText(B), CsVersion);
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Stopped before every AssemblyInfo file was processed."));

  // Stopped while the last file is processed: everything was done.
  Log.Clear();
  Action->FSelection = {B};
  EXPECT_TRUE(Action->Run());
  EXPECT_EQ(ReadFileText(B), "[assembly: AssemblyVersion(\"2.0\")]\n");
}

TEST_F(AssemblyInfoUpdaterTest, AProjectRunnerSeesTheStopAsAnAbort) {
  UseFakeEngine();
  Action->FSelection = {Dir.Write("a.cs", CsVersion), Dir.Write("b.cs", CsVersion)};
  Action->GetScriptByName("OnProcessFile")->SetScript("-- stops");
  TKMProjectRunner Runner(Project);
  Engine.Handlers["OnProcessFile"] = [&](TKMScriptEvent&) { EXPECT_TRUE(Runner.Terminate()); };
  const auto Result = Runner.Run();
  EXPECT_FALSE(Result.Ok());
  EXPECT_TRUE(Result.Aborted);
}

// ------------------------------------------------------------ the real engine

TEST_F(AssemblyInfoUpdaterTest, LuaScripts) {
  const std::string A = Dir.Write("a.cs", CsVersion + "[assembly: AssemblyTitle(\"Old\")]\n");
  Action->FSelection = {A};
  Action->GetScriptByName("OnProcessFile")
      ->SetScript("if FileName:match('a%.cs$') then AssemblyInfo:AddEntry('AssemblyCompany', 'Lua ' .. "
                  "AssemblyInfo.FileExt, true) end");
  Action->GetScriptByName("OnProcessEntry")
      ->SetScript("if EntryName == 'AssemblyVersion' then EntryValue = '\"7.7.7.7\"' "
                  "elseif EntryName == 'AssemblyTitle' then EntryValue = EntryValue:upper() end");
  ASSERT_TRUE(Action->Run()) << testing::PrintToString(Log.Messages());
  EXPECT_EQ(ReadFileText(A), "[assembly: AssemblyVersion(\"7.7.7.7\")]\n[assembly: AssemblyTitle(\"OLD\")]\n"
                             "#region Assembly Information Added By Kestrelmonde\n"
                             "[assembly: AssemblyCompany(\"Lua .cs\")]\n#endregion\n\n");
}

} // namespace
