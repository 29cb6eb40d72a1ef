/*
 * Runs TRegistry, which keeps a registry in a .reg text file, against a checked-in Windows export
 * and against small files written by the tests. The fixture gives each test a temporary directory
 * of its own; the export is opened in place for reading only, and tests that write take a copy. A
 * test picks a root if it needs another than HKEY_CURRENT_USER, opens a key, then reads or writes
 * values of that key. Results of writing are checked on the file itself, as raw bytes or decoded
 * text, and often through a second TRegistry on the same path that has to load what was stored.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Registry.h"
#include "RtlEncoding.h"
#include "RtlFiles.h"

namespace fs = std::filesystem;

namespace {

// Shared by the tests, so open it with read access and call CopyExport() before writing. The build
// has to define KM_SOURCE_DIR as a string.
const std::string ExportFixture = std::string(KM_SOURCE_DIR) + "/tests/Platform/Registry/Export.reg";
// The leading backslash makes the path absolute: it opens the same key whatever key is current.
const std::string CDBurnerKey = "\\Software\\Orlix\\Kestrelmonde\\8.0\\Options\\CDBurner";

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char Template[] = "/tmp/RegistryTests.XXXXXX";
    // A fatal failure in SetUp skips the test body. Otherwise a test would run with an empty FDir,
    // and PathOf("Export.reg") would give "/Export.reg".
    ASSERT_NE(::mkdtemp(Template), nullptr);
    FDir = Template;
  }
  void TearDown() override {
    std::error_code Ec;
    // Removing an entry needs permissions on its directory, not on the file, so a file that a test
    // made read-only goes too. The error_code overloads keep a failed clean-up from throwing out
    // of TearDown.
    fs::permissions(FDir, fs::perms::owner_all, fs::perm_options::add, Ec);
    fs::remove_all(FDir, Ec);
  }
  std::string PathOf(const std::string& Name) const { return FDir + "/" + Name; }
  // A copy of the Windows export, to be changed by the test.
  std::string CopyExport() const {
    // copy_file without options fails if the target exists, so this works once per test.
    // ChangesByOthersAreSeen relies on the name to overwrite the copy.
    const std::string Path = PathOf("Export.reg");
    fs::copy_file(ExportFixture, Path);
    return Path;
  }
  // A .reg file from lines, as Windows writes it: UTF-16LE, BOM, CR LF.
  std::string WriteReg(const std::string& Name, const std::string& Text) const {
    // Text is given with plain \n. Line ends are converted before encoding, while the text is
    // still made of characters and not of two-byte units. A second call with the same name
    // replaces the file.
    const std::string Path = PathOf(Name);
    WriteFileAtomic(Path, EncodeText(ConvertLineEnds(Text, TLineEnd::CRLF), TTextEncoding::Utf16LE, true));
    return Path;
  }
  // Decodes the file but keeps its line ends, so expected texts for Windows files have to spell
  // out \r\n.
  std::string TextOf(const std::string& Path) const { return ReadTextFile(Path).Text; }

  std::string FDir;
};

const std::string Header = "Windows Registry Editor Version 5.00\n\n";

// ---------------------------------------------------------------- reading ---

struct TReadCase {
  HKEY Root;
  std::string Key;
  std::string Name;
  // Empty stands for a missing value. The loop also compares ValueExists with it, so a value that
  // exists with empty text cannot be listed as a case.
  std::string Expected;
};

TEST_F(RegistryTest, ReadsStringsOfAWindowsExport) {
  // The file spells one name as Grüße. The lower-case grüße finds it, but GRÜSSE does not, because
  // ß is not treated as equal to SS. An empty name means the default value of the key, written as
  // @ in the file.
  const TReadCase Cases[] = {
      {HKEY_CURRENT_USER, CDBurnerKey, "LastPath", "D:\\Images\\Disc 1"},
      {HKEY_CURRENT_USER, CDBurnerKey, "", "default text"},
      {HKEY_CURRENT_USER, CDBurnerKey, "Quoted", "say \"hi\" to C:\\"},
      {HKEY_CURRENT_USER, CDBurnerKey, "ToolPath", "%ProgramFiles%\\Tools"},  // hex(2), not expanded
      {HKEY_CURRENT_USER, CDBurnerKey, "GRÜSSE", ""},                         // no such name
      {HKEY_CURRENT_USER, CDBurnerKey, "grüße", "Straße – 日本"},              // names ignore case
      {HKEY_CURRENT_USER, "SOFTWARE\\ORLIX\\kestrelmonde\\8.0\\Options\\cdburner", "lastpath", "D:\\Images\\Disc 1"},
      {HKEY_CURRENT_USER, CDBurnerKey, "Missing", ""},
      {HKEY_CLASSES_ROOT, "Applications\\nunit.exe\\shell\\Open\\command", "",
       "\"C:\\Program Files (x86)\\NUnit 2.6.4\\bin\\nunit.exe\" \"%1\""},
      {HKEY_CLASSES_ROOT, "TypeLib\\{00020813-0000-0000-C000-000000000046}\\1.9\\0\\win32", "",
       "C:\\Program Files\\Microsoft Office\\Root\\Office16\\EXCEL.EXE"},
  };
  for (const TReadCase& C : Cases) {
    SCOPED_TRACE(C.Key + " / " + C.Name);
    // A new object for each case starts with no key open, so paths with and without a leading
    // backslash both begin at the root.
    TRegistry Reg(ExportFixture, KEY_READ);
    Reg.SetRootKey(C.Root);
    ASSERT_TRUE(Reg.OpenKeyReadOnly(C.Key));
    EXPECT_EQ(Reg.ReadString(C.Name), C.Expected);
    // ReadString gives "" for a missing value instead of raising, so only ValueExists can tell
    // that the name is absent.
    EXPECT_EQ(Reg.ValueExists(C.Name), !C.Expected.empty());
  }
}

TEST_F(RegistryTest, ReadingAValueOfAnotherTypeRaises) {
  TRegistry Reg(ExportFixture, KEY_READ);
  ASSERT_TRUE(Reg.OpenKey(CDBurnerKey, false));
  // These values exist but are not strings. Returning "" for them would make them look like
  // missing values, so the type mismatch has to raise.
  for (const char* Name : {"Flags", "Blob", "Folders"}) {
    EXPECT_TRUE(Reg.ValueExists(Name));
    EXPECT_THROW(Reg.ReadString(Name), ERegistryException) << Name;
  }
}

TEST_F(RegistryTest, KeysOpenAbsoluteOrRelativeAndReadingNeverCreates) {
  // The copy is opened with the default access, which allows writing. The unchanged bytes at the
  // end therefore show that failed opens and queries store nothing, not that a write was refused.
  const std::string Path = CopyExport();
  const std::string Before = ReadFileBytes(Path);
  TRegistry Reg(Path);
  EXPECT_EQ(Reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(Reg.KeyExists("\\Software\\Nobody"));
  EXPECT_FALSE(Reg.OpenKey("\\Software\\Nobody", false));
  EXPECT_FALSE(Reg.OpenKeyReadOnly("Software\\Nobody"));
  EXPECT_EQ(Reg.ReadString("LastPath"), "");  // no key open
  EXPECT_FALSE(Reg.ValueExists("LastPath"));

  ASSERT_TRUE(Reg.OpenKey("\\Software\\Orlix", false));
  EXPECT_TRUE(Reg.KeyExists("Kestrelmonde\\8.0"));   // relative to the current key
  // With Software\Orlix current, this asks for Software\Orlix\Software\Orlix. The same name with a
  // leading backslash, below, starts at the root again.
  EXPECT_FALSE(Reg.KeyExists("Software\\Orlix"));
  EXPECT_TRUE(Reg.KeyExists("\\Software\\Orlix"));
  EXPECT_FALSE(Reg.OpenKey("Missing", false));
  EXPECT_EQ(Reg.CurrentPath(), "Software\\Orlix");   // a failed open keeps the current key
  ASSERT_TRUE(Reg.OpenKey("Kestrelmonde\\8.0\\Options\\CDBurner", false));
  // CurrentPath joins the relative name to the key that was open and carries no leading backslash.
  EXPECT_EQ(Reg.CurrentPath(), "Software\\Orlix\\Kestrelmonde\\8.0\\Options\\CDBurner");
  EXPECT_EQ(Reg.ReadString("LastPath"), "D:\\Images\\Disc 1");
  // Closing makes the root the start for relative names again, which is why the full path below is
  // found without a leading backslash.
  Reg.CloseKey();
  EXPECT_EQ(Reg.ReadString("LastPath"), "");
  // Keys that exist only as parents of a key in the file exist too.
  EXPECT_TRUE(Reg.KeyExists("Software\\Orlix\\Kestrelmonde"));
  EXPECT_EQ(ReadFileBytes(Path), Before);
}

TEST_F(RegistryTest, KeyNamesComeSortedIgnoringCaseAsSpelled) {
  TRegistry Reg(ExportFixture, KEY_READ);
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\SOFTWARE\\Microsoft\\Installer\\Assemblies"));
  // Plain byte order would put "C:|Tools" before "c:|tools", since C is 67 and c is 99. Ignoring
  // case, the two prefixes are equal and Dotfuscator comes before xenocode. The spelling of the
  // file is returned.
  const std::vector<std::string> Expected = {"B:|beta|beta.exe", "c:|tools|Dotfuscator|dotfuscator.exe",
                                             "C:|Tools|xenocode|XC.EXE"};
  EXPECT_EQ(Reg.GetKeyNames(), Expected);
  // The old entry has to vanish: the list is replaced, not appended to.
  TStringList List{"stale"};
  Reg.GetKeyNames(List);
  EXPECT_EQ(List.ToStringArray(), Expected);
  Reg.CloseKey();
  // With no key open there are no names, although KeyExists would still search from the root.
  EXPECT_TRUE(Reg.GetKeyNames().empty());
}

TEST_F(RegistryTest, TheViewsOfASixtyFourBitMachine) {
  const std::string Key = "SOFTWARE\\Microsoft\\MSBuild\\14.0";
  const struct {
    unsigned Access;
    std::string Expected;
  } Cases[] = {
      {KEY_READ, "C:\\Program Files (x86)\\MSBuild\\14.0\\Bin\\"},  // the host is a 32-bit program
      {KEY_READ | KEY_WOW64_32KEY, "C:\\Program Files (x86)\\MSBuild\\14.0\\Bin\\"},
      {KEY_READ | KEY_WOW64_64KEY, "C:\\Program Files\\MSBuild\\14.0\\Bin\\amd64\\"},
  };
  // Pins the constants to the Windows values: 0x20019 for KEY_READ plus 0x100 for the 64-bit flag.
  EXPECT_EQ(KEY_READ | KEY_WOW64_64KEY, 0x20119u);
  for (const auto& C : Cases) {
    TRegistry Reg(ExportFixture, C.Access);
    // The root is chosen before opening, because it is the place where the key path starts.
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Reg.OpenKey(Key, false)) << C.Access;
    EXPECT_EQ(Reg.ReadString("MSBuildOverrideTasksPath"), C.Expected) << C.Access;
  }
  // Fusion exists only in the 64-bit view; WOW6432Node itself is seen as is.
  TRegistry Reg32(ExportFixture, KEY_READ | KEY_WOW64_32KEY);
  Reg32.SetRootKey(HKEY_LOCAL_MACHINE);
  // The 32-bit view looks for this key below WOW6432Node and must not fall back to the 64-bit one
  // when it is absent there.
  EXPECT_FALSE(Reg32.KeyExists("Software\\Microsoft\\Fusion"));
  EXPECT_TRUE(Reg32.KeyExists("Software\\WOW6432Node\\Microsoft\\MSBuild"));
  TRegistry Reg64(ExportFixture, KEY_READ | KEY_WOW64_64KEY);
  Reg64.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(Reg64.KeyExists("Software\\Microsoft\\Fusion"));
}

TEST_F(RegistryTest, BothViewsAreOneOnAThirtyTwoBitMachine) {
  // This file has no WOW6432Node key, so all three access masks have to reach the same key.
  // Redirecting here would make the 32-bit view, which is also the default, look empty.
  const std::string Path = WriteReg("x86.reg", Header +
                                                   "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Fusion]\n"
                                                   "\"CacheLocation\"=\"C:\\\\GAC\"\n\n");
  for (const unsigned Access : {KEY_READ, KEY_READ | KEY_WOW64_32KEY, KEY_READ | KEY_WOW64_64KEY}) {
    TRegistry Reg(Path, Access);
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Reg.OpenKeyReadOnly("Software\\Microsoft\\Fusion")) << Access;
    EXPECT_EQ(Reg.ReadString("CacheLocation"), "C:\\GAC");
  }
}

TEST_F(RegistryTest, DeletionsInTheFileApplyInOrder) {
  // Gone is created and then deleted. Back starts with x and y, is deleted as a whole and created
  // again; there x is set and removed by "x"=-, so only z is left. Merging the two Back sections
  // without regard to order would bring y back.
  const std::string Path = WriteReg("del.reg", Header +
                                                   "[HKEY_CURRENT_USER\\A\\Gone]\n\"x\"=\"1\"\n\n"
                                                   "[HKEY_CURRENT_USER\\A\\Back]\n\"x\"=\"old\"\n\"y\"=\"2\"\n\n"
                                                   "[-HKEY_CURRENT_USER\\A\\Gone]\n\n"
                                                   "[-HKEY_CURRENT_USER\\A\\Back]\n\n"
                                                   "[HKEY_CURRENT_USER\\A\\Back]\n\"x\"=\"new\"\n\"x\"=-\n\"z\"=\"3\"\n\n");
  TRegistry Reg(Path);
  EXPECT_FALSE(Reg.KeyExists("A\\Gone"));
  ASSERT_TRUE(Reg.OpenKey("A\\Back", false));
  EXPECT_FALSE(Reg.ValueExists("x"));
  EXPECT_FALSE(Reg.ValueExists("y"));
  EXPECT_EQ(Reg.ReadString("z"), "3");
  // A new value goes into the key's live section.
  Reg.WriteString("x", "again");
  // Back has two sections, and the new x belongs at the end of the last one. In the first section
  // the later [-...] line would delete it on the next load, and above "x"=- that line would. The
  // dead sections and deletion lines stay as they were.
  EXPECT_EQ(TextOf(Path), "Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_CURRENT_USER\\A\\Gone]\r\n\"x\"=\"1\"\r\n\r\n"
                              "[HKEY_CURRENT_USER\\A\\Back]\r\n\"x\"=\"old\"\r\n\"y\"=\"2\"\r\n\r\n"
                              "[-HKEY_CURRENT_USER\\A\\Gone]\r\n\r\n"
                              "[-HKEY_CURRENT_USER\\A\\Back]\r\n\r\n"
                              "[HKEY_CURRENT_USER\\A\\Back]\r\n\"x\"=\"new\"\r\n\"x\"=-\r\n\"z\"=\"3\"\r\n"
                              "\"x\"=\"again\"\r\n\r\n");
  EXPECT_EQ(TRegistry(Path).KeyExists("A\\Gone"), false);
}

// ---------------------------------------------------------------- writing ---

TEST_F(RegistryTest, AWindowsExportRoundTripsByteForByte) {
  const std::string Path = CopyExport();
  const std::string Original = ReadFileBytes(Path);
  // The expected text is made from this original by editing one entry, so any other change in the
  // file shows up as a difference.
  const std::string OriginalText = TextOf(Path);
  TRegistry Reg(Path);
  ASSERT_TRUE(Reg.OpenKey(CDBurnerKey, true));
  Reg.WriteString("LastPath", "E:\\New \"Disc\"");

  // Only the entry changed; the file stays UTF-16LE with BOM and CR LF.
  const std::string Changed = ReadFileBytes(Path);
  EXPECT_EQ(Changed.substr(0, 2), "\xFF\xFE");
  std::string Expected = OriginalText;
  const std::string OldEntry = "\"LastPath\"=\"D:\\\\Images\\\\Disc 1\"";
  // In the file, backslashes and quotes inside a string are escaped: E:\New "Disc" is stored as
  // E:\\New \"Disc\".
  Expected.replace(Expected.find(OldEntry), OldEntry.size(), "\"LastPath\"=\"E:\\\\New \\\"Disc\\\"\"");
  EXPECT_EQ(TextOf(Path), Expected);
  EXPECT_EQ(TRegistry(Path).OpenKey(CDBurnerKey, false), true);

  Reg.WriteString("LastPath", "D:\\Images\\Disc 1");
  // Putting the old value back has to give the old bytes, which holds only if everything outside
  // the entry is kept literally.
  EXPECT_EQ(ReadFileBytes(Path), Original);
  // The other values are rewritten by nobody and read as before.
  EXPECT_EQ(Reg.ReadString("ToolPath"), "%ProgramFiles%\\Tools");
}

TEST_F(RegistryTest, NewKeysAndValuesAreAddedAsAnExportWritesThem) {
  const std::string Path = CopyExport();
  const std::string OriginalText = TextOf(Path);
  TRegistry Reg(Path);
  ASSERT_TRUE(Reg.OpenKey(CDBurnerKey, false));
  Reg.WriteString("Added", "value");
  Reg.WriteString("", "new default");
  // New does not exist yet, so opening Deeper with true has to create both keys.
  ASSERT_TRUE(Reg.OpenKey("\\Software\\Orlix\\New\\Deeper", true));
  Reg.WriteString("LastPath", "C:\\");

  std::string Expected = OriginalText;
  // The added value is expected straight after this entry, within the same section.
  const std::string After = "\"Grüße\"=\"Straße – 日本\"\r\n";
  Expected.insert(Expected.find(After) + After.size(), "\"Added\"=\"value\"\r\n");
  const std::string Default = "@=\"default text\"";
  // An existing value is changed where it stands; it does not move to the end.
  Expected.replace(Expected.find(Default), Default.size(), "@=\"new default\"");
  // Each key that was missing gets a section of its own, parent first, at the end of the file.
  // Software\Orlix was there already and gets none.
  Expected += "[HKEY_CURRENT_USER\\Software\\Orlix\\New]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Orlix\\New\\Deeper]\r\n\"LastPath\"=\"C:\\\\\"\r\n\r\n";
  EXPECT_EQ(TextOf(Path), Expected);

  TRegistry Again(Path, KEY_READ);
  ASSERT_TRUE(Again.OpenKeyReadOnly(CDBurnerKey));
  EXPECT_EQ(Again.ReadString("Added"), "value");
  EXPECT_EQ(Again.ReadString(""), "new default");
}

TEST_F(RegistryTest, ValuesWithLineEndsAndTheSixtyFourBitViewAreWrittenBack) {
  const std::string Path = CopyExport();
  {
    // Fusion exists only in the 64-bit view, so the flag is needed here for writing and again
    // below for reading.
    TRegistry Reg(Path, KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Reg.OpenKey("Software\\Microsoft\\Fusion", false));
    // The line end rules out the plain quoted form, and the length makes the hex bytes run over
    // several lines, which reading has to join again.
    const std::string Text = "line 1\r\nline 2\twith a tab and \"quotes\" and more text to wrap the hex lines";
    Reg.WriteString("Notes", Text);
    EXPECT_EQ(Reg.ReadString("Notes"), Text);
    TRegistry Again(Path, KEY_READ | KEY_WOW64_64KEY);
    Again.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Again.OpenKey("Software\\Microsoft\\Fusion", false));
    EXPECT_EQ(Again.ReadString("Notes"), Text);
  }
  // hex(1) holds a string as UTF-16LE bytes: the text starts with "li", which is 6c,00 and 69,00.
  EXPECT_NE(TextOf(Path).find("\"Notes\"=hex(1):6c,00,69,00"), std::string::npos);
  // The default (32-bit) view creates under WOW6432Node.
  TRegistry Reg(Path);
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(Reg.OpenKey("Software\\Vendor", true));
  Reg.WriteString("Dir", "x");
  TRegistry Reg64(Path, KEY_READ | KEY_WOW64_64KEY);
  Reg64.SetRootKey(HKEY_LOCAL_MACHINE);
  // The 64-bit view shows where the key was really stored; through the 32-bit view it would look
  // like Software\Vendor.
  EXPECT_TRUE(Reg64.KeyExists("Software\\WOW6432Node\\Vendor"));
  EXPECT_FALSE(Reg64.KeyExists("Software\\Vendor"));
}

TEST_F(RegistryTest, AFileThatDoesNotExistIsEmptyUntilTheFirstWrite) {
  const std::string Path = PathOf("new.reg");
  TRegistry Reg(Path);
  // A missing file counts as an empty registry, so this open fails without raising, and asking
  // must not create the file.
  EXPECT_FALSE(Reg.OpenKey("\\Software\\X", false));
  EXPECT_FALSE(FileExists(Path));
  ASSERT_TRUE(Reg.OpenKey("\\Software\\X", true));
  Reg.WriteString("Name", "Value");
  // A new file gets the form of a Windows export: UTF-16LE with BOM and CR LF. The parent key has
  // its own section before X, while the root gets none.
  const std::string Expected = Header +
                               "[HKEY_CURRENT_USER\\Software]\n\n"
                               "[HKEY_CURRENT_USER\\Software\\X]\n\"Name\"=\"Value\"\n\n";
  EXPECT_EQ(ReadFileBytes(Path),
            EncodeText(ConvertLineEnds(Expected, TLineEnd::CRLF), TTextEncoding::Utf16LE, true));
}

TEST_F(RegistryTest, AHandWrittenUtf8FileKeepsItsEncodingAndLineEnds) {
  const std::string Path = PathOf("hand.reg");
  const std::string Text = Header + "; notes kept\n[HKEY_CURRENT_USER\\K]\n\"a\" = \"1\"\n";
  // Written directly, because WriteReg would turn the text into UTF-16LE with CR LF.
  WriteFileAtomic(Path, Text);
  TRegistry Reg(Path);
  ASSERT_TRUE(Reg.OpenKey("K", false));
  EXPECT_EQ(Reg.ReadString("a"), "1");
  Reg.WriteString("b", "2");
  // The new line ends in a plain \n and no BOM appears. The comment and the blanks around the
  // first equals sign survive, since existing lines are not formatted anew.
  EXPECT_EQ(ReadFileBytes(Path), Text + "\"b\"=\"2\"\n");
}

TEST_F(RegistryTest, WritesNeedWriteAccessAndAnOpenKey) {
  const std::string Path = CopyExport();
  const std::string Original = ReadFileBytes(Path);
  TRegistry Reg(Path);
  EXPECT_THROW(Reg.WriteString("LastPath", "x"), ERegistryException);  // no key open
  // Reg has write access, yet a key opened this way refuses writes. The restriction comes with the
  // call, not only with the access mask.
  ASSERT_TRUE(Reg.OpenKeyReadOnly(CDBurnerKey));
  EXPECT_THROW(Reg.WriteString("LastPath", "x"), ERegistryException);
  TRegistry ReadOnly(Path, KEY_READ);
  // Creating a key without write access is reported by the result, whereas writing a value raises.
  EXPECT_FALSE(ReadOnly.OpenKey("\\Software\\Created", true));
  ASSERT_TRUE(ReadOnly.OpenKey(CDBurnerKey, false));
  EXPECT_THROW(ReadOnly.WriteString("LastPath", "x"), ERegistryException);
  EXPECT_EQ(ReadFileBytes(Path), Original);
}

TEST_F(RegistryTest, AReadOnlyFileIsLeftAsItIs) {
  const std::string Path = CopyExport();
  const std::string Original = ReadFileBytes(Path);
  ASSERT_TRUE(FileSetReadOnly(Path, true));
  TRegistry Reg(Path);
  // The default access asks for writing, so here it is the state of the file that prevents the new
  // key. Opening an existing key still works.
  EXPECT_FALSE(Reg.OpenKey("\\Software\\Created", true));
  ASSERT_TRUE(Reg.OpenKey(CDBurnerKey, false));
  EXPECT_THROW(Reg.WriteString("LastPath", "x"), ERegistryException);
  EXPECT_EQ(ReadFileBytes(Path), Original);
  EXPECT_EQ(ListDirectory(FDir).size(), 1u);  // no temporary file left behind
}

TEST_F(RegistryTest, ChangesByOthersAreSeen) {
  const std::string Path = CopyExport();
  TRegistry Reader(Path, KEY_READ);
  ASSERT_TRUE(Reader.OpenKey(CDBurnerKey, false));
  // Makes sure that Reader has loaded the old content. Without this read, the check after the
  // write could pass merely because the file was first loaded then.
  EXPECT_EQ(Reader.ReadString("LastPath"), "D:\\Images\\Disc 1");
  TRegistry Writer(Path);
  ASSERT_TRUE(Writer.OpenKey(CDBurnerKey, false));
  Writer.WriteString("LastPath", "F:\\");
  EXPECT_EQ(Reader.ReadString("LastPath"), "F:\\");
  WriteReg("Export.reg", Header + "[HKEY_CURRENT_USER\\Other]\n\n");  // replaced from outside
  // The new file no longer has the key that Reader opened. This counts as a missing value and does
  // not raise.
  EXPECT_FALSE(Reader.ValueExists("LastPath"));
  EXPECT_TRUE(Reader.KeyExists("\\Other"));
}

// ------------------------------------------------------- default and errors ---

TEST_F(RegistryTest, WithoutAFileTheRegistryIsEmptyAndReadOnly) {
  // The default file is static and shared by the whole process, so a test that sets it has to
  // clear it again.
  ASSERT_EQ(TRegistry::DefaultFile(), "");
  TRegistry Reg;
  EXPECT_EQ(Reg.FileName(), "");
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(Reg.KeyExists("Software"));
  // With no file to store it in, creating a key fails by its result even though the access allows
  // writing.
  EXPECT_FALSE(Reg.OpenKey("Software\\X", true));
  EXPECT_FALSE(Reg.OpenKeyReadOnly("Software"));
  EXPECT_EQ(Reg.ReadString("x"), "");
  EXPECT_TRUE(Reg.GetKeyNames().empty());
}

TEST_F(RegistryTest, TheDefaultFileServesLaterRegistries) {
  const std::string Path = CopyExport();
  TRegistry::SetDefaultFile(Path);
  TRegistry Reg(KEY_READ);
  // Reg took over the file name when it was constructed, so clearing the default does not affect
  // it. Clearing before the checks also keeps a failed ASSERT from leaving the default set for
  // later tests.
  TRegistry::SetDefaultFile("");
  EXPECT_EQ(Reg.FileName(), Path);
  ASSERT_TRUE(Reg.OpenKey(CDBurnerKey, false));
  EXPECT_EQ(Reg.ReadString("LastPath"), "D:\\Images\\Disc 1");
  EXPECT_EQ(TRegistry().FileName(), "");

  // A malformed default is refused at once and the previous one stays.
  const std::string Bad = WriteReg("bad.reg", Header + "junk\n");
  // SetDefaultFile parses the file itself. A TRegistry constructed with the path of a malformed
  // file raises only when it is first used.
  EXPECT_THROW(TRegistry::SetDefaultFile(Bad), ERegistryException);
  EXPECT_EQ(TRegistry::DefaultFile(), "");
}

TEST_F(RegistryTest, AMalformedFileNamesItsLine) {
  // Among the rules covered: a value needs a live key above it, so one before any section or after
  // a [-...] line is an error; a root cannot be deleted; \P is no valid escape; ten hex digits do
  // not fit a dword.
  const struct {
    std::string Text;
    int Line;
  } Cases[] = {
      {"REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n", 1},
      {Header + "\"a\"=\"1\"\n", 3},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"C:\\Program Files\"\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\" junk\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"a\"\"1\"\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A\n", 3},
      {Header + "[HKEY_NOWHERE\\A]\n", 3},
      {Header + "[HKEY_CURRENT_USER\\\\A]\n", 3},
      {Header + "[-HKEY_CURRENT_USER]\n", 3},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"n\"=dword:1234567890\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"n\"=dword:xyz\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"n\"=qword:1\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"b\"=hex:00,01,\\\n  02,zz\n", 5},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"b\"=hex:00,,01\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"b\"=hex(2:00\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\n\"b\"=hex:00,01,\\\n", 4},
      {Header + "[-HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n", 4},
      {Header + "[HKEY_CURRENT_USER\\A]\nstray text\n", 4},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::string Path = WriteReg("bad.reg", C.Text);
    const std::string Before = ReadFileBytes(Path);
    // Stands outside the try block because constructing does not read the file in a way that
    // raises; the error comes from KeyExists.
    TRegistry Reg(Path);
    try {
      Reg.KeyExists("A");
      ADD_FAILURE() << "no error";
    } catch (const ERegistryException& E) {
      EXPECT_NE(E.Message().find("\"" + Path + "\", line " + std::to_string(C.Line) + ":"), std::string::npos)
          << E.Message();
    }
    // Creating a key must fail as well. If the malformed file were taken as empty, the write would
    // replace its content.
    EXPECT_THROW(Reg.OpenKey("\\B", true), ERegistryException);
    EXPECT_EQ(ReadFileBytes(Path), Before);
  }
}

// Sizes that crash a recursive key tree or take minutes with a linear search
// per value; both load in a few seconds under the sanitizers when the work is
// linear.
TEST_F(RegistryTest, DeepKeysAndManyValuesLoadInLinearTime) {
  const auto Start = std::chrono::steady_clock::now();
  std::string Deep = Header + "[HKEY_CURRENT_USER";
  // Gives one path with 100000 levels, all but the last existing only as parents.
  for (int I = 0; I < 100000; ++I) Deep += "\\A";
  Deep += "]\n\"v\"=\"deep\"\n";
  {
    // The inner block destroys this registry before the second part, so releasing the deep tree is
    // tested and timed too.
    TRegistry Reg(WriteReg("deep.reg", Deep));
    EXPECT_TRUE(Reg.KeyExists("\\A\\A\\A"));
  }
  std::string Wide = Header + "[HKEY_CURRENT_USER\\W]\n";
  const int Count = 20000;
  for (int I = 0; I < Count; ++I) Wide += "\"v" + std::to_string(I) + "\"=\"" + std::to_string(I) + "\"\n";
  // Deletes v0, v2 and so on up to v19998, spelled with a capital V so that each deletion depends
  // on a lookup that ignores case. The odd names stay, and v1 is then set a second time.
  for (int I = 0; I < Count; I += 2) Wide += "\"V" + std::to_string(I) + "\"=-\n";
  Wide += "\"v1\"=\"again\"\n";
  TRegistry Reg(WriteReg("wide.reg", Wide));
  ASSERT_TRUE(Reg.OpenKey("W", false));
  EXPECT_FALSE(Reg.ValueExists("v0"));
  EXPECT_EQ(Reg.ReadString("v1"), "again");
  EXPECT_EQ(Reg.ReadString("V19999"), "19999");
  EXPECT_FALSE(Reg.ValueExists("v19998"));
  // The time includes building and writing the files as well as loading them.
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(15));
}

TEST_F(RegistryTest, AFileThatCannotBeWrittenBackWithoutLossIsNotRewritten) {
  // An unpaired surrogate in a UTF-16 file: readable, but not writable as it was.
  std::string Bytes = EncodeText(ConvertLineEnds(Header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"x\"\n\n", TLineEnd::CRLF),
                                 TTextEncoding::Utf16LE, true);
  // The length is given because the string contains a zero byte. In UTF-16LE the letter x is 78
  // 00, and the value is the only place where it occurs.
  const std::size_t X = Bytes.find(std::string("x\0", 2));
  // The bytes 00 D8 are the unit D800, the first half of a surrogate pair, and a quote follows
  // instead of the second half. The length stays two bytes, so the rest keeps its alignment.
  Bytes.replace(X, 2, std::string("\x00\xD8", 2));
  const std::string Path = PathOf("lossy.reg");
  WriteFileAtomic(Path, Bytes);
  TRegistry Reg(Path);
  ASSERT_TRUE(Reg.OpenKey("A", false));
  EXPECT_TRUE(Reg.ValueExists("a"));
  // The write concerns another value, but storing it means encoding the whole text again, and the
  // lone surrogate would not come out as it was.
  EXPECT_THROW(Reg.WriteString("b", "y"), ERegistryException);
  EXPECT_EQ(ReadFileBytes(Path), Bytes);
}

}  // namespace
