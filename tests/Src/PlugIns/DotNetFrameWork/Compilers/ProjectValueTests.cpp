// Values read from project files reach the compiler's response file one
// argument a line: a line break is refused naming the file, the element and
// the attribute; a file of the project is one file, never a switch and never
// split; "%NAME%" in a project's text is taken as it stands.
#include <fstream>

#include <gmock/gmock.h>

#include "CompilerTestSupport.h"
#include "KMBorlandCSBuilderProjCompilerAction.h"
#include "KMCSProjCompilerAction.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class ProjectValueTest : public TCompilerFixture {
protected:
  void SetUp() override {
    TCompilerFixture::SetUp();
    Touch(Folder("v2.0", "sdk32"), "resgen.exe");
  }

  // A C# project with the given Config attributes and File elements.
  std::string CSharpProject(const std::string& ConfigAttributes, const std::string& Files) {
    const std::string Name = Project + "App.csproj";
    std::ofstream(Name) << R"(<VisualStudioProject><CSHARP ProjectType="Local" SchemaVersion="7.10"><Build>
  <Settings AssemblyName="App" OutputType="Library" RootNamespace="App">
    <Config Name="Debug" OutputPath="bin\Debug\" )"
                        << ConfigAttributes << R"(/>
  </Settings><References/></Build>
  <Files><Include>)" << Files
                        << "</Include></Files></CSHARP></VisualStudioProject>\n";
    return Name;
  }

  std::unique_ptr<TOpenCompiler<TKMCSProjCompilerAction>> NewProject(const std::string& ProjectFile) {
    auto A = NewCompiler<TKMCSProjCompilerAction>();
    A->FProjectFile = ProjectFile;
    A->FConfigName = "Debug";
    return A;
  }
};

TEST_F(ProjectValueTest, LineBreaksAreRefusedNamingFileElementAndAttribute) {
  Touch(Project, "a.cs");
  const std::string Tail = " holds a line break, which cannot be passed to the compiler or its tools";
  const struct {
    std::string Config, Files, Error;
  } Cases[] = {
      {R"(DefineConstants="DEBUG&#10;/doc:/tmp/X.xml")", R"(<File RelPath="a.cs" BuildAction="Compile"/>)",
       "the attribute DefineConstants of the element Config named Debug"},
      {R"(NoWarn="1591&#13;")", R"(<File RelPath="a.cs" BuildAction="Compile"/>)",
       "the attribute NoWarn of the element Config named Debug"},
      {"", R"(<File RelPath="a.cs&#10;/out:x.dll" BuildAction="Compile"/>)", "the attribute RelPath of the element File"},
      {"", R"(<File RelPath="a.cs" BuildAction="Compile"/><File RelPath="r.txt&#10;x" BuildAction="EmbeddedResource"/>)",
       "the attribute RelPath of the element File"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Error);
    Log.Clear();
    const std::string File = CSharpProject(C.Config, C.Files);
    auto A = NewProject(File);
    EXPECT_EQ(DryRun(*A), "<false>");
    EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Project file " + File + " : " + C.Error + Tail});
  }
}

TEST_F(ProjectValueTest, BorlandOptionWithALineBreakIsRefused) {
  const std::string File = Project + "Tool.bdsproj";
  std::ofstream(File) << R"(<BorlandProject><CSharp.Personality><Options>
  <OptionsSet Name="Debug"><Options>
    <Options Name="Defines">DEBUG
/doc:/tmp/X.xml</Options>
  </Options></OptionsSet></Options>
  <FileList><File FileName="a.cs" ContainerId="CSharpCompiler"/></FileList>
</CSharp.Personality></BorlandProject>
)";
  auto A = NewCompiler<TKMBorlandCSBuilderProjCompilerAction>();
  A->FProjectFile = File;
  A->FConfigName = "Debug";
  EXPECT_EQ(DryRun(*A), "<false>");
  EXPECT_EQ(Log.Messages(stError),
            std::vector<std::string>{"Project file " + File +
                                     " : the option Defines of the element OptionsSet named Debug holds a line "
                                     "break, which cannot be passed to the compiler or its tools"});
}

// A ";" or "," in a file's name does not split it; a rooted name whose first
// part reads as a switch ("\doc:\tmp\X") stays a file ("/./doc:/tmp/X");
// "%" is part of the name.
TEST_F(ProjectValueTest, AProjectFileIsOneFileNeverASwitch) {
  const std::string File = CSharpProject("", R"(<File RelPath="a;b.cs" BuildAction="Compile"/>
    <File RelPath="c,d=e.cs" BuildAction="Compile"/>
    <File RelPath="100%.cs" BuildAction="Compile"/>
    <File RelPath="\doc:\tmp\X" BuildAction="Compile"/>
    <File RelPath="\optimize+" BuildAction="Compile"/>
    <File RelPath="sub\-x.cs" BuildAction="Compile"/>
    <File RelPath="my logo.bmp" BuildAction="EmbeddedResource"/>)");
  Touch(Project, "my logo.bmp");
  auto A = NewProject(File);
  const auto Lines = [&] {
    if (DryRun(*A) == "<false>") return std::vector<std::string>{"<false>"};
    return DryRunFile(*A, Project + "kmresp.rsp");
  }();
  const std::vector<std::string> Files(Lines.end() - 6, Lines.end());
  EXPECT_EQ(Files, (std::vector<std::string>{"\"" + Project + "a;b.cs\"", "\"" + Project + "c,d=e.cs\"",
                                             "\"" + Project + "100%.cs\"", "\"/./doc:/tmp/X\"", "\"/./optimize+\"",
                                             "\"" + Project + "sub/-x.cs\""}))
      << testing::PrintToString(Lines);
  EXPECT_THAT(Lines, Contains("/resource:\"" + Project + "my logo.bmp\",\"App.my logo.bmp\""));
}

// Only the action's own settings are expanded: a project's text is taken as
// it stands, so a variable's secret never reaches the response file.
TEST_F(ProjectValueTest, VariablesAreNotExpandedInProjectText) {
  Context.Variables.Set("DB_PASSWORD", "secret");
  Context.Variables.Set("Libs", "/opt/libs");
  Touch(Project, "a.cs");
  const std::string File =
      CSharpProject(R"(DefineConstants="X%DB_PASSWORD%" DocumentationFile="%DB_PASSWORD%.xml")",
                    R"(<File RelPath="a.cs" BuildAction="Compile"/>)");
  auto A = NewProject(File);
  A->FLibLocations = "%Libs%";
  ASSERT_NE(DryRun(*A), "<false>") << testing::PrintToString(Log.Messages());
  const auto Lines = DryRunFile(*A, Project + "kmresp.rsp");
  EXPECT_THAT(Lines, Contains("/define:X%DB_PASSWORD%"));
  EXPECT_THAT(Lines, Contains("/doc:%DB_PASSWORD%.xml"));
  EXPECT_THAT(Lines, Contains("\"/lib:/opt/libs\""));
  for (const auto& L : Lines) EXPECT_EQ(L.find("secret"), std::string::npos) << L;
}

} // namespace
