#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "KMAction.h"
#include "KMVariables.h"

namespace {

std::optional<std::string> Lookup(const std::string& Name) {
  TKMVariables V;
  V.Set("Name", "World");
  V.Set("Empty", "");
  V.Set("Path", "C:\\Program Files");
  return LookupVariable(V, Name);
}

struct TExpandCase {
  const char* Text;
  const char* Expected; // nullptr: raises
};

class ExpandTest : public ::testing::TestWithParam<TExpandCase> {};

TEST_P(ExpandTest, Expands) {
  setenv("KM_TEST_ENV_VAR", "from env", 1);
  const auto& C = GetParam();
  if (C.Expected)
    EXPECT_EQ(ExpandVariables(C.Text, Lookup), C.Expected);
  else
    EXPECT_THROW(ExpandVariables(C.Text, Lookup), EKMExpressionError);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpandTest,
                         ::testing::Values(TExpandCase{"plain", "plain"}, TExpandCase{"", ""},
                                           TExpandCase{"Hello %Name%!", "Hello World!"},
                                           TExpandCase{"%name%%NAME%", "WorldWorld"},
                                           TExpandCase{"[%Empty%]", "[]"},
                                           TExpandCase{"100%%", "100%"},
                                           TExpandCase{"%%Name%%", "%Name%"},
                                           TExpandCase{"%Path%\\x", "C:\\Program Files\\x"},
                                           TExpandCase{"%KM_TEST_ENV_VAR%", "from env"},
                                           TExpandCase{"%Undefined%", nullptr},
                                           TExpandCase{"50% off", nullptr},
                                           TExpandCase{"%Name", nullptr}));

TEST(ExpandTest, ProjectVariablesHideEnvironmentVariables) {
  setenv("KM_SHADOWED", "env", 1);
  TKMVariables V;
  V.Set("KM_SHADOWED", "project");
  EXPECT_EQ(*LookupVariable(V, "KM_SHADOWED"), "project");
}

TEST(ExpandTest, ActionReportsFailuresUnderItsCaption) {
  TKMRecordingLog Log;
  TKMRunContext Context;
  Context.Log = &Log;
  Context.Variables.Set("X", "1");
  class TPlain : public TKMAction {
    KM_DECLARE_CLASS(TPlain)
  } Action;
  Action.SetContext(&Context);
  std::string Result = "unchanged";
  EXPECT_FALSE(Action.TryExpandExpression("Assembly Path", "%Missing%", Result, true));
  EXPECT_EQ(Result, "unchanged");
  ASSERT_EQ(Log.Messages(stError).size(), 1u);
  EXPECT_EQ(Log.Messages(stError)[0], "Error expanding Assembly Path : Undefined variable \"Missing\"");
  EXPECT_TRUE(Action.TryExpandExpression("X", "v%X%", Result, false));
  EXPECT_EQ(Result, "v1");
  EXPECT_THROW(Action.ExpandExpression("%", true), EKMExpressionError);
  EXPECT_EQ(Action.ExpandString("keep %Missing%"), "keep %Missing%");
}

} // namespace

// A project may define a great many variables: each lookup must not scan them all.
TEST(VariablesTest, ManyVariablesSetAndFoundInLinearTime) {
  const auto Start = std::chrono::steady_clock::now();
  const int Count = 50000;
  TKMVariables Variables;
  for (int I = 0; I < Count; ++I) Variables.Set("Var" + std::to_string(I), std::to_string(I));
  Variables.Set("VAR7", "seven");
  Variables.Remove("var8");
  EXPECT_EQ(Variables.Count(), size_t(Count - 1));
  EXPECT_EQ(Variables.Get("var7"), "seven");
  EXPECT_FALSE(Variables.Has("Var8"));
  EXPECT_EQ(Variables.Get("vAR49999"), "49999");
  EXPECT_EQ(Variables.Names()[8], "Var9");
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
}
