#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "KMPackageLoader.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "RtlFiles.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string TestPackage = KM_BINARY_DIR "/testpackages/TestPackage/libTestPackage.so";

class PackageLoaderTest : public ::testing::Test {
protected:
  void SetUp() override { ActionService().Clear(); }
  void TearDown() override { ActionService().Clear(); }
  TTempFolder Dir;
};

// A cut or foreign file beside a good package: mapping a cut one ends the
// process with SIGBUS, so each is refused before it is opened.
TEST_F(PackageLoaderTest, BrokenSharedObjectsAreRefusedAndTheOthersLoad) {
  const std::string Good = ReadFileBytes(TestPackage);
  std::string OtherMachine = Good;
  OtherMachine[18] = static_cast<char>(OtherMachine[18] ^ 0x40);  // e_machine
  std::string Executable = Good;
  Executable[16] = 2;  // e_type ET_EXEC
  const struct {
    std::string Bytes;
    std::string Why;
  } Cases[] = {
      {Good.substr(0, 10), "is not a complete ELF shared object"},
      {Good.substr(0, 200), "is not a complete ELF shared object"},
      {Good.substr(0, Good.size() / 2), "is not a complete ELF shared object"},
      {Good.substr(0, Good.size() - 1), "is not a complete ELF shared object"},
      {"not a library\n", "is not an ELF file"},
      {OtherMachine, "is not a shared object for this machine"},
      {Executable, "is not a shared object for this machine"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why + " " + std::to_string(C.Bytes.size()));
    fs::remove_all(Dir.Path());
    fs::create_directories(Dir.Path());
    fs::copy_file(TestPackage, Dir.Path() / "libGood.so");
    WriteFileAtomic((Dir.Path() / "libBroken.so").string(), C.Bytes);
    ActionService().Clear();
    TKMPackageLoader Loader;
    Loader.LoadFolder(Dir.Path().string());
    ASSERT_EQ(Loader.Packages().size(), 2u);
    EXPECT_THAT(Loader.Packages()[0].Error, HasSubstr(C.Why));
    EXPECT_TRUE(Loader.Packages()[1].Ok()) << Loader.Packages()[1].Error;
    EXPECT_NE(ActionService().FindByIdentifier("action.test.tool"), nullptr);
  }
}

} // namespace
