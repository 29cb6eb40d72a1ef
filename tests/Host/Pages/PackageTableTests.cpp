#include <gmock/gmock.h>

#include "KMPackageTable.h"
#include "TestActions.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TKeywordAction : public TKMAction {
  KM_DECLARE_ACTION(TKeywordAction, "action.test.keywords")
  std::string GetActionName() const override { return "Keyword Action"; }
  std::string GetActionKeywords() const override { return "Visual Basic"; }
};

class TCountingContext : public IPackageLoadContext {
public:
  bool HasUserInterface() override {
    Calls.push_back("HasUserInterface");
    return UserInterface;
  }
  void ReportError(const std::string&) override {}
  bool UserInterface = true;
  std::vector<std::string>& Calls;
  explicit TCountingContext(std::vector<std::string>& C) : Calls(C) {}
};

TKMPageClass Page(const std::string& Name) { return {Name, nullptr}; }

std::vector<TKMActionRow> Table() {
  return {
      RegisteredRow<TRecordingToolAction>("Tools", "REC", {Page("TPageA"), Page("TPageB")}, 2),
      ExportedRow<TKeywordAction>("KEY", {Page("TPageC")}),
      RegisteredRow<TKeywordAction>("Misc", "KEY2", {}, 1),
  };
}

class PackageTableTest : public ::testing::Test {
protected:
  void SetUp() override { ActionService().Clear(); }
  void TearDown() override { ActionService().Clear(); }
  static std::vector<std::string> Registered() {
    std::vector<std::string> Rows;
    for (const auto& R : ActionService().Registrations())
      Rows.push_back(R.Category + "|" + R.Class.ClassName + "|" + R.IconResource);
    return Rows;
  }
  static std::vector<std::string> Pages(const std::string& ClassName) {
    std::vector<std::string> Names;
    for (const auto& P : ActionService().PagesOf(ClassName)) Names.push_back(P.ClassName);
    return Names;
  }
};

TEST_F(PackageTableTest, OnlyRegisteredRowsReachTheServiceAndEveryRowIsExported) {
  std::vector<std::string> Calls;
  TCountingContext Context(Calls);
  RegisterRowsWithPages(Context, Table());
  EXPECT_THAT(Registered(), ElementsAre("Tools|TRecordingToolAction|REC", "Misc|TKeywordAction|KEY2"));
  EXPECT_EQ(Calls.size(), 2u);  // asked once per registered row
  EXPECT_THAT(Pages("TRecordingToolAction"), ElementsAre("TPageA", "TPageB"));

  const TKMClassTable Classes = ClassTableOf(Table());
  ASSERT_EQ(Classes.Actions.size(), 3u);
  EXPECT_EQ(Classes.Actions[1].ClassName, "TKeywordAction");
  // Only the pages of a class that KMRegister does not register travel in the table.
  ASSERT_EQ(Classes.Pages.size(), 1u);
  EXPECT_EQ(Classes.Pages[0].first, "TKeywordAction");
  EXPECT_EQ(Classes.Pages[0].second[0].ClassName, "TPageC");
  // Every row's icon travels with its class.
  using TIcon = std::pair<std::string, std::string>;
  EXPECT_THAT(Classes.ActionIcons, ElementsAre(TIcon("TRecordingToolAction", "REC"), TIcon("TKeywordAction", "KEY"),
                                               TIcon("TKeywordAction", "KEY2")));
}

TEST_F(PackageTableTest, WithoutAUserInterfaceNoPageListIsRegistered) {
  std::vector<std::string> Calls;
  TCountingContext Context(Calls);
  Context.UserInterface = false;
  RegisterRowsWithPages(Context, Table());
  EXPECT_EQ(Registered().size(), 2u);
  EXPECT_FALSE(ActionService().HasPages("TRecordingToolAction"));
  EXPECT_FALSE(ActionService().HasPages("TKeywordAction"));
}

TEST_F(PackageTableTest, TheToolboxSearchMatchesNameCategoryAndKeywords) {
  RegisterRowActions(Table());
  ActionService().AddExportedClass(ActionClassOf<TKeywordAction>(), "pkg");
  const struct {
    std::string Text;
    size_t Found;
  } Cases[] = {{"", 2}, {"recording", 1}, {"TOOLS", 1}, {"visual basic", 1}, {"fortran", 0}};
  for (const auto& C : Cases) EXPECT_EQ(ActionService().Search(C.Text, false).size(), C.Found) << C.Text;
  // An exported class that is also registered is listed once.
  EXPECT_EQ(ActionService().Search("basic", true).size(), 1u);
}

} // namespace
