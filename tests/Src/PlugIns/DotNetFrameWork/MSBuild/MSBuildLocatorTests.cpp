#include <cstdlib>
#include <fstream>

#include "Orlix.MSBuild.Locator.h"
#include "Registry.h"
#include "Support/DotNetActionFixture.h"

namespace {

using V = TMSBuildVersion;

class MSBuildLocatorTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    TMSBuildLocator::ClearCache();
    for (const char* Name : EnvNames) unsetenv(Name);
  }
  void TearDown() override {
    TMSBuildLocator::ClearCache();
    TMSBuildLocator::SetFileProbe(nullptr);
    TRegistry::SetDefaultFile("");
    for (const char* Name : EnvNames) unsetenv(Name);
    TDotNetFixture::TearDown();
  }

  // Files exist only where the test says; every probe is recorded.
  void ProbeOnly(std::vector<std::string> Existing) {
    TMSBuildLocator::SetFileProbe([this, Existing](const std::string& Path) {
      Probed.push_back(Path);
      return std::find(Existing.begin(), Existing.end(), Path) != Existing.end();
    });
  }

  static constexpr const char* EnvNames[] = {"MSBuild15Path",   "MSBuild15Path64", "MSBuild16Path",
                                             "MSBuild16Path64", "MSBuild17Path",   "MSBuild17Path64"};
  std::vector<std::string> Probed;
};

TEST_F(MSBuildLocatorTest, VersionNames) {
  const std::vector<std::pair<V, std::string>> Names = {
      {V::v2, "v2.0"},   {V::v3, "v3.0"},   {V::v35, "v3.5"},  {V::v4, "v4.0"},   {V::v12, "v12.0"},
      {V::v14, "v14.0"}, {V::v15, "v15.0"}, {V::v16, "v16.0"}, {V::v17, "v17.0"}, {V::vUnknown, ""}};
  for (const auto& [Version, Name] : Names) {
    EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionName(Version), Name);
    if (Version != V::vUnknown) {
      EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionFromName(Name), Version) << Name;
    }
  }
  for (const char* Other : {"v9.9", "", "V2.0", "V17.0", "v2", "v3.5 "})
    EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionFromName(Other), V::v4) << Other;
}

TEST_F(MSBuildLocatorTest, OldVersionsComeFromTheFrameworkServiceAndAreCached) {
  Install({{"v2.0", true, true}, {"v3.5", true, false}, {"v4.0", true, true}}, "v4.0");
  const std::string V2_32 = Touch(Folder("v2.0", "fw32"), "msbuild.exe");
  const std::string V2_64 = Touch(Folder("v2.0", "fw64"), "MSBuild.exe");
  const std::string V35 = Touch(Folder("v3.5", "fw32"), "msbuild.exe");
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v2), V2_32);
  EXPECT_EQ(TMSBuildLocator::Locate(dav64Bit, V::v2), V2_64);
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v35), V35);
  // No 64-bit folder for v3.5, no v3.0 at all.
  EXPECT_EQ(TMSBuildLocator::Locate(dav64Bit, V::v35), "");
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v3), "");

  // Found paths stay; failed look-ups are asked again.
  Install({{"v3.0"}}, "v3.0");
  const std::string V3 = Touch(Folder("v3.0", "fw32"), "msbuild.exe");
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v2), V2_32);
  EXPECT_EQ(TMSBuildLocator::Locate(dav64Bit, V::v2), V2_64);
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v3), V3);
}

TEST_F(MSBuildLocatorTest, TwelveAndFourteenComeFromTheRegistryViewOfTheArchitecture) {
  // A 64-bit machine's registry: the default view reads WOW6432Node.
  const std::string RegFile = (Root / "machine.reg").string();
  std::ofstream(RegFile) << "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MSBuild\\12.0]\n"
                            "\"MSBuildOverrideTasksPath\"=\"/opt/msbuild64/12/\"\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Microsoft\\MSBuild\\12.0]\n"
                            "\"MSBuildOverrideTasksPath\"=\"/opt/msbuild32/12\"\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Microsoft\\MSBuild\\14.0]\n"
                            "\"MSBuildToolsPath\"=\"/opt/msbuild32/14\"\n\n";
  TRegistry::SetDefaultFile(RegFile);
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v12), "/opt/msbuild32/12/msbuild.exe");
  EXPECT_EQ(TMSBuildLocator::Locate(dav64Bit, V::v12), "/opt/msbuild64/12/msbuild.exe");
  // A key without the value, and a key that is missing.
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v14), "");
  EXPECT_EQ(TMSBuildLocator::Locate(dav64Bit, V::v14), "");

  // Without the registry the cached paths still answer.
  TRegistry::SetDefaultFile("");
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v12), "/opt/msbuild32/12/msbuild.exe");
  EXPECT_EQ(TMSBuildLocator::Locate(dav64Bit, V::v12), "/opt/msbuild64/12/msbuild.exe");
}

TEST_F(MSBuildLocatorTest, EnvironmentVariablesNameTheLaterVersionsAndAreNotCached) {
  ProbeOnly({});
  struct TCase {
    const char* Variable;
    const char* Value;
    TKMDotNetArchitectureVer Architecture;
    V Version;
    const char* Expected;
  };
  const std::vector<TCase> Cases = {
      {"MSBuild15Path", "/tools/MSBuild", dav32Bit, V::v15, "/tools/MSBuild/MSBuild.exe"},
      {"MSBuild15Path", "/tools/MSBuild/", dav32Bit, V::v15, "/tools/MSBuild/MSBuild.exe"},
      {"MSBuild15Path", "/tools/MSBuild/msbuild.EXE", dav32Bit, V::v15, "/tools/MSBuild/msbuild.EXE"},
      {"MSBuild16Path64", "/tools/16/amd64", dav64Bit, V::v16, "/tools/16/amd64/MSBuild.exe"},
      {"MSBuild17Path", "/tools/17/msbuild.exe", dav32Bit, V::v17, "/tools/17/msbuild.exe"},
      // The other architecture's variable does not count.
      {"MSBuild17Path", "/tools/17/msbuild.exe", dav64Bit, V::v17, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Variable) + "=" + C.Value);
    setenv(C.Variable, C.Value, 1);
    EXPECT_EQ(TMSBuildLocator::Locate(C.Architecture, C.Version), C.Expected);
    unsetenv(C.Variable);
  }
  setenv("MSBuild16Path", "/a", 1);
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v16), "/a/MSBuild.exe");
  setenv("MSBuild16Path", "/b", 1);
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v16), "/b/MSBuild.exe");
}

TEST_F(MSBuildLocatorTest, VisualStudioFoldersAreProbedByEditionThenRoot) {
  const std::string P = "C:/Program Files/Microsoft Visual Studio/";
  const std::string X = "C:/Program Files (x86)/Microsoft Visual Studio/";
  struct TCase {
    const char* Name;
    TKMDotNetArchitectureVer Architecture;
    V Version;
    std::vector<std::string> Existing;
    std::string Expected;
  };
  const std::vector<TCase> Cases = {
      {"Professional before Community",
       dav32Bit,
       V::v16,
       {X + "2019/Community/MSBuild/Current/Bin/MSBuild.exe", X + "2019/Professional/MSBuild/Current/Bin/MSBuild.exe"},
       X + "2019/Professional/MSBuild/Current/Bin/MSBuild.exe"},
      {"Enterprise under the x86 root wins",
       dav32Bit,
       V::v16,
       {P + "2019/Professional/MSBuild/Current/Bin/MSBuild.exe", X + "2019/Enterprise/MSBuild/Current/Bin/MSBuild.exe"},
       X + "2019/Enterprise/MSBuild/Current/Bin/MSBuild.exe"},
      {"Program Files before Program Files (x86)",
       dav32Bit,
       V::v15,
       {X + "2017/BuildTools/MSBuild/15.0/Bin/MSBuild.exe", P + "2017/BuildTools/MSBuild/15.0/Bin/MSBuild.exe"},
       P + "2017/BuildTools/MSBuild/15.0/Bin/MSBuild.exe"},
      {"17, 64-bit",
       dav64Bit,
       V::v17,
       {P + "2022/Community/MSBuild/Current/Bin/MSBuild.exe",
        P + "2022/Community/MSBuild/Current/Bin/amd64/MSBuild.exe"},
       P + "2022/Community/MSBuild/Current/Bin/amd64/MSBuild.exe"},
      {"a preview only",
       dav32Bit,
       V::v17,
       {X + "2022/Preview/MSBuild/Current/Bin/MSBuild.exe"},
       X + "2022/Preview/MSBuild/Current/Bin/MSBuild.exe"},
      {"the other version's folders do not count",
       dav32Bit,
       V::v15,
       {P + "2019/Enterprise/MSBuild/Current/Bin/MSBuild.exe"},
       ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMSBuildLocator::ClearCache();
    ProbeOnly(C.Existing);
    EXPECT_EQ(TMSBuildLocator::Locate(C.Architecture, C.Version), C.Expected);
  }
}

TEST_F(MSBuildLocatorTest, ProbeOrderAndCache) {
  ProbeOnly({});
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v16), "");
  std::vector<std::string> Expected;
  for (const char* Edition : {"Enterprise", "Professional", "Community", "BuildTools", "Preview"})
    for (const char* Root : {"C:/Program Files", "C:/Program Files (x86)"})
      Expected.push_back(std::string(Root) + "/Microsoft Visual Studio/2019/" + Edition +
                         "/MSBuild/Current/Bin/MSBuild.exe");
  EXPECT_EQ(Probed, Expected);

  // Nothing found is asked again; a found path is not.
  const std::string Found = Expected[5];
  ProbeOnly({Found});
  Probed.clear();
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v16), Found);
  EXPECT_EQ(Probed.size(), 6u);
  Probed.clear();
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::v16), Found);
  EXPECT_TRUE(Probed.empty());
  // The cache key holds the architecture.
  EXPECT_EQ(TMSBuildLocator::Locate(dav64Bit, V::v16), "");
  EXPECT_EQ(Probed.size(), 10u);
}

TEST_F(MSBuildLocatorTest, UnknownVersionFindsNothing) {
  ProbeOnly({"/Microsoft Visual Studio////MSBuild//Bin/MSBuild.exe"});
  Install({{"v4.0"}}, "v4.0");
  Touch(Folder("v4.0", "fw32"), "msbuild.exe");
  EXPECT_EQ(TMSBuildLocator::Locate(dav32Bit, V::vUnknown), "");
  EXPECT_TRUE(Probed.empty());
}

} // namespace
