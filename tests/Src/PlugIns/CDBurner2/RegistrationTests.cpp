// Loads the built package as the host does.
#include <gmock/gmock.h>

#include "KMPackageLoader.h"
#include "KMServices.h"

namespace {

using ::testing::ElementsAre;

// Loads the built package through TKMPackageLoader, with and without a user interface, and
// compares what it registered with the action and options services. The helpers reduce page
// registrations to class names, so that lists can be compared in order.
const std::string PackageFile = std::string(KM_PACKAGE_DIR) + "/libKMCDBurner.so";

std::vector<std::string> PageNames(const std::string& ClassName) {
  std::vector<std::string> Names;
  for (const auto& Page : ActionService().PagesOf(ClassName)) Names.push_back(Page.ClassName);
  return Names;
}

// Gives an empty list both for a class without pages and for one that is not registered at all.
std::vector<std::string> OptionPageNames(const std::string& ClassName) {
  std::vector<std::string> Names;
  for (const auto& R : OptionsService().Registrations())
    if (R->Class.ClassName == ClassName)
      for (const auto& Page : R->Pages) Names.push_back(Page.ClassName);
  return Names;
}

class CDBurnerRegistrationTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  // Both services outlive a single test. Without clearing, the second run would find the first
  // run's five actions next to its own.
  static void Clear() {
    ActionService().Clear();
    OptionsService().Clear();
  }
};

TEST_P(CDBurnerRegistrationTest, FiveActionsInOrderWithTheirPagesOnlyWithAUserInterface) {
  const bool HasUserInterface = GetParam();
  TKMPackageLoader Loader(HasUserInterface);
  const auto& Package = Loader.Load(PackageFile);
  ASSERT_TRUE(Package.Ok()) << Package.Error;
  std::vector<std::string> Classes;
  for (const auto& R : ActionService().Registrations()) Classes.push_back(R.Class.ClassName);
  // ElementsAre checks number and order as well, so an extra or moved action fails.
  EXPECT_THAT(Classes, ElementsAre("TKMCDBurnCDAction", "TKMCDCreateISOAction", "TKMCDBurnISOAction",
                                   "TKMCDCheckReadyAction", "TKMCDEraseCDRWAction"));
  // The actions are registered either way; without a user interface only their pages and the
  // options page are left out.
  if (!HasUserInterface) {
    for (const auto& Class : Classes) EXPECT_FALSE(ActionService().HasPages(Class)) << Class;
    EXPECT_TRUE(OptionPageNames("TKMCDOptions").empty());
    return;
  }
  EXPECT_THAT(PageNames("TKMCDBurnCDAction"), ElementsAre("TBurnCDFrame", "TCDFileSelectionFrame"));
  EXPECT_THAT(PageNames("TKMCDCreateISOAction"), ElementsAre("TCreateISOFrame", "TCDFileSelectionFrame"));
  EXPECT_THAT(PageNames("TKMCDBurnISOAction"), ElementsAre("TBurnISOFrame"));
  EXPECT_THAT(PageNames("TKMCDCheckReadyAction"), ElementsAre("TCheckDiscFrame"));
  EXPECT_THAT(PageNames("TKMCDEraseCDRWAction"), ElementsAre("TEraseCDRWFrame"));
  EXPECT_THAT(OptionPageNames("TKMCDOptions"), ElementsAre("TCDOptionsFrame"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutUserInterface, CDBurnerRegistrationTest, ::testing::Bool());

}  // namespace
