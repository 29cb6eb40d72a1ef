#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "KMDotNetUtils.h"

namespace fs = std::filesystem;

namespace {

// A registry file of the test's own, made the default, and a Windows folder.
class DotNetUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("km_dotnetutils_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Root);
    Windows = (Root / "Windows").string();
    fs::create_directories(Windows);
    setenv("WINDIR", Windows.c_str(), 1);
    unsetenv("windir");
  }
  void TearDown() override {
    TRegistry::SetDefaultFile("");
    unsetenv("WINDIR");
    fs::remove_all(Root);
  }
  void UseRegistry(const std::string& Body) {
    const std::string Path = (Root / "registry.reg").string();
    std::ofstream(Path) << "Windows Registry Editor Version 5.00\n\n" << Body;
    TRegistry::SetDefaultFile(Path);
  }

  fs::path Root;
  std::string Windows;
};

TEST(ShortHexTest, UpperCaseWithoutLeadingZeros) {
  const std::pair<int, const char*> Cases[] = {{0, "0"},         {1, "1"},          {10, "A"},
                                               {1033, "409"},    {0x10, "10"},      {0x12345, "12345"},
                                               {0xABCDEF, "ABCDEF"}, {-1, "FFFFFFFF"}};
  for (const auto& [Value, Expected] : Cases) EXPECT_EQ(ShortHex(Value), Expected) << Value;
}

TEST_F(DotNetUtilsTest, FindTypLibTriesTheHexVersionKeyThenTheDecimalOne) {
  const std::string Guid = "{00020813-0000-0000-C000-000000000046}";
  UseRegistry("[HKEY_CLASSES_ROOT\\TypeLib\\" + Guid + "\\1.A\\0\\win32]\n@=\"C:\\\\hex.tlb\"\n\n"
              "[HKEY_CLASSES_ROOT\\TypeLib\\" + Guid + "\\1.10\\0\\win32]\n@=\"C:\\\\decimal.tlb\"\n\n"
              "[HKEY_CLASSES_ROOT\\TypeLib\\" + Guid + "\\2.12\\409\\win32]\n@=\"C:\\\\only decimal.tlb\"\n\n"
              "[HKEY_CLASSES_ROOT\\TypeLib\\" + Guid + "\\3.0\\409\\win64]\n@=\"C:\\\\x64.tlb\"\n\n"
              "[HKEY_CLASSES_ROOT\\TypeLib\\" + Guid + "\\4.0\\0\\win32]\n\n");
  EXPECT_EQ(FindTypLib(Guid, 1, 10, 0), "C:\\hex.tlb");
  // 2.12 is "2.C" in hexadecimal: only the decimal key exists; the LCID stays hexadecimal.
  EXPECT_EQ(FindTypLib(Guid, 2, 12, 1033), "C:\\only decimal.tlb");
  EXPECT_EQ(FindTypLib(Guid, 3, 0, 1033), "");    // no 32-bit file
  EXPECT_EQ(FindTypLib(Guid, 4, 0, 0), "");       // the key without a value
  EXPECT_EQ(FindTypLib(Guid, 1, 10, 1033), "");   // another LCID
  EXPECT_EQ(FindTypLib("00020813-0000-0000-C000-000000000046", 1, 10, 0), ""); // braces belong to the key
}

TEST_F(DotNetUtilsTest, GetGACFolderPrefersTheStoredCacheLocation) {
  UseRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Fusion]\n\"CacheLocation\"=\"D:\\\\NoSuch\\\\Cache\"\n");
  EXPECT_EQ(GetGACFolder(), "D:\\NoSuch\\Cache");

  UseRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Fusion]\n\"CacheLocation\"=\"\"\n");
  EXPECT_EQ(GetGACFolder(), "");
  fs::create_directories(Windows + "/assembly/GAC");
  EXPECT_EQ(GetGACFolder(), Windows + "/assembly/GAC/");

  UseRegistry("");
  EXPECT_EQ(GetGACFolder(), Windows + "/assembly/GAC/");
  unsetenv("WINDIR");
  EXPECT_EQ(GetGACFolder(), "");
}

TEST_F(DotNetUtilsTest, FindAssemblyKeyFolderUsesTheLastPartOfTheKey) {
  UseRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\MyLibs]\n"
              "@=\"/opt/my libs/\"\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\Primary Interop Assemblies]\n"
              "@=\"/from/the/registry/\"\n\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\UserOnly]\n"
              "@=\"/user/\"\n");
  const std::string Pia = "/Program Files/Microsoft.NET/Primary Interop Assemblies/";
  const std::pair<const char*, std::string> Cases[] = {
      {"MyLibs", ""},                                             // no backslash at all
      {"HKEY_LOCAL_MACHINE\\Whatever\\MyLibs", "/opt/my libs/"},  // only the last part counts
      {"\\MyLibs", "/opt/my libs/"},
      {"anything\\primary interop assemblies", Pia},
      {"x\\y\\primary interop assemblies", Pia},
      {"x\\Primary Interop Assemblies", "/from/the/registry/"},   // other capitalisation: the registry
      {"HKEY_CURRENT_USER\\UserOnly", ""},                         // always the machine's key
      {"x\\Missing", ""},
      {"x\\", ""},
  };
  for (const auto& [Key, Expected] : Cases) EXPECT_EQ(FindAssemblyKeyFolder(Key), Expected) << Key;

  // The drive of the Windows folder leads the fixed folder.
  setenv("WINDIR", "C:\\Windows", 1);
  EXPECT_EQ(FindAssemblyKeyFolder("k\\primary interop assemblies"), "C:" + Pia);
}

TEST_F(DotNetUtilsTest, FindAssemblyPathMatchesSubkeyNamesIgnoringCase) {
  UseRegistry("[HKEY_CURRENT_USER\\Software\\Microsoft\\Installer\\Assemblies]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Microsoft\\Installer\\Assemblies\\|opt|Tools|xenocode|XC.EXE]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Microsoft\\Installer\\Assemblies\\|opt|tools|Dotfuscator|dotfuscator.exe]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Microsoft\\Installer\\Assemblies\\|opt|beta|beta.exe]\n");
  const std::string Key = "Software\\Microsoft\\Installer\\Assemblies";
  EXPECT_EQ(FindAssemblyPath("xc.exe", HKEY_CURRENT_USER, Key), "/opt/Tools/xenocode/XC.EXE");
  EXPECT_EQ(FindAssemblyPath("DOTFUSCATOR", HKEY_CURRENT_USER, Key), "/opt/tools/Dotfuscator/dotfuscator.exe");
  // The first match in the registry's order (names sorted ignoring case).
  EXPECT_EQ(FindAssemblyPath(".exe", HKEY_CURRENT_USER, Key), "/opt/beta/beta.exe");
  EXPECT_EQ(FindAssemblyPath("nothing", HKEY_CURRENT_USER, Key), "");
  EXPECT_EQ(FindAssemblyPath("xc.exe", HKEY_LOCAL_MACHINE, Key), "");
  EXPECT_EQ(FindAssemblyPath("xc.exe", HKEY_CURRENT_USER, Key + "\\Missing"), "");
}

TEST_F(DotNetUtilsTest, NothingIsFoundWithoutARegistryAndNothingIsCreated) {
  const std::string Path = (Root / "absent.reg").string();
  TRegistry::SetDefaultFile(Path);
  EXPECT_EQ(FindTypLib("{X}", 1, 0, 0), "");
  EXPECT_EQ(GetGACFolder(), "");
  EXPECT_EQ(FindAssemblyKeyFolder("a\\b"), "");
  EXPECT_EQ(FindAssemblyPath("x", HKEY_LOCAL_MACHINE, "Software"), "");
  EXPECT_FALSE(fs::exists(Path));
}

} // namespace
