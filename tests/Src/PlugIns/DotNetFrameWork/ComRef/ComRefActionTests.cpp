#include <gtest/gtest.h>

#include <filesystem>

#include "KMDotNetComRefAction.h"
#include "KMLog.h"
#include "KMTestSupport.h"
#include "KMXml.h"
#include "Registry.h"

namespace fs = std::filesystem;

namespace {

const std::string WordLib = "{00020905-0000-0000-C000-000000000046}";
const std::string OldLib = "{00020905-0000-0000-C000-0000000000FF}";

std::string Fixture(const std::string& Name) {
  return std::string(KM_SOURCE_DIR) + "/tests/Src/PlugIns/DotNetFrameWork/ComRef/fixtures/" + Name;
}

class ComRefActionTest : public ::testing::Test {
protected:
  void SetUp() override {
    TRegistry::SetDefaultFile(Fixture("registry.reg"));
    Context.Log = &Log;
  }
  void TearDown() override { TRegistry::SetDefaultFile(""); }

  // A copy of a fixture in the temporary folder under Name.
  std::string Copy(const std::string& FixtureName, const std::string& Name) {
    return Temp.Write(Name, ReadFileText(Fixture(FixtureName)));
  }

  bool Run(const std::string& ProgID, const std::string& Reference, const std::string& Project) {
    Action = NewAction<TKMDotNetComReferenceFixAction>();
    Action->SetContext(&Context);
    Action->FProgID = ProgID;
    Action->FReferenceName = Reference;
    Action->FProjectFile = Project;
    return Action->Run();
  }

  // The tlbimp reference of a Visual Studio project file as "guid major.minor".
  static std::string VSReference(const std::string& Project, const std::string& Language, const std::string& Name) {
    TXMLDocument Doc;
    EXPECT_TRUE(Doc.Load(Project));
    for (const TXMLNode& Ref : Doc.SelectNodes("/VisualStudioProject/" + Language + "/Build/References/Reference"))
      if (Ref.GetAttribute("Name") == Name && Ref.GetAttribute("WrapperTool") == "tlbimp")
        return Ref.GetAttribute("Guid") + " " + Ref.GetAttribute("VersionMajor") + "." +
               Ref.GetAttribute("VersionMinor");
    return "<none>";
  }

  TTempFolder Temp;
  TKMRecordingLog Log;
  TKMRunContext Context;
  std::unique_ptr<TKMDotNetComReferenceFixAction> Action;
};

TEST_F(ComRefActionTest, Description) {
  auto A = NewAction<TKMDotNetComReferenceFixAction>();
  A->FProjectFile = "%SRC%\\App.csproj";
  EXPECT_EQ(A->GetDescription(), "Fix TlbImp Project Reference [ %SRC%\\App.csproj ]");
}

// The tlbimp reference (not the primary one of the same name) gets the
// registry's GUID and its newest version: 8.a is minor 10, above 8.9.
TEST_F(ComRefActionTest, UpdatesAVisualStudio2003Project) {
  const std::string Project = Copy("WordClient.csproj", "WordClient.csproj");
  Context.Variables.Set("REF", "Word");
  ASSERT_TRUE(Run("Word.Document", "%REF%", Project)) << testing::PrintToString(Log.Messages());
  EXPECT_EQ(VSReference(Project, "CSHARP", "Word"), WordLib + " 8.10");
  EXPECT_EQ(VSReference(Project, "CSHARP", "O'Reilly"), "{11111111-0000-0000-C000-000000000046} 1.0");
  TXMLDocument Doc;
  ASSERT_TRUE(Doc.Load(Project));
  const TXMLNode Primary = Doc.SelectSingleNode("//Reference[@WrapperTool='primary']");
  EXPECT_EQ(Primary.GetAttribute("Guid"), OldLib);
  EXPECT_EQ(Primary.GetAttribute("VersionMinor"), "1");

  const std::vector<std::string> Expected = {
      "Checking registry for CLSID...",
      "Found CLSID : {00020906-0000-0000-C000-000000000046}",
      "Checking for TypeLib Guid...",
      "Found typelib guid : " + WordLib,
      "Checking for current version of TypeLib in registry  key : TypeLib\\" + WordLib,
      "Processing Key : 8.1",
      "Processing Key : 8.9",
      "Processing Key : 8.a",
      "Processing Key : FLAGS",
      "Found current version : 8.a",
      "Found TypeLib information, updating project reference..",
      "Project Reference for Word Updated OK."};
  for (const std::string& Line : Expected) EXPECT_TRUE(Log.Contains(Line)) << Line;
  EXPECT_EQ(Log.Messages(stSuccess), (std::vector<std::string>{"Project Reference for Word Updated OK."}));
  EXPECT_TRUE(Log.Messages(stError).empty());
}

// The name is compared as text: an apostrophe needs no quoting. 1.5 ranks
// above 1.0 and is written as 1 and 5.
TEST_F(ComRefActionTest, ReferenceNameWithAnApostrophe) {
  const std::string Project = Copy("WordClient.csproj", "WordClient.csproj");
  ASSERT_TRUE(Run("Reilly.App", "O'Reilly", Project)) << testing::PrintToString(Log.Messages());
  EXPECT_EQ(VSReference(Project, "CSHARP", "O'Reilly"), "{B1000000-0000-0000-0000-000000000001} 1.5");
  EXPECT_EQ(VSReference(Project, "CSHARP", "Word"), OldLib + " 8.1");
}

// The VB.NET and J# project files keep the reference under their own
// language element; the extension is compared without case.
TEST_F(ComRefActionTest, EachVisualStudioLanguage) {
  const std::pair<const char*, const char*> Cases[] = {
      {"App.vbproj", "VisualBasic"}, {"App.VJSPROJ", "VISUALJSHARP"}, {"App.CsProj", "CSHARP"}};
  for (const auto& [Name, Language] : Cases) {
    std::string Text = ReadFileText(Fixture("WordClient.csproj"));
    for (size_t At = 0; (At = Text.find("CSHARP", At)) != std::string::npos; At += std::string(Language).size())
      Text.replace(At, 6, Language);
    const std::string Project = Temp.Write(Name, Text);
    EXPECT_TRUE(Run("Word.Document", "Word", Project)) << Name;
    EXPECT_EQ(VSReference(Project, Language, "Word"), WordLib + " 8.10") << Name;
  }
}

// A default XML namespace does not hide the MSBuild items; only the named
// reference changes.
TEST_F(ComRefActionTest, UpdatesANamespacedMSBuildProject) {
  const std::string Project = Copy("WordClient.MSBuild.csproj", "WordClient.csproj");
  ASSERT_TRUE(Run("Word.Document", "Word", Project)) << testing::PrintToString(Log.Messages());
  std::string Expected = ReadFileText(Fixture("WordClient.MSBuild.csproj"));
  Expected.replace(Expected.find(OldLib), OldLib.size(), WordLib);
  Expected.replace(Expected.find("<VersionMinor>1<"), 16, "<VersionMinor>10<");
  EXPECT_EQ(ReadFileText(Project), Expected);
  EXPECT_TRUE(Log.Contains("Project Reference for Word Updated OK."));
}

// Each failure is an error line and a false result; the project file is
// left exactly as it was.
TEST_F(ComRefActionTest, FailuresLeaveTheProjectUntouched) {
  std::string MissingGuid = ReadFileText(Fixture("WordClient.MSBuild.csproj"));
  MissingGuid.erase(MissingGuid.find("<Guid>" + OldLib), 6 + OldLib.size() + 7);
  std::string MissingMajor = ReadFileText(Fixture("WordClient.MSBuild.csproj"));
  MissingMajor.replace(MissingMajor.rfind("<VersionMajor>8</VersionMajor>"), 30, "");
  std::string MissingMinor = ReadFileText(Fixture("WordClient.MSBuild.csproj"));
  MissingMinor.replace(MissingMinor.rfind("<VersionMinor>1</VersionMinor>"), 30, "");
  const std::string VS = ReadFileText(Fixture("WordClient.csproj"));
  struct TCase {
    const char* Name;
    std::string Text;
    std::string ProgID, Reference;
    std::vector<std::string> Errors;
  };
  const std::vector<TCase> Cases = {
      {"App.sln", VS, "Word.Document", "Word", {"Project type is not supported by this action!"}},
      {"App.csproj.user", VS, "Word.Document", "Word", {"Project type is not supported by this action!"}},
      {"App.csproj", VS, "Nobody.Home", "Word", {"Unable to find ProgID : Nobody.Home in Registry."}},
      {"App.csproj", VS, "NoLib.App", "Word", {"Unable to find TypeLib Entry for : NoLib.App in Registry."}},
      {"App.csproj", VS, "Gone.App", "Word", {"Unable to update reference!"}},
      {"App.csproj", VS, "Empty.App", "Word",
       {"No version keys found under : TypeLib\\{B3000000-0000-0000-0000-000000000003}", "Unable to update reference!"}},
      {"App.csproj", VS, "Zero.App", "Word",
       {"Unable to determine current version of TypeLib...", "Unable to update reference!"}},
      {"App.csproj", VS, "Word.Document", "Excel", {"Unable to locate reference in project file!"}},
      {"App.csproj", VS, "Word.Document", "word", {"Unable to locate reference in project file!"}},
      {"App.csproj", "<VisualStudioProject><CSHARP></VisualStudioProject>", "Word.Document", "Word",
       {"Error Loading project file"}},
      {"App.csproj", MissingGuid, "Word.Document", "Word", {"Unable to locate guid key in reference!"}},
      {"App.csproj", MissingMajor, "Word.Document", "Word", {"Unable to locate VersionMajor key in reference!"}},
      {"App.csproj", MissingMinor, "Word.Document", "Word", {"Unable to locate VersionMinor key in reference!"}},
  };
  for (const TCase& C : Cases) {
    Log.Clear();
    const std::string Project = Temp.Write(C.Name, C.Text);
    EXPECT_FALSE(Run(C.ProgID, C.Reference, Project)) << C.ProgID << " " << C.Name;
    std::vector<std::string> Errors = Log.Messages(stError);
    if (C.Errors.front() == "Error Loading project file") {
      ASSERT_EQ(Errors.size(), 2u) << C.Name;  // the parser's reason follows
      Errors.pop_back();
    }
    EXPECT_EQ(Errors, C.Errors) << C.ProgID << " " << C.Name;
    EXPECT_EQ(ReadFileText(Project), C.Text) << C.ProgID << " " << C.Name;
    EXPECT_FALSE(Log.Contains("Found TypeLib information, updating project reference..") &&
                 C.Errors.front().starts_with("Unable to update"));
  }
}

TEST_F(ComRefActionTest, MissingOrReadOnlyProjectFile) {
  const std::string Missing = Temp / "Missing.csproj";
  EXPECT_FALSE(Run("Word.Document", "Word", Missing));
  EXPECT_EQ(Log.Messages(stError), (std::vector<std::string>{"Project file not found : " + Missing}));

  Log.Clear();
  const std::string Project = Copy("WordClient.csproj", "ReadOnly.csproj");
  fs::permissions(Project, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(Run("Word.Document", "Word", Project));
  EXPECT_EQ(Log.Messages(stError), (std::vector<std::string>{"Cannot update project file, file is read only"}));
  EXPECT_EQ(ReadFileText(Project), ReadFileText(Fixture("WordClient.csproj")));
}

TEST_F(ComRefActionTest, ExpansionFailureStopsBeforeTheRegistry) {
  EXPECT_FALSE(Run("Word.Document", "Word", "%NO_SUCH_VARIABLE_HERE%\\App.csproj"));
  EXPECT_FALSE(Log.Contains("Checking registry for CLSID..."));
}

} // namespace
