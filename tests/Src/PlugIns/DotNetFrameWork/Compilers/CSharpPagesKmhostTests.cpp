// A C# compiler action edited on its pages, saved into a project file and
// run through kmhost with Mono's C# compiler standing in for csc.exe.
#include <gmock/gmock.h>

#include <filesystem>

#include "CompilerTestSupport.h"
#include "KMCSharpCompilerAction.h"
#include "KMCSharpCompilerFrames.h"
#include "KMDotNetResourceListForm.h"
#include "KMPageHost.h"
#include "KMPathEditor.h"
#include "KMProject.h"
#include "KMTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Takes one C# compiler action from its edit pages to a running program. The test types values
// into three pages, accepts them into the action, saves the project, lets a kmhost process compile
// it and then runs the result under Mono. Each stage needs the one before, because kmhost sees
// only the saved project and config files. The fixture skips the test when the compiler or the
// packaged action is absent.
const std::string Mcs = "/usr/lib/mono/4.5/mcs.exe";

class CSharpPagesKmhostTest : public TCompilerFixture {
protected:
  void SetUp() override {
    TCompilerFixture::SetUp();
    if (!fs::exists(Mcs)) GTEST_SKIP() << "Mono's C# compiler is not installed";
    if (RunKmhost("list --all --packages " + std::string(KM_PACKAGE_DIR)).Out.find("action.donet.csharp") ==
        std::string::npos)
      GTEST_SKIP() << "the package does not export the C# compiler action";
  }
  TTempFolder Dir;
};

// Adds Item in the path editor and accepts.
auto AddPath(const std::string& Item) {
  // Item is captured by value because the handler runs after AddPath has returned. The result must
  // be kept in a variable, since it holds the handler in place until the button is clicked.
  return SetModalHandler<TKMPathEdit>([Item](TKMPathEdit& Form) {
    Form.txtEditPath.UserType(Item);
    Application().Idle();
    Form.btnAdd.UserClick();
    Form.btnOK.UserClick();
  });
}

TEST_F(CSharpPagesKmhostTest, ThePagesPropertiesCompileAsWritten) {
  // The program's output proves two settings at once: without FORMAL it prints "Hi.", and without
  // a resource named exactly Demo.motto.txt the stream is null and StreamReader throws.
  Dir.Write("src/Program.cs",
            "using System.IO;\nusing System.Reflection;\nclass Program {\n  static void Main() {\n"
            "#if FORMAL\n    string Text = \"Good day.\";\n#else\n    string Text = \"Hi.\";\n#endif\n"
            "    using (var S = Assembly.GetExecutingAssembly().GetManifestResourceStream(\"Demo.motto.txt\"))\n"
            "    using (var R = new StreamReader(S)) System.Console.WriteLine(Text + \" \" + R.ReadToEnd().Trim());\n"
            "  }\n}\n");
  Dir.Write("src/motto.txt", "Keep going.\n");
  // The tools entry sends csc.exe to Mcs, so the fw folder needs no compiler in it.
  const std::string Config =
      Dir.Write("config.json", R"({"frameworks": [{"version": "v4.0", "frameworkDir32": "fw", "sdkDir32": "fw",
                                    "tools": {"csc.exe": ")" + Mcs + R"("}}], "defaultCLRVersion": "v4.0"})");
  fs::create_directories(Dir / "fw");

  TKMProject Project;
  Project.Variables().Set("Src", Dir / "src");
  Project.AddAction(NewAction<TKMCSharpCompilerAction>());
  auto& Action = dynamic_cast<TKMCSharpCompilerAction&>(*Project.Actions()[0]);
  {
    // The order here sets the indexes used below: 0 main, 1 options, 2 resources.
    TKMPageEditor Editor(Action, {PageClassOf<TCSharpCompilerMainFrame>(), PageClassOf<TCSharpCompilerOptionsFrame>(),
                                  PageClassOf<TCSharpCompilerResourcesFrame>()});
    Editor.ReadPages();
    auto& Main = Editor.PageOf<TCSharpCompilerMainFrame>();
    Main.txtProjectDirectory.UserType("%Src%");
    {
      // The inner block ends this handler before another one for the same form is set up for the
      // defines.
      auto Files = AddPath("Program.cs");
      Main.txtFilesToCompile.UserClickButton();
    }
    Main.txtOutputfile.UserType("bin/Hello.exe");
    Main.cbTarget.UserSelect("Executable");
    Editor.SetActivePage(1);
    auto& Options = Editor.PageOf<TCSharpCompilerOptionsFrame>();
    {
      auto Defines = AddPath("FORMAL");
      Options.txtDefine.UserClickButton();
    }
    Options.chkNoLogo.UserClick();
    Editor.SetActivePage(2);
    auto& Resources = Editor.PageOf<TCSharpCompilerResourcesFrame>();
    auto Resource = SetModalHandler<TDotNetResourceListEditForm>([](TDotNetResourceListEditForm& Form) {
      // Cells are addressed as column, then row. Row 1 is the blank row the editor offers first,
      // so this fills in a new entry.
      Form.ResourceList.UserEditCell(0, 1, "motto.txt");
      Form.ResourceList.UserEditCell(1, 1, "Demo.motto.txt");
      Form.btnOK.UserClick();
    });
    Resources.txtEmbedResrouce.UserClickButton();
    ASSERT_TRUE(Editor.Accept());
  }
  EXPECT_EQ(Action.FFiles, "Program.cs");
  EXPECT_EQ(Action.FDefines, "FORMAL");
  EXPECT_EQ(Action.FResources, "motto.txt=Demo.motto.txt");
  // The output path bin/Hello.exe is relative to %Src%, so its folder is made under src before the
  // run.
  fs::create_directories(Dir / "src/bin");
  const std::string ProjectFile = Dir / "project.json";
  Project.SaveToFile(ProjectFile);

  auto Run = RunKmhost("run " + ProjectFile + " --config " + Config + " --packages " + KM_PACKAGE_DIR);
  ASSERT_EQ(Run.ExitCode, 0) << Run.Out;
  auto Ran = RunTool("mono", Dir / "src/bin/Hello.exe", Dir / "src");
  EXPECT_EQ(Ran.ExitCode, 0);
  EXPECT_EQ(Ran.Out, "Good day. Keep going.\n");
}

} // namespace
