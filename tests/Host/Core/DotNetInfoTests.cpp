/*
 * Checks that framework versions sort by number and that tool names resolve to paths within a
 * framework. Entries go in through SetFrameworks in any order, and GetToolPath then decides by
 * tool map, tool type and bitness.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KMDotNetInfo.h"

namespace {

TEST(VersionToBigIntTest, GrowsWithTheVersion) {
  EXPECT_LT(VersionToBigInt("None"), VersionToBigInt("v1.0"));
  // Text that is no version gives a negative number, so it sorts below real versions.
  EXPECT_LT(VersionToBigInt(""), 0);
  EXPECT_LT(VersionToBigInt("v1.0"), VersionToBigInt("v1.1"));
  EXPECT_LT(VersionToBigInt("v1.1"), VersionToBigInt("v1.2"));
  EXPECT_LT(VersionToBigInt("v1.2"), VersionToBigInt("v2.0"));
  EXPECT_LT(VersionToBigInt("v2.0"), VersionToBigInt("v2.0.50727"));
  EXPECT_LT(VersionToBigInt("v3.5"), VersionToBigInt("v4.0"));
  // As plain text "v10.0" would sort before "v4.0"; the parts are compared as numbers.
  EXPECT_LT(VersionToBigInt("v4.0"), VersionToBigInt("v10.0"));
  EXPECT_EQ(VersionToBigInt("v4.0"), VersionToBigInt("4.0"));
}

TEST(DotNetInfoTest, SortsVersionsAndFindsToolsIgnoringCase) {
  namespace fs = std::filesystem;
  fs::path Dir = fs::temp_directory_path() / "km_dotnet_info_test";
  fs::create_directories(Dir / "sdk");
  std::ofstream(Dir / "sdk" / "gacutil.exe") << "x";
  TKMDotNetFrameWorkInfoService Service;
  TKMDotNetFrameworkEntry V4, V2;
  V4.VersionName = "v4.0";
  V4.SDKDir32 = (Dir / "sdk").string();
  V2.VersionName = "v2.0";
  V2.FrameworkDir32 = (Dir / "fw").string();
  V2.ToolMap["csc.exe"] = "/usr/lib/mono/4.5/mcs.exe";
  // Passed in with the newer one first, so that the order found below comes from the service.
  Service.SetFrameworks({V4, V2});
  ASSERT_EQ(Service.GetFrameworkCount(), 2);
  EXPECT_EQ(Service.GetFramework(0)->GetVersionName(), "v2.0");
  EXPECT_EQ(Service.FindFramework("v1.1"), nullptr);
  const auto* F = Service.FindFramework("v4.0");
  ASSERT_NE(F, nullptr);
  // The folder gets a trailing slash that was not in the entry.
  EXPECT_EQ(F->GetSDKDir32(), (Dir / "sdk").string() + "/");
  EXPECT_EQ(F->GetToolPath("GACUTIL.EXE", dttSDK, dav32Bit), (Dir / "sdk" / "gacutil.exe").string());
  // Only the 32-bit folder was set, and the lookup does not fall back to it.
  EXPECT_EQ(F->GetToolPath("gacutil.exe", dttSDK, dav64Bit), "");
  EXPECT_EQ(F->GetToolPath("tool.exe", dttPlain, dav32Bit), "tool.exe");
  // The map wins over FrameworkDir32, whose folder is never created.
  EXPECT_EQ(Service.FindFramework("v2.0")->GetToolPath("csc.exe", dttFramework, dav32Bit),
            "/usr/lib/mono/4.5/mcs.exe");
  fs::remove_all(Dir);
}

TEST(DotNetInfoTest, DetectsMonoWhenInstalled) {
  auto Frameworks = TKMDotNetFrameWorkInfoService::DetectMono();
  if (!std::filesystem::exists("/usr/lib/mono/4.5/mcs.exe")) {
    EXPECT_TRUE(Frameworks.empty());
    return;
  }
  ASSERT_FALSE(Frameworks.empty());
  EXPECT_EQ(Frameworks.back().GetToolPath("csc.exe", dttFramework, dav32Bit), "/usr/lib/mono/4.5/mcs.exe");
  // The 64-bit request finds the same folder as the 32-bit one.
  EXPECT_EQ(Frameworks.back().GetToolPath("gacutil.exe", dttSDK, dav64Bit), "/usr/lib/mono/4.5/gacutil.exe");
}

} // namespace
