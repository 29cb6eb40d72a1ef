#include <functional>

#include <gmock/gmock.h>

#include "KMProject.h"
#include "KMResgenAction.h"
#include "KMServices.h"
#include "RtlFiles.h"
#include "RtlStrings.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ResGenTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v1.0"}, {"v1.1"}, {"v2.0"}}, "v2.0");
    for (const char* Version : {"v1.0", "v1.1", "v2.0"}) Touch(Folder(Version, "sdk32"), "resgen.exe");
    Context.Variables.Set("Res", "/src/my res");
  }

  std::unique_ptr<TKMResGenAction> Make(const std::vector<std::string>& Inputs, const std::string& Version = "") {
    auto A = NewAction<TKMResGenAction>();
    A->FInputFiles.AddStrings(Inputs);
    if (!Version.empty()) {
      A->SetOverrideSDKDefault(true);
      A->SetSDKVersion(Version);
    }
    return A;
  }
};

TEST_F(ResGenTest, InputFilesAreAList) {
  auto A = NewAction<TKMResGenAction>();
  EXPECT_EQ(A->Properties().Find("InputFiles")->Kind, TKMPropertyKind::StringList);
}

TEST_F(ResGenTest, CommandLines) {
  using A = TKMResGenAction;
  const struct {
    const char* Name;
    std::vector<std::string> Inputs;
    const char* Version;
    std::function<void(A&)> Setup;
    const char* Line;
  } Cases[] = {
      {"one file", {"%Res%/Strings.resx"}, "", [](A&) {}, "\"/src/my res/Strings.resx\""},
      {"one file with output", {"a.resx"}, "", [](A& a) { a.FOutputFile = "%Res%/a.resources"; },
       "a.resx \"/src/my res/a.resources\""},
      {"output always quoted", {"a.txt"}, "", [](A& a) { a.FOutputFile = "a.resources"; }, "a.txt \"a.resources\""},
      {"two files under v2.0: compile form without output", {"a.resx", "%Res%/b.resx"}, "",
       [](A& a) { a.FOutputFile = "ignored.resources"; }, "/compile \"a.resx\" \"/src/my res/b.resx\""},
      {"inputs in the user's own quotes", {"\"a b.resx\"", "\"%Res%/c.resx\""}, "", [](A&) {},
       "/compile \"a b.resx\" \"/src/my res/c.resx\""},
      {"one input in the user's own quotes", {"\"%Res%/a.resx\""}, "", [](A&) {}, "\"/src/my res/a.resx\""},
      {"a quote inside an input is part of its name", {"a\"b.resx", "c.resx"}, "", [](A&) {},
       R"(/compile "a\"b.resx" "c.resx")"},
      // resgen's own pair: the source and the file it is compiled to.
      {"a source,target pair in the compile form", {"a.resx,%Res%/a.resources", "b.resx"}, "", [](A&) {},
       "/compile \"a.resx,/src/my res/a.resources\" \"b.resx\""},
      {"two files under v1.1: the first only", {"a.resx", "b.resx"}, "v1.1",
       [](A& a) { a.FOutputFile = "a.resources"; }, "a.resx \"a.resources\""},
      {"two files under v1.0: the first only", {"a.resx", "b.resx"}, "v1.0", [](A&) {}, "a.resx"},
      {"strongly typed class",
       {"a.resx"},
       "",
       [](A& a) {
         a.FCreateClassFile = true;
         a.FClassLanguage = "C#";
         a.FNamespace = "My.App";
         a.FStrongClassName = "Strings";
         a.FClassFileName = "Strings.cs";
       },
       "/str:C#,My.App,Strings,Strings.cs a.resx"},
      {"class parts are positional",
       {"a.resx"},
       "",
       [](A& a) {
         a.FCreateClassFile = true;
         a.FClassLanguage = "VisualBasic";
         a.FStrongClassName = "Strings";
       },
       "/str:VisualBasic,Strings a.resx"},
      {"empty language", {"a.resx"}, "",
       [](A& a) {
         a.FCreateClassFile = true;
         a.FNamespace = "N";
       },
       "/str:,N a.resx"},
      {"class file with a blank stays one argument",
       {"a.resx"},
       "",
       [](A& a) {
         a.FCreateClassFile = true;
         a.FClassLanguage = "C#";
         a.FClassFileName = "%Res%/Strings.cs";
       },
       "\"/str:C#,/src/my res/Strings.cs\" a.resx"},
      {"the user's quotes around a class file name are taken off",
       {"a.resx"},
       "",
       [](A& a) {
         a.FCreateClassFile = true;
         a.FClassLanguage = "C#";
         a.FClassFileName = "\"my res/Strings.cs\"";
       },
       R"("/str:C#,my res/Strings.cs" a.resx)"},
      {"a quote inside the class text is part of it",
       {"a.resx"},
       "",
       [](A& a) {
         a.FCreateClassFile = true;
         a.FClassLanguage = "C#";
         a.FClassFileName = "my \"res\"/Strings.cs";
       },
       R"("/str:C#,my \"res\"/Strings.cs" a.resx)"},
      {"public class without a class file", {"a.resx"}, "",
       [](A& a) {
         a.FIsPublicClass = true;
         a.FClassLanguage = "C#";
       },
       "/publicClass a.resx"},
      {"type assembly", {"a.resx"}, "", [](A& a) { a.FTypeAssemblyFileName = "%Res%/Types.dll"; },
       "\"/r:/src/my res/Types.dll\" a.resx"},
      {"every switch",
       {"a.resx"},
       "",
       [](A& a) {
         a.FCreateClassFile = true;
         a.FClassLanguage = "C#";
         a.FIsPublicClass = true;
         a.FTypeAssemblyFileName = "T.dll";
         a.FOutputFile = "o.resources";
         a.FTypeFile = "never.txt";
       },
       "/str:C# /publicClass /r:T.dll a.resx \"o.resources\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make(C.Inputs, C.Version);
    C.Setup(*Action);
    std::string Exe;
    EXPECT_EQ(DryRunLine(*Action, Context, &Exe), C.Line);
    EXPECT_EQ(Exe, Folder(C.Version[0] ? C.Version : "v2.0", "sdk32") + "resgen.exe");
  }
}

TEST_F(ResGenTest, EveryValueReachesResGenWhole) {
  using A = TKMResGenAction;
  const auto ClassFile = [](A& a) {
    a.FCreateClassFile = true;
    a.FClassLanguage = "C#";
  };
  const struct {
    const char* Property;
    std::vector<std::string> Inputs; // "@" stands for the value
    std::function<void(A&, const std::string&)> Setup;
    std::string Argument;
  } Cases[] = {
      {"InputFiles", {"@"}, [](A&, const std::string&) {}, "@"},
      {"InputFiles", {"a.resx", "@"}, [](A&, const std::string&) {}, "@"},
      {"OutputFile", {"a.resx"}, [](A& a, const std::string& V) { a.FOutputFile = V; }, "@"},
      {"TypeAssemblyFileName", {"a.resx"}, [](A& a, const std::string& V) { a.FTypeAssemblyFileName = V; }, "/r:@"},
      {"ClassLanguage", {"a.resx"},
       [&](A& a, const std::string& V) {
         ClassFile(a);
         a.FClassLanguage = V;
       },
       "/str:@"},
      {"Namespace", {"a.resx"},
       [&](A& a, const std::string& V) {
         ClassFile(a);
         a.FNamespace = V;
       },
       "/str:C#,@"},
      {"StrongClassName", {"a.resx"},
       [&](A& a, const std::string& V) {
         ClassFile(a);
         a.FNamespace = "N";
         a.FStrongClassName = V;
       },
       "/str:C#,N,@"},
      {"ClassFileName", {"a.resx"},
       [&](A& a, const std::string& V) {
         ClassFile(a);
         a.FClassFileName = V;
       },
       "/str:C#,@"},
  };
  for (const auto& C : Cases) {
    const auto Line = [&](const std::string& V) {
      std::vector<std::string> Inputs = C.Inputs;
      for (auto& I : Inputs)
        if (I == "@") I = V;
      auto Action = Make(Inputs);
      C.Setup(*Action, V);
      return DryRunLine(*Action, Context);
    };
    const auto Argument = [&](const std::string& V) { return StringReplace(C.Argument, "@", V, rfReplaceAll); };
    ExpectValuesArriveWhole({THostileCase{C.Property, Line, Argument}}, &Log);
  }
}

// A comma in a "/str:" part stops the run: resgen splits the parts there. A
// name resgen would take for a switch is spelt as the same file instead.
TEST_F(ResGenTest, ValuesResGenWouldMisread) {
  using A = TKMResGenAction;
  Context.Variables.Set("Pair", "A,B");
  const struct {
    const char* Name;
    std::vector<std::string> Inputs;
    std::function<void(A&)> Setup;
    std::string Error; // "" when the line is Line
    std::string Line;
  } Cases[] = {
      {"comma in the one-file form", {"c,d.resx"}, [](A&) {}, "", "c,d.resx"},
      {"comma in a class part from a variable", {"a.resx"},
       [](A& a) {
         a.FCreateClassFile = true;
         a.FStrongClassName = "%Pair%";
       },
       "StrongClassName holds a comma, which resgen reads as a separator : A,B", ""},
      {"input read as a switch", {"/a.resx"}, [](A&) {}, "", "/./a.resx"},
      {"dash first", {"a.resx", "-a.resx"}, [](A&) {}, "", "/compile \"a.resx\" \"./-a.resx\""},
      {"dash first in a pair", {"-a.resx,-a.resources", "b.resx"}, [](A&) {}, "",
       "/compile \"./-a.resx,-a.resources\" \"b.resx\""},
      {"one of resgen's switches", {"/define:x/a.txt"}, [](A&) {}, "", "/./define:x/a.txt"},
      {"quoted input read as a switch", {"\"/r:x/a.resx\"", "b.resx"}, [](A&) {}, "",
       "/compile \"/./r:x/a.resx\" \"b.resx\""},
      {"output read as a switch", {"a.resx"}, [](A& a) { a.FOutputFile = "/o.resources"; }, "",
       "a.resx \"/./o.resources\""},
      {"absolute paths", {"/src/a.resx", "/src/b.resx"}, [](A&) {}, "", "/compile \"/src/a.resx\" \"/src/b.resx\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    auto Action = Make(C.Inputs);
    C.Setup(*Action);
    if (C.Error.empty()) {
      EXPECT_EQ(DryRunLine(*Action, Context), C.Line);
      EXPECT_THAT(Log.Messages(stError), ElementsAre());
    } else {
      EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
      EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
    }
  }
  // A comma stored in a class part is a validation error of its own.
  auto Stored = Make({"a.resx"});
  Stored->FCreateClassFile = true;
  Stored->FNamespace = "My,App";
  Stored->FClassFileName = "a,b.cs";
  EXPECT_THAT(ValidationErrors(*Stored),
              ElementsAre("Namespace: Namespace holds a comma, which resgen reads as a separator : My,App",
                          "ClassFileName: ClassFileName holds a comma, which resgen reads as a separator : a,b.cs"));
  Stored->FCreateClassFile = false;
  EXPECT_THAT(ValidationErrors(*Stored), ElementsAre());
}

TEST_F(ResGenTest, InputsLeftOutUnderOldSDKsAreNamed) {
  auto Action = Make({"a.resx", "%Res%/b.resx", "c.resx"}, "v1.1");
  EXPECT_EQ(DryRunLine(*Action, Context), "a.resx");
  EXPECT_THAT(Log.Messages(stWarning),
              ElementsAre("Input file not converted: %Res%/b.resx (resgen of SDK v1.1 converts only the first input "
                          "file)",
                          "Input file not converted: c.resx (resgen of SDK v1.1 converts only the first input file)"));
  Log.Clear();
  auto Newer = Make({"a.resx", "b.resx"});
  DryRunLine(*Newer, Context);
  EXPECT_THAT(Log.Messages(stWarning), ElementsAre());
}

TEST_F(ResGenTest, Descriptions) {
  EXPECT_EQ(Make({})->GetDescription(), "Resource Compiler [ResGen]");
  EXPECT_EQ(Make({"%Res%/a.resx"})->GetDescription(), "Resource Compiler [ResGen] [ %Res%/a.resx ]");
  EXPECT_EQ(Make({"a.resx", "b.resx", "c.txt"})->GetDescription(), "Resource Compiler [ResGen] [ Input Files: 3 ]");
}

TEST_F(ResGenTest, Validation) {
  auto A = Make({});
  bool Valid = true;
  EXPECT_THAT(ValidationErrors(*A, &Valid), ElementsAre("Input files: The input file(s) need to be specified"));
  EXPECT_FALSE(Valid);
  A->FCreateClassFile = true;
  A->FInputFiles.AddStrings(std::vector<std::string>{"a.resx", "b.resx"});
  EXPECT_THAT(ValidationErrors(*A, &Valid),
              ElementsAre("Input Files: Creating Strongly-Typed Class Files is only allowed with a single input file"));
  EXPECT_FALSE(Valid);
  A->FInputFiles.Delete(1);
  EXPECT_THAT(ValidationErrors(*A, &Valid), ElementsAre());
  EXPECT_TRUE(Valid);
  // Without any SDK both the base's error and the action's are reported.
  Install({{"v2.0", true, false, false, false}}, "v2.0");
  auto Bare = Make({});
  EXPECT_THAT(ValidationErrors(*Bare, &Valid),
              ElementsAre(".NET SDK: No .NET SDKs are currently installed. You will need to install at least one .NET "
                          "Framework SDK in order to use this action.",
                          "Input files: The input file(s) need to be specified"));
  EXPECT_FALSE(Valid);
}

TEST_F(ResGenTest, ValuesThatDoNotExpandStopTheRun) {
  using A = TKMResGenAction;
  const struct {
    std::vector<std::string> Inputs;
    std::function<void(A&)> Setup;
    const char* Error;
  } Cases[] = {
      {{"a.resx"},
       [](A& a) {
         a.FCreateClassFile = true;
         a.FNamespace = "%No%";
       },
       "Error expanding Namespace : Undefined variable \"No\""},
      {{"a.resx"},
       [](A& a) {
         a.FCreateClassFile = true;
         a.FStrongClassName = "%No%";
       },
       "Error expanding Class : Undefined variable \"No\""},
      {{"a.resx"},
       [](A& a) {
         a.FCreateClassFile = true;
         a.FClassFileName = "%No%";
       },
       "Error expanding Class Filename : Undefined variable \"No\""},
      {{"a.resx"}, [](A& a) { a.FTypeAssemblyFileName = "%No%"; },
       "Error expanding Type Assembly File Name : Undefined variable \"No\""},
      {{"%No%"}, [](A&) {}, "Error expanding InputFiles : Undefined variable \"No\""},
      {{"a.resx", "%No%"}, [](A&) {}, "Error expanding InputFiles : Undefined variable \"No\""},
      {{"a.resx"}, [](A& a) { a.FOutputFile = "%No%"; }, "Error expanding OutputFile : Undefined variable \"No\""},
      // The working folder is expanded by the host's raising expansion.
      {{"a.resx"}, [](A& a) { a.FWorkingDirectory = "%No%"; }, "Undefined variable \"No\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Error);
    auto Action = Make(C.Inputs);
    C.Setup(*Action);
    Log.Clear();
    EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
    EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
  }
}

TEST_F(ResGenTest, TypeFileIsSavedAndLoadedOnly) {
  ActionService().AddExportedClass(ActionClassOf<TKMResGenAction>(), "test");
  TKMProject Project;
  auto& Saved = static_cast<TKMResGenAction&>(Project.AddAction(Make({"a.resx", "b.resx"})));
  Saved.FTypeFile = "%Res%/types.txt";
  Saved.FClassLanguage = "C#";
  const std::string Text = Project.SaveToText();
  TKMProject Loaded;
  Loaded.LoadFromText(Text, "project.json");
  ActionService().Clear();
  ASSERT_EQ(Loaded.Actions().size(), 1u);
  auto& A = static_cast<TKMResGenAction&>(*Loaded.Actions()[0]);
  EXPECT_EQ(PropertyDump(A), PropertyDump(Saved));
  EXPECT_EQ(A.FTypeFile, "%Res%/types.txt");
  EXPECT_THAT(DryRunLine(A, Context), ::testing::Not(HasSubstr("types")));
}

// Mono's resgen, run through the action.
class ResGenMonoTest : public ResGenTest {
protected:
  void SetUp() override {
    ResGenTest::SetUp();
    if (!MonoHas("resgen.exe")) GTEST_SKIP() << "Mono's resgen is not installed";
    TKMDotNetFrameworkEntry Mono;
    Mono.VersionName = "v4.0";
    Mono.FrameworkDir32 = Mono.SDKDir32 = MonoToolDir;
    DotNetFrameWorkInfoService().SetFrameworks({Mono});
    CLROptions().SetDefaultCLRVersion("v4.0");
    Context.Variables.Set("Dir", Root.string());
    for (const char* Name : {"a.resx", "b c.resx"}) WriteResx(Root / Name);
  }

  static void WriteResx(const std::filesystem::path& Path) {
    std::ofstream(Path) << R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <resheader name="resmimetype"><value>text/microsoft-resx</value></resheader>
  <resheader name="version"><value>2.0</value></resheader>
  <resheader name="reader"><value>System.Resources.ResXResourceReader, System.Windows.Forms, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089</value></resheader>
  <resheader name="writer"><value>System.Resources.ResXResourceWriter, System.Windows.Forms, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089</value></resheader>
  <data name="Greeting"><value>Hello</value></data>
</root>
)";
  }

  bool RunResGen(TKMResGenAction& A) {
    A.SetContext(&Context);
    TKMValidationErrors Errors;
    return A.Validate(Errors) && A.Run();
  }
};

TEST_F(ResGenMonoTest, ConvertsOneFileAndSeveral) {
  auto One = Make({"%Dir%/b c.resx"});
  One->FOutputFile = "%Dir%/out put.resources";
  ASSERT_TRUE(RunResGen(*One)) << ::testing::PrintToString(Log.Messages());
  EXPECT_TRUE(FileExists((Root / "out put.resources").string()));

  auto Both = Make({"%Dir%/a.resx", "%Dir%/b c.resx"});
  ASSERT_TRUE(RunResGen(*Both)) << ::testing::PrintToString(Log.Messages());
  EXPECT_TRUE(FileExists((Root / "a.resources").string()));
  EXPECT_TRUE(FileExists((Root / "b c.resources").string()));
}

// A quote and a blank in names reach Mono's resgen whole, in both forms.
TEST_F(ResGenMonoTest, NamesWithQuotesAndBlanksReachResGenWhole) {
  WriteResx(Root / "x\" y.resx");
  auto Both = Make({"%Dir%/x\" y.resx", "%Dir%/b c.resx"});
  ASSERT_TRUE(RunResGen(*Both)) << ::testing::PrintToString(Log.Messages());
  EXPECT_TRUE(FileExists((Root / "x\" y.resources").string()));
  EXPECT_TRUE(FileExists((Root / "b c.resources").string()));
  auto One = Make({"%Dir%/x\" y.resx"});
  One->FOutputFile = "%Dir%/ends with backslash\\";
  // resgen takes the format from the extension: it names the output whole.
  EXPECT_FALSE(RunResGen(*One));
  EXPECT_TRUE(Log.Contains("Error: Unknown format in file " + (Root / "ends with backslash\\").string()))
      << ::testing::PrintToString(Log.Messages());
}

// Mono's resgen builds a pair's target, a name that starts with "-" and a
// name in the user's own quotes, all in one compile run.
TEST_F(ResGenMonoTest, CompilesPairsDashNamesAndQuotedNames) {
  WriteResx(Root / "-dash.resx");
  auto A = Make({"a.resx,%Dir%/named.resources", "-dash.resx", "\"%Dir%/b c.resx\""});
  A->FWorkingDirectory = "%Dir%";
  ASSERT_TRUE(RunResGen(*A)) << ::testing::PrintToString(Log.Messages());
  for (const char* Built : {"named.resources", "-dash.resources", "b c.resources"})
    EXPECT_TRUE(FileExists((Root / Built).string())) << Built;
  EXPECT_FALSE(FileExists((Root / "a.resources").string()));
}

TEST_F(ResGenMonoTest, MissingInputFailsTheAction) {
  auto A = Make({"%Dir%/missing.resx"});
  EXPECT_FALSE(RunResGen(*A));
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Process returned exit code 1"));
  EXPECT_TRUE(Log.Contains("Error: Could not find file \"" + (Root / "missing.resx").string() + "\""))
      << ::testing::PrintToString(Log.Messages());
}

} // namespace
