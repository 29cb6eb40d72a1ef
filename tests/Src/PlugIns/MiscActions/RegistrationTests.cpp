// Loads the built package as the host does.
#include <gmock/gmock.h>

#include "KMPackageLoader.h"
#include "KMPages.h"
#include "KMServices.h"

namespace {

using ::testing::ElementsAre;

const std::string PackageFile = std::string(KM_PACKAGE_DIR) + "/libKMMiscActions.so";

std::vector<std::string> Registered() {
  std::vector<std::string> Rows;
  for (const auto& R : ActionService().Registrations())
    Rows.push_back(R.Category + "|" + R.Class.SerialisationIdentifier + "|" + R.Class.ClassName + "|" +
                   R.IconResource);
  return Rows;
}

std::vector<std::string> PagesOf(const std::string& ClassName) {
  std::vector<std::string> Names;
  for (const auto& Page : ActionService().PagesOf(ClassName)) {
    auto Instance = Page.Create();
    Names.push_back(Page.ClassName + "|" + Instance->PageName());
  }
  return Names;
}

class RegistrationTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { ActionService().Clear(); }
  void TearDown() override { ActionService().Clear(); }
};

TEST_P(RegistrationTest, ThreeActionsUnderTheirCategoriesAndPagesOnlyWithAUserInterface) {
  const bool HasUserInterface = GetParam();
  TKMPackageLoader Loader(HasUserInterface);
  const auto& Package = Loader.Load(PackageFile);
  ASSERT_TRUE(Package.Ok()) << Package.Error;
  EXPECT_THAT(Registered(),
              ElementsAre("Files & Directories|action.file.dependency|TFileDependencyAction|FILEDEP",
                          "Misc|action.spellcheck|TKMSpellCheckAction|HSPELL",
                          "Misc|action.loomcraft.package.encrypt|TKMLoomCraftEncryptPkgAction|HEXPORTKMAP"));
  if (!HasUserInterface) {
    for (const char* Class : {"TFileDependencyAction", "TKMSpellCheckAction", "TKMLoomCraftEncryptPkgAction"})
      EXPECT_FALSE(ActionService().HasPages(Class)) << Class;
    return;
  }
  EXPECT_THAT(PagesOf("TFileDependencyAction"),
              ElementsAre("TDependencyFileFrame|Files to check", "TDependencyDateFrame|Date to compare"));
  EXPECT_THAT(PagesOf("TKMSpellCheckAction"),
              ElementsAre("TSpellCheckSourceFrame|Source", "TSpellCheckOptionsFrame|Options",
                          "TSpellCheckDictionaryFrame|Dictionaries"));
  EXPECT_THAT(PagesOf("TKMLoomCraftEncryptPkgAction"), ElementsAre("TLoomCraftEncryptPkgFrame|Export Options"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutUserInterface, RegistrationTest, ::testing::Bool());

} // namespace
