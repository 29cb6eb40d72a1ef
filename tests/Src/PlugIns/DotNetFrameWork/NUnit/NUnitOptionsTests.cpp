#include <filesystem>

#include <gmock/gmock.h>

#include "KMNUnitOptions.h"
#include "KMTestSupport.h"
#include "Registry.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PropertyDump.h"

namespace {

using ::testing::ElementsAre;

// The NUnit GUI registered under one of the keys NUnit's installers write.
std::string RegFile(const std::string& Key, const std::string& DefaultValue) {
  return "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\" + Key + "]\n@=" + DefaultValue + "\n\n";
}

std::string Quoted(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) Out += (C == '"' || C == '\\') ? std::string("\\") + C : std::string(1, C);
  return Out + "\"";
}

class NUnitOptionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Bin = Dir / "NUnit 2.6/bin/";
    std::filesystem::create_directories(Bin);
  }
  void TearDown() override {
    TRegistry::SetDefaultFile("");
    OptionsService().Clear();
    OptionsService().SetStore(nullptr);
  }

  void Register(const std::string& Key, const std::string& DefaultValue) {
    TRegistry::SetDefaultFile(Dir.Write("machine.reg", RegFile(Key, DefaultValue)));
  }
  void InstallNUnit(bool WithConsole = true) {
    Dir.Write("NUnit 2.6/bin/nunit.exe", "gui");
    if (WithConsole) Dir.Write("NUnit 2.6/bin/nunit-console.exe", "console");
  }

  TTempFolder Dir;
  std::string Bin;
};

TEST_F(NUnitOptionsTest, IdentityAndPublishedProperties) {
  TKMNUnitOptions Options;
  EXPECT_EQ(Options.GetName(), "NUnit");
  EXPECT_EQ(Options.GetCategory(), "Unit Testing");
  EXPECT_EQ(Options.GetOptionKey(), "NUnit");
  EXPECT_EQ(Options.GetImplementation(), &Options);
  Options.SetNUnit30Location("/opt/nunit3/nunit3-console.exe");
  EXPECT_THAT(PropertyDump(Options), ElementsAre("NUnitLocation=", "NUnit30Location=/opt/nunit3/nunit3-console.exe"));
}

TEST_F(NUnitOptionsTest, SettingALocationMarksTheOptionsModifiedOnlyWhenItChanges) {
  TKMNUnitOptions Options;
  Options.SetNUnitLocation("");
  Options.SetNUnit30Location("");
  EXPECT_FALSE(Options.Modified());
  Options.SetNUnitLocation("/a/nunit-console.exe");
  EXPECT_TRUE(Options.Modified());
  Options.SetModified(false);
  Options.SetNUnitLocation("/a/nunit-console.exe");
  Options.SetNUnit30Location("");
  EXPECT_FALSE(Options.Modified());
  Options.SetNUnit30Location("/b/nunit3-console.exe");
  EXPECT_TRUE(Options.Modified());
  Options.SetModified(false);
  Options.SetNUnit30Location("/B/nunit3-console.exe"); // case counts
  EXPECT_TRUE(Options.Modified());
}

TEST_F(NUnitOptionsTest, EmptyLocationFindsTheConsoleBesideTheRegisteredGui) {
  InstallNUnit();
  for (const std::string Key :
       {"Applications\\nunit.exe\\shell\\Open\\command", "NUnitTestProject\\shell\\Open\\command"}) {
    SCOPED_TRACE(Key);
    Register(Key, Quoted("\"" + Bin + "nunit.exe\" \"%1\""));
    TKMNUnitOptions Options;
    EXPECT_EQ(Options.GetNUnitLocation(), Bin + "nunit-console.exe");
    EXPECT_EQ(Options.GetNUnit30Location(), "");
    EXPECT_FALSE(Options.Modified());
  }
}

TEST_F(NUnitOptionsTest, DetectionFindsNothingWithoutBothPrograms) {
  const struct {
    const char* Name;
    bool Gui, Console;
    std::string Value;
  } Cases[] = {
      {"no console beside the GUI", true, false, Quoted("\"" + Bin + "nunit.exe\" \"%1\"")},
      {"GUI missing", false, false, Quoted("\"" + Bin + "other.exe\" \"%1\"")},
      {"not a string", true, true, "dword:00000001"},
      {"empty command", true, true, "\"\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::filesystem::remove_all(Bin);
    std::filesystem::create_directories(Bin);
    if (C.Gui) InstallNUnit(C.Console);
    Register("Applications\\nunit.exe\\shell\\Open\\command", C.Value);
    EXPECT_EQ(TKMNUnitOptions().GetNUnitLocation(), "");
  }
  TRegistry::SetDefaultFile("");
  EXPECT_EQ(TKMNUnitOptions::AutodetectNUnitPath(), "");
}

TEST_F(NUnitOptionsTest, StoredValuesLoadAndSaveAsTheyAre) {
  InstallNUnit();
  Register("Applications\\nunit.exe\\shell\\Open\\command", Quoted("\"" + Bin + "nunit.exe\" \"%1\""));
  const std::string File = Dir.Write("options.json", R"({"NUnit": {"NUnitLocation": "/stored/nunit-console.exe"}})");
  TKMOptionsStore Store;
  Store.LoadFromFile(File);
  OptionsService().SetStore(&Store);
  EXPECT_EQ(NUnitOptions(), nullptr);
  TKMNUnitOptions::RegisterOptions(false);
  IKMNUnitOptions* Options = NUnitOptions();
  ASSERT_NE(Options, nullptr);
  EXPECT_EQ(Options->GetImplementation(), OptionsService().GetOptions("Unit Testing", "NUnit"));
  EXPECT_EQ(Options->GetNUnitLocation(), "/stored/nunit-console.exe"); // a stored path is not detected
  EXPECT_EQ(Options->GetNUnit30Location(), "");
  EXPECT_FALSE(Options->GetImplementation()->Modified());

  // Saving never detects: an empty 2.6 path is saved empty.
  Options->SetNUnitLocation("");
  Options->SetNUnit30Location("/opt/nunit3-console.exe");
  OptionsService().SaveModified();
  TKMOptionsStore Again;
  Again.LoadFromFile(File);
  EXPECT_EQ(Again.Reader("NUnit")->ReadString("NUnitLocation", "?"), "");
  EXPECT_EQ(Again.Reader("NUnit")->ReadString("NUnit30Location", "?"), "/opt/nunit3-console.exe");
}

} // namespace
