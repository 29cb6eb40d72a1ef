// Rewrites the C# and VB.NET assembly-information files of a fixture project
// through kmhost, compiles the C# project with Mono's compiler and reads the
// new values back from the built assembly.
#include <gmock/gmock.h>

#include <filesystem>

#include "KMTestSupport.h"
#include "RtlEncoding.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Runs kmhost as a child process on a private copy of the fixture project and judges it by exit
// code, log text and the files left on disk. Each test puts the copy's path into a JSON project,
// which the fixture class writes out and runs. One test follows the new values from the rewritten
// sources into a compiled program. The other shows that a failing selection leaves a later file
// untouched.
const std::string Mcs = "/usr/lib/mono/4.5/mcs.exe";
const std::string Fixture =
    std::string(KM_SOURCE_DIR) + "/tests/Src/PlugIns/DotNetFrameWork/AssemblyInfo/fixtures/Project";

class AssemblyInfoE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(Mcs)) GTEST_SKIP() << "Mono's C# compiler is not installed";
    auto List = RunKmhost("list --all --packages " + std::string(KM_PACKAGE_DIR));
    // Both names are needed, because the first test updates the files with one action and reads
    // them back with the other. A skip here also keeps the test body from running, so Proj is not
    // used while empty.
    if (List.Out.find("action.assemblyinfo.update") == std::string::npos ||
        List.Out.find("action.propertyset.loadfrom.assemblyinfo") == std::string::npos)
      GTEST_SKIP() << "the package does not export the AssemblyInfo actions";
    Proj = Dir / "Project";
    // The copy must be recursive: the files under test lie in the Properties and My Project
    // subfolders. Working on a copy keeps the fixture unchanged for the next test.
    fs::copy(Fixture, Proj, fs::copy_options::recursive);
  }

  TToolRun Kmhost(const std::string& Project) {
    return RunKmhost("run " + Dir.Write("project.json", Project) + " --packages " + KM_PACKAGE_DIR);
  }

  TTempFolder Dir;
  std::string Proj;
};

const char* const UpdateProject = R"({
  "variables": {"Proj": "@PROJ@"},
  "propertySets": {
    "Version": {"kind": "DotNetVersion",
                "properties": {"MajorVersion": "3", "MinorVersion": "1", "BuildVersion": "4", "RevisionVersion": "15",
                               "FileMajorVersion": "2", "FileMinorVersion": "7", "FileBuildVersion": "1",
                               "FileRevisionVersion": "8", "LinkFileVersion": "False"}},
    "ReadBack": {"kind": "DotNetVersion",
                 "properties": {"MajorVersion": "", "MinorVersion": "", "BuildVersion": "", "RevisionVersion": "",
                                "Title": ""}}
  },
  "actions": [
    {"action": "action.assemblyinfo.update",
     "properties": {"Selection": ["%Proj%/Properties/AssemblyInfo.cs", "%Proj%/*.vb"], "Recurse": true,
                    "Attributes": ["AssemblyTitle='New Title'", "AssemblyCompany=\"Kestrel Test\"",
                                   "AssemblyInformationalVersion=\"3.1-beta\""],
                    "UpdateAssemblyVersion": true, "UpdateAssemblyFileVersion": true,
                    "PropertySetForVersion": "Version"},
     "scripts": {"OnProcessEntry": "if EntryName == 'AssemblyDescription' then EntryValue = '\"Built by kmhost\"' end"}},
    {"action": "action.propertyset.loadfrom.assemblyinfo",
     "properties": {"PropertySetName": "ReadBack", "AssemblyInfoPath": "%Proj%/My Project/AssemblyInfo.vb"}}
  ]
})";

// Replaces only the first placeholder, whose length is the 6; other places in the project use
// %Proj%. Text without the placeholder makes replace throw std::out_of_range. The path goes in
// unescaped, so it must hold no quote or backslash.
std::string WithProject(std::string Text, const std::string& Proj) {
  Text.replace(Text.find("@PROJ@"), 6, Proj);
  return Text;
}

TEST_F(AssemblyInfoE2ETest, RewrittenSourcesCompileAndCarryTheNewValues) {
  const std::string Cs = Proj + "/Properties/AssemblyInfo.cs", Vb = Proj + "/My Project/AssemblyInfo.vb";
  auto R = Kmhost(WithProject(UpdateProject, Proj));
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  // One file is named outright; the other is found by *.vb in a subfolder, which takes Recurse.
  EXPECT_THAT(R.Out, HasSubstr("> AssemblyInfo Updater [ Files: 2 ]"));
  EXPECT_THAT(R.Out, HasSubstr("Setting Attribute : <Assembly: AssemblyVersion(\"3.1.4.15\")>"));
  EXPECT_THAT(R.Out, HasSubstr("> Load [ %Proj%/My Project/AssemblyInfo.vb ] to [ ReadBack ]"));
  EXPECT_THAT(R.Out, HasSubstr("Setting MajorVersion to \"3\""));
  EXPECT_THAT(R.Out, HasSubstr("Setting RevisionVersion to \"15\""));
  // The title is read back with its own quotes, inside the pair the log adds. It was given in
  // single quotes and is stored in double ones.
  EXPECT_THAT(R.Out, HasSubstr("Setting Title to \"\"New Title\"\""));
  EXPECT_TRUE(fs::exists(Cs + ".bak"));
  EXPECT_TRUE(fs::exists(Vb + ".bak"));

  // The VB file keeps its encoding and line ends.
  const TTextFile VbText = ReadTextFile(Vb);
  EXPECT_EQ(VbText.Encoding, TTextEncoding::Utf16LE);
  EXPECT_TRUE(VbText.HasBom);
  EXPECT_THAT(VbText.Text, HasSubstr("<Assembly: AssemblyTitle(\"New Title\")>\r\n"
                                     "<Assembly: AssemblyCompany(\"Kestrel Test\")>\r\n"));
  // The informational version is not among the file's existing attributes, so it is added in a
  // region of its own.
  EXPECT_THAT(VbText.Text, HasSubstr("<Assembly: AssemblyFileVersion(\"2.7.1.8\")>\r\n"
                                     "#region \"Assembly Information Added By Kestrelmonde\"\r\n"
                                     "<assembly: AssemblyInformationalVersion(\"3.1-beta\")>\r\n"
                                     "#end region\r\n\r\n"));
  const TTextFile CsText = ReadTextFile(Cs);
  EXPECT_TRUE(CsText.HasBom);
  size_t BareLineFeeds = 0;
  // Testing I == 0 first keeps I - 1 from wrapping round on a leading line feed.
  for (size_t I = 0; I < CsText.Text.size(); ++I)
    if (CsText.Text[I] == '\n' && (I == 0 || CsText.Text[I - 1] != '\r')) ++BareLineFeeds;
  EXPECT_EQ(BareLineFeeds, 0u) << "CR LF kept";

  auto Built = RunTool("mono", Mcs + " -nologo -out:App.exe Properties/AssemblyInfo.cs Program.cs", Proj);
  ASSERT_EQ(Built.ExitCode, 0) << Built.Out << CsText.Text;
  auto Run = RunTool("mono", "App.exe", Proj);
  ASSERT_EQ(Run.ExitCode, 0) << Run.Out;
  EXPECT_EQ(Run.Out, "Version=3.1.4.15\n"
                     "FileVersion=2.7.1.8\n"
                     "Title=New Title\n"
                     "Company=Kestrel Test\n"
                     "Description=Built by kmhost\n"
                     "InformationalVersion=3.1-beta\n");
}

// The missing file is listed first, so the existing one would be changed only if the action
// carried on after the failure.
TEST_F(AssemblyInfoE2ETest, AMissingFileFailsTheRunAndChangesNothingAfterIt) {
  const std::string Cs = Proj + "/Properties/AssemblyInfo.cs";
  const std::string Before = ReadFileText(Cs);
  auto R = Kmhost(WithProject(R"({"variables": {"Proj": "@PROJ@"}, "actions": [
    {"action": "action.assemblyinfo.update",
     "properties": {"Selection": ["%Proj%/Missing.cs", "%Proj%/Properties/AssemblyInfo.cs"],
                    "Attributes": ["AssemblyTitle=\"Never\""]}}]})",
                              Proj));
  EXPECT_EQ(R.ExitCode, 1) << R.Out;
  EXPECT_THAT(R.Out, HasSubstr("File : " + Proj + "/Missing.cs- does not exist!"));
  EXPECT_EQ(ReadFileText(Cs), Before);
}

} // namespace
