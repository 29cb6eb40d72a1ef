// Loading the attributes of an assembly-information file into a property set.
#include <gmock/gmock.h>

#include "AssemblyInfoTestSupport.h"
#include "KMAssemblyInfoToPropertySetAction.h"
#include "KMProject.h"
#include "RtlFiles.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

const TValues VersionProperties = {{"MajorVersion", ""},     {"MinorVersion", ""},     {"BuildVersion", ""},
                                   {"RevisionVersion", ""}, {"FileMajorVersion", ""}, {"FileMinorVersion", ""},
                                   {"FileBuildVersion", ""}, {"FileRevisionVersion", ""}};

class AssemblyInfoToPropSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    Project.Context().Log = &Log;
    Action = static_cast<TAssemblyInfoToPropSetAction*>(&Project.AddAction(NewAction<TAssemblyInfoToPropSetAction>()));
    Action->FPropertySetName = "Version";
    Set = &AddSet("Version", VersionProperties);
  }

  TKMPropertySet& AddSet(const std::string& Name, const TValues& Values) {
    auto S = std::make_unique<TKMPropertySet>();
    S->Name = Name;
    S->Values = Values;
    Project.Objects().PropertySets().push_back(std::move(S));
    return *Project.Objects().PropertySets().back();
  }

  // Runs on a file holding Text; the error text, or "" when it succeeded.
  std::string Load(const std::string& Text, const std::string& Name = "AssemblyInfo.cs") {
    Action->FAssemblyInfoPath = Dir.Write(Name, Text);
    Log.Clear();
    if (Action->Run()) return "";
    const auto Errors = Log.Messages(stError);
    return Errors.empty() ? "<no message>" : Errors.back();
  }

  TTempFolder Dir;
  TKMRecordingLog Log;
  TKMProject Project;
  TAssemblyInfoToPropSetAction* Action = nullptr;
  TKMPropertySet* Set = nullptr;
};

TEST_F(AssemblyInfoToPropSetTest, DefaultsAndDescription) {
  auto Fresh = NewAction<TAssemblyInfoToPropSetAction>();
  EXPECT_TRUE(Fresh->FFailIncompleteVersion);
  EXPECT_TRUE(Fresh->FFailNoProperties);
  Action->FAssemblyInfoPath = "%Src%/AssemblyInfo.cs";
  EXPECT_EQ(Action->GetFormattedDescription(), "Load [ %Src%/AssemblyInfo.cs ] to [ Version ]");
  TKMValidationErrors Errors;
  Fresh->FPropertySetName.clear();
  EXPECT_FALSE(Fresh->Validate(Errors));
}

TEST_F(AssemblyInfoToPropSetTest, ReadsVersionsAndOtherAttributesWithoutChangingTheFile) {
  const std::string Text = "[assembly: AssemblyVersion(\"1.2.3.4\")]\r\n"
                           "[assembly: AssemblyFileVersionAttribute(\"5.6.7.8\")] // file\r\n"
                           "[assembly: AssemblyTitle(\"My App\")]\r\n"
                           "[assembly: AssemblyCompany(\"Ignored\")]\r\n"
                           "[assembly: ComVisible(false)]\r\n";
  AddSet("Other", {});
  Set->Values.emplace_back("Title", "");
  EXPECT_EQ(Load(Text), "");
  EXPECT_THAT(Set->Values, ElementsAre(Pair("MajorVersion", "1"), Pair("MinorVersion", "2"), Pair("BuildVersion", "3"),
                                       Pair("RevisionVersion", "4"), Pair("FileMajorVersion", "5"),
                                       Pair("FileMinorVersion", "6"), Pair("FileBuildVersion", "7"),
                                       Pair("FileRevisionVersion", "8"), Pair("Title", "\"My App\"")));
  EXPECT_EQ(ReadFileText(Action->FAssemblyInfoPath), Text);
  EXPECT_FALSE(std::filesystem::exists(Action->FAssemblyInfoPath + ".bak"));
  EXPECT_TRUE(Log.Contains("Scanning AssemblyInfo file " + Action->FAssemblyInfoPath));
  EXPECT_TRUE(Log.Contains("Assigning values to PropertySet Version"));
  EXPECT_TRUE(Log.Contains("Setting Title to \"\"My App\"\""));
}

TEST_F(AssemblyInfoToPropSetTest, OtherLanguagesAndAReadOnlyFile) {
  FileSetReadOnly(Dir.Write("AssemblyInfo.vb", ""), true);
  EXPECT_EQ(Load("<Assembly: AssemblyVersion(\"3.1.4.1\")>\n", "Info.vb"), "");
  EXPECT_EQ(Set->GetVersionString(), "3.1.4.1");
  Action->FAssemblyInfoPath = Dir / "AssemblyInfo.vb";
  Action->FFailIncompleteVersion = false;
  Action->FFailNoProperties = false;
  EXPECT_TRUE(Action->Run());
  EXPECT_EQ(Load("[assembly: AssemblyVersion('2.7.1.8')]\n", "Project.dpr"), "");
  EXPECT_EQ(Set->GetVersionString(), "2.7.1.8");
}

TEST_F(AssemblyInfoToPropSetTest, WildcardVersions) {
  Action->FFailIncompleteVersion = false;
  EXPECT_EQ(Load("[assembly: AssemblyVersion(\"1.0.*\")]\n"), "");
  EXPECT_EQ(Set->GetVersionString(), "1.0.0.0");
  EXPECT_EQ(Load("[assembly: AssemblyVersion(\"2.5.3.*\")]\n"), "");
  EXPECT_EQ(Set->GetVersionString(), "2.5.3.0");

  Action->FFailIncompleteVersion = true;
  EXPECT_EQ(Load("[assembly: AssemblyVersion(\"1.0.*\")]\n"),
            "Failing because AssemblyVersion string is not a complete version number : \"1.0.*\"");
  EXPECT_EQ(Load("[assembly: AssemblyVersion(\"1.2.3.4\")]\n[assembly: AssemblyFileVersion(\"1.2\")]\n"),
            "Failing because AssemblyFileVersion string is not a complete version number : \"1.2\"");
}

TEST_F(AssemblyInfoToPropSetTest, Failures) {
  struct TCase {
    const char* Name;
    std::string Text;
    bool FailIncomplete, FailNoProperties;
    std::string Error;
  };
  const std::vector<TCase> Cases = {
      {"no version", "[assembly: AssemblyTitle(\"T\")]\n", true, true, "No AssemblyVersion attribute was found."},
      {"unparsable", "[assembly: AssemblyVersion(\"one\")]\n", false, true,
       "Unable to parse AssemblyVersion string : \"one\""},
      {"fully qualified names yield nothing", "[assembly: System.Reflection.AssemblyVersion(\"1.2.3.4\")]\n", true,
       true, "No AssemblyVersion attribute was found."},
      {"nothing to assign", "[assembly: System.Reflection.AssemblyVersion(\"1.2.3.4\")]\n", false, true,
       "No properties were found to update."},
      {"nothing to assign, warning only", "[assembly: AssemblyTitle(\"T\")]\n", false, false, ""},
  };
  for (const auto& C : Cases) {
    Action->FFailIncompleteVersion = C.FailIncomplete;
    Action->FFailNoProperties = C.FailNoProperties;
    EXPECT_EQ(Load(C.Text), C.Error) << C.Name;
  }
  EXPECT_THAT(Log.Messages(stWarning), ElementsAre("Warning : No properties were found to update."));

  Action->FAssemblyInfoPath = Dir / "missing.cs";
  EXPECT_FALSE(Action->Run());
  EXPECT_EQ(Log.Messages(stError).back(), "AssemblyInfo file not found : " + Dir / "missing.cs");
  Action->FAssemblyInfoPath = "%Undefined%/a.cs";
  EXPECT_FALSE(Action->Run());
  EXPECT_THAT(Log.Messages(stError).back(), testing::StartsWith("Could not expand AssemblyInfo Path : "));
  Action->FPropertySetName = "Nothing";
  EXPECT_FALSE(Action->Run());
  EXPECT_EQ(Log.Messages(stError).back(), "PropertySet not found : Nothing");
}

TEST_F(AssemblyInfoToPropSetTest, VariablesInThePathAndRepeatedAttributes) {
  Project.Variables().Set("Src", Dir.Path().string());
  Dir.Write("Info.cs", "[assembly: AssemblyVersion(\"1.1.1.1\")]\n[assembly: AssemblyVersion(\"2.2.2.2\")]\n");
  Action->FAssemblyInfoPath = "%Src%/Info.cs";
  ASSERT_TRUE(Action->Run());
  EXPECT_EQ(Set->GetVersionString(), "2.2.2.2");
  int Setting = 0;
  for (const auto& M : Log.Messages())
    if (M.rfind("Setting MajorVersion to ", 0) == 0) ++Setting;
  EXPECT_EQ(Setting, 2);
}

} // namespace
