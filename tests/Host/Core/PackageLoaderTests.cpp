#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "KMPackageLoader.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "RtlFiles.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string TestPackage = KM_BINARY_DIR "/testpackages/TestPackage/libTestPackage.so";
const std::string Misbehaving = KM_BINARY_DIR "/testpackages/MisbehavingPackage/libMisbehavingPackage.so";

class PackageLoaderTest : public ::testing::Test {
protected:
  void SetUp() override { Clear(); }
  void TearDown() override {
    Clear();
    unsetenv("KM_TEST_PACKAGE_FAULT");
  }
  static void Clear() {
    ActionService().Clear();
    OptionsService().Clear();
  }
  TTempFolder Dir;
};

// Everything the services hold, one line each.
std::vector<std::string> Held() {
  std::vector<std::string> Lines;
  auto Pages = [](const auto& List) {
    std::string Names;
    for (const auto& Page : List) Names += " " + Page.ClassName;
    return Names;
  };
  for (const auto& R : ActionService().Registrations())
    Lines.push_back("registered " + R.Category + "|" + R.Class.SerialisationIdentifier + "|" + R.Class.ClassName +
                    "|" + R.Package + "|" + R.PackageFile);
  for (const auto& R : ActionService().ExportedClasses())
    Lines.push_back("exported " + R.Class.SerialisationIdentifier + "|" + R.Class.ClassName + "|" + R.Package);
  for (const char* Class : {"TTestToolAction", "TTestEchoAction", "TMisbehavingAction"})
    if (ActionService().HasPages(Class))
      Lines.push_back(std::string("pages of ") + Class + ":" + Pages(ActionService().PagesOf(Class)));
  for (const auto& R : OptionsService().Registrations())
    Lines.push_back("options " + R->Class.ClassName + "|" + R->PackageFile + ":" + Pages(R->Pages));
  for (const auto& [Class, Package] : OptionsService().ExportedClasses())
    Lines.push_back("exported options " + Class.ClassName + "|" + Package);
  return Lines;
}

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

// A package that throws from KMRegister, fails its registration or takes a
// class or identifier that another package registered is reported, and
// nothing it registered before it failed stays: no action, page list,
// option object or option page, and no page list it replaced.
TEST_F(PackageLoaderTest, AFailingPackageLeavesNothingRegistered) {
  const struct {
    const char* Fault;
    std::string Error;
  } Cases[] = {
      {"throw", "registration failed: no licence file"},
      {"throw-other", "registration failed: unknown exception"},
      {"fail", "registration failed: no licence file"},
      {"clash-class", "the action class TTestToolAction is already registered by " + TestPackage},
      {"clash-id", "the action identifier \"action.test.tool\" of TSameIdentifierAction is already registered by " +
                       TestPackage + " for TTestToolAction"},
      {"clash-options", "the options class TTestOptions is already registered by " + TestPackage},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Fault);
    Clear();
    TKMPackageLoader Loader(true);
    ASSERT_TRUE(Loader.Load(TestPackage).Ok());
    // Page lists that the package replaces.
    ActionService().RegisterPropertyPages({"TTestToolAction", {}, {}}, {{"THostToolFrame", nullptr}});
    OptionsService().RegisterOptionPages({"TTestOptions", {}}, {{"THostOptionsFrame", nullptr}});
    const std::vector<std::string> Before = Held();
    setenv("KM_TEST_PACKAGE_FAULT", C.Fault, 1);
    const auto& Package = Loader.Load(Misbehaving);
    EXPECT_EQ(Package.Error, C.Error);
    EXPECT_EQ(Held(), Before);
    EXPECT_NE(ActionService().FindByIdentifier("action.test.tool"), nullptr);
    EXPECT_EQ(ActionService().FindByIdentifier("action.test.misbehaving"), nullptr);
  }

  // Without a fault the same package's registrations are all used.
  Clear();
  unsetenv("KM_TEST_PACKAGE_FAULT");
  TKMPackageLoader Loader(true);
  ASSERT_TRUE(Loader.Load(TestPackage).Ok());
  ASSERT_TRUE(Loader.Load(Misbehaving).Ok()) << Loader.Packages().back().Error;
  EXPECT_THAT(Held(), ::testing::IsSupersetOf(
                          {"registered Test Tools|action.test.misbehaving|TMisbehavingAction|MisbehavingPackage|" +
                               Misbehaving,
                           std::string("pages of TTestToolAction: TMisbehavingToolFrame"),
                           "options TTestOptions|" + TestPackage + ": TMisbehavingTestOptionsFrame",
                           "options TMisbehavingOptions|" + Misbehaving + ": TMisbehavingOptionsFrame"}));
}

} // namespace
