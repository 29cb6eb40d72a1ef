/*
 * Compiles small C# assemblies with Mono once for the suite, then compares the version read from
 * them with known numbers and with what .NET's FileVersionInfo reports. The tests share one
 * temporary folder and the compiled files in it, and are skipped when the compile did not succeed.
 * The last two tests feed the reader files without a version and damaged copies of the library.
 */
#include "KMFileVersion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char* const Mcs = "/usr/lib/mono/4.5/mcs.exe";

// Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Builds small assemblies with Mono's C# compiler, once for the suite.
class FileVersionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The process id keeps test programs that run side by side out of each other's folder.
    Dir = fs::temp_directory_path() / ("kmfilever-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    // Returning here leaves Built false, so SetUp skips the tests instead of letting them fail.
    if (!fs::exists(Mcs) || std::system("command -v mono > /dev/null 2>&1") != 0) return;
    std::ofstream(Dir / "Lib.cs") << "using System.Reflection;\n"
                                     "[assembly: AssemblyVersion(\"5.6.7.8\")]\n"
                                     "[assembly: AssemblyFileVersion(\"1.2.3.4\")]\n"
                                     "public class Lib {}\n";
    // Reads the fixed file version the way .NET does, for comparison.
    std::ofstream(Dir / "Ver.cs")
        << "using System.Diagnostics;\n"
           "class Ver { static void Main(string[] a) { var v = FileVersionInfo.GetVersionInfo(a[0]);\n"
           "  System.Console.Write(\"{0}.{1}.{2}.{3}\", v.FileMajorPart, v.FileMinorPart, v.FileBuildPart,"
           " v.FilePrivatePart); } }\n";
    // Built becomes true when all three compiles succeed. The x64 library has the same source but
    // the 64-bit PE header layout.
    Built = Compile("-target:library -out:" + (Dir / "Lib.dll").string() + " " + (Dir / "Lib.cs").string()) &&
            Compile("-target:library -platform:x64 -out:" + (Dir / "Lib64.dll").string() + " " +
                    (Dir / "Lib.cs").string()) &&
            Compile("-out:" + (Dir / "Ver.exe").string() + " " + (Dir / "Ver.cs").string());
  }
  static void TearDownTestSuite() { fs::remove_all(Dir); }
  void SetUp() override {
    if (!Built) GTEST_SKIP() << "Mono's C# compiler is not available";
  }

  static bool Compile(const std::string& Args) {
    return std::system(("mono " + std::string(Mcs) + " -nologo " + Args + " > /dev/null 2>&1").c_str()) == 0;
  }
  static std::string MonoVersionOf(const std::string& File) {
    std::string Out = (Dir / "out.txt").string();
    // "?" cannot equal a dotted version, so a failed run shows as a mismatch.
    if (std::system(("mono " + (Dir / "Ver.exe").string() + " '" + File + "' > " + Out).c_str()) != 0) return "?";
    return Slurp(Out);
  }

  static inline fs::path Dir;
  static inline bool Built = false;
};

TEST_F(FileVersionTest, AssemblyFileVersionOfACompiledAssembly) {
  TKMFileVersionInfo Info;
  ASSERT_TRUE(ReadFileVersionInfo((Dir / "Lib.dll").string(), Info));
  EXPECT_EQ(Info.FileVersionText(), "1.2.3.4");
  // Each word holds two 16-bit parts: 1.2 gives 65536 + 2 = 65538, and 3.4 gives 196608 + 4 =
  // 196612.
  EXPECT_EQ(Info.FileVersionMS, (1u << 16) | 2u);
  EXPECT_EQ(Info.FileVersionLS, (3u << 16) | 4u);
  EXPECT_EQ(GetFileVersionString((Dir / "Lib64.dll").string()), "1.2.3.4");
}

// The real tools: the same numbers as .NET's own reader.
TEST_F(FileVersionTest, MonoToolsAgreeWithTheRuntimesReader) {
  for (const char* Tool : {Mcs, "/usr/lib/mono/4.5/gacutil.exe", "/usr/lib/mono/4.5/al.exe",
                           "/usr/lib/nunit/nunit-console.exe"}) {
    if (!fs::exists(Tool)) continue;
    std::string Ours = GetFileVersionString(Tool);
    EXPECT_FALSE(Ours.empty()) << Tool;
    EXPECT_EQ(Ours, MonoVersionOf(Tool)) << Tool;
  }
}

TEST_F(FileVersionTest, FilesWithoutAVersionGiveNothing) {
  std::ofstream(Dir / "text.exe") << "MZ but not really";
  std::string Lib = Slurp(Dir / "Lib.dll");
  std::ofstream(Dir / "cut.dll", std::ios::binary) << Lib.substr(0, Lib.size() / 2);
  for (fs::path File : {Dir / "missing.dll", Dir / "text.exe", Dir / "cut.dll", fs::path("/bin/sh"), Dir})
    EXPECT_EQ(GetFileVersionString(File.string()), "") << File;
}

// Damaged files must never be read out of bounds (the sanitizers watch).
TEST_F(FileVersionTest, DamagedHeadersAreRefusedSafely) {
  std::string Lib = Slurp(Dir / "Lib.dll");
  // The fixed seed repeats the same damage in each run, so a failure can be reproduced.
  std::mt19937 Random(1234);
  for (int Round = 0; Round < 300; ++Round) {
    std::string Bytes = Lib;
    for (int K = 0; K < 4; ++K) {
      size_t At = Random() % 1024;
      // Even rounds damage the first 1024 bytes, where the headers are; odd rounds spread the
      // damage over the whole file.
      if (Round % 2) At = Random() % Bytes.size();
      Bytes[At] = static_cast<char>(Random());
    }
    std::ofstream(Dir / "bad.dll", std::ios::binary | std::ios::trunc) << Bytes;
    TKMFileVersionInfo Info;
    // The result is ignored because the changed bytes may miss the version data, and then reading
    // may rightly succeed.
    ReadFileVersionInfo((Dir / "bad.dll").string(), Info);
  }
  SUCCEED();
}

} // namespace
