// The assembly-information editor: one table per language, then files,
// encodings, backups and the entry list.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "AssemblyInfoTestSupport.h"
#include "RtlEncoding.h"
#include "RtlFiles.h"
#include "RtlStringList.h"
#include "RtlStrings.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

struct TEditCase {
  const char* Name;
  const char* File;  // file name (its extension chooses the language)
  std::string Input;
  std::vector<TAssemblyInfoEntry> Entries;
  std::string Expected;
  bool UpdateOnly = false;
};

class AssemblyInfoEditorTest : public ::testing::Test {
protected:
  // Processes Input as the file Name and returns what the file holds then.
  std::string Edit(const TEditCase& Case) {
    const std::string Path = Dir.Write(Case.File, Case.Input);
    TRecordingCallBack CallBack;
    auto Editor = NewEditor(CallBack, Case.Entries);
    EXPECT_TRUE(Editor->ProcessFile(Path, false, false, Case.UpdateOnly));
    return ReadFileText(Path);
  }

  void RunTable(const std::vector<TEditCase>& Cases) {
    for (const auto& Case : Cases) EXPECT_EQ(Edit(Case), Case.Expected) << Case.Name;
  }

  TTempFolder Dir;
};

const std::vector<TAssemblyInfoEntry> Version2 = {{"AssemblyVersion", "2.0.0.0", true}};

// ------------------------------------------------------------ C#

TEST_F(AssemblyInfoEditorTest, CSharp) {
  const std::string Usings = "using System.Reflection;\n";
  RunTable({
      {"replace a quoted value", "a.cs", "[assembly: AssemblyVersion(\"1.0.0.0\")]\n", Version2,
       "[assembly: AssemblyVersion(\"2.0.0.0\")]\n"},
      {"an unquoted entry keeps the quotes of the line", "a.cs", "[assembly: AssemblyVersion(\"1.0\")]\n",
       {{"AssemblyVersion", "2.0", false}}, "[assembly: AssemblyVersion(\"2.0\")]\n"},
      {"no blank after the colon", "a.cs", "[assembly:AssemblyVersion(\"1.0\")]\n", Version2,
       "[assembly:AssemblyVersion(\"2.0.0.0\")]\n"},
      {"suffix Attribute finds the entry and is dropped", "a.cs", "[assembly: AssemblyVersionAttribute(\"1.0\")]\n",
       Version2, "[assembly: AssemblyVersion(\"2.0.0.0\")]\n"},
      {"other letter case", "a.cs", "[Assembly: assemblyversion(\"1.0\")]\n", Version2,
       "[Assembly: assemblyversion(\"2.0.0.0\")]\n"},
      {"fully qualified", "a.cs", "[assembly: System.Reflection.AssemblyVersion(\"1.0\")]\n",
       {{"System.Reflection.AssemblyVersion", "3.0", true}}, "[assembly: System.Reflection.AssemblyVersion(\"3.0\")]\n"},
      {"verbatim title above an ordinary version", "a.cs",
       "[assembly: AssemblyTitle(@\"C:\\old\")]\n[assembly: AssemblyVersion(\"1.0\")]\n",
       {{"AssemblyTitle", "C:\\new", true}, {"AssemblyVersion", "2.0", true}},
       "[assembly: AssemblyTitle(@\"C:\\new\")]\n[assembly: AssemblyVersion(\"2.0\")]\n"},
      {"unquoted value", "a.cs", "[assembly: ComVisible(false)]\n", {{"ComVisible", "true", false}},
       "[assembly: ComVisible(true)]\n"},
      {"indentation and trailing comment of a rewritten line are dropped", "a.cs",
       "  [assembly: AssemblyVersion(\"1.0\")] // old\n", Version2, "[assembly: AssemblyVersion(\"2.0.0.0\")]\n"},
      {"an unchanged line keeps its indentation and comment", "a.cs",
       "  [assembly: AssemblyVersion(\"2.0.0.0\")] // same\n", Version2,
       "  [assembly: AssemblyVersion(\"2.0.0.0\")] // same\n"},
      {"a web address is no comment", "a.cs", "[assembly: AssemblyCompany(\"http://a.example\")] // x\n",
       {{"AssemblyCompany", "https://b.example", true}}, "[assembly: AssemblyCompany(\"https://b.example\")]\n"},
      {"a comment mark inside the string is no comment", "a.cs",
       "[assembly: AssemblyDescription(\"a // b\")]\n", {{"AssemblyDescription", "c // d", true}},
       "[assembly: AssemblyDescription(\"c // d\")]\n"},
      {"a second line of the attribute keeps its value", "a.cs",
       "[assembly: AssemblyVersion(\"1.0\")]\n[assembly: AssemblyVersion(\"1.1\")]\n", Version2,
       "[assembly: AssemblyVersion(\"2.0.0.0\")]\n[assembly: AssemblyVersion(\"1.1\")]\n"},
      {"insert the missing entries in the marked block", "a.cs", Usings,
       {{"AssemblyVersion", "2.0", true}, {"AssemblyTitle", "", true}, {"CLSCompliant", "true", false}},
       Usings +
           "#region Assembly Information Added By Kestrelmonde\n"
           "[assembly: AssemblyVersion(\"2.0\")]\n"
           "[assembly: AssemblyTitle(\"\")]\n"
           "[assembly: CLSCompliant(true)]\n"
           "#endregion\n\n"},
      {"replace one, insert the other", "a.cs", Usings + "[assembly: AssemblyVersion(\"1.0\")]\n",
       {{"AssemblyVersion", "2.0", true}, {"AssemblyTitle", "T", true}},
       Usings + "[assembly: AssemblyVersion(\"2.0\")]\n" +
           "#region Assembly Information Added By Kestrelmonde\n[assembly: AssemblyTitle(\"T\")]\n#endregion\n\n"},
      {"a commented-out line is left and the entry inserted", "a.cs", "// [assembly: AssemblyVersion(\"1.0\")]\n",
       Version2,
       "// [assembly: AssemblyVersion(\"1.0\")]\n#region Assembly Information Added By Kestrelmonde\n"
       "[assembly: AssemblyVersion(\"2.0.0.0\")]\n#endregion\n\n"},
      {"update only adds nothing", "a.cs", Usings + "[assembly: AssemblyVersion(\"1.0\")]\n",
       {{"AssemblyVersion", "2.0", true}, {"AssemblyTitle", "T", true}},
       Usings + "[assembly: AssemblyVersion(\"2.0\")]\n", true},
      {"extension in capitals", "B.CS", Usings, {{"AssemblyTitle", "T", true}},
       Usings + "#region Assembly Information Added By Kestrelmonde\n[assembly: AssemblyTitle(\"T\")]\n#endregion\n\n"},
  });
}

// ------------------------------------------------------------ VB

TEST_F(AssemblyInfoEditorTest, VisualBasic) {
  const std::string Imports = "Imports System.Reflection\n";
  RunTable({
      {"replace", "a.vb", "<Assembly: AssemblyVersion(\"1.0.0.0\")>\n", Version2,
       "<Assembly: AssemblyVersion(\"2.0.0.0\")>\n"},
      {"suffix and letter case", "a.vb", "<assembly: assemblyVersionAttribute(\"1.0\")>\n", Version2,
       "<assembly: assemblyVersion(\"2.0.0.0\")>\n"},
      {"a trailing comment is dropped", "a.vb", "<Assembly: AssemblyTitle(\"x\")> ' the title\n",
       {{"AssemblyTitle", "y", true}}, "<Assembly: AssemblyTitle(\"y\")>\n"},
      {"an apostrophe inside the string is no comment", "a.vb", "<Assembly: AssemblyTitle(\"Bob's Tools\")>\n",
       {{"AssemblyTitle", "Ann's Tools", true}}, "<Assembly: AssemblyTitle(\"Ann's Tools\")>\n"},
      {"unquoted value", "a.vb", "<Assembly: ComVisible(False)>\n", {{"ComVisible", "True", false}},
       "<Assembly: ComVisible(True)>\n"},
      {"a commented-out line is left", "a.vb", "' <Assembly: AssemblyVersion(\"1.0\")>\n", Version2,
       "' <Assembly: AssemblyVersion(\"1.0\")>\n#region \"Assembly Information Added By Kestrelmonde\"\n"
       "<assembly: AssemblyVersion(\"2.0.0.0\")>\n#end region\n\n"},
      {"insert", "a.vb", Imports, {{"AssemblyTitle", "T", true}, {"AssemblyVersion", "2.0", true}},
       Imports +
           "#region \"Assembly Information Added By Kestrelmonde\"\n"
           "<assembly: AssemblyTitle(\"T\")>\n<assembly: AssemblyVersion(\"2.0\")>\n#end region\n\n"},
      {"update only", "a.vb", Imports, {{"AssemblyTitle", "T", true}}, Imports, true},
  });
}

// ------------------------------------------------------------ Pascal

TEST_F(AssemblyInfoEditorTest, Pascal) {
  const std::string Block = "{$REGION 'Program/Assembly Information Added By Kestrelmonde'}\n"
                            "[assembly: AssemblyVersion('2.0')]\n"
                            "{$ENDREGION}\n\n";
  const std::vector<TAssemblyInfoEntry> V = {{"AssemblyVersion", "2.0", true}};
  RunTable({
      {"replace with apostrophes", "u.pas", "[assembly: AssemblyVersion('1.0')]\n", V,
       "[assembly: AssemblyVersion('2.0')]\n"},
      {"a double-quoted value is requoted in the language's quote", "u.pas", "[assembly: AssemblyTitle(\"x\")]\n",
       {{"AssemblyTitle", "y", true}}, "[assembly: AssemblyTitle('y')]\n"},
      {".pas: block before the implementation line", "u.pas",
       "unit U;\ninterface\nimplementation\nend.\n", V, "unit U;\ninterface\n" + Block + "implementation\nend.\n"},
      {".pas: a brace line is no insertion line", "u.pas", "unit U;\n{ implementation notes }\nend.\n", V,
       "unit U;\n{ implementation notes }\nend.\n" + Block},
      {".pas: block at the end without implementation", "u.pas", "unit U;\nend.\n", V, "unit U;\nend.\n" + Block},
      {".dpr: block before the first attribute line", "p.dpr",
       "program P;\n{$R *.res}\n[assembly: AssemblyTitle('x')]\nbegin\nend.\n",
       {{"AssemblyTitle", "y", true}, {"AssemblyVersion", "2.0", true}},
       "program P;\n{$R *.res}\n" + Block + "[assembly: AssemblyTitle('y')]\nbegin\nend.\n"},
      {".dpk: block before end. without attribute lines", "k.dpk", "package K;\nrequires rtl;\nEnd.\n", V,
       "package K;\nrequires rtl;\n" + Block + "End.\n"},
      {".dpr: update only", "p.dpr", "program P;\nbegin\nend.\n", V, "program P;\nbegin\nend.\n", true},
  });
}

// ------------------------------------------------------------ C++, J#, F#, others

TEST_F(AssemblyInfoEditorTest, CPlusPlus) {
  RunTable({
      {"replace with semicolon end", "a.cpp", "[assembly:AssemblyVersionAttribute(\"1.0.*\")];\n", Version2,
       "[assembly:AssemblyVersion(\"2.0.0.0\")];\n"},
      {"insert", "a.cpp", "using namespace System;\n", {{"AssemblyTitle", "T", true}},
       "using namespace System;\n// Assembly Information Added By Kestrelmonde\n[assembly:AssemblyTitle(\"T\")];\n"
       "// End Assembly Information Added By Kestrelmonde\n\n"},
  });
}

TEST_F(AssemblyInfoEditorTest, JSharp) {
  RunTable({
      {"replace", "a.jsl", "/** @assembly AssemblyVersion(\"1.0\") */\n", Version2,
       "/** @assembly AssemblyVersion(\"2.0.0.0\") */\n"},
      {"the bracket form is no attribute in J#", "a.java", "[assembly: AssemblyVersion(\"1.0\")]\n", Version2,
       "[assembly: AssemblyVersion(\"1.0\")]\n// Assembly Information Added By Kestrelmonde\n"
       "/** @assembly AssemblyVersion(\"2.0.0.0\") */\n// End Assembly Information Added By Kestrelmonde\n\n"},
      {"insert", "a.jsl", "package p;\n", {{"AssemblyTitle", "T", true}},
       "package p;\n// Assembly Information Added By Kestrelmonde\n/** @assembly AssemblyTitle(\"T\") */\n"
       "// End Assembly Information Added By Kestrelmonde\n\n"},
  });
}

TEST_F(AssemblyInfoEditorTest, FSharp) {
  RunTable({
      {"replace", "a.fs", "[<assembly: AssemblyVersion(\"1.0\")>]\n", Version2,
       "[<assembly: AssemblyVersion(\"2.0.0.0\")>]\n"},
      {"insert", "a.fs", "namespace N\n", {{"AssemblyTitle", "T", true}},
       "namespace N\n// Assembly Information Added By Kestrelmonde\n[<assembly: AssemblyTitle(\"T\")>]\n"
       "// End Assembly Information Added By Kestrelmonde\n\n"},
  });
}

TEST_F(AssemblyInfoEditorTest, OtherExtensions) {
  RunTable({
      {"replace", "a.txt", "[assembly: AssemblyVersion(\"1.0\")]\n", Version2,
       "[assembly: AssemblyVersion(\"2.0.0.0\")]\n"},
      {"insert with comment markers", "AssemblyInfo", "x\n", {{"AssemblyTitle", "T", true}},
       "x\n// Assembly Information Added By Kestrelmonde\n[assembly: AssemblyTitle(\"T\")]\n"
       "// End Assembly Information Added By Kestrelmonde\n\n"},
  });
}

// ------------------------------------------------------------ the callback

TEST_F(AssemblyInfoEditorTest, EntryCallbackSeesEveryAttributeLineAndMayChangeIt) {
  const std::string Path = Dir.Write("a.cs",
                                     "[assembly: AssemblyVersion(\"1.0\")]\n"
                                     "[assembly: AssemblyTitleAttribute(\"Old\")]\n"
                                     "[assembly: ComVisible(false)]\n"
                                     "[assembly: AssemblyProduct(@\"P\")]\n");
  TRecordingCallBack CallBack;
  CallBack.OnEntry = [](const std::string& Name, std::string& Value) {
    if (Name == "AssemblyTitle") Value = "New";           // quotes of the line are kept
    if (Name == "ComVisible") Value = "true";             // unquoted stays unquoted
    if (Name == "AssemblyProduct") Value = "@\"Q\"";      // written as given
  };
  auto Editor = NewEditor(CallBack, Version2);
  ASSERT_TRUE(Editor->ProcessFile(Path, false, false, false));
  EXPECT_THAT(CallBack.Seen, ElementsAre("AssemblyVersion=2.0.0.0", "AssemblyTitle=\"Old\"", "ComVisible=false",
                                         "AssemblyProduct=@\"P\""));
  EXPECT_EQ(ReadFileText(Path), "[assembly: AssemblyVersion(\"2.0.0.0\")]\n"
                                "[assembly: AssemblyTitle(\"New\")]\n"
                                "[assembly: ComVisible(true)]\n"
                                "[assembly: AssemblyProduct(@\"Q\")]\n");
}

TEST_F(AssemblyInfoEditorTest, MessagesOfARun) {
  const std::string Path = Dir.Write("a.cs", "[assembly: AssemblyVersion(\"1.0\")]\n");
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, {{"AssemblyVersion", "2.0", true}, {"AssemblyTitle", "T", true}});
  ASSERT_TRUE(Editor->ProcessFile(Path, true, false, false));
  EXPECT_THAT(CallBack.Messages,
              ElementsAre("Processing AssemblyInfo File : " + Path,
                          "Backing up AssemblyInfo File : " + Path + " to :" + Path + ".bak",
                          "Setting Attribute : [assembly: AssemblyVersion(\"2.0\")]", "Processing new Attributes...",
                          "Adding Entry : [assembly: AssemblyTitle(\"T\")]"));
  EXPECT_THAT(CallBack.Files, ElementsAre(Path));
}

TEST_F(AssemblyInfoEditorTest, OnProcessFileMayChangeTheEntriesBeforeTheFileIsRead) {
  const std::string Path = Dir.Write("a.cs", "[assembly: AssemblyVersion(\"1.0\")]\n");
  TRecordingCallBack CallBack;
  CallBack.OnFile = [](const std::string&, IOrlixAssemblyInfoUpdater& Updater) {
    Updater.RemoveEntry("AssemblyTitle");
    Updater.AddEntry("AssemblyVersion", "9.9", true);
  };
  auto Editor = NewEditor(CallBack, {{"AssemblyVersion", "2.0", true}, {"AssemblyTitle", "T", true}});
  ASSERT_TRUE(Editor->ProcessFile(Path, false, false, false));
  EXPECT_EQ(ReadFileText(Path), "[assembly: AssemblyVersion(\"9.9\")]\n");
}

// ------------------------------------------------------------ files

TEST_F(AssemblyInfoEditorTest, MissingAndReadOnlyFiles) {
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, Version2);
  const std::string Missing = Dir / "none.cs";
  EXPECT_FALSE(Editor->ProcessFile(Missing, true, false, false));
  EXPECT_EQ(CallBack.Messages.back(), "File : " + Missing + "- does not exist!");
  EXPECT_FALSE(fs::exists(Missing + ".bak"));

  const std::string Locked = Dir.Write("locked.cs", "[assembly: AssemblyVersion(\"1.0\")]\n");
  FileSetReadOnly(Locked, true);
  EXPECT_FALSE(Editor->ProcessFile(Locked, true, false, false));
  EXPECT_EQ(CallBack.Messages.back(), "File : " + Locked + "- is read only!");
  EXPECT_FALSE(fs::exists(Locked + ".bak"));

  // Reading needs no write access, backs up nothing and writes nothing.
  CallBack.OnEntry = [](const std::string&, std::string& Value) { Value = "\"changed\""; };
  EXPECT_TRUE(Editor->ProcessFile(Locked, true, true, false));
  EXPECT_EQ(ReadFileText(Locked), "[assembly: AssemblyVersion(\"1.0\")]\n");
  EXPECT_FALSE(fs::exists(Locked + ".bak"));
}

TEST_F(AssemblyInfoEditorTest, ProcessFileNeedsACallback) {
  auto Editor = NewAssemblyInfoUpdater();
  try {
    Editor->ProcessFile(Dir.Write("a.cs", ""), false, false, false);
    FAIL() << "no exception";
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "No Callback assigned");
  }
}

TEST_F(AssemblyInfoEditorTest, AFileWithoutChangesIsNotWritten) {
  const std::string Text = "  [assembly: AssemblyVersion(\"2.0.0.0\")]  // as it is\r\n";
  const std::string Path = Dir.Write("a.cs", Text);
  struct stat Before {};
  ::stat(Path.c_str(), &Before);
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, Version2);
  ASSERT_TRUE(Editor->ProcessFile(Path, false, false, false));
  struct stat After {};
  ::stat(Path.c_str(), &After);
  EXPECT_EQ(Before.st_ino, After.st_ino);
  EXPECT_EQ(ReadFileText(Path), Text);
  EXPECT_THAT(CallBack.Messages, ElementsAre("Processing AssemblyInfo File : " + Path));
}

TEST_F(AssemblyInfoEditorTest, ARewrittenFileReplacesTheOldOneWhole) {
  const std::string Path = Dir.Write("a.cs", "[assembly: AssemblyVersion(\"1.0\")]\n");
  struct stat Before {};
  ::stat(Path.c_str(), &Before);
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, Version2);
  ASSERT_TRUE(Editor->ProcessFile(Path, false, false, false));
  struct stat After {};
  ::stat(Path.c_str(), &After);
  EXPECT_NE(Before.st_ino, After.st_ino) << "renamed over the old file";
  std::vector<std::string> Names;
  for (const auto& E : fs::directory_iterator(Dir.Path())) Names.push_back(E.path().filename().string());
  EXPECT_THAT(Names, ElementsAre("a.cs"));
}

TEST_F(AssemblyInfoEditorTest, AFailedWriteLeavesTheFileAsItWas) {
  const std::string Text = "[assembly: AssemblyVersion(\"1.0\")]\n";
  const std::string Path = Dir.Write("a.cs", Text);
  TRecordingCallBack CallBack;
  // Locked after the read-only check: the write itself fails.
  CallBack.OnFile = [](const std::string& FileName, IOrlixAssemblyInfoUpdater&) { FileSetReadOnly(FileName, true); };
  auto Editor = NewEditor(CallBack, Version2);
  EXPECT_THROW(Editor->ProcessFile(Path, false, false, false), EInOutError);
  EXPECT_EQ(ReadFileText(Path), Text);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(AssemblyInfoEditorTest, BackupHoldsTheOldTextAndReplacesAnOldBackup) {
  const std::string Old = "[assembly: AssemblyVersion(\"1.0\")]\n";
  const std::string Path = Dir.Write("a.cs", Old);
  Dir.Write("a.cs.bak", "older backup");
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, Version2);
  ASSERT_TRUE(Editor->ProcessFile(Path, true, false, false));
  EXPECT_EQ(ReadFileText(Path + ".bak"), Old);
  EXPECT_EQ(ReadFileText(Path), "[assembly: AssemblyVersion(\"2.0.0.0\")]\n");
}

TEST_F(AssemblyInfoEditorTest, WithoutABackupTheFileIsNotTouched) {
  const std::string Old = "[assembly: AssemblyVersion(\"1.0\")]\n";
  const std::string Path = Dir.Write("a.cs", Old);
  const std::string Backup = Dir.Write("a.cs.bak", "locked backup");
  FileSetReadOnly(Backup, true);
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, Version2);
  try {
    Editor->ProcessFile(Path, true, false, false);
    FAIL() << "no exception";
  } catch (const EOrlixAssemblyInfoError& E) {
    EXPECT_THAT(E.Message(), HasSubstr(Backup));
  }
  EXPECT_EQ(ReadFileText(Path), Old);
  EXPECT_EQ(ReadFileText(Backup), "locked backup");
  EXPECT_TRUE(CallBack.Files.empty()) << "stopped before the file was read";
}

// ------------------------------------------------------------ encodings and line ends

struct TEncodingCase {
  const char* Name;
  TTextEncoding Encoding;
  bool Bom;
  const char* LineEnd;
};

TEST_F(AssemblyInfoEditorTest, EncodingAndLineEndsAreKept) {
  const std::vector<TEncodingCase> Cases = {
      {"UTF-8 CR LF", TTextEncoding::Utf8, false, "\r\n"},  {"UTF-8 BOM LF", TTextEncoding::Utf8, true, "\n"},
      {"UTF-16LE CR LF", TTextEncoding::Utf16LE, true, "\r\n"}, {"UTF-16BE LF", TTextEncoding::Utf16BE, true, "\n"},
      {"Windows-1252 CR", TTextEncoding::Windows1252, false, "\r"},
  };
  for (const auto& C : Cases) {
    const std::string E = C.LineEnd;
    const std::string Before = "// Caf\xC3\xA9" + E + "[assembly: AssemblyVersion(\"1.0\")]" + E;
    const std::string After = "// Caf\xC3\xA9" + E + "[assembly: AssemblyVersion(\"2.0.0.0\")]" + E +
                              "#region Assembly Information Added By Kestrelmonde" + E +
                              "[assembly: AssemblyTitle(\"\xC3\x9C\")]" + E + "#endregion" + E + E;
    const std::string Path = Dir / "enc.cs";
    WriteFileAtomic(Path, EncodeText(Before, C.Encoding, C.Bom));
    TRecordingCallBack CallBack;
    auto Editor = NewEditor(CallBack, {{"AssemblyVersion", "2.0.0.0", true}, {"AssemblyTitle", "\xC3\x9C", true}});
    ASSERT_TRUE(Editor->ProcessFile(Path, false, false, false)) << C.Name;
    EXPECT_EQ(ReadFileText(Path), EncodeText(After, C.Encoding, C.Bom)) << C.Name;
  }
}

TEST_F(AssemblyInfoEditorTest, MixedLineEndsAndAMissingLastLineEndAreKept) {
  const std::string Path =
      Dir.Write("a.cs", "a\r\nb\n[assembly: AssemblyVersion(\"1.0\")]\r\n[assembly: AssemblyTitle(\"x\")]");
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, {{"AssemblyVersion", "2.0", true}, {"AssemblyTitle", "y", true}});
  ASSERT_TRUE(Editor->ProcessFile(Path, false, false, false));
  EXPECT_EQ(ReadFileText(Path),
            "a\r\nb\n[assembly: AssemblyVersion(\"2.0\")]\r\n[assembly: AssemblyTitle(\"y\")]");

  // A block appended to such a file starts on a line of its own.
  auto Add = NewEditor(CallBack, {{"AssemblyCompany", "C", true}});
  ASSERT_TRUE(Add->ProcessFile(Path, false, false, false));
  EXPECT_EQ(ReadFileText(Path), "a\r\nb\n[assembly: AssemblyVersion(\"2.0\")]\r\n[assembly: AssemblyTitle(\"y\")]\r\n"
                                "#region Assembly Information Added By Kestrelmonde\r\n"
                                "[assembly: AssemblyCompany(\"C\")]\r\n#endregion\r\n\r\n");
}

TEST_F(AssemblyInfoEditorTest, FixtureFilesOfEveryLanguage) {
  struct TFixture {
    const char* Name;
    const char* Old;  // the version line before
    const char* New;  // and afterwards; nothing else changes
  };
  const std::vector<TFixture> Fixtures = {
      {"AssemblyInfo.cs", "[assembly: AssemblyVersion(\"1.0.*\")]", "[assembly: AssemblyVersion(\"4.3.2.1\")]"},
      {"AssemblyInfo.vb", "<Assembly: AssemblyVersion(\"1.0.*\")>", "<Assembly: AssemblyVersion(\"4.3.2.1\")>"},
      {"AssemblyInfo.cpp", "[assembly:AssemblyVersionAttribute(\"1.0.*\")];",
       "[assembly:AssemblyVersion(\"4.3.2.1\")];"},
      {"AssemblyInfo.jsl", "/** @assembly AssemblyVersion(\"1.0.*\") */",
       "/** @assembly AssemblyVersion(\"4.3.2.1\") */"},
      {"AssemblyInfo.fs", "[<assembly: AssemblyVersion(\"1.0.*\")>]", "[<assembly: AssemblyVersion(\"4.3.2.1\")>]"},
      {"Project.dpr", "[assembly: AssemblyVersion('1.0.*')]", "[assembly: AssemblyVersion('4.3.2.1')]"},
  };
  for (const auto& F : Fixtures) {
    const std::string Path = Dir / F.Name;
    fs::copy_file(FixturePath(F.Name), Path);
    const std::string Before = ReadFileText(Path);
    ASSERT_THAT(Before, HasSubstr(F.Old)) << F.Name;
    TRecordingCallBack CallBack;
    auto Editor = NewEditor(CallBack, {{"AssemblyVersion", "4.3.2.1", true}});
    ASSERT_TRUE(Editor->ProcessFile(Path, false, false, true)) << F.Name;
    EXPECT_EQ(ReadFileText(Path), ReplaceStr(Before, F.Old, F.New)) << F.Name;
  }
}

// ------------------------------------------------------------ entries and the test interface

TEST_F(AssemblyInfoEditorTest, EntryList) {
  TOrlixAssemblyInfo Editor;
  Editor.AddEntry("AssemblyTitle", "A", false);
  Editor.AddEntry("AssemblyVersion", "1.0", true);
  Editor.AddEntry("assemblytitle", "B", true);  // replaced in place, flag too
  Editor.AddEntry("AssemblyVersion", "", false);  // empty values always append
  ASSERT_EQ(Editor.Entries().size(), 3u);
  EXPECT_EQ(Editor.Entries()[0].Name, "AssemblyTitle");
  EXPECT_EQ(Editor.Entries()[0].Value, "B");
  EXPECT_TRUE(Editor.Entries()[0].Quoted);
  EXPECT_EQ(Editor.Entries()[2].Value, "");
  Editor.RemoveEntry("ASSEMBLYVERSION");
  ASSERT_EQ(Editor.Entries().size(), 2u);
  EXPECT_EQ(Editor.Entries()[1].Name, "AssemblyVersion");
  EXPECT_EQ(Editor.Entries()[1].Value, "");
  Editor.RemoveEntry("Nothing");
  EXPECT_EQ(Editor.Entries().size(), 2u);
  EXPECT_EQ(&Editor.GetImplementation(), &Editor);
}

TEST_F(AssemblyInfoEditorTest, EntriesLeftOverStayForTheNextFile) {
  const std::string A = Dir.Write("a.cs", "[assembly: AssemblyVersion(\"1.0\")]\n");
  const std::string B = Dir.Write("b.cs", "[assembly: AssemblyVersion(\"1.0\")]\n[assembly: AssemblyTitle(\"x\")]\n");
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, {{"AssemblyVersion", "2.0", true}, {"AssemblyTitle", "T", true}});
  ASSERT_TRUE(Editor->ProcessFile(A, false, false, true));
  ASSERT_TRUE(Editor->ProcessFile(B, false, false, true));
  EXPECT_EQ(ReadFileText(B), "[assembly: AssemblyVersion(\"1.0\")]\n[assembly: AssemblyTitle(\"T\")]\n");
  EXPECT_TRUE(Editor->GetImplementation().Entries().empty());
}

TEST_F(AssemblyInfoEditorTest, LanguageProperties) {
  struct TRow {
    const char* File;
    TOrlixAssemblyInfoLanguage Language;
    const char *Quote, *First, *Assembly, *Last;
  };
  const std::vector<TRow> Rows = {
      {"a.PAS", alPascal, "'", "[", "assembly: ", "]"},   {"a.dpk", alPascal, "'", "[", "assembly: ", "]"},
      {"a.cs", alCSharp, "\"", "[", "assembly: ", "]"},   {"a.vb", alVB, "\"", "<", "assembly: ", ">"},
      {"a.cpp", alCPP, "\"", "[", "assembly:", "];"},     {"a.java", alJSharp, "\"", "/** ", "@assembly ", " */"},
      {"a.fs", alFSharp, "\"", "[<", "assembly: ", ">]"}, {"a.h", alOther, "\"", "[", "assembly: ", "]"},
  };
  TOrlixAssemblyInfo Editor;
  EXPECT_EQ(Editor.Language(), alNil);
  for (const auto& R : Rows) {
    Editor.SetLanguage(R.File);
    EXPECT_EQ(Editor.Language(), R.Language) << R.File;
    EXPECT_EQ(Editor.QuoteChar(), R.Quote) << R.File;
    EXPECT_EQ(Editor.FirstChar(), R.First) << R.File;
    EXPECT_EQ(Editor.Assembly(), R.Assembly) << R.File;
    EXPECT_EQ(Editor.LastChar(), R.Last) << R.File;
    EXPECT_TRUE(Editor.IsCurrentLineQuoted());
  }
  EXPECT_EQ(Editor.FileExt(), ".h");
}

TEST_F(AssemblyInfoEditorTest, TestFileAndTestLine) {
  auto Editor = std::dynamic_pointer_cast<IOrlixTestableAssemblyInfoUpdater>(NewAssemblyInfoUpdater());
  ASSERT_TRUE(Editor);
  // Without callback and file; new entries only when nothing was replaced.
  TStringList Lines{"[assembly: AssemblyVersion(\"1.0\")]"};
  Editor->AddEntry("AssemblyVersion", "2.0", true);
  Editor->AddEntry("AssemblyTitle", "T", true);
  EXPECT_TRUE(Editor->TestFile(Lines, "x.cs", false));
  ASSERT_EQ(Lines.Count(), 1);
  EXPECT_EQ(Lines[0], "[assembly: AssemblyVersion(\"2.0\")]");

  EXPECT_TRUE(Editor->TestFile(Lines, "x.cs", false));  // the title is left over
  ASSERT_EQ(Lines.Count(), 5);
  EXPECT_EQ(Lines[1], "#region Assembly Information Added By Kestrelmonde");
  EXPECT_EQ(Lines[3], "#endregion");
  EXPECT_EQ(Lines[4], "");

  EXPECT_FALSE(Editor->TestLine("[assembly: AssemblyVersion(\"2.0\")]", "x.cs", false));
  Editor->AddEntry("AssemblyVersion", "3.0", true);
  EXPECT_TRUE(Editor->TestLine("[assembly: AssemblyVersion(\"2.0\")]", "x.cs", true));
  Editor->AddEntry("AssemblyCompany", "C", true);
  EXPECT_FALSE(Editor->TestLine("// nothing", "x.cs", true));
  EXPECT_TRUE(Editor->TestLine("// nothing", "x.cs", false));
}

TEST_F(AssemblyInfoEditorTest, ScriptObjectEditsTheEntries) {
  TOrlixAssemblyInfo Editor;
  Editor.SetLanguage("a.vb");
  TKMScriptObjectRef Object = Editor.ScriptObject();
  Object->CallMethod("AddEntry", {std::string("AssemblyTitle"), std::string("T"), true});
  Object->CallMethod("AddEntry", {std::string("AssemblyCompany"), std::string("C")});
  Object->CallMethod("RemoveEntry", {std::string("AssemblyTitle")});
  ASSERT_EQ(Editor.Entries().size(), 1u);
  EXPECT_EQ(Editor.Entries()[0].Name, "AssemblyCompany");
  EXPECT_FALSE(Editor.Entries()[0].Quoted);
  TKMScriptValue Value;
  ASSERT_TRUE(Object->GetProperty("FirstChar", Value));
  EXPECT_EQ(std::get<std::string>(Value), "<");
  ASSERT_TRUE(Object->GetProperty("Language", Value));
  EXPECT_EQ(std::get<int64_t>(Value), int64_t(alVB));
  EXPECT_THROW(Object->CallMethod("AddEntry", {int64_t(1)}), EKMScriptError);
}

} // namespace

// ------------------------------------------------------------ hostile lines

// Long lines of comment markers and quotes: each is read in time that grows
// with its length, not with its square.
TEST_F(AssemblyInfoEditorTest, LongLinesOfMarkersAreReadInLinearTime) {
  const std::string Slashes(50000, '/');
  const std::string Quoted = "\"" + Slashes;
  const std::string Attribute = "[assembly: AssemblyTitle(\"" + Slashes + "\")]";
  for (const char* File : {"a.cs", "a.vb"}) {
    const std::string Ticks(50000, '\'');
    const std::string Brackets = std::string(50000, '[') + "y:()";
    for (const std::string& Line : {Slashes, Quoted, Attribute, Ticks, "\"" + Ticks, Brackets}) {
      TRecordingCallBack CallBack;
      auto Editor = NewEditor(CallBack, Version2);
      const auto Start = std::chrono::steady_clock::now();
      auto& Testable = static_cast<IOrlixTestableAssemblyInfoUpdater&>(*Editor);
      Testable.TestLine(Line, File, true);
      EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(1)) << File << " " << Line.substr(0, 30);
    }
  }
}

// A disk that fills during the backup (here a file size limit): the old
// backup stays, no part of the new one is left, the file is not touched.
TEST_F(AssemblyInfoEditorTest, AFailedBackupKeepsTheOldOneAndLeavesNoPart) {
  const std::string Old = "[assembly: AssemblyVersion(\"1.0\")]\n// " + std::string(200000, 'x') + "\n";
  const std::string Path = Dir.Write("a.cs", Old);
  Dir.Write("a.cs.bak", "older backup");
  TRecordingCallBack CallBack;
  auto Editor = NewEditor(CallBack, Version2);
  struct rlimit Saved {};
  ::getrlimit(RLIMIT_FSIZE, &Saved);
  auto* OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit Small = Saved;
  Small.rlim_cur = 65536;
  ::setrlimit(RLIMIT_FSIZE, &Small);
  EXPECT_THROW(Editor->ProcessFile(Path, true, false, false), EOrlixAssemblyInfoError);
  ::setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(ReadFileText(Path + ".bak"), "older backup");
  EXPECT_EQ(ReadFileText(Path), Old);
  std::vector<std::string> Left;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path())) Left.push_back(Entry.path().filename());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"a.cs", "a.cs.bak"}));
}

// Bytes the file's encoding cannot hold would come back as U+FFFD: such a
// file is left byte for byte and the run fails saying why.
TEST_F(AssemblyInfoEditorTest, AFileThatDoesNotDecodeLosslesslyIsLeftAsItIs) {
  const std::string Text = "// x\r\n[assembly: AssemblyVersion(\"1.0\")]\r\n";
  std::string Utf16 = EncodeText(Text, TTextEncoding::Utf16LE, true);
  std::string LoneSurrogate = Utf16;
  LoneSurrogate.replace(LoneSurrogate.find(std::string("x\0", 2)), 2, std::string("\x00\xD8", 2));
  const struct {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"Latin-1 byte in UTF-8 with BOM", "\xEF\xBB\xBF// caf\xE9\r\n[assembly: AssemblyVersion(\"1.0\")]\r\n"},
      {"lone surrogate in UTF-16", LoneSurrogate},
      {"odd trailing byte in UTF-16", Utf16 + "\x41"},
  };
  for (const auto& C : Cases) {
    const std::string Path = Dir / "lossy.cs";
    WriteFileAtomic(Path, C.Bytes);
    TRecordingCallBack CallBack;
    auto Editor = NewEditor(CallBack, Version2);
    try {
      Editor->ProcessFile(Path, false, false, false);
      ADD_FAILURE() << C.Name << ": no error";
    } catch (const EOrlixAssemblyInfoError& E) {
      EXPECT_THAT(E.Message(), HasSubstr("not valid in its encoding")) << C.Name;
    }
    EXPECT_EQ(ReadFileBytes(Path), C.Bytes) << C.Name;
    // Reading it changes nothing and succeeds.
    EXPECT_TRUE(Editor->ProcessFile(Path, false, true, false)) << C.Name;
  }
}
